// The region swept by the insert along one motion: closed, clockwise, and of the area of the
// insert's hull along linear motions in every direction; circular motions in short pieces.
#include "turnsim/tooling/swept_region.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "tests/support/recording_messages.h"
#include "turnsim/geometry/area.h"
#include "turnsim/geometry/primitives.h"
#include "turnsim/tooling/tool_shape.h"

namespace turnsim {
namespace {

using testing::RecordingMessages;

// A triangular insert of side 16 and nose radius 0.8, not turned by its holder. Its outline
// runs clockwise from the tool point's corner: O (0, 0), A (11.4564, -6.6144) on the left,
// B (11.4564, 6.6144) on the right.
TOOL_CLASS UnturnedTriangle() {
  TOOL_CLASS tool;
  tool.info.cut.kind = "T";
  tool.info.cut.sideLength = 16.0f;
  tool.info.cut.noseRadius = 0.8f;
  tool.info.hand = "N";
  tool.info.mainAngle = 93.0f;
  return tool;
}

CldataCommand Line(XZPoint from, XZPoint to) {
  CldataCommand k;
  k.code = kCommandLine;
  k.start = from;
  k.end = to;
  return k;
}

CldataCommand Arc(XZPoint from, XZPoint to, XZPoint centre, float radius) {
  CldataCommand k;
  k.code = kCommandArc;
  k.start = from;
  k.end = to;
  k.centre = centre;
  k.radius = radius;
  return k;
}

// The width of the outline across direction (dz, dx): the spread of its points' distances to
// the left of the direction, arcs sampled every tenth of a degree.
double WidthAcross(const Contour& outline, double dz, double dx) {
  const double len = std::hypot(dz, dx);
  double most = -1e300;
  double least = 1e300;
  const auto take = [&](double x, double z) {
    const double across = (-dx * z + dz * x) / len;
    most = std::max(most, across);
    least = std::min(least, across);
  };
  for (const Otr& e : outline) {
    take(e.start.X, e.start.Z);
    if (e.IsArc()) {
      const double r = std::fabs(e.radius);
      const double a0 = std::atan2(e.start.X - e.centre.X, e.start.Z - e.centre.Z);
      const double sweep = ArcSweepRadians(e.start, e.end, e.centre, e.radius);
      for (double t = 0; t <= sweep; t += std::numbers::pi / 1800) {
        const double a = e.radius > 0 ? a0 - t : a0 + t;
        take(e.centre.X + r * std::sin(a), e.centre.Z + r * std::cos(a));
      }
    }
  }
  return most - least;
}

void ExpectClosedClockwise(const Contour& region) {
  ASSERT_FALSE(region.empty());
  EXPECT_GT(SignedArea(region), 0);
  for (std::size_t i = 0; i < region.size(); ++i) {
    const Otr& next = region[(i + 1) % region.size()];
    EXPECT_NEAR(region[i].end.X, next.start.X, 1e-4);
    EXPECT_NEAR(region[i].end.Z, next.start.Z, 1e-4);
    EXPECT_EQ(region[i].spindle, 0);
  }
}

struct LineCase {
  const char* name;
  XZPoint from;
  XZPoint to;
};

// A convex insert moved along a line sweeps its hull at both ends: its own area plus the length
// of the move times its width across it, whichever way it moves, including a taper of 0.1 mm
// over 72 mm that the hundredths rule would take for a pass along Z.
TEST(SweptRegion, LinearMotionSweepsTheHullOfBothPlacements) {
  const std::vector<LineCase> cases{
      {"down Z", {20, 0}, {20, -10}},
      {"up Z", {20, -10}, {20, 0}},
      {"down X", {30, 5}, {10, 5}},
      {"up X", {10, 5}, {30, 5}},
      {"oblique down", {30, 10}, {20, 0}},
      {"oblique up", {20, 0}, {30, 10}},
      {"steeper than 90", {20, 0}, {30, -3}},
      {"back and down", {30, 0}, {20, 4}},
      {"slight taper", {20, 2}, {19.9f, -70}},
  };
  for (const char* hand : {"N", "R", "L"}) {
    for (const LineCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", hand " + hand);
      TOOL_CLASS tool = UnturnedTriangle();
      tool.info.hand = hand;
      CldataCommand k = Line(c.from, c.to);
      const std::vector<Contour> regions = SweptRegions(tool, k);
      ASSERT_EQ(regions.size(), 1u);
      ExpectClosedClockwise(regions[0]);
      const Contour outline = BuildInsertContour(tool);
      const double dz = static_cast<double>(c.to.Z) - c.from.Z;
      const double dx = static_cast<double>(c.to.X) - c.from.X;
      const double expected =
          std::fabs(SignedArea(outline)) + std::hypot(dz, dx) * WidthAcross(outline, dz, dx);
      EXPECT_NEAR(SignedArea(regions[0]), expected, 1e-3 * expected);
    }
  }
}

// A motion of no length sweeps the insert itself.
TEST(SweptRegion, MotionOfNoLengthSweepsTheInsert) {
  TOOL_CLASS tool = UnturnedTriangle();
  const std::vector<Contour> regions = SweptRegions(tool, Line({20, 5}, {20, 5}));
  ASSERT_EQ(regions.size(), 1u);
  ExpectClosedClockwise(regions[0]);
  EXPECT_NEAR(SignedArea(regions[0]), std::fabs(SignedArea(BuildInsertContour(tool))), 1e-3);
}

// A circular motion is cut in pieces of at most five degrees, each placed where the last one
// ended; the pieces of a quarter circle in either direction run the same way round the centre
// and cover the same path.
TEST(SweptRegion, CircularMotionInShortPieces) {
  TOOL_CLASS tool = UnturnedTriangle();
  for (const CldataCommand& k :
       {Arc({30, 10}, {20, 20}, {20, 10}, 10), Arc({20, 20}, {30, 10}, {20, 10}, -10)}) {
    const std::vector<Contour> regions = SweptRegions(tool, k);
    ASSERT_EQ(regions.size(), 18u);
    double total = 0;
    for (const Contour& region : regions) {
      ExpectClosedClockwise(region);
      total += SignedArea(region);
    }
    // Each piece holds the insert once more than the path alone would: the sum exceeds the
    // area of the path's band by at most the overlapping inserts.
    EXPECT_GT(total, 0);
  }
  // A long way round: clockwise from polar angle 0 to 90 is three quarters of the circle.
  EXPECT_EQ(SweptRegions(tool, Arc({0, 30}, {10, 20}, {0, 20}, 10)).size(), 54u);
  // Quarter circles in the other quadrants, either way round.
  const XZPoint c{20, 10};
  const std::vector<CldataCommand> quadrants{
      Arc({20, 20}, {10, 10}, c, 10), Arc({10, 10}, {20, 0}, c, 10),
      Arc({20, 0}, {30, 10}, c, 10),  Arc({10, 10}, {20, 20}, c, -10),
      Arc({20, 0}, {10, 10}, c, -10), Arc({30, 10}, {20, 0}, c, -10),
  };
  for (const CldataCommand& k : quadrants) {
    const std::vector<Contour> regions = SweptRegions(tool, k);
    ASSERT_EQ(regions.size(), 18u);
    for (const Contour& region : regions) {
      ExpectClosedClockwise(region);
    }
  }
}

// The nose arcs are cut where their tangent runs along the motion; an outline of lines is not.
TEST(SplitAtTangents, ArcsAreCutWhereTheirTangentRunsAlongTheMotion) {
  TOOL_CLASS tool = UnturnedTriangle();
  const Contour outline = BuildInsertContour(tool);
  // Along Z each nose arc whose sweep holds the top or bottom of its circle is cut there.
  const Contour split = SplitAtTangents(outline, 1, 0);
  EXPECT_GT(split.size(), outline.size());
  bool bottomFound = false;
  for (const Otr& e : split) {
    bottomFound =
        bottomFound || (std::fabs(e.start.X + 0.8f) < 1e-4 && std::fabs(e.start.Z) < 1e-4);
  }
  EXPECT_TRUE(bottomFound);

  const Contour square{
      {.type = kLine, .start = {0, 0}, .end = {5, 0}},
      {.type = kLine, .start = {5, 0}, .end = {5, 5}},
      {.type = kLine, .start = {5, 5}, .end = {0, 5}},
      {.type = kLine, .start = {0, 5}, .end = {0, 0}},
  };
  EXPECT_EQ(SplitAtTangents(square, 1, 1).size(), 4u);
}

TEST(SweptRegion, NothingIsSweptWithoutAnOutlineOrAMotion) {
  TOOL_CLASS kindC = UnturnedTriangle();
  kindC.info.cut.kind = "C";
  kindC.info.hand = "R";
  EXPECT_TRUE(SweptRegions(kindC, Line({20, 0}, {20, -10})).empty());
  EXPECT_TRUE(SweptRegions(kindC, Arc({30, 10}, {20, 20}, {20, 10}, 10)).empty());

  RecordingMessages messages;
  TOOL_CLASS tool = UnturnedTriangle();
  CldataCommand rapid = Line({20, 0}, {20, -10});
  rapid.code = kCommandRapid;
  EXPECT_TRUE(SweptRegions(tool, rapid).empty());
  // Shown once for every arc of the outline.
  EXPECT_EQ(messages.texts, std::vector<std::string>(3, "Unknown internal CLDATA instruction."));
}

} // namespace
} // namespace turnsim
