// Soundness checks of a profile that a cut produced.
#pragma once

#include "turnsim/geometry/contour.h"

namespace turnsim {

// Points of a profile closer than this touch (a micron).
inline constexpr double kProfileTouch = 1e-3;

enum class Pinches {
  Allow, // elements that only touch (at a shared end, or within a micron) do not count
  Count, // elements that are not neighbours may not come within a micron of each other
};

// Whether the profile, closed by a line from its end back to its start, runs round without
// crossing itself. Arcs are followed by chords within half a micron. A profile that touches
// itself (a pinch, where a cut from inside the bar meets the outside at one point) encloses two
// pieces joined at a point: no polygon, though it does not cross itself.
bool IsSimpleProfile(const Contour& profile, Pinches pinch = Pinches::Allow);

// Both answers of IsSimpleProfile in one pass over the profile. `closed` false: the contour is
// a stretch of a profile, not closed by a line, whose first and last elements are no neighbours.
struct Simplicity {
  bool simple = true;       // with Pinches::Allow
  bool withoutPinch = true; // with Pinches::Count
};
Simplicity ProfileSimplicity(const Contour& profile, bool closed = true);

} // namespace turnsim
