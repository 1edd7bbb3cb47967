// What a cut does to a profile: regions that miss or only touch it, a corner cut, a groove,
// cuts through arcs, facing and parting passes to the centre, the spindle refusal, rapid moves
// and the failures of a broken graph.
#include "turnsim/graph/graph_cut.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/graph/graph_shapes.h"
#include "tests/support/recording_messages.h"
#include "turnsim/geometry/area.h"
#include "turnsim/graph/graf.h"
#include "turnsim/graph/profile_check.h"

namespace turnsim {
namespace {

using testing::Arc;
using testing::Bar;
using testing::ExpectContour;
using testing::Line;
using testing::RecordingMessages;
using testing::Rectangle;

struct NoCutCase {
  const char* name;
  Contour swept;
};

// Regions that meet no workpiece element leave the profile exactly as it was: outside it, and
// inside it without touching it.
TEST(GraphCut, RegionsThatMeetNothingLeaveTheProfile) {
  const std::vector<NoCutCase> cases{
      {"outside", Rectangle(30, 40, 20, 60)},
      {"inside without touching", Rectangle(5, 10, 40, 50)},
  };
  for (const NoCutCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingMessages messages;
    const GraphCutResult cut = CutWithGraph(Bar(), c.swept, false);
    EXPECT_FALSE(cut.refused);
    EXPECT_EQ(cut.reason, GraphCutReason::NothingToCut);
    ExpectContour(cut.path, Bar(), {.tolerance = 0.0f});
    EXPECT_TRUE(cut.message.empty());
    EXPECT_TRUE(messages.texts.empty());
  }
}

// A region touching the bar only at its corner (20, 100) from outside takes nothing.
TEST(GraphCut, RegionTouchingACornerFromOutsideTakesNothing) {
  const GraphCutResult cut = CutWithGraph(Bar(), Rectangle(20, 30, 100, 110), false);
  EXPECT_FALSE(cut.refused);
  ExpectContour(cut.path, Bar(), {.tolerance = 0.0f});
}

// A triangle whose corners are the bar's corners (20, 100) and (0, 100) crosses the profile only
// at its vertices and splits none of its elements, yet takes the triangle off the right end: the
// next step of a pass starts on the corners that the last placement of the insert left.
TEST(GraphCut, RegionThroughTheProfilesVerticesCuts) {
  const Contour triangle{Line({20, 100}, {10, 90}), Line({10, 90}, {0, 100}),
                         Line({0, 100}, {20, 100})};
  const GraphCutResult cut = CutWithGraph(Bar(), triangle, false);
  EXPECT_EQ(cut.reason, GraphCutReason::Cut);
  ExpectContour(cut.path, {Line({0, 0}, {20, 0}), Line({20, 0}, {20, 100}),
                           Line({20, 100}, {10, 90}), Line({10, 90}, {0, 100})});
}

// A diamond whose lowest corner rests on the outside of the bar at (20, 50) splits that element
// there, but its way round closes only on itself: the one loop kept is the whole profile, now in
// four elements of the same shape.
TEST(GraphCut, CornerRestingOnAnElementSplitsItOnly) {
  const Contour diamond{Line({20, 50}, {25, 45}), Line({25, 45}, {30, 50}),
                        Line({30, 50}, {25, 55}), Line({25, 55}, {20, 50})};
  const GraphCutResult cut = CutWithGraph(Bar(), diamond, false);
  EXPECT_FALSE(cut.refused);
  EXPECT_EQ(cut.reason, GraphCutReason::Cut);
  ExpectContour(cut.path, {Line({0, 0}, {20, 0}), Line({20, 0}, {20, 50}),
                           Line({20, 50}, {20, 100}), Line({20, 100}, {0, 100})});
}

// The rectangle X 15..25, Z 90..110 takes the corner (20, 100) off the bar of radius 20 and
// length 100. It crosses the outside at (20, 90) and the right face at (15, 100); the loop that
// follows the region's reversed sides between them encloses 20 x 100 - 5 x 10 = 1950 mm².
TEST(GraphCut, RectangleTakesTheCornerOffABar) {
  GRAF graph(Bar(), Rectangle(15, 25, 90, 110));
  const Contour& result = graph.GetResult(false);
  EXPECT_EQ(graph.LoopsFound(), 1);
  EXPECT_DOUBLE_EQ(graph.BestArea(), 1950.0);
  ExpectContour(result, {Line({0, 0}, {20, 0}), Line({20, 0}, {20, 90}), Line({20, 90}, {15, 90}),
                         Line({15, 90}, {15, 100}), Line({15, 100}, {0, 100})});
}

// A groove X 15..25, Z 40..50 crosses the outside twice. The region's sides are listed from the
// far side (Z 50) first, so the crossings are found out of order along the element and must be
// put in order of distance from its start before the element is cut into pieces. The outside is
// replaced by its two outer pieces with the reversed groove sides between them.
TEST(GraphCut, GrooveReplacesTheMiddleOfAnElement) {
  for (int first = 0; first < 4; ++first) {
    SCOPED_TRACE("region starting with side " + std::to_string(first));
    const GraphCutResult cut = CutWithGraph(Bar(), Rectangle(15, 25, 40, 50, first), false);
    EXPECT_EQ(cut.reason, GraphCutReason::Cut);
    ExpectContour(cut.path,
                  {Line({0, 0}, {20, 0}), Line({20, 0}, {20, 40}), Line({20, 40}, {15, 40}),
                   Line({15, 40}, {15, 50}), Line({15, 50}, {20, 50}), Line({20, 50}, {20, 100}),
                   Line({20, 100}, {0, 100})});
  }
}

// A groove with a round bottom: the region's bottom is a clockwise half circle about (14, 45)
// of radius 5 from (14, 50) to (14, 40). Reversed into the profile it runs from (14, 40) to
// (14, 50) counter-clockwise, radius -5.
TEST(GraphCut, RoundBottomedGrooveKeepsTheArcReversed) {
  const Contour swept{Line({14, 40}, {25, 40}), Line({25, 40}, {25, 50}), Line({25, 50}, {14, 50}),
                      testing::Arc({14, 50}, {14, 40}, {14, 45}, 5.0f)};
  const GraphCutResult cut = CutWithGraph(Bar(), swept, false);
  ExpectContour(cut.path,
                {Line({0, 0}, {20, 0}), Line({20, 0}, {20, 40}), Line({20, 40}, {14, 40}),
                 testing::Arc({14, 40}, {14, 50}, {14, 45}, -5.0f), Line({14, 50}, {20, 50}),
                 Line({20, 50}, {20, 100}), Line({20, 100}, {0, 100})});
}

// A bar whose right corner is rounded (clockwise arc of radius 10 about (10, 90)) cut by the
// rectangle X 15..25, Z 80..110: the arc is crossed where X = 15, at Z = 90 + sqrt(75), and its
// remaining piece keeps the arc's centre and radius.
TEST(GraphCut, CutThroughAnArcKeepsItsCircle) {
  const Contour rounded{Line({0, 0}, {20, 0}), Line({20, 0}, {20, 90}),
                        testing::Arc({20, 90}, {10, 100}, {10, 90}, 10.0f),
                        Line({10, 100}, {0, 100})};
  const float z = 90.0f + std::sqrt(75.0f);
  const GraphCutResult cut = CutWithGraph(rounded, Rectangle(15, 25, 80, 110), false);
  ExpectContour(cut.path,
                {Line({0, 0}, {20, 0}), Line({20, 0}, {20, 80}), Line({20, 80}, {15, 80}),
                 Line({15, 80}, {15, z}), testing::Arc({15, z}, {10, 100}, {10, 90}, 10.0f),
                 Line({10, 100}, {0, 100})},
                {.tolerance = 0.01f});
}

struct FacingCase {
  const char* name;
  Contour swept;
  Contour expected;
};

// Facing and parting passes. A region reaching across the axis crosses the closing line of the
// profile (the axis from Z 100 back to Z 0) as well, and the cut ends on the axis there: the
// face is removed, or the part is parted off and its left piece kept. A region ending exactly on
// the axis gives the same face, and a drill along the axis leaves a hole in the right face. A
// pass stopping 1 mm short of the axis leaves a pip of radius 1 standing at the centre.
TEST(GraphCut, FacingAndPartingPassesToTheCentre) {
  const std::vector<FacingCase> cases{
      {"facing across the axis",
       Rectangle(-1, 25, 98, 102),
       {Line({0, 0}, {20, 0}), Line({20, 0}, {20, 98}), Line({20, 98}, {0, 98})}},
      {"facing to the axis",
       Rectangle(0, 25, 98, 102),
       {Line({0, 0}, {20, 0}), Line({20, 0}, {20, 98}), Line({20, 98}, {0, 98})}},
      {"parting across the axis",
       Rectangle(-1, 25, 50, 52),
       {Line({0, 0}, {20, 0}), Line({20, 0}, {20, 50}), Line({20, 50}, {0, 50})}},
      {"drilling along the axis from the right face",
       Rectangle(-5, 5, 80, 110),
       {Line({0, 0}, {20, 0}), Line({20, 0}, {20, 100}), Line({20, 100}, {5, 100}),
        Line({5, 100}, {5, 80}), Line({5, 80}, {0, 80})}},
      {"facing short of the axis",
       Rectangle(1, 25, 98, 102),
       {Line({0, 0}, {20, 0}), Line({20, 0}, {20, 98}), Line({20, 98}, {1, 98}),
        Line({1, 98}, {1, 100}), Line({1, 100}, {0, 100})}},
  };
  for (const FacingCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingMessages messages;
    const GraphCutResult cut = CutWithGraph(Bar(), c.swept, false);
    EXPECT_FALSE(cut.refused);
    EXPECT_EQ(cut.reason, GraphCutReason::Cut);
    ExpectContour(cut.path, c.expected);
    EXPECT_TRUE(messages.texts.empty());
  }
}

// A round-nosed insert sweeps along an arc into a recess; its flat side comes to rest five
// microns in front of the recess's face (Z -77.197) that it also crosses. The face between the
// crossing and the recess's corner lies inside the insert's region by less than a hundredth: it
// still borders what remains, and the cut takes what the insert swept instead of being refused.
TEST(GraphCut, FlankAFewMicronsPastAFaceCutsAlongTheFace) {
  const Contour part{
      Line({0.0f, -120.0f}, {25.0f, -120.0f}, 1),
      Line({25.0f, -120.0f}, {25.0f, -95.0f}, 1),
      Line({25.0f, -95.0f}, {25.0f, -86.3240051f}),
      Line({25.0f, -86.3240051f}, {13.0209999f, -86.3240051f}),
      Arc({13.0209999f, -86.3240051f}, {12.2217302f, -85.4898224f}, {13.0209999f, -85.5240021f},
          -0.800000012f),
      Line({12.2217302f, -85.4898224f}, {12.2574987f, -84.6533508f}),
      Line({12.2574987f, -84.6533508f}, {12.5763369f, -77.1970291f}),
      Line({12.5763369f, -77.1970291f}, {10.1692781f, -77.1970291f}),
      Arc({10.1692781f, -77.1970291f}, {9.4764576f, -75.9970245f}, {10.1692781f, -76.3970261f},
          -0.800000012f),
      Line({9.4764576f, -75.9970245f}, {12.8797064f, -70.1024246f}),
      Line({12.8797064f, -70.1024246f}, {15.1547308f, -16.8988228f}),
      Arc({15.1547308f, -16.8988228f}, {15.2611799f, -16.5330009f}, {15.9540005f, -16.9330006f},
          -0.800000012f),
      Line({15.2611799f, -16.5330009f}, {22.1255398f, -4.64358044f}),
      Arc({22.1255398f, -4.64358044f}, {23.5111809f, -4.64358044f}, {22.8183594f, -5.04358101f},
          -0.800000012f),
      Line({23.5111809f, -4.64358044f}, {25.0f, -7.22229147f}),
      Line({25.0f, -7.22229147f}, {25.0f, 0.0f}),
      Line({25.0f, 0.0f}, {0.0f, 0.0f}),
  };
  const Contour region{
      Arc({16.1875877f, -63.7126389f}, {15.4995403f, -64.1126251f}, {16.1923599f, -64.5126266f},
          0.800000012f),
      Line({15.4995403f, -64.1126251f}, {8.63518047f, -76.0020447f}),
      Arc({8.63518047f, -76.0020447f}, {9.32800102f, -77.2020493f}, {9.32800102f, -76.4020462f},
          0.800000012f),
      Line({9.32800102f, -77.2020493f}, {23.0567207f, -77.2020493f}),
      Arc({23.0567207f, -77.2020493f}, {23.0614929f, -77.202034f}, {23.0567207f, -76.4020462f},
          0.800000012f),
      Arc({23.0614929f, -77.202034f}, {23.902771f, -77.1970139f}, {23.3804932f, -60.1329842f},
          17.0717239f),
      Arc({23.902771f, -77.1970139f}, {24.5908165f, -75.9970245f}, {23.8979969f, -76.3970261f},
          0.800000012f),
      Line({24.5908165f, -75.9970245f}, {17.7264576f, -64.107605f}),
      Arc({17.7264576f, -64.107605f}, {17.0288639f, -63.7076187f}, {17.033638f, -64.5076065f},
          0.800000012f),
      Arc({17.0288639f, -63.7076187f}, {16.1875877f, -63.7126389f}, {16.5065861f, -46.6435928f},
          -17.0717239f),
  };
  RecordingMessages messages;
  const GraphCutResult cut = CutRegion(part, region, false);
  ASSERT_EQ(cut.reason, GraphCutReason::Cut);
  EXPECT_FALSE(cut.refused);
  // A polygon library takes the part from 2123.532 mm2 to 2116.907 mm2.
  EXPECT_NEAR(SignedArea(cut.path), 2116.907, 0.1);
  EXPECT_TRUE(messages.texts.empty());
}

// An insert inside the bar whose corner touches the right face at one point, a micron inside
// it, exactly and a micron beyond: the graph joins the corner to the face, and the loop it keeps
// would leave the part as two pieces joined at a point (a pinch). The part stays whole (a hole
// that opens at a point stays closed) or the insert breaks through; it is never pinched.
TEST(GraphCut, InsertTouchingTheFaceFromInsideLeavesNoPinch) {
  for (const float z : {99.999f, 100.0f, 100.001f}) {
    SCOPED_TRACE(z);
    const Contour diamond{Line({10, z - 4}, {12, z - 2}), Line({12, z - 2}, {10, z}),
                          Line({10, z}, {8, z - 2}), Line({8, z - 2}, {10, z - 4})};
    RecordingMessages messages;
    const GraphCutResult cut = CutRegion(Bar(20, 100), diamond, false);
    EXPECT_TRUE(IsSimpleProfile(cut.path, Pinches::Count));
    const double area = SignedArea(cut.path);
    EXPECT_TRUE(std::fabs(area - 2000) < 0.01 || std::fabs(area - 1992) < 0.05) << area;
  }
}

// A facing insert whose nose ends a rounding error below the axis, and parting inserts whose
// flanks lean past it, their crossings computed in floats: the profile stays in the half-plane
// and begins and ends on the axis itself, or a closed ring of it would spike there.
TEST(GraphCut, FacingAndPartingEndExactlyOnTheAxis) {
  {
    const GraphCutResult cut = CutWithGraph(Bar(20, 100), Rectangle(-9e-9f, 25, 98, 102), false);
    ASSERT_EQ(cut.reason, GraphCutReason::Cut);
    ExpectContour(cut.path,
                  {Line({0, 0}, {20, 0}), Line({20, 0}, {20, 98}), Line({20, 98}, {0, 98})});
    EXPECT_EQ(cut.path.back().end.X, 0.0f);
  }
  for (int i = 0; i < 200; ++i) {
    const float z = 0.137f + 0.3711f * static_cast<float>(i);
    const float lean = 0.05f + 0.0037f * static_cast<float>(i % 17);
    const Contour insert{Line({-0.5f, z}, {25, z - lean}), Line({25, z - lean}, {25, z + 2}),
                         Line({25, z + 2}, {-0.5f, z + 2 + lean}),
                         Line({-0.5f, z + 2 + lean}, {-0.5f, z})};
    const GraphCutResult cut = CutWithGraph(Bar(20, 100), insert, false);
    ASSERT_EQ(cut.reason, GraphCutReason::Cut) << "at Z " << z;
    ASSERT_FALSE(cut.path.empty());
    EXPECT_EQ(cut.path.front().start.X, 0.0f) << "at Z " << z;
    EXPECT_EQ(cut.path.back().end.X, 0.0f) << "at Z " << z;
    for (const Otr& e : cut.path) {
      EXPECT_GE(std::min(e.start.X, e.end.X), 0.0f) << "at Z " << z;
    }
  }
}

// The profile begins on the axis at Z 10 with a cone face out to (20, 0). The result begins
// where the closing line along the axis ends, with the cone face, and leaves that line out: a
// chain from the axis back to the axis, although the outside starts at a lesser Z.
TEST(GraphCut, ResultRunsFromTheAxisToTheAxisWithoutTheClosingLine) {
  const Contour cone{Line({0, 10}, {20, 0}), Line({20, 0}, {20, 100}), Line({20, 100}, {0, 100})};
  const GraphCutResult cut = CutWithGraph(cone, Rectangle(15, 25, 40, 50), false);
  ExpectContour(cut.path,
                {Line({0, 10}, {20, 0}), Line({20, 0}, {20, 40}), Line({20, 40}, {15, 40}),
                 Line({15, 40}, {15, 50}), Line({15, 50}, {20, 50}), Line({20, 50}, {20, 100}),
                 Line({20, 100}, {0, 100})});
}

// A tool inside the bar at its centre (X -2..6, Z 40..48) leaves a recess on the axis. The
// profile runs down the right face to the axis, along it to the recess, round the recess and
// ends on the axis at its far side; the axis from there back to the left face closes it.
TEST(GraphCut, RecessAtTheCentreStaysJoinedAlongTheAxis) {
  const GraphCutResult cut = CutWithGraph(Bar(), Rectangle(-2, 6, 40, 48), false);
  ASSERT_EQ(cut.reason, GraphCutReason::Cut);
  ExpectContour(cut.path, {Line({0, 0}, {20, 0}), Line({20, 0}, {20, 100}),
                           Line({20, 100}, {0, 100}), Line({0, 100}, {0, 48}),
                           Line({0, 48}, {6, 48}), Line({6, 48}, {6, 40}), Line({6, 40}, {0, 40})});
}

// The bar is held by its outside up to Z 30 while its left face is free, so the loop begins at
// the held piece (20, 0)-(20, 30). The result still begins with the left face on the axis, the
// element that starts at the least Z nearest the axis, and ends on the axis at the right face.
TEST(GraphCut, HeldOutsideKeepsTheFreeLeftFaceFirst) {
  const Contour held{Line({0, 0}, {20, 0}), Line({20, 0}, {20, 30}, 1), Line({20, 30}, {20, 100}),
                     Line({20, 100}, {0, 100})};
  const GraphCutResult cut = CutWithGraph(held, Rectangle(15, 25, 40, 50), false);
  EXPECT_EQ(cut.reason, GraphCutReason::Cut);
  ExpectContour(cut.path,
                {Line({0, 0}, {20, 0}), Line({20, 0}, {20, 30}, 1), Line({20, 30}, {20, 40}),
                 Line({20, 40}, {15, 40}), Line({15, 40}, {15, 50}), Line({15, 50}, {20, 50}),
                 Line({20, 50}, {20, 100}), Line({20, 100}, {0, 100})});
}

// With the outside held and the left face free, a diamond resting on the outside splits it but
// takes nothing: the loop kept is the whole profile, in one more piece.
TEST(GraphCut, RegionRestingOnTheHeldBarKeepsItsShape) {
  const Contour held{Line({0, 0}, {20, 0}), Line({20, 0}, {20, 30}, 1), Line({20, 30}, {20, 100}),
                     Line({20, 100}, {0, 100})};
  const Contour diamond{Line({20, 50}, {25, 45}), Line({25, 45}, {30, 50}),
                        Line({30, 50}, {25, 55}), Line({25, 55}, {20, 50})};
  RecordingMessages messages;
  const GraphCutResult cut = CutWithGraph(held, diamond, false);
  EXPECT_FALSE(cut.refused);
  ExpectContour(cut.path,
                {Line({0, 0}, {20, 0}), Line({20, 0}, {20, 30}, 1), Line({20, 30}, {20, 50}),
                 Line({20, 50}, {20, 100}), Line({20, 100}, {0, 100})});
  EXPECT_TRUE(messages.texts.empty());
}

struct SpindleCase {
  const char* name;
  Contour swept;
  bool rapid;
  bool refused;
  GraphCutReason reason;
};

// The bar is held by its left face and the outside up to Z 30 (spindle elements). Any crossing
// on them refuses the cut, also when a later, free element is crossed too; the profile stays as
// it was and the cut step is given "Can't cut SHPINDEL!". A groove on the free part cuts, and a
// rapid move over the held part cuts nothing and asks for no message.
TEST(GraphCut, CrossingTheHeldPartIsRefused) {
  const Contour held{Line({0, 0}, {20, 0}, 1), Line({20, 0}, {20, 30}, 1),
                     Line({20, 30}, {20, 100}), Line({20, 100}, {0, 100})};
  const std::vector<SpindleCase> cases{
      {"groove on the held part", Rectangle(15, 25, 10, 20), false, true, GraphCutReason::Spindle},
      {"region across held and free part", Rectangle(15, 25, 20, 40), false, true,
       GraphCutReason::Spindle},
      {"groove on the free part", Rectangle(15, 25, 50, 60), false, false, GraphCutReason::Cut},
      {"rapid move over the held part", Rectangle(15, 25, 10, 20), true, false,
       GraphCutReason::Rapid},
  };
  for (const SpindleCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingMessages messages;
    GRAF graph(held, c.swept);
    graph.GetResult(c.rapid);
    EXPECT_EQ(graph.SpindleHit(), c.refused);
    EXPECT_EQ(graph.SpindleMarkA(), c.refused ? 1976 : -1);
    EXPECT_EQ(graph.SpindleMarkB(), c.refused ? 1976 : -10);

    const GraphCutResult cut = CutWithGraph(held, c.swept, c.rapid);
    EXPECT_EQ(cut.refused, c.refused);
    EXPECT_EQ(cut.reason, c.reason);
    EXPECT_EQ(cut.message, c.refused ? "Can't cut SHPINDEL!" : "");
    EXPECT_TRUE(messages.texts.empty());
    if (c.reason != GraphCutReason::Cut) {
      ExpectContour(cut.path, held, {.tolerance = 0.0f});
    }
  }
  const GraphCutResult free = CutWithGraph(held, Rectangle(15, 25, 50, 60), false);
  ExpectContour(free.path,
                {Line({0, 0}, {20, 0}, 1), Line({20, 0}, {20, 30}, 1), Line({20, 30}, {20, 50}),
                 Line({20, 50}, {15, 50}), Line({15, 50}, {15, 60}), Line({15, 60}, {20, 60}),
                 Line({20, 60}, {20, 100}), Line({20, 100}, {0, 100})});
}

// A profile with two gaps: the outside starts 1 mm beyond the end of the left face, and the
// right face starts 1 mm inside the end of the outside, so two piece ends have no vertex. The
// message is shown once, and the cut is refused with the profile unchanged.
TEST(GraphCut, PieceEndWithoutVertexRefusesTheCut) {
  const Contour gap{Line({0, 0}, {20, 0}), Line({20, 1}, {20, 100}), Line({19, 100}, {0, 100})};
  RecordingMessages messages;
  const GraphCutResult cut = CutWithGraph(gap, Rectangle(15, 25, 40, 50), false);
  EXPECT_TRUE(cut.refused);
  EXPECT_EQ(cut.reason, GraphCutReason::NoVertex);
  ExpectContour(cut.path, gap, {.tolerance = 0.0f});
  EXPECT_EQ(messages.texts, std::vector<std::string>{"WhatNumber: Can't find point's number."});
}

// An open region (a groove outline without its bottom side) has a gap from (10, 50) back to
// (10, 40): the end at the gap has no vertex, and the cut is refused with the profile as it was.
TEST(GraphCut, OpenRegionIsRefused) {
  const Contour open{Line({10, 40}, {25, 40}), Line({25, 40}, {25, 50}), Line({25, 50}, {10, 50})};
  RecordingMessages messages;
  const GraphCutResult cut = CutWithGraph(Bar(), open, false);
  EXPECT_TRUE(cut.refused);
  EXPECT_EQ(cut.reason, GraphCutReason::NoVertex);
  ExpectContour(cut.path, Bar(), {.tolerance = 0.0f});
  EXPECT_EQ(messages.texts, std::vector<std::string>{"WhatNumber: Can't find point's number."});
}

// Joints of a profile that lie a little off, their two ends rounding to different hundredths,
// are still joints: the cut goes on.
TEST(GraphCut, JointsALittleOffStillJoin) {
  const Contour offJoints{Line({0, 0}, {20, 0}), Line({20.0049f, 0.0051f}, {20, 100}),
                          Line({19.9951f, 100.0049f}, {0, 100})};
  RecordingMessages messages;
  const GraphCutResult cut = CutWithGraph(offJoints, Rectangle(15, 25, 40, 50), false);
  EXPECT_EQ(cut.reason, GraphCutReason::Cut);
  EXPECT_EQ(cut.path.size(), 7u);
  EXPECT_TRUE(messages.texts.empty());
}

} // namespace
} // namespace turnsim
