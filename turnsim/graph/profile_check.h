// Soundness checks of a profile that a cut produced.
#pragma once

#include "turnsim/geometry/contour.h"

namespace turnsim {

// Whether the profile, closed by a line from its end back to its start, runs round without
// crossing itself. Arcs are followed by chords within half a micron; elements that only touch
// (at a shared end, or within a micron) do not count as crossing.
bool IsSimpleProfile(const Contour& profile);

} // namespace turnsim
