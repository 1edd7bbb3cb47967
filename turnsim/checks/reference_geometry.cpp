// Boost's round joins and rescaling read values that GCC cannot see are always set.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "turnsim/checks/reference_geometry.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <sstream>

namespace turnsim::reference {

namespace {

// Full turn, used to bring a sweep into the range [0, 2π).
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Ends within this distance are one point for the purpose of choosing an arc's way round.
constexpr double kSameEnds = 0.005;

// Angle of (z, x) about the centre, measured from the +Z direction towards +X, in (-π, π]. For
// example, a point straight above the centre in X gives π/2.
double Polar(double cz, double cx, double z, double x) {
  return std::atan2(x - cx, z - cz);
}

// Angle step whose chord stays within kChordError of a circle of radius r.
double MaxChordAngle(double r) {
  // Solves the sagitta s = r(1 - cos(θ/2)) for θ. With r = 1 mm, 2·acos(0.999) ≈ 0.0894 rad, so a
  // quarter circle needs ceil(1.5708 / 0.0894) = 18 chords. Radii no larger than kChordError get
  // π, which is at most two chords for any sweep.
  return r > kChordError ? 2.0 * std::acos(1.0 - kChordError / r) : std::numbers::pi;
}

// An arc's points lie at angle a0 + dir·sweep·t for t running from 0 to 1.
struct ArcWalk {
  double a0 = 0;    // polar angle of the start
  double dir = 1;   // +1 increasing angle, -1 decreasing
  double sweep = 0; // radians, >= 0
};

// A positive radius walks towards decreasing angle and a negative one towards increasing angle.
// The signed difference is reduced by fmod and shifted into [0, 2π). For example, start at 0 and
// end at π/2 with a positive radius gives 0 - π/2 = -π/2, which becomes 3π/2.
ArcWalk WalkOf(double sz, double sx, double ez, double ex, double cz, double cx, double radius) {
  ArcWalk w;
  w.a0 = Polar(cz, cx, sz, sx);
  const double a1 = Polar(cz, cx, ez, ex);
  w.dir = radius > 0 ? -1.0 : 1.0;
  double sweep = w.dir > 0 ? a1 - w.a0 : w.a0 - a1;
  sweep = std::fmod(sweep, kTwoPi);
  if (sweep < 0) {
    sweep += kTwoPi;
  }
  // With near-coinciding ends, a sweep above π means the end lies just behind the start. Such an
  // arc is taken as no sweep at all rather than almost a full turn; sweeps up to π are kept.
  if (std::hypot(ez - sz, ex - sx) < kSameEnds && sweep > std::numbers::pi) {
    sweep = 0;
  }
  w.sweep = sweep;
  return w;
}

} // namespace

// Lines and zero-radius arcs add only their start. An arc of n chords adds its start plus n - 1
// inner points. The n-th chord runs to the next element's start, or to whatever point the caller
// appends.
void AppendElementPoints(std::vector<Pt>& points, const Otr& e) {
  points.emplace_back(e.start.Z, e.start.X);
  if (!e.IsArc() || e.radius == 0) {
    return;
  }
  const double r = std::fabs(static_cast<double>(e.radius));
  const ArcWalk w =
      WalkOf(e.start.Z, e.start.X, e.end.Z, e.end.X, e.centre.Z, e.centre.X, e.radius);
  // The floor of one chord keeps n valid for a zero sweep; with n = 1 the loop adds no inner
  // point.
  const int n = std::max(1, static_cast<int>(std::ceil(w.sweep / MaxChordAngle(r))));
  for (int i = 1; i < n; ++i) {
    // Points are evenly spaced in angle; i = n would be the end, and it is never added here.
    const double a = w.a0 + w.dir * w.sweep * i / n;
    points.emplace_back(e.centre.Z + r * std::cos(a), e.centre.X + r * std::sin(a));
  }
}

// Adds one per element, then for each non-zero arc ceil(sweep / step), using the same walk and
// step that AppendElementPoints uses.
std::size_t ChordCount(const Contour& chain) {
  std::size_t count = 0;
  for (const Otr& e : chain) {
    count += 1;
    if (e.IsArc() && e.radius != 0) {
      const ArcWalk w =
          WalkOf(e.start.Z, e.start.X, e.end.Z, e.end.X, e.centre.Z, e.centre.X, e.radius);
      count += static_cast<std::size_t>(std::ceil(w.sweep / MaxChordAngle(std::fabs(e.radius))));
    }
  }
  return count;
}

// Each arc adds the exact length |radius|·sweep with the sweep its chords use; lines and
// zero-radius arcs add nothing.
double ArcLength(const Contour& chain) {
  double length = 0;
  for (const Otr& e : chain) {
    if (e.IsArc() && e.radius != 0) {
      const ArcWalk w =
          WalkOf(e.start.Z, e.start.X, e.end.Z, e.end.X, e.centre.Z, e.centre.X, e.radius);
      length += std::fabs(e.radius) * w.sweep;
    }
  }
  return length;
}

// The index wraps so the last point joins the first. The result is positive when the points run
// counterclockwise with Z across and X up. An empty or one-point chain gives 0.
double ShoelaceArea(const std::vector<Pt>& points) {
  double twice = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Pt& a = points[i];
    const Pt& b = points[(i + 1) % points.size()];
    twice += a.x() * b.y() - b.x() * a.y();
  }
  return twice / 2;
}

// An empty `traced` function traces every element. An empty profile gives no points.
std::vector<Pt> ProfilePoints(const Contour& profile,
                              const std::function<bool(const Otr&)>& traced) {
  std::vector<Pt> points;
  if (profile.empty()) {
    return points;
  }
  // A start off the axis is preceded by its foot on X = 0, so the chain can later close along the
  // axis.
  if (profile.front().start.X != 0) {
    points.emplace_back(profile.front().start.Z, 0.0);
  }
  for (const Otr& e : profile) {
    if (!traced || traced(e)) {
      AppendElementPoints(points, e);
    } else {
      // Only the start is kept, so the next point added makes this element a single chord.
      points.emplace_back(e.start.Z, e.start.X);
    }
  }
  // The last element's end is added here, since AppendElementPoints never adds an end point.
  points.emplace_back(profile.back().end.Z, profile.back().end.X);
  if (profile.back().end.X != 0) {
    points.emplace_back(profile.back().end.Z, 0.0);
  }
  return points;
}

// Consecutive equal points are kept once, and trailing points equal to the first are dropped, so
// the ring is open when bg::correct closes it and sets Boost's default clockwise order. Fewer than
// three remaining points give an empty polygon.
Poly PolygonOf(const std::vector<Pt>& points) {
  Poly poly;
  for (const Pt& p : points) {
    auto& ring = poly.outer();
    if (ring.empty() || !bg::equals(ring.back(), p)) {
      ring.push_back(p);
    }
  }
  auto& ring = poly.outer();
  while (ring.size() > 1 && bg::equals(ring.front(), ring.back())) {
    ring.pop_back();
  }
  if (ring.size() < 3) {
    return {};
  }
  bg::correct(poly);
  return poly;
}

// The last element's end is not added; bg::correct in PolygonOf supplies the closing edge back to
// the first start.
Poly ClosedContourPolygon(const Contour& contour) {
  std::vector<Pt> points;
  for (const Otr& e : contour) {
    AppendElementPoints(points, e);
  }
  return PolygonOf(points);
}

// Each held element becomes its own linestring, its end point included, so neighbouring held
// elements stay separate lines that share an end.
MultiLine HeldLines(const Contour& profile) {
  MultiLine lines;
  for (const Otr& e : profile) {
    if (!e.spindle) {
      continue;
    }
    std::vector<Pt> points;
    AppendElementPoints(points, e);
    points.emplace_back(e.end.Z, e.end.X);
    lines.emplace_back(points.begin(), points.end());
  }
  return lines;
}

// Every insert vertex is translated by a and by b. For a convex insert, the hull of both copies is
// the area covered by moving straight from a to b. An empty insert gives an empty hull.
Poly HullOfPlacements(const Poly& insert, Pt a, Pt b) {
  bg::model::multi_point<Pt> cloud;
  for (const Pt& p : insert.outer()) {
    cloud.emplace_back(p.x() + a.x(), p.y() + a.y());
    cloud.emplace_back(p.x() + b.x(), p.y() + b.y());
  }
  Poly hull;
  bg::convex_hull(cloud, hull);
  return hull;
}

// Each round unions neighbours in pairs and carries an odd last part over unchanged: 5 parts go to
// 3, then 2, then 1.
MultiPoly UnionAll(std::vector<MultiPoly> parts) {
  if (parts.empty()) {
    return {};
  }
  while (parts.size() > 1) {
    std::vector<MultiPoly> next;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
      MultiPoly joined;
      bg::union_(parts[i], parts[i + 1], joined);
      next.push_back(std::move(joined));
    }
    if (parts.size() % 2 == 1) {
      next.push_back(std::move(parts.back()));
    }
    parts = std::move(next);
  }
  return parts.front();
}

// The arc uses the same walk and chord count as AppendElementPoints, so the sweep follows the same
// chords as the profile.
MultiPoly IdealSweep(const Poly& insert, Pt from, Pt to, bool isArc, Pt centre, double radius) {
  if (!isArc || radius == 0) {
    return {HullOfPlacements(insert, from, to)};
  }
  const double r = std::fabs(radius);
  const ArcWalk w = WalkOf(from.x(), from.y(), to.x(), to.y(), centre.x(), centre.y(), radius);
  const int n = std::max(1, static_cast<int>(std::ceil(w.sweep / MaxChordAngle(r))));
  std::vector<MultiPoly> hulls;
  Pt previous = from;
  for (int i = 1; i <= n; ++i) {
    const double a = w.a0 + w.dir * w.sweep * i / n;
    // The final placement is `to` itself, not a point recomputed from the angle, so the sweep ends
    // exactly at the target.
    const Pt next = i == n ? to : Pt(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
    // The braces wrap the single hull as a one-polygon MultiPoly.
    hulls.push_back({HullOfPlacements(insert, previous, next)});
    previous = next;
  }
  return UnionAll(std::move(hulls));
}

namespace {

// The piece nearest to `held`, or null when there is none.
const Poly* Nearest(const MultiPoly& pieces, Pt held) {
  // The distance is zero when `held` lies on or inside a piece. The strict comparison keeps the
  // first of equally near pieces, and no pieces give null.
  const Poly* best = nullptr;
  double nearest = std::numeric_limits<double>::infinity();
  for (const Poly& piece : pieces) {
    const double d = bg::distance(held, piece);
    if (d < nearest) {
      nearest = d;
      best = &piece;
    }
  }
  return best;
}

} // namespace

// Copying only the outer ring returns the nearest piece with any holes filled; with no piece the
// result is empty.
Poly NearestPiece(const Poly& part, const MultiPoly& within, Pt held) {
  MultiPoly pieces;
  bg::intersection(part, within, pieces);
  const Poly* best = Nearest(pieces, held);
  Poly filled;
  if (best != nullptr) {
    filled.outer() = best->outer();
  }
  return filled;
}

Poly RemainingPiece(const Poly& part, const MultiPoly& removed, Pt held, int& holes,
                    int* pieceCount) {
  MultiPoly pieces;
  bg::difference(part, removed, pieces);
  // `holes` is reset before the early return, so a cut that leaves nothing reports 0 holes.
  holes = 0;
  // The count includes the kept piece and skips pieces of at most 1e-6 mm². Nearest below still
  // chooses among all pieces, specks included.
  if (pieceCount != nullptr) {
    *pieceCount = static_cast<int>(std::count_if(
        pieces.begin(), pieces.end(), [](const Poly& p) { return std::fabs(bg::area(p)) > 1e-6; }));
  }
  const Poly* best = Nearest(pieces, held);
  if (best == nullptr) {
    return {};
  }
  // Holes are counted on the piece itself before the copy below drops them.
  holes = static_cast<int>(best->inners().size());
  Poly filled;
  filled.outer() = best->outer();
  return filled;
}

MultiPoly Offset(const MultiPoly& region, double by) {
  // Round joins of 0.001 mm sagitta at a hundredth: a handful of points per corner.
  const bg::strategy::buffer::distance_symmetric<double> distance(by);
  // 72 points per full circle, one every 5 degrees, for joins, ends and point buffers alike.
  const bg::strategy::buffer::join_round join(72);
  const bg::strategy::buffer::end_round end(72);
  const bg::strategy::buffer::point_circle circle(72);
  const bg::strategy::buffer::side_straight side;
  MultiPoly out;
  // A negative distance shrinks the region; a region thinner than twice |by| may vanish entirely.
  bg::buffer(region, out, distance, side, join, end, circle);
  return out;
}

namespace {

// The pieces of a outside b and of b outside a. bg::sym_difference loses whole pieces where an
// outline runs through a neck narrower than a micrometre (a cut that just breaks through a
// skin); the two one-sided differences keep them.
MultiPoly BothDifferences(const Poly& a, const Poly& b) {
  MultiPoly out, other;
  bg::difference(a, b, out);
  bg::difference(b, a, other);
  out.insert(out.end(), other.begin(), other.end());
  return out;
}

} // namespace

double SymmetricDifferenceArea(const Poly& a, const Poly& b) {
  // The identity |a| + |b| - 2|a ∩ b| is a second, independent figure: the larger of the two
  // is taken, so that a failure of one overlay can never hide a difference.
  MultiPoly common;
  bg::intersection(a, b, common);
  // For disjoint a and b, `common` is empty and this figure is simply the sum of both areas.
  const double byIntersection = bg::area(a) + bg::area(b) - 2 * bg::area(common);
  return std::max(bg::area(BothDifferences(a, b)), byIntersection);
}

// Pieces are compared by absolute area, and the first of equal pieces is kept. With no pieces the
// text is "no difference".
std::string LargestDifference(const Poly& a, const Poly& b) {
  const MultiPoly out = BothDifferences(a, b);
  const Poly* largest = nullptr;
  for (const Poly& p : out) {
    if (largest == nullptr || std::fabs(bg::area(p)) > std::fabs(bg::area(*largest))) {
      largest = &p;
    }
  }
  if (largest == nullptr) {
    return "no difference";
  }
  bg::model::box<Pt> box;
  bg::envelope(*largest, box);
  std::ostringstream out_text;
  out_text.precision(6);
  // Pt keeps Z in x and X in y, so the X range is read from y. The count includes every piece,
  // however small. The label tests `a` first, so a piece within `a` is reported as in the profile.
  out_text << out.size() << " pieces, the largest " << std::fabs(bg::area(*largest))
           << " mm² within X " << box.min_corner().y() << ".." << box.max_corner().y() << ", Z "
           << box.min_corner().x() << ".." << box.max_corner().x() << " ("
           << (bg::within(*largest, a)   ? "only in the profile"
               : bg::within(*largest, b) ? "only in the reference"
                                         : "mixed")
           << ")";
  return out_text.str();
}

// The perimeter covers every ring of every overlap piece, holes included.
double CutPerimeter(const Poly& part, const MultiPoly& removed) {
  MultiPoly inside;
  bg::intersection(part, removed, inside);
  return bg::perimeter(inside);
}

// Only the parts of the held lines that lie inside the region count.
double HeldLengthInside(const MultiLine& held, const MultiPoly& region) {
  MultiLine inside;
  bg::intersection(held, region, inside);
  return bg::length(inside);
}

bool IsConvex(const Poly& p) {
  Poly hull;
  bg::convex_hull(p, hull);
  const double a = bg::area(p);
  return std::fabs(bg::area(hull) - a) <= 1e-9 * std::max(1.0, std::fabs(a));
}

} // namespace turnsim::reference
