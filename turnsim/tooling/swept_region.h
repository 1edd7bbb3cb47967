// The region that the insert sweeps during one motion: the insert outline at both ends of the
// motion joined along its two extreme points across the direction of motion.
#pragma once

#include <vector>

#include "turnsim/geometry/contour.h"
#include "turnsim/input/cldata.h"
#include "turnsim/tooling/tool_library.h"

namespace turnsim {

// A circular path: centre and signed radius as in a circular motion command.
struct CircularPath {
  XZPoint centre;
  float radius = 0.0f;
};

// The regions that the cut step removes one after another for motion `command` (code 28 or 26);
// their union is what the insert sweeps. A linear motion gives one region: the convex hull of the
// insert at its start and at its end. A circular motion gives one region per piece of at most
// kMaxArcPieceDegrees, each exact along the paths of its two extreme points, so that together they
// miss less than a thousandth of a millimetre of what the insert sweeps. An insert without an
// outline (kind "C") sweeps nothing; a command of any other code shows "Unknown internal CLDATA
// instruction." and sweeps nothing. Throws what BuildInsertContour throws.
std::vector<Contour> SweptRegions(TOOL_CLASS& tool, const CldataCommand& command);

// The same for an insert outline already built (BuildInsertContour's, once per tool change).
std::vector<Contour> SweptRegions(const Contour& outline, const CldataCommand& command);

// The number of regions SweptRegions gives for a motion (0 for a command that is none).
int SweptPieceCount(const CldataCommand& command);

// The region that `outline` (BuildInsertContour's) sweeps over the fraction t0..t1 of the
// motion; piece k of n of SweptRegions is the part k/n..(k+1)/n.
Contour SweptRegionPart(const Contour& outline, const CldataCommand& command, double t0, double t1);

// The outline running clockwise (Z to the right, X up), each arc cut where its tangent runs
// along direction (dz, dx), so that both extreme points across that direction start elements.
Contour SplitAtTangents(const Contour& outline, double dz, double dx);

// The region swept by `outline` (convex, clockwise, its origin at the tool point) moved from
// `from` to `to`: straight, or along `path` when given. Running clockwise: the outline at `to`
// from its left extreme across the motion round its front to its right extreme, the path of
// the right extreme back to `from`, the outline at `from` round its back to the left extreme,
// and the path of the left extreme to `to`. A move of no length gives the outline at `from`.
Contour RegionAlong(const Contour& outline, XZPoint from, XZPoint to,
                    const CircularPath* path = nullptr);

// The largest angle that one piece of a circular motion turns through.
inline constexpr double kMaxArcPieceDegrees = 5.0;

} // namespace turnsim
