// Whether a model's profile is a shape the cut can work on: a chain that starts on the lathe
// axis, runs clockwise (seen with Z to the right and X up: up from the axis at the left, along
// and down to the axis at the right) and ends on the axis again.
#pragma once

#include <string>

#include "turnsim/geometry/contour.h"

namespace turnsim {

// Throws ConversionError, naming the model file `fileName`, when `profile` is empty, does not
// start and end on the axis, or runs the other way round.
void CheckModelProfile(const Contour& profile, const std::string& fileName);

} // namespace turnsim
