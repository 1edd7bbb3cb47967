// The area measure of single edges: trapezoids to the axis, and arcs with their segment term
// signed by the arc's direction.
#include "turnsim/graph/edge_measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace turnsim {
namespace {

GrafEdge Edge(std::int32_t type, XZPoint start, XZPoint end, XZPoint centre = {},
              float radius = 0.0f) {
  GrafEdge e;
  e.type = type;
  e.start = start;
  e.end = end;
  e.centre = centre;
  e.radius = radius;
  return e;
}

struct MeasureCase {
  const char* name;
  GrafEdge edge;
  double expected;
};

// A line's measure is its trapezoid to the axis; an arc adds the segment between its chord and
// itself, R^2/2 (phi - sin phi) for its true sweep phi, signed by its direction. Summed over a
// closed clockwise loop this is the area the loop encloses.
TEST(EdgeMeasure, LinesAndArcs) {
  constexpr double pi = std::numbers::pi;
  const std::vector<MeasureCase> cases{
      {"line away from the spindle", Edge(kLine, {5, 0}, {15, 10}), 100.0},
      {"the same line reversed", Edge(kLine, {15, 10}, {5, 0}), -100.0},
      {"line below the axis counts negative", Edge(kLine, {-5, 0}, {-15, 10}), -100.0},
      {"radial line", Edge(kLine, {0, 7}, {20, 7}), 0.0},
      // The quarter disc under the arc.
      {"clockwise quarter arc", Edge(kArc, {10, 0}, {0, 10}, {0, 0}, 10.0f), 25.0 * pi},
      // The same ends counter-clockwise: three quarters of the circle, the long way round.
      {"counter-clockwise three-quarter arc", Edge(kArc, {10, 0}, {0, 10}, {0, 0}, -10.0f),
       -75.0 * pi},
      {"half circle over the axis", Edge(kArc, {0, 0}, {0, 20}, {0, 10}, 10.0f), 50.0 * pi},
      // The radius field a hair short of the circle its ends lie on: the arc runs on the circle
      // of its radius, joined to its ends by steps of a tenth of a micron.
      {"chord a hair longer than the diameter", Edge(kArc, {0, 0}, {0, 20}, {0, 10}, 9.9999f),
       0.5 * pi * 9.9999 * 9.9999},
      // Its end a rounding error behind its start: a sliver, not a full turn.
      {"tiny arc piece", Edge(kArc, {10, 0}, {10.0f, -0.001f}, {0, 0}, -10.0f), -0.01},
  };
  for (const MeasureCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(EdgeMeasure(c.edge), c.expected, 1e-3);
  }
}

// A convex arc of the part cut slightly: the loop of the remaining part measures exactly what is
// left, so the material the tool swept is the difference and nothing more.
TEST(EdgeMeasure, ClosedLoopMeasuresItsArea) {
  // A half disc of radius 10 on the axis, closed along the axis.
  const double half = EdgeMeasure(Edge(kArc, {0, 0}, {0, 20}, {0, 10}, 10.0f)) +
                      EdgeMeasure(Edge(kLine, {0, 20}, {0, 0}));
  EXPECT_NEAR(half, 50.0 * std::numbers::pi, 1e-4);
}

} // namespace
} // namespace turnsim
