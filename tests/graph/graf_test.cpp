// How the graph is laid out for the search: pieces in order along each element, the closing
// line, edge numbering from the first spindle piece, and the two ways at a crossing.
#include "turnsim/graph/graf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "tests/graph/graph_shapes.h"
#include "turnsim/geometry/primitives.h"
#include "turnsim/graph/graph_cut.h"

namespace turnsim {
namespace {

using testing::ExpectContour;
using testing::Line;
using testing::Rectangle;

std::int32_t VertexAt(const GRAF& graph, XZPoint p) {
  for (const GrafVertex& v : graph.Vertices()) {
    if (SamePoint(v.point, p)) {
      return v.number;
    }
  }
  return -1;
}

// The bar is held by its outside up to Z 30 (the second element); a groove X 15..25, Z 40..50
// crosses the free outside. The edges start with the held piece and run round the profile
// (closing line included) before the reversed groove pieces follow; at the crossing (20, 40)
// way 1 continues along the workpiece and way 2 turns into the groove.
TEST(Graf, EdgesStartAtTheHeldPieceAndCrossingsOfferTwoWays) {
  const Contour held{Line({0, 0}, {20, 0}), Line({20, 0}, {20, 30}, 1), Line({20, 30}, {20, 100}),
                     Line({20, 100}, {0, 100})};
  GRAF graph(held, Rectangle(15, 25, 40, 50, 2));
  graph.GetResult(false);
  ASSERT_EQ(graph.Status(), GrafStatus::Searched);

  ExpectContour(graph.WorkpiecePieces(),
                {Line({0, 0}, {20, 0}), Line({20, 0}, {20, 30}, 1), Line({20, 30}, {20, 40}),
                 Line({20, 40}, {20, 50}), Line({20, 50}, {20, 100}), Line({20, 100}, {0, 100}),
                 Line({0, 100}, {0, 0})},
                {.tolerance = 0.0f});
  const auto& edges = graph.Edges();
  ASSERT_EQ(edges.size(), 7u + 6u);
  const XZPoint order[] = {{20, 0}, {20, 30}, {20, 40}, {20, 50}, {20, 100}, {0, 100}, {0, 0}};
  for (std::size_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(SamePoint(edges[i].start, order[i]));
    EXPECT_EQ(edges[i].number, static_cast<std::int32_t>(i));
    EXPECT_EQ(edges[i].fixed, i == 0);
  }
  for (std::size_t i = 7; i < edges.size(); ++i) {
    EXPECT_FALSE(edges[i].fixed);
  }
  EXPECT_EQ(graph.StartVertex(), VertexAt(graph, {20, 0}));

  const GrafVertex& crossing =
      graph.Vertices()[static_cast<std::size_t>(VertexAt(graph, {20, 40}))];
  ASSERT_TRUE(crossing.present1 && crossing.present2);
  EXPECT_TRUE(SamePoint(graph.Edges()[static_cast<std::size_t>(crossing.ng1)].end, {20, 50}));
  EXPECT_TRUE(SamePoint(graph.Edges()[static_cast<std::size_t>(crossing.ng2)].end, {15, 40}));
  EXPECT_GE(crossing.ng2, 7);
}

} // namespace
} // namespace turnsim

namespace turnsim {
namespace {

// The region's first element crosses the outside (X 10) exactly at its end (Z 20), before the
// element that crosses it at Z 10. The crossing at the end stands in for the end point once
// duplicates go, in the middle of the list; the pieces must still run in order along the
// element: (10, 0) to (10, 10) to (10, 20), never back from (10, 20) to (10, 10).
TEST(Graf, PiecesRunInOrderWhenACrossingLiesOnTheElementsEnd) {
  const Contour profile{testing::Line({0, 0}, {10, 0}), testing::Line({10, 0}, {10, 20}),
                        testing::Line({10, 20}, {0, 20})};
  const Contour region{testing::Line({12, 20}, {8, 20}), testing::Line({8, 20}, {8, 10}),
                       testing::Line({8, 10}, {12, 10}), testing::Line({12, 10}, {12, 20})};
  GRAF graph(profile, region);
  graph.GetResult(false);
  const Contour& pieces = graph.WorkpiecePieces();
  ASSERT_GE(pieces.size(), 3u);
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    EXPECT_TRUE(SamePoint(pieces[i - 1].end, pieces[i].start)) << "piece " << i;
  }
  EXPECT_TRUE(SamePoint(pieces[1].end, {10, 10}));
  EXPECT_TRUE(SamePoint(pieces[2].end, {10, 20}));
}

// A random stepped bar with a nose radius on every outer corner, and a random round region
// (two to four arcs of one circle, or a rounded triangle) near it, as the insert sweeps.
Contour RandomRoundedBar(std::mt19937& random) {
  std::uniform_real_distribution<float> radius(10, 30);
  std::vector<Otr> c;
  float z = 0;
  float x = radius(random);
  c.push_back(Line(0, 0, x, 0, 1));
  const int steps = std::uniform_int_distribution<int>(1, 4)(random);
  for (int i = 0; i < steps; ++i) {
    const float length = std::uniform_real_distribution<float>(5, 20)(random);
    const float next = i + 1 < steps ? radius(random) : 0.0f;
    const float nose = std::uniform_real_distribution<float>(0.2f, 2.0f)(random);
    // Along the outside, then round the corner down (or up) to the next step.
    const bool down = next < x;
    c.push_back(Line(x, z, x, z + length - (down ? nose : 0)));
    if (down) {
      c.push_back(testing::Arc(x, z + length - nose, x - nose, z + length, x - nose,
                               z + length - nose, nose));
      c.push_back(Line(x - nose, z + length, next, z + length));
    } else {
      c.push_back(Line(x, z + length, next, z + length));
    }
    z += length;
    x = next;
  }
  return c;
}

Contour RandomRoundRegion(std::mt19937& random, float length) {
  const float z0 = std::uniform_real_distribution<float>(-2, length + 2)(random);
  const float x0 = std::uniform_real_distribution<float>(5, 32)(random);
  const float r = std::uniform_real_distribution<float>(0.4f, 8)(random);
  const int arcs = std::uniform_int_distribution<int>(2, 4)(random);
  // Clockwise (decreasing polar angle from +Z towards +X): positive radius.
  const double a0 = std::uniform_real_distribution<double>(0, 6.283185307179586)(random);
  const auto at = [&](int i) {
    const double a = a0 - 6.283185307179586 * i / arcs;
    return XZPoint{x0 + r * static_cast<float>(std::sin(a)),
                   z0 + r * static_cast<float>(std::cos(a)), 0};
  };
  Contour c;
  for (int i = 0; i < arcs; ++i) {
    c.push_back(testing::Arc(at(i), i + 1 < arcs ? at(i + 1) : c.front().start, {x0, z0, 0}, r));
  }
  return c;
}

// The split tries only elements whose boxes come near each other, and the polygons that tell
// which side of a contour a piece lies on walk an arc's chords only near the piece: on random
// cuts with arcs either must give, piece for piece, what trying every pair and walking every
// chord gives, and so the same profile.
TEST(Graf, SplitOfNearPairsIsTheSplitOfEveryPair) {
  std::mt19937 random(20261213);
  int crossed = 0;
  for (int trial = 0; trial < 6000; ++trial) {
    const Contour bar = RandomRoundedBar(random);
    const Contour region = RandomRoundRegion(random, bar.back().end.Z);
    GRAF near(bar, region);
    GRAF every(bar, region);
    if (trial % 2 == 0) {
      every.SplitEveryPair();
    } else {
      every.WalkEveryChord();
    }
    const Contour& a = near.GetResult(false);
    const Contour& b = every.GetResult(false);
    SCOPED_TRACE("trial " + std::to_string(trial) + ":" + testing::Show(bar) +
                 "\nregion:" + testing::Show(region));
    ASSERT_EQ(near.Status(), every.Status());
    const testing::ContourMatch exactly{0.0f, true, true};
    ExpectContour(near.WorkpiecePieces(), every.WorkpiecePieces(), exactly);
    ExpectContour(near.SweptPieces(), every.SweptPieces(), exactly);
    ExpectContour(a, b, exactly);
    crossed += near.Status() == GrafStatus::Searched ? 1 : 0;
  }
  // Most regions must cross the bar, or the comparison would prove little.
  EXPECT_GT(crossed, 2000);
}

// The side polygons work out an arc's chords only near the points asked about, block by block:
// points all round the arcs of random cuts, just inside, on and just outside them, must lie on
// the side that walking every chord gives.
TEST(Graf, SidesNearArcsAreThoseOfEveryChord) {
  std::mt19937 random(20261214);
  std::uniform_real_distribution<double> turn(0, 6.283185307179586);
  std::uniform_real_distribution<double> off(-0.06, 0.06);
  int asked = 0;
  for (int trial = 0; trial < 1500; ++trial) {
    const Contour bar = RandomRoundedBar(random);
    const Contour region = RandomRoundRegion(random, bar.back().end.Z);
    GRAF lazy(bar, region);
    GRAF every(bar, region);
    every.WalkEveryChord();
    lazy.GetResult(false);
    every.GetResult(false);
    if (lazy.Status() != GrafStatus::Searched || every.Status() != GrafStatus::Searched) {
      continue;
    }
    for (const bool ofRegion : {true, false}) {
      for (const Otr& arc : ofRegion ? region : bar) {
        if (!arc.IsArc()) {
          continue;
        }
        for (int k = 0; k < 40; ++k) {
          const double a = turn(random);
          const double r = std::fabs(arc.radius) + (k % 4 == 0 ? 1e-3 * off(random) : off(random));
          const XZPoint p{arc.centre.X + static_cast<float>(r * std::sin(a)),
                          arc.centre.Z + static_cast<float>(r * std::cos(a)), 0};
          GrafEdge edge;
          edge.type = kLine;
          edge.start = {p.X, p.Z - 1e-3f, 0};
          edge.end = {p.X, p.Z + 1e-3f, 0};
          ASSERT_EQ(lazy.SideOfPolygon(edge, ofRegion), every.SideOfPolygon(edge, ofRegion))
              << "trial " << trial << " at X " << p.X << " Z " << p.Z;
          ++asked;
        }
      }
    }
  }
  EXPECT_GT(asked, 50000);
}

// A random star of lines and arcs that bulge outwards round a point near the bar, some of its
// corners close by and some far off, run either way round: an insert's region reaching far
// beyond the bar on one side or another.
Contour RandomReachingRegion(std::mt19937& random, float length) {
  std::uniform_real_distribution<double> unit(0, 1);
  const double z0 = -2 + (length + 4) * unit(random);
  const double x0 = 5 + 27 * unit(random);
  const int corners = std::uniform_int_distribution<int>(4, 8)(random);
  std::vector<double> angles;
  for (int i = 0; i < corners; ++i) {
    angles.push_back(6.283185307179586 * unit(random));
  }
  std::sort(angles.begin(), angles.end());
  std::vector<XZPoint> points;
  for (const double a : angles) {
    const double r = unit(random) < 0.5 ? 0.5 + 2.5 * unit(random) : 5 + 25 * unit(random);
    points.push_back(
        {static_cast<float>(x0 + r * std::sin(a)), static_cast<float>(z0 + r * std::cos(a)), 0});
  }
  Contour c;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const XZPoint p = points[i];
    const XZPoint q = points[(i + 1) % points.size()];
    const double dz = static_cast<double>(q.Z) - p.Z;
    const double dx = static_cast<double>(q.X) - p.X;
    const double chord = std::hypot(dz, dx);
    if (unit(random) < 0.6 || chord <= 0) {
      c.push_back(Line(p, q));
      continue;
    }
    // Counter-clockwise round the star, the centre lies on the chord's left.
    const double radius = chord * (0.55 + 2.5 * unit(random));
    const double inward = std::sqrt(radius * radius - 0.25 * chord * chord);
    const XZPoint centre{static_cast<float>(0.5 * (p.X + q.X) + inward * dz / chord),
                         static_cast<float>(0.5 * (p.Z + q.Z) - inward * dx / chord), 0};
    c.push_back(testing::Arc(p, q, centre, static_cast<float>(-radius)));
  }
  if (unit(random) < 0.5) {
    std::reverse(c.begin(), c.end());
    for (Otr& e : c) {
      std::swap(e.start, e.end);
      e.radius = -e.radius;
    }
  }
  return c;
}

// A run of the region far beyond the bar on one side is only its chord to the graph: with and
// without such runs, random cuts end alike, to the bit, and the graph shows the same messages.
TEST(Graf, RegionsCutAlikeWithoutTheirFarRuns) {
  std::mt19937 random(20261214);
  int reduced = 0;
  int searched = 0;
  for (int trial = 0; trial < 12000; ++trial) {
    const Contour bar = RandomRoundedBar(random);
    const Contour region = RandomReachingRegion(random, bar.back().end.Z);
    Contour near = region;
    if (!DropFarRuns(bar, near)) {
      continue;
    }
    ++reduced;
    SCOPED_TRACE("trial " + std::to_string(trial) + ":" + testing::Show(bar) +
                 "\nregion:" + testing::Show(region));
    HeldMessages wholeMessages;
    HeldMessages nearMessages;
    GraphCutResult whole;
    GraphCutResult cut;
    {
      base::MessagesScope scope(wholeMessages);
      whole = CutWithGraph(bar, region, false);
    }
    {
      base::MessagesScope scope(nearMessages);
      cut = CutWithGraph(bar, near, false);
    }
    ASSERT_EQ(cut.reason, whole.reason);
    ASSERT_EQ(cut.refused, whole.refused);
    EXPECT_EQ(nearMessages.texts, wholeMessages.texts);
    ExpectContour(cut.path, whole.path, testing::ContourMatch{0.0f, true, true});
    searched += whole.reason == GraphCutReason::Cut ? 1 : 0;
  }
  // Most regions lose a run, and many of those cut the bar, or the comparison would prove little.
  EXPECT_GT(reduced, 2500);
  EXPECT_GT(searched, 1000);
}

} // namespace
} // namespace turnsim
