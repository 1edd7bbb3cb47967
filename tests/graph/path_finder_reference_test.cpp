// The path finder against the full enumeration it replaces. The enumeration tries every simple
// loop through the start edge by depth-first search, as the path finder once did, and keeps the
// loop of least positive signed area (the first one on ties). On random cuts small enough for it
// to finish, the face walk must keep the same loop; and a pass over a bar with 80 ribs, which
// the enumeration could not finish in the age of the earth, is cut to the expected profile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/graph/graph_shapes.h"
#include "tests/graph/steck.h"
#include "turnsim/graph/edge_measure.h"
#include "turnsim/graph/graf.h"
#include "turnsim/graph/graph_cut.h"

namespace turnsim {
namespace {

using testing::Line;

struct EnumeratedLoop {
  std::vector<std::int32_t> edges; // in loop order, from the start edge
  double area = -1.0;
  std::int64_t loops = 0;
};

// Every simple loop that begins with edge `first` and closes at its start vertex.
EnumeratedLoop Enumerate(const std::vector<GrafEdge>& edges, std::size_t vertexCount,
                         std::int32_t first) {
  std::vector<std::vector<std::int32_t>> outgoing(vertexCount);
  for (const GrafEdge& e : edges) {
    outgoing[static_cast<std::size_t>(e.startVertex)].push_back(e.number);
  }
  const std::int32_t start = edges[static_cast<std::size_t>(first)].startVertex;
  std::vector<bool> onPath(vertexCount, false);
  std::vector<std::size_t> nextWay;
  EnumeratedLoop best;
  Steck stack;
  double sum = 0;
  const auto push = [&](std::int32_t e) {
    stack.Push(e);
    nextWay.push_back(0);
    sum += EdgeMeasure(edges[static_cast<std::size_t>(e)]);
    onPath[static_cast<std::size_t>(edges[static_cast<std::size_t>(e)].startVertex)] = true;
  };
  const auto pop = [&] {
    const std::int32_t e = stack.Top();
    stack.Pop();
    nextWay.pop_back();
    sum -= EdgeMeasure(edges[static_cast<std::size_t>(e)]);
    onPath[static_cast<std::size_t>(edges[static_cast<std::size_t>(e)].startVertex)] = false;
  };
  push(first);
  while (!stack.Empty()) {
    const std::int32_t v = edges[static_cast<std::size_t>(stack.Top())].endVertex;
    if (v == start) {
      ++best.loops;
      if (sum > 0 && (best.area < 0 || sum < best.area)) {
        best.area = sum;
        best.edges.clear();
        for (std::int32_t i = 0; i < stack.Count(); ++i) {
          best.edges.push_back(stack.At(i));
        }
      }
      pop();
      continue;
    }
    std::size_t& way = nextWay.back();
    const std::vector<std::int32_t>& ways = outgoing[static_cast<std::size_t>(v)];
    while (way < ways.size() &&
           onPath[static_cast<std::size_t>(edges[static_cast<std::size_t>(ways[way])].endVertex)] &&
           edges[static_cast<std::size_t>(ways[way])].endVertex != start) {
      ++way;
    }
    if (way >= ways.size() || onPath[static_cast<std::size_t>(v)]) {
      pop();
      continue;
    }
    push(ways[way++]);
  }
  return best;
}

Contour Chain(const std::vector<XZPoint>& points, bool closed) {
  Contour c;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    c.push_back(Line(points[i], points[i + 1]));
  }
  if (closed) {
    c.push_back(Line(points.back(), points.front()));
  }
  return c;
}

// A stepped bar: from the axis at Z 0 up the left face (held), along steps of random radius,
// down the right face. Points are (X, Z).
Contour RandomBar(std::mt19937& random) {
  std::uniform_real_distribution<float> radius(10, 30);
  std::uniform_int_distribution<int> steps(1, 5);
  std::vector<XZPoint> p{{0, 0}};
  float z = 0;
  const int n = steps(random);
  for (int i = 0; i < n; ++i) {
    const float x = radius(random);
    p.push_back({x, z});
    z += std::uniform_real_distribution<float>(5, 20)(random);
    p.push_back({x, z});
  }
  p.push_back({0, z});
  Contour c = Chain(p, false);
  c[0].spindle = 1;
  return c;
}

// A random convex region of three to seven corners around a point near the bar, running
// clockwise, as the insert sweeps along a line; clear of the bar's left face, as a cut is of the
// part the chuck holds.
Contour RandomRegion(std::mt19937& random, float length) {
  std::uniform_real_distribution<float> cz(-5, length + 5);
  std::uniform_real_distribution<float> cx(5, 35);
  std::uniform_real_distribution<float> reach(2, 25);
  const float z0 = cz(random);
  const float x0 = cx(random);
  const float r = reach(random);
  const float stretch = std::uniform_real_distribution<float>(0.2f, 1.0f)(random);
  const int corners = std::uniform_int_distribution<int>(3, 7)(random);
  std::vector<XZPoint> p;
  for (int i = 0; i < corners; ++i) {
    // Clockwise (Z right, X up) is decreasing polar angle; corners on an ellipse keep it convex.
    const double a = -2.0 * 3.141592653589793 *
                     (i + std::uniform_real_distribution<double>(0.1, 0.9)(random)) / corners;
    p.push_back({x0 + r * stretch * static_cast<float>(std::sin(a)),
                 z0 + r * static_cast<float>(std::cos(a))});
  }
  float least = p[0].Z;
  for (const XZPoint& q : p) {
    least = std::min(least, q.Z);
  }
  for (XZPoint& q : p) {
    q.Z += least < 1.0f ? 1.0f - least : 0.0f;
  }
  return Chain(p, true);
}

TEST(PathFinderReference, FaceWalkKeepsTheLoopOfTheFullEnumeration) {
  std::mt19937 random(20261212);
  int compared = 0;
  for (int trial = 0; trial < 2000; ++trial) {
    const Contour bar = RandomBar(random);
    const Contour region = RandomRegion(random, bar.back().end.Z);
    GRAF graph(bar, region);
    graph.GetResult(false);
    // A region across the held part is refused before any loop is used.
    if (graph.Status() != GrafStatus::Searched || graph.SpindleHit() || graph.Path().empty() ||
        graph.Edges().size() > 40) {
      continue;
    }
    SCOPED_TRACE("trial " + std::to_string(trial) + ":" + testing::Show(bar) +
                 "\nregion:" + testing::Show(region));
    const EnumeratedLoop reference =
        Enumerate(graph.Edges(), graph.Vertices().size(), graph.Path().front().number);
    ASSERT_GT(reference.area, 0);
    EXPECT_NEAR(graph.BestArea(), reference.area, 1e-6 * reference.area);
    std::vector<std::int32_t> walked;
    for (const GrafEdge& e : graph.Path()) {
      walked.push_back(e.number);
    }
    EXPECT_EQ(walked, reference.edges);
    ++compared;
  }
  // Most random regions cross the bar; the comparison must not pass by skipping them all.
  EXPECT_GT(compared, 800);
}

// A bar of radius 16 with 80 ribs up to X 24, 2 mm wide and 2 mm apart from Z 10, turned down to
// X 20 in one pass: 160 crossings. Every rib keeps its stump up to X 20.
TEST(PathFinderReference, PassOverEightyRibsKeepsEveryStump) {
  constexpr int kRibs = 80;
  std::vector<XZPoint> p{{0, 0}, {16, 0}};
  for (int i = 0; i < kRibs; ++i) {
    const float z = 10.0f + 4.0f * static_cast<float>(i);
    p.push_back({16, z});
    p.push_back({24, z});
    p.push_back({24, z + 2});
    p.push_back({16, z + 2});
  }
  const float length = 10.0f + 4.0f * kRibs + 10.0f;
  p.push_back({16, length});
  p.push_back({0, length});
  Contour bar = Chain(p, false);
  bar[0].spindle = 1;
  const Contour strip = Chain({{20, 9}, {30, 9}, {30, length - 9}, {20, length - 9}}, true);
  const GraphCutResult cut = CutWithGraph(bar, strip, false);
  ASSERT_EQ(cut.reason, GraphCutReason::Cut);
  // Left face, the bar to the first rib, then per rib: up, across at X 20, down, along.
  ASSERT_EQ(cut.path.size(), 2u + 4u * kRibs + 1u);
  for (int i = 0; i < kRibs; ++i) {
    const Otr& top = cut.path[2 + 4 * static_cast<std::size_t>(i) + 1];
    EXPECT_FLOAT_EQ(top.start.X, 20.0f);
    EXPECT_FLOAT_EQ(top.end.X, 20.0f);
  }
}

} // namespace
} // namespace turnsim
