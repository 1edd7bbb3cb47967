// Comparing contours in tests, and contours as text for failure messages.
#pragma once

#include <string>

#include "turnsim/geometry/contour.h"

namespace turnsim::testing {

std::string Show(const Otr& e);
std::string Show(const Contour& c);

// What ExpectContour compares beyond the element types, end points and, for arcs, the centre
// and the signed radius.
struct ContourMatch {
  float tolerance = 0.0005f; // mm, on every coordinate and on the radius
  bool spindle = true;       // the spindle byte
  bool records = false;      // number, attribute, cut zone, and centre and radius of lines too
};

// Same elements in the same order, as `match` says.
void ExpectContour(const Contour& actual, const Contour& expected, ContourMatch match = {});

} // namespace turnsim::testing
