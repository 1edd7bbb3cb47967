// The area measure of the contour graph's edges: summed over a closed loop, the signed area the
// loop encloses (positive when it runs clockwise with Z to the right and X up, as a profile does).
#pragma once

#include "turnsim/geometry/contour.h"
#include "turnsim/geometry/primitives.h"
#include "turnsim/graph/graf_edge.h"

namespace turnsim {

// The edge's share of a loop's signed area: the integral of X dZ along it (for a line the
// trapezoid between it and the axis; an arc is taken in its own direction, exactly). Computed
// in double precision.
double EdgeMeasure(const GrafEdge& edge);

// The same share for a contour element.
double ElementMeasure(const Otr& element);

} // namespace turnsim
