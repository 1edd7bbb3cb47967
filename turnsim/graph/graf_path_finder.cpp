// The path finder: walks the face of the graph that lies to the right of the start edge and
// keeps its boundary as the remaining profile.
//
// Why this walk keeps the loop that an enumeration of every loop through the start edge would
// keep when it ranks loops by their signed area (the edge measure) and keeps the least positive
// one. The profile runs clockwise (Z to the right, X up) and the swept region's pieces enter the
// graph reversed, so every edge has the material that may remain on its right: a workpiece edge
// has the part there, a reversed swept edge has what lies outside the region. A simple loop of
// such edges that runs clockwise encloses a union of faces of the arrangement, and a loop that
// holds the start edge encloses the face F0 on the start edge's right; its signed area is
// therefore at least the area of F0, and equal to it only for the boundary of F0 itself.
// Loops that run counter-clockwise have a negative measure: they enclose air (pockets between
// the region and the part), never material, and are not kept. The boundary of F0 is found by
// keeping the face on the right at every vertex: take the outgoing edge that turns most to the
// right of the incoming one (for equal tangents, the one that curves more to the right; a way
// back a few microns to the right of the incoming edge, round a skin thinner than the hundredths
// rule tells apart, is the sharpest turn of all, since the face lies between the two). Each
// edge is taken at most once, so the walk ends after at most as many steps as there are edges.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "base/messages.h"
#include "turnsim/geometry/primitives.h"
#include "turnsim/graph/edge_measure.h"
#include "turnsim/graph/graf.h"

namespace turnsim {

namespace {

// Edges whose both ends lie this close to the axis (or below it) run along it: within a
// hundredth, the reach of the hundredths rule, so that a pass that ends a few microns above the
// axis still leaves its run along it.
constexpr double kOnAxis = 0.01;

// Ways out of a vertex are compared by the direction to their point this far along them (or
// halfway, on a shorter piece), not by their tangents at the vertex: crossings closer than the
// hundredths rule are merged into one vertex, and a line and an arc that cross a micron from it
// would otherwise be ranked by the order they take before the crossing.
constexpr double kLookAhead = 0.05;

// Pieces shorter than this are not checked for the side of the other contour they lie on.
constexpr float kShortestChecked = 0.02f;

// Directions closer than this (radians) are taken as equal; the curvatures decide.
constexpr double kSameDirection = 1e-4;

// Parallel ways closer than this (mm) run along one line.
constexpr double kSameLine = 1e-6;

struct Direction {
  double z = 0; // unit direction, Z component
  double x = 0; // unit direction, X component
  // Signed curvature: positive turning left (counter-clockwise), negative turning right.
  double curvature = 0;
  // The point the direction was taken to (a way out only): of two parallel ways from one vertex
  // whose ends lie a few microns apart, it tells which runs on the right.
  double pointZ = 0;
  double pointX = 0;
};

double Length(const GrafEdge& e) {
  return PieceLength(e.type, e.start, e.end, e.centre, e.radius);
}

// The direction of travel near the vertex: leaving it (atEnd false) or arriving at it.
Direction Heading(const GrafEdge& e, bool atEnd) {
  Direction d;
  const double along = std::min(kLookAhead, 0.5 * Length(e));
  const ZXPoint p = PieceAtLength(e.type, e.start, e.end, e.centre, e.radius, along, atEnd);
  const double z = p.z;
  const double x = p.x;
  d.pointZ = z;
  d.pointX = x;
  const XZPoint v = atEnd ? e.end : e.start;
  double dz = atEnd ? v.Z - z : z - v.Z;
  double dx = atEnd ? v.X - x : x - v.X;
  const double len = std::hypot(dz, dx);
  if (len > 0) {
    d.z = dz / len;
    d.x = dx / len;
  }
  if (e.type == kArc && e.radius != 0.0f) {
    const double r = std::fabs(static_cast<double>(e.radius));
    d.curvature = e.radius > 0 ? -1.0 / r : 1.0 / r;
  }
  return d;
}

// How far (radians, in (0, 2*pi]) the way out turns counter-clockwise from the way back along
// the incoming edge: the smallest value is the sharpest turn to the right.
double TurnFromBack(const Direction& in, const Direction& out) {
  const double backZ = -in.z;
  const double backX = -in.x;
  const double cross = backZ * out.x - backX * out.z;
  const double dot = backZ * out.z + backX * out.x;
  double a = std::atan2(cross, dot);
  if (std::fabs(a) <= kSameDirection) {
    // A way back along the incoming edge: it turns right when it runs on its right, a few
    // microns beside it (the side of a skin thinner than a hundredth), else it is the last way.
    const double side = in.z * (out.pointX - in.pointX) - in.x * (out.pointZ - in.pointZ);
    return side < -kSameLine ? 0.0 : 2.0 * std::numbers::pi;
  }
  if (a < 0) {
    a += 2.0 * std::numbers::pi;
  }
  return a;
}

// Whether way `b` keeps the face on the right better than way `a`, both leaving the same vertex.
bool MoreToTheRight(const Direction& in, const Direction& a, const Direction& b) {
  const double ta = TurnFromBack(in, a);
  const double tb = TurnFromBack(in, b);
  if (std::fabs(ta - tb) > kSameDirection) {
    return tb < ta;
  }
  // Same direction: the way that curves more to the right stays on the face's side; of two
  // that curve alike, the one that runs to the right of the other.
  if (std::fabs(b.curvature - a.curvature) > 1e-9) {
    return b.curvature < a.curvature;
  }
  const double offset = a.z * (b.pointX - a.pointX) - a.x * (b.pointZ - a.pointZ);
  return offset < -kSameLine;
}

// The area an element sweeps when its end (or start) moves to `to`: the move across the element's
// direction there, times half its length.
double TiltArea(const Otr& e, bool atEnd, XZPoint to) {
  const XZPoint from = atEnd ? e.end : e.start;
  const double dz = static_cast<double>(to.Z) - from.Z;
  const double dx = static_cast<double>(to.X) - from.X;
  double uz = static_cast<double>(e.end.Z) - e.start.Z;
  double ux = static_cast<double>(e.end.X) - e.start.X;
  if (e.IsArc() && e.radius != 0.0f) {
    // Along the tangent: across the radius to that end.
    uz = static_cast<double>(from.X) - e.centre.X;
    ux = -(static_cast<double>(from.Z) - e.centre.Z);
  }
  const double u = std::hypot(uz, ux);
  if (u <= 0) {
    return 0;
  }
  return 0.5 * ElementLength(e) * std::fabs(uz * dx - ux * dz) / u;
}

// Elements shorter than a hundredth are below what the kernel tells apart: a piece between two
// crossings merged into one, or a step back and forth of a few microns.
constexpr float kShortestElement = 0.01f;

// How far p lies off the element's circle; 0 for a line.
double OffCircle(const Otr& e, XZPoint p) {
  if (!e.IsArc() || e.radius == 0.0f) {
    return 0;
  }
  return std::fabs(
      std::hypot(static_cast<double>(p.Z) - e.centre.Z, static_cast<double>(p.X) - e.centre.X) -
      std::fabs(static_cast<double>(e.radius)));
}

// Where the line through `line` crosses the circle of `arc` nearest to `near`, when that lies
// within `reach` of it.
std::optional<XZPoint> LineMeetsCircle(const Otr& line, const Otr& arc, XZPoint near,
                                       double reach) {
  const double dz = static_cast<double>(line.end.Z) - line.start.Z;
  const double dx = static_cast<double>(line.end.X) - line.start.X;
  const double length = std::hypot(dz, dx);
  if (length <= 0 || arc.radius == 0.0f) {
    return std::nullopt;
  }
  const double uz = dz / length;
  const double ux = dx / length;
  // The foot of the centre on the line, and half the chord the circle cuts from it.
  const double cz = static_cast<double>(arc.centre.Z) - line.start.Z;
  const double cx = static_cast<double>(arc.centre.X) - line.start.X;
  const double t = cz * uz + cx * ux;
  const double across = cz * ux - cx * uz;
  const double r = std::fabs(static_cast<double>(arc.radius));
  const double half2 = r * r - across * across;
  if (half2 < 0) {
    return std::nullopt;
  }
  const double half = std::sqrt(half2);
  std::optional<XZPoint> best;
  double nearest = reach;
  for (const double along : {t - half, t + half}) {
    const XZPoint p{static_cast<float>(line.start.X + along * ux),
                    static_cast<float>(line.start.Z + along * uz), 0};
    const double d = Distance(p, near);
    if (d <= nearest) {
      nearest = d;
      best = p;
    }
  }
  return best;
}

// Two lines whose ends lie apart meet where their lines cross, when that is this close to
// both ends.
constexpr double kCornerReach = 0.1;

// A tilt that shifts less area than this (a micron over 2 mm) stays a tilt.
constexpr double kTiltSlack = 0.001;

// The narrowest gap between two ends that a line closes instead of a tilt (mm): below it the
// ends are one point under any rounding of the kernel.
constexpr double kBridgeFloor = 0.005;

// Where the lines of two line elements cross, if within kCornerReach of the end of the first
// and of the start of the second, each a longer line than that.
std::optional<XZPoint> LinesMeet(const Otr& first, const Otr& second) {
  const double az = static_cast<double>(first.end.Z) - first.start.Z;
  const double ax = static_cast<double>(first.end.X) - first.start.X;
  const double bz = static_cast<double>(second.end.Z) - second.start.Z;
  const double bx = static_cast<double>(second.end.X) - second.start.X;
  const double la = std::hypot(az, ax);
  const double lb = std::hypot(bz, bx);
  if (la <= kCornerReach || lb <= kCornerReach) {
    return std::nullopt;
  }
  const double cross = az * bx - ax * bz;
  if (std::fabs(cross) < 1e-3 * la * lb) {
    return std::nullopt;
  }
  // first.start + t * a = second.start + u * b
  const double wz = static_cast<double>(second.start.Z) - first.start.Z;
  const double wx = static_cast<double>(second.start.X) - first.start.X;
  const double t = (wz * bx - wx * bz) / cross;
  const XZPoint p{static_cast<float>(first.start.X + t * ax),
                  static_cast<float>(first.start.Z + t * az), 0};
  if (Distance(p, first.end) > kCornerReach || Distance(p, second.start) > kCornerReach) {
    return std::nullopt;
  }
  return p;
}

double TriangleAreaOf(XZPoint a, XZPoint b, XZPoint c) {
  return 0.5 * std::fabs((static_cast<double>(b.Z) - a.Z) * (static_cast<double>(c.X) - a.X) -
                         (static_cast<double>(b.X) - a.X) * (static_cast<double>(c.Z) - a.Z));
}

// Where the circles of two arcs cross nearest to `near`, when that lies within `reach` of it.
std::optional<XZPoint> CirclesMeet(const Otr& a, const Otr& b, XZPoint near, double reach) {
  const double dz = static_cast<double>(b.centre.Z) - a.centre.Z;
  const double dx = static_cast<double>(b.centre.X) - a.centre.X;
  const double d = std::hypot(dz, dx);
  const double ra = std::fabs(static_cast<double>(a.radius));
  const double rb = std::fabs(static_cast<double>(b.radius));
  if (d <= 0 || ra == 0 || rb == 0) {
    return std::nullopt;
  }
  // Along the line of centres to the chord, and half the chord.
  const double along = (d * d + ra * ra - rb * rb) / (2 * d);
  const double half2 = ra * ra - along * along;
  if (half2 < 0) {
    return std::nullopt;
  }
  const double half = std::sqrt(half2);
  std::optional<XZPoint> best;
  double nearest = reach;
  for (const double side : {-half, half}) {
    const XZPoint p{static_cast<float>(a.centre.X + (along * dx + side * dz) / d),
                    static_cast<float>(a.centre.Z + (along * dz - side * dx) / d), 0};
    const double gap = Distance(p, near);
    if (gap <= nearest) {
      nearest = gap;
      best = p;
    }
  }
  return best;
}

// Where the line or circle of `before` crosses that of `after` nearest to `near`, within reach;
// nothing for two lines.
std::optional<XZPoint> CarriersMeet(const Otr& before, const Otr& after, XZPoint near,
                                    double reach) {
  if (before.IsLine() && after.IsLine()) {
    return std::nullopt;
  }
  return before.IsLine()  ? LineMeetsCircle(before, after, near, reach)
         : after.IsLine() ? LineMeetsCircle(after, before, near, reach)
                          : CirclesMeet(before, after, near, reach);
}

// Where the line or circle of `e` crosses the axis, if within `reach` of `near`.
std::optional<XZPoint> CarrierOnAxis(const Otr& e, XZPoint near, double reach) {
  if (e.IsArc()) {
    Otr axis;
    axis.type = kLine;
    axis.start = XZPoint{0, near.Z - 1.0f, 0};
    axis.end = XZPoint{0, near.Z + 1.0f, 0};
    std::optional<XZPoint> p = LineMeetsCircle(axis, e, near, reach);
    if (p) {
      p->X = 0;
    }
    return p;
  }
  const double dz = static_cast<double>(e.end.Z) - e.start.Z;
  const double dx = static_cast<double>(e.end.X) - e.start.X;
  if (std::fabs(dx) < 1e-9) {
    return std::nullopt;
  }
  const XZPoint p{0, static_cast<float>(e.start.Z - e.start.X * dz / dx), 0};
  if (Distance(p, near) > reach) {
    return std::nullopt;
  }
  return p;
}

// An arc's end may move onto a point this close to its circle: within a hundredth, the reach of
// the rule that takes the moved end for one on the circle.
constexpr double kOffCircle = 0.01;

// Removes what encloses nothing: elements shorter than a hundredth, and needles, pairs of
// elements of which the second runs back to where the first began. A face that a region touches
// from outside, at a corner a little off the profile, is walked out to the corner and back.
void DropNeedles(Contour& profile) {
  bool changed = true;
  while (changed && !profile.empty()) {
    changed = false;
    // The elements kept so far are profile[0, kept): never past the one read.
    const std::size_t n = profile.size();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const Otr e = profile[i];
      if (n > 1 && (SamePoint(e.start, e.end) || Distance(e.start, e.end) < kShortestElement)) {
        changed = true;
        continue;
      }
      if (kept > 0 && SamePoint(profile[kept - 1].start, e.end)) {
        --kept;
        changed = true;
        continue;
      }
      profile[kept++] = e;
    }
    profile.resize(kept);
  }
}

} // namespace

std::int32_t GRAF::StartEdge() {
  // The part the machine holds is never cut, so its first piece always borders the part that
  // remains. Without a held piece the first workpiece piece outside the swept region does.
  const std::size_t workpieceEdges = workpiecePieces_.size();
  if (edges_[0].fixed) {
    return 0;
  }
  for (std::size_t i = 0; i < workpieceEdges && i < edges_.size(); ++i) {
    if (!InsideSwept(edges_[i])) {
      return static_cast<std::int32_t>(i);
    }
  }
  return 0;
}

void GRAF::PathFinder() {
  result_.clear();
  path_.clear();
  if (edges_.empty()) {
    return;
  }
  BuildPolygons();
  // The ways out of vertex v, in the order of the edges: ways[wayStart[v]..wayStart[v + 1]).
  std::vector<std::int32_t>& wayStart = wayStart_;
  wayStart.assign(vertices_.size() + 1, 0);
  for (const GrafEdge& e : edges_) {
    ++wayStart[static_cast<std::size_t>(e.startVertex) + 1];
  }
  for (std::size_t v = 0; v < vertices_.size(); ++v) {
    wayStart[v + 1] += wayStart[v];
  }
  std::vector<std::int32_t>& ways = ways_;
  ways.resize(edges_.size());
  waysFilled_.assign(wayStart.begin(), wayStart.end() - 1);
  for (const GrafEdge& e : edges_) {
    ways[static_cast<std::size_t>(waysFilled_[static_cast<std::size_t>(e.startVertex)]++)] =
        e.number;
  }
  const auto outgoing = [&wayStart, &ways](std::int32_t v) {
    const std::size_t at = static_cast<std::size_t>(v);
    return std::span<const std::int32_t>(ways.data() + wayStart[at],
                                         ways.data() + wayStart[at + 1]);
  };
  std::vector<bool>& taken = taken_;
  taken.assign(edges_.size(), false);

  const std::int32_t first = StartEdge();
  startVertex_ = edges_[static_cast<std::size_t>(first)].startVertex;
  std::vector<std::int32_t>& loop = loop_;
  loop.assign(1, first);
  taken[static_cast<std::size_t>(first)] = true;
  for (;;) {
    ++searchSteps_;
    const GrafEdge& current = edges_[static_cast<std::size_t>(loop.back())];
    if (current.endVertex == startVertex_) {
      break;
    }
    // Most vertices have a single way on: headings are taken only where there is a choice.
    std::optional<Direction> in;
    std::int32_t next = -1;
    std::optional<Direction> nextDirection;
    for (const std::int32_t candidate : outgoing(current.endVertex)) {
      // A piece whose two ends merged into one vertex leads nowhere: its heading would decide
      // the next turn by a few microns of direction.
      const GrafEdge& way = edges_[static_cast<std::size_t>(candidate)];
      if (taken[static_cast<std::size_t>(candidate)] || way.startVertex == way.endVertex) {
        continue;
      }
      if (next < 0) {
        next = candidate;
        continue;
      }
      if (!in) {
        in = Heading(current, true);
      }
      if (!nextDirection) {
        nextDirection = Heading(edges_[static_cast<std::size_t>(next)], false);
      }
      const Direction d = Heading(way, false);
      if (MoreToTheRight(*in, *nextDirection, d)) {
        next = candidate;
        nextDirection = d;
      }
    }
    if (next < 0) {
      // A dead end or a vertex whose ways are all taken: no face closes through the start.
      if (!noWayShown_ && outgoing(current.endVertex).empty()) {
        base::ShowMessage("PathFinder: ERROR_CODE: -1");
        noWayShown_ = true;
      }
      return;
    }
    taken[static_cast<std::size_t>(next)] = true;
    loop.push_back(next);
  }

  // A loop that leaves the part along the region, or keeps a piece of the part inside the
  // region, went astray at a crossing that the hundredths rule merged away: it is no profile.
  if (!LoopStaysInThePart(loop)) {
    return;
  }
  double area = 0;
  for (const std::int32_t e : loop) {
    area += EdgeMeasure(edges_[static_cast<std::size_t>(e)]);
  }
  ++loopsFound_;
  // A loop that encloses no material (it runs counter-clockwise round air) is not a profile.
  if (!(area > 0)) {
    return;
  }
  bestArea_ = area;
  path_.reserve(loop.size());
  for (const std::int32_t e : loop) {
    path_.push_back(edges_[static_cast<std::size_t>(e)]);
  }
  ConvertPath();
}

bool GRAF::LoopStaysInThePart(const std::vector<std::int32_t>& loop) {
  const std::size_t workpieceEdges = workpiecePieces_.size();
  for (const std::int32_t number : loop) {
    const GrafEdge& e = edges_[static_cast<std::size_t>(number)];
    if (Distance(e.start, e.end) < kShortestChecked) {
      continue;
    }
    const bool fromRegion = static_cast<std::size_t>(number) >= workpieceEdges;
    if (fromRegion ? SideOf(workpiecePolygon_, e) < 0 : SideOf(sweptPolygon_, e) > 0) {
      return false;
    }
  }
  return true;
}

void GRAF::ConvertPath() {
  result_.clear();
  if (path_.empty()) {
    return;
  }
  // The loop touches the axis in runs of edges along it. One of them closes the profile and is
  // left out: the one that ends nearest the spindle (least Z), so that the profile begins on the
  // axis at its left end and ends on the axis. Other runs stay as elements: they join a recess
  // that reaches the axis (a cut inside the bar at its centre) to the rest of the profile.
  const std::size_t n = path_.size();
  const auto onAxis = [this](std::size_t i) {
    const GrafEdge& e = path_[i % path_.size()];
    return e.start.X < kOnAxis && e.end.X < kOnAxis;
  };
  std::size_t first = n; // the edge after the closing run
  std::size_t closingLength = 0;
  float closingEndZ = 0;
  if (closure_ > 0) {
    // The closure lies away from the region, so each of its lines is one piece of the loop,
    // whole, and they follow each other.
    const auto is = [this](std::size_t i, const Otr& line) {
      const GrafEdge& e = path_[i % path_.size()];
      return e.type == kLine && SameCoordinates(e.start, line.start) &&
             SameCoordinates(e.end, line.end);
    };
    const Otr closing = ClosingLine();
    for (std::size_t i = 0; i < n && first == n; ++i) {
      if (!is(i, closing) || n <= closure_) {
        continue;
      }
      bool whole = true;
      for (std::size_t k = 1; k < closure_; ++k) {
        whole = whole && is(i + n - k, workpiece_[workpiece_.size() - k]);
      }
      if (whole) {
        first = (i + 1) % n;
        closingLength = closure_;
      }
    }
    if (first == n) {
      return;
    }
  }
  for (std::size_t i = 0; i < n && closure_ == 0; ++i) {
    // A run ends at i when i is on the axis and the next edge is not.
    if (!onAxis(i) || onAxis(i + 1)) {
      continue;
    }
    std::size_t length = 1;
    while (length < n && onAxis(i + n - length)) {
      ++length;
    }
    const float endZ = path_[i].end.Z;
    if (first == n || endZ < closingEndZ) {
      first = (i + 1) % n;
      closingLength = length;
      closingEndZ = endZ;
    }
  }
  if (first == n) {
    // A loop that never runs along the axis begins with its edge of least start Z.
    first = 0;
    for (std::size_t i = 1; i < n; ++i) {
      const XZPoint p = path_[i].start;
      const XZPoint best = path_[first].start;
      if (p.Z < best.Z || (p.Z == best.Z && p.X < best.X)) {
        first = i;
      }
    }
  }
  for (std::size_t j = 0; j + closingLength < n; ++j) {
    const GrafEdge& edge = path_[(first + j) % n];
    Otr element;
    element.type = edge.type;
    element.start = edge.start;
    element.end = edge.end;
    element.centre = edge.centre;
    element.radius = edge.radius;
    element.spindle = edge.fixed ? 1 : 0;
    result_.push_back(element);
  }
  DropNeedles(result_);
  // The profile begins and ends on the axis: where a piece shorter than a hundredth next to the
  // closing run was dropped, a step joins the axis again.
  const bool closedOnAxis = closingLength > 0 && closure_ == 0;
  if (closedOnAxis && !result_.empty()) {
    const XZPoint begin = path_[(first + n - 1) % n].end;
    const XZPoint end = path_[(first + n - closingLength) % n].start;
    if (ToHundredths(result_.front().start.X) > 0) {
      Otr step;
      step.start = begin;
      step.end = result_.front().start;
      result_.insert(result_.begin(), step);
    }
    if (ToHundredths(result_.back().end.X) > 0) {
      Otr step;
      step.start = result_.back().end;
      step.end = end;
      result_.push_back(step);
    }
  }
  // Neighbouring edges meet at one vertex, though their own ends may lie up to a hundredth
  // apart (crossings merged under the hundredths rule): the one whose move shifts less area
  // moves its end onto the other's. Moving an end along the element's own direction shifts
  // nothing; across it, the element tilts along its whole length. Where dropped pieces leave a
  // wider gap, a line bridges it.
  Contour& joined = joined_;
  joined.clear();
  joined.reserve(result_.size());
  for (Otr& e : result_) {
    if (!joined.empty()) {
      Otr& before = joined.back();
      if (Distance(before.end, e.start) > kShortestElement) {
        Otr bridge;
        bridge.type = kLine;
        bridge.start = before.end;
        bridge.end = e.start;
        joined.push_back(bridge);
      } else {
        // Ends that already meet tilt neither element.
        const bool met = SameCoordinates(before.end, e.start);
        const double moveBefore = met ? 0.0 : TiltArea(before, true, e.start);
        const double moveNext = met ? 0.0 : TiltArea(e, false, before.end);
        bool moveBeforeEnd = moveBefore < moveNext ||
                             (moveBefore == moveNext && ElementLength(before) < ElementLength(e));
        // An arc's end stays within a hundredth of its circle. Where the end to move would
        // leave it, both meet where their lines or circles cross, so that neither changes
        // shape; without such a crossing the other moves if it can, else both meet halfway.
        const bool beforeFits = OffCircle(before, e.start) <= kOffCircle;
        const bool nextFits = OffCircle(e, before.end) <= kOffCircle;
        std::optional<XZPoint> meet;
        // Both meet where their lines or circles cross, each end moving along its own line or
        // circle, where tilting either would shift more than the hundredths rule explains along
        // it and the corner shifts less (the tip of a spike, or a corner, that the cut shortened
        // by less than a hundredth across).
        if (std::min(moveBefore, moveNext) > kTiltSlack) {
          const std::optional<XZPoint> corner =
              before.IsLine() && e.IsLine()
                  ? LinesMeet(before, e)
                  : CarriersMeet(before, e, Midpoint(before.end, e.start), kCornerReach);
          if (corner &&
              TriangleAreaOf(before.end, e.start, *corner) < std::min(moveBefore, moveNext)) {
            meet = corner;
          }
        }
        if (!meet && !(moveBeforeEnd ? beforeFits : nextFits)) {
          const XZPoint gap = Midpoint(before.end, e.start);
          meet = CarriersMeet(before, e, gap, kShortestElement);
          if (!meet && (moveBeforeEnd ? nextFits : beforeFits)) {
            moveBeforeEnd = !moveBeforeEnd;
          } else if (!meet) {
            meet = gap;
          }
        }
        if (!meet && std::min(moveBefore, moveNext) > kTiltSlack &&
            Distance(before.end, e.start) > kBridgeFloor) {
          // Two faces of a web thinner than a hundredth, cut across: tilting either would shift
          // more than the rule explains along it, so a line closes the web's end instead.
          Otr bridge;
          bridge.type = kLine;
          bridge.start = before.end;
          bridge.end = e.start;
          joined.push_back(bridge);
        } else if (meet) {
          before.end = *meet;
          e.start = *meet;
        } else if (moveBeforeEnd) {
          before.end = e.start;
        } else {
          e.start = before.end;
        }
      }
    }
    joined.push_back(e);
  }
  // The joined elements become the result; the old list keeps its room for the next graph.
  result_.swap(joined);
  // A crossing with a region edge that runs below the axis is computed a rounding error off it:
  // the profile never leaves the half-plane, and its ends lie on the axis itself.
  for (Otr& e : result_) {
    e.start.X = std::max(e.start.X, 0.0f);
    e.end.X = std::max(e.end.X, 0.0f);
  }
  // An end that the hundredths rule merged with a crossing beside it on the axis goes back onto
  // the element's own line or circle: moved along the axis, a long element would tilt.
  if (closedOnAxis && !result_.empty()) {
    Otr& first = result_.front();
    if (first.start.X < kOnAxis) {
      first.start = CarrierOnAxis(first, first.start, kOnAxis)
                        .value_or(XZPoint{0, first.start.Z, first.start.flag});
    }
    Otr& last = result_.back();
    if (last.end.X < kOnAxis) {
      last.end =
          CarrierOnAxis(last, last.end, kOnAxis).value_or(XZPoint{0, last.end.Z, last.end.flag});
    }
  }
}

} // namespace turnsim
