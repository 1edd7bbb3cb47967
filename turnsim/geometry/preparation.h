// The checks made on a profile before a cut and the merge of continuing elements after it.
#pragma once

#include <span>

#include "turnsim/geometry/contour.h"

namespace turnsim {

// The two points of `line` at distance d on either side of p (p expected on the line).
XZSegment PointsAlongLine(const LineEq& line, XZPoint p, float d);

// Checks every semicircular arc of the profile; throws FatalExit (code 1) with
// "Split Circre: Can't select the point" when its midpoint cannot be placed. Returns the
// profile unchanged.
const Contour& PrepareProfile(const Contour& profile);

// One element spanning a run of consecutive elements (non-empty).
Otr JoinRun(std::span<const Otr> run);

// A new contour with runs of continuing elements joined; every element numbered 12. With the
// profile `before` a cut, a run of elements that were all in it is joined only where it is
// straight to within float rounding.
Contour MergeProfile(const Contour& profile, const Contour* before = nullptr);

// The profile a cut left, with runs of elements that hold something the cut made (an element
// not in `before`) and stray less than half a hundredth from a straight line, and only away
// from the part, replaced by that line: the nose marks that short steps print between
// placements of the insert, which the hundredths rule cannot cut. The part never grows by it.
Contour FlattenSlivers(const Contour& profile, const Contour& before);

} // namespace turnsim
