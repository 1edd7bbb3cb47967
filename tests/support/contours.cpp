// Contour comparison for tests.
#include "tests/support/contours.h"

#include <gtest/gtest.h>

#include <cmath>

namespace turnsim::testing {

// Renders one element as "line (X, Z) -> (X, Z)", with centre and radius added for arcs and "
// spindle" when the spindle byte is nonzero; std::to_string prints six decimals.
std::string Show(const Otr& e) {
  std::string text = (e.type == kArc ? "arc (" : "line (") + std::to_string(e.start.X) + ", " +
                     std::to_string(e.start.Z) + ") -> (" + std::to_string(e.end.X) + ", " +
                     std::to_string(e.end.Z) + ")";
  if (e.type == kArc) {
    text += " centre (" + std::to_string(e.centre.X) + ", " + std::to_string(e.centre.Z) +
            ") radius " + std::to_string(e.radius);
  }
  return text + (e.spindle != 0 ? " spindle" : "");
}

// Puts each element on its own indented line, so an empty contour shows as an empty string.
std::string Show(const Contour& c) {
  std::string text;
  for (const Otr& e : c) {
    text += "\n  " + Show(e);
  }
  return text;
}

// ASSERT_EQ returns from the function on a size mismatch, so the pairwise loop below never indexes
// past either contour.
void ExpectContour(const Contour& actual, const Contour& expected, ContourMatch match) {
  SCOPED_TRACE("actual:" + Show(actual) + "\nexpected:" + Show(expected));
  ASSERT_EQ(actual.size(), expected.size());
  const float tolerance = match.tolerance;
  // Points match when each coordinate is within tolerance separately, a square box rather than a
  // distance: with 0.0005, (1.0004, 2) matches (1, 2.0005).
  const auto near = [tolerance](XZPoint a, XZPoint b) {
    return std::fabs(a.X - b.X) <= tolerance && std::fabs(a.Z - b.Z) <= tolerance;
  };
  for (std::size_t i = 0; i < actual.size(); ++i) {
    SCOPED_TRACE("element " + std::to_string(i));
    const Otr& a = actual[i];
    const Otr& e = expected[i];
    EXPECT_EQ(a.type, e.type);
    EXPECT_TRUE(near(a.start, e.start));
    EXPECT_TRUE(near(a.end, e.end));
    if (match.spindle) {
      EXPECT_EQ(a.spindle, e.spindle);
    }
    // Lines carry centre and radius only as record data, so lines are checked for them only when
    // match.records is set.
    if (e.type == kArc || match.records) {
      EXPECT_TRUE(near(a.centre, e.centre));
      EXPECT_NEAR(a.radius, e.radius, tolerance);
    }
    if (match.records) {
      EXPECT_EQ(a.number, e.number);
      EXPECT_EQ(a.attribute, e.attribute);
      EXPECT_EQ(a.cutZone, e.cutZone);
    }
  }
}

} // namespace turnsim::testing
