// The exact area under a profile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

#include "tests/support/elements.h"
#include "turnsim/geometry/area.h"

namespace turnsim {
namespace {

using turnsim::testing::Arc;
using turnsim::testing::Line;

TEST(ProfileArea, StepsAndArcsOfBothDirections) {
  // A bar of radius 20 and length 50: up the left face, along, down the right face.
  const Contour bar{Line(0, -50, 20, -50), Line(20, -50, 20, 0), Line(20, 0, 0, 0)};
  EXPECT_NEAR(ProfileArea(bar), 1000.0, 1e-9);

  // A half disc of radius 10 over the axis, centre (0, 0): clockwise from (0, -10) over the top
  // to (0, 10) (polar angles 180 down to 0).
  const Contour halfDisc{Arc({0, -10}, {0, 10}, {0, 0}, 10)};
  EXPECT_NEAR(ProfileArea(halfDisc), std::numbers::pi * 50, 1e-4);

  // A bar of radius 20 whose right corner is rounded with radius 5 (convex: clockwise), and the
  // same bar with a concave quarter (counter-clockwise) cut into the corner instead.
  const double quarter = std::numbers::pi * 25 / 4;
  const Contour rounded{Line(0, -50, 20, -50), Line(20, -50, 20, -5),
                        Arc({20, -5}, {15, 0}, {15, -5}, 5), Line(15, 0, 0, 0)};
  EXPECT_NEAR(ProfileArea(rounded), 1000.0 - (25 - quarter), 1e-4);
  const Contour hollowed{Line(0, -50, 20, -50), Line(20, -50, 20, -5),
                         Arc({20, -5}, {15, 0}, {20, 0}, -5), Line(15, 0, 0, 0)};
  EXPECT_NEAR(ProfileArea(hollowed), 1000.0 - quarter, 1e-4);
  EXPECT_EQ(ProfileArea({}), 0.0);
}

// The quick sign must be the sign SignedArea gives, for the regions the graph turns (clearly one
// way or the other) and for contours whose arcs hold nearly all of their area, where it must fall
// back on the arcs themselves.
TEST(SignedAreaNotNegative, AgreesWithTheSignOfTheArea) {
  const auto check = [](const Contour& c) {
    ASSERT_EQ(SignedAreaNotNegative(c), SignedArea(c) >= 0) << "area " << SignedArea(c);
  };
  const auto reversed = [](Contour c) {
    std::reverse(c.begin(), c.end());
    for (Otr& e : c) {
      std::swap(e.start, e.end);
      e.radius = -e.radius;
    }
    return c;
  };
  // A disc of two half circles: no chord area at all.
  const Contour disc{Arc({0, -10}, {0, 10}, {0, 0}, 10), Arc({0, 10}, {0, -10}, {0, 0}, 10)};
  // A sliver: a chord and an arc a hair off it, then the same arc bulging the other way.
  const Contour lens{Arc({0, 0}, {0, 10}, {-1000, 5}, 1000.0125f), Line(0, 10, 0, 0)};
  const Contour bar{Line(0, -50, 20, -50), Line(20, -50, 20, -5),
                    Arc({20, -5}, {15, 0}, {15, -5}, 5), Line(15, 0, 0, 0)};
  for (const Contour& c : {disc, lens, bar, Contour{}}) {
    check(c);
    check(reversed(c));
  }
  // Random polygons with some sides bent into arcs of random radii, ends off their circles too.
  std::mt19937 random(20261213);
  std::uniform_real_distribution<float> coordinate(-30.0f, 30.0f);
  std::uniform_real_distribution<float> bend(-1.0f, 1.0f);
  for (int trial = 0; trial < 4000; ++trial) {
    const int corners = 2 + trial % 6;
    std::vector<XZPoint> points;
    for (int i = 0; i < corners; ++i) {
      points.push_back({coordinate(random), coordinate(random)});
    }
    Contour c;
    for (int i = 0; i < corners; ++i) {
      const XZPoint a = points[static_cast<std::size_t>(i)];
      const XZPoint b = points[static_cast<std::size_t>((i + 1) % corners)];
      if (bend(random) < 0) {
        c.push_back(Line(a, b));
        continue;
      }
      // A centre on the chord's bisector; the radius its distance to one end, or a little off.
      const float t = 3.0f * bend(random);
      const XZPoint centre{0.5f * (a.X + b.X) + t * (b.Z - a.Z),
                           0.5f * (a.Z + b.Z) - t * (b.X - a.X)};
      const float r = std::hypot(a.X - centre.X, a.Z - centre.Z) * (1.0f + 0.01f * bend(random));
      c.push_back(Arc(a, b, centre, bend(random) < 0 ? -r : r));
    }
    check(c);
  }
}

} // namespace
} // namespace turnsim
