// Outlines as Boost.Geometry polygons in double precision: profiles, inserts, holders, jaws and
// swept regions. Arcs become chords by this file's own code; none of the simulator's geometry is
// used here, so a fault there cannot hide in what the cut is checked against, nor in the
// program checks. Points are (x = Z, y = X).
#pragma once

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/linestring.hpp>
#include <boost/geometry/geometries/multi_linestring.hpp>
#include <boost/geometry/geometries/multi_polygon.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

#include <functional>
#include <string>
#include <vector>

#include "turnsim/geometry/contour.h"

namespace turnsim::reference {

namespace bg = boost::geometry;
using Pt = bg::model::d2::point_xy<double>;
using Poly = bg::model::polygon<Pt>;
using MultiPoly = bg::model::multi_polygon<Poly>;
using Line = bg::model::linestring<Pt>;
using MultiLine = bg::model::multi_linestring<Line>;
using Box = bg::model::box<Pt>;

// Greatest distance between an arc and its chords (the sagitta), mm.
inline constexpr double kChordError = 0.001;

// Appends the start of `e` and, for an arc, the inner points of its chords; the end point is
// the next element's start. An arc runs from start to end turning the way its radius sign says;
// when start and end lie within 0.005 mm the short way is taken (no full circle).
void AppendElementPoints(std::vector<Pt>& points, const Otr& e);

// Number of chords the chain becomes.
std::size_t ChordCount(const Contour& chain);

// Length of the arcs of a chain (lines count 0), as the chords above trace them.
double ArcLength(const Contour& chain);

// Signed shoelace area of a point chain taken as closed.
double ShoelaceArea(const std::vector<Pt>& points);

// The profile's points closed by the axis: radial lines from its two ends down to X = 0 where
// they are not on it. An arc that `traced` turns down is followed by its chord alone.
std::vector<Pt> ProfilePoints(const Contour& profile,
                              const std::function<bool(const Otr&)>& traced = {});

// A closed point chain as a polygon, repeated points dropped, orientation corrected.
Poly PolygonOf(const std::vector<Pt>& points);

// A closed contour (swept region, insert) as a polygon; a chain that does not close is closed by
// a straight line.
Poly ClosedContourPolygon(const Contour& contour);

// The held elements (spindle byte set) as lines.
MultiLine HeldLines(const Contour& profile);

// Convex hull of the insert placed with its origin at a and at b.
Poly HullOfPlacements(const Poly& insert, Pt a, Pt b);

// The region a convex insert sweeps moving with its origin from `from` to `to`: the hull of the
// two placements for a line; for an arc (centre, signed radius as in a contour: > 0 clockwise,
// at most 180 degrees, the short way for coinciding ends) the union of the hulls of consecutive
// placements at points of the arc no more than kChordError from it.
MultiPoly IdealSweep(const Poly& insert, Pt from, Pt to, bool isArc, Pt centre, double radius);

// Union of many regions, combined pairwise in a tree.
MultiPoly UnionAll(std::vector<MultiPoly> parts);

// What stays of `part` after `removed` is cut away: the piece nearest to `held` (the others fall
// off). Holes cannot be shown by a profile; their count is returned in `holes` and the piece is
// returned with them filled. `pieces`, when given, receives the number of pieces the cut leaves
// (the one kept and those that fall off), not counting specks below a square micrometre.
Poly RemainingPiece(const Poly& part, const MultiPoly& removed, Pt held, int& holes,
                    int* pieces = nullptr);

// The region grown (by > 0) or shrunk (by < 0) by |by| mm on every side, corners rounded.
MultiPoly Offset(const MultiPoly& region, double by);

// The piece of `part` inside `within` nearest to `held`, without holes; empty when none.
Poly NearestPiece(const Poly& part, const MultiPoly& within, Pt held);

double SymmetricDifferenceArea(const Poly& a, const Poly& b);

// Where the symmetric difference lies: its largest piece, its box and whether it is material
// only `a` holds or only `b` holds.
std::string LargestDifference(const Poly& a, const Poly& b);

// Perimeter of the part of `part` inside `removed`: the length along which material is cut.
double CutPerimeter(const Poly& part, const MultiPoly& removed);

// Length of the held lines inside `region`.
double HeldLengthInside(const MultiLine& held, const MultiPoly& region);

// Whether the polygon is convex (hull area equals its area within 1e-9 relative).
bool IsConvex(const Poly& p);

} // namespace turnsim::reference
