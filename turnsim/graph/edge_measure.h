// The area measure of the contour graph's edges: summed over a closed loop, the signed area the
// loop encloses (positive when it runs clockwise with Z to the right and X up, as a profile does).
#pragma once

#include "turnsim/geometry/contour.h"
#include "turnsim/graph/graf_edge.h"

namespace turnsim {

// The angle in radians that an arc sweeps from its start to its end in its own direction
// (radius > 0: decreasing polar angle), in [0, 2*pi). A chord shorter than a hundredth whose
// angles would say "almost a full turn" is rounding of a tiny piece and sweeps almost nothing.
double ArcSweepRadians(XZPoint start, XZPoint end, XZPoint centre, float radius);

// The edge's share of a loop's signed area: the trapezoid between the edge's chord and the axis,
// plus for an arc the circular segment between chord and arc, R^2/2 (phi - sin phi), signed by
// the arc's direction. Computed in double precision.
double EdgeMeasure(const GrafEdge& edge);

// The same share for a contour element.
double ElementMeasure(const Otr& element);

} // namespace turnsim
