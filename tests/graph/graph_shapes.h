// Small hand-made profiles and swept regions for the contour graph tests. Points are written
// (X, Z): X radial, Z along the axis. Profiles and regions both run clockwise with Z drawn to the
// right and X upwards.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/contours.h"
#include "tests/support/elements.h"
#include "turnsim/geometry/contour.h"

namespace turnsim::testing {

// A bar of radius r from Z = 0 to Z = length: up the left face from the axis, along the outside,
// down the right face to the axis.
inline Contour Bar(float r = 20.0f, float length = 100.0f) {
  return {Line({0, 0}, {r, 0}), Line({r, 0}, {r, length}), Line({r, length}, {0, length})};
}

// The rectangle xLo..xHi by zLo..zHi, clockwise from its corner (xLo, zLo); `first` names the
// side it starts with (0 the side at zLo, then zHi-ward along xHi, the side at zHi, along xLo).
inline Contour Rectangle(float xLo, float xHi, float zLo, float zHi, int first = 0) {
  const Contour sides{Line({xLo, zLo}, {xHi, zLo}), Line({xHi, zLo}, {xHi, zHi}),
                      Line({xHi, zHi}, {xLo, zHi}), Line({xLo, zHi}, {xLo, zLo})};
  Contour rotated;
  for (int i = 0; i < 4; ++i) {
    rotated.push_back(sides[static_cast<std::size_t>((first + i) % 4)]);
  }
  return rotated;
}

} // namespace turnsim::testing
