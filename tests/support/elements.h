// Contour elements for tests, from (X, Z) points or coordinates.
#pragma once

#include <cstdint>

#include "turnsim/geometry/contour.h"

namespace turnsim::testing {

inline Otr Line(XZPoint start, XZPoint end, std::uint8_t spindle = 0) {
  Otr e;
  e.type = kLine;
  e.start = start;
  e.end = end;
  e.spindle = spindle;
  return e;
}

inline Otr Line(float x1, float z1, float x2, float z2, std::uint8_t spindle = 0) {
  return Line(XZPoint{x1, z1}, XZPoint{x2, z2}, spindle);
}

// An arc from start to end about centre; radius > 0 runs clockwise, < 0 counter-clockwise.
inline Otr Arc(XZPoint start, XZPoint end, XZPoint centre, float radius) {
  Otr e;
  e.type = kArc;
  e.start = start;
  e.end = end;
  e.centre = centre;
  e.radius = radius;
  return e;
}

inline Otr Arc(float x1, float z1, float x2, float z2, float xc, float zc, float radius) {
  return Arc(XZPoint{x1, z1}, XZPoint{x2, z2}, XZPoint{xc, zc}, radius);
}

} // namespace turnsim::testing
