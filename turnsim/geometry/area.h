// The true area between a profile and the spindle axis, arcs counted as exact circular pieces.
#pragma once

#include "turnsim/geometry/contour.h"

namespace turnsim {

// Area in mm² enclosed by the profile, the axis and the radial lines from its two ends down to
// the axis (the integral of X dZ along the chain, taken absolute). Computed in double precision.
double ProfileArea(const Contour& profile);

// The integral of X dZ along a closed or open chain, signed: positive for a closed contour that
// runs clockwise with Z to the right and X up.
double SignedArea(const Contour& contour);

// SignedArea(contour) >= 0, mostly without working out the arcs: where the chords' area outweighs
// all that the arcs could add or take away, its sign is the answer.
bool SignedAreaNotNegative(const Contour& contour);

// The closed contour running clockwise (Z to the right, X up): a copy of itself, or its elements
// in reverse order, each turned round (ends exchanged, radius negated).
Contour ClockwiseContour(const Contour& contour);
// ClockwiseContour in place.
void TurnClockwise(Contour& contour);

// The integral of X dZ along one element, its arcs run in their own direction.
double ElementIntegral(const Otr& element);

} // namespace turnsim
