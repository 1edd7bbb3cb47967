// The area measure of the contour graph's edges: summed over a closed loop, the signed area the
// loop encloses (positive when it runs clockwise with Z to the right and X up, as a profile does).
#pragma once

#include "turnsim/geometry/contour.h"
#include "turnsim/geometry/primitives.h"
#include "turnsim/graph/graf_edge.h"

namespace turnsim {

// The edge's share of a loop's signed area: the trapezoid between the edge's chord and the axis,
// plus for an arc the circular segment between chord and arc, R^2/2 (phi - sin phi), signed by
// the arc's direction. Computed in double precision.
double EdgeMeasure(const GrafEdge& edge);

// The same share for a contour element.
double ElementMeasure(const Otr& element);

} // namespace turnsim
