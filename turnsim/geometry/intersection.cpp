// Crossing points of two contour elements (line-line, line-arc, arc-arc), with the end-point
// rules the contour graph relies on when it splits elements at the crossings.
#include "turnsim/geometry/intersection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "base/messages.h"
#include "turnsim/geometry/primitives.h"

namespace turnsim {

namespace {

XZPoint Found(XZPoint p) {
  p.flag = 1;
  return p;
}

// The last step of every case: a point found twice is reported once, and an empty slot holds
// the zero point so that nothing of an unused computation leaks to the caller.
XZSegment Finish(XZSegment result) {
  if (result.first.flag == 1 && result.second.flag == 1 && SamePoint(result.first, result.second)) {
    result.second.flag = 0;
  }
  if (result.first.flag == 0) {
    result.first = XZPoint{};
  }
  if (result.second.flag == 0) {
    result.second = XZPoint{};
  }
  return result;
}

// Overlap candidate of two parallel lines: p counts on seg the way InRange counts, so seg's
// start only counts when p is not there.
bool OnSegment(XZPoint p, const Otr& seg) {
  return InRange(p.X, seg.start.X, seg.end.X) && InRange(p.Z, seg.start.Z, seg.end.Z);
}

void Move(XZPoint& p, float dx, float dz) {
  p.X += dx;
  p.Z += dz;
}

void MoveElement(Otr& e, float dx, float dz) {
  Move(e.start, dx, dz);
  Move(e.end, dx, dz);
  Move(e.centre, dx, dz);
}

// Lines whose directions drift apart by less than this over the longer one are parallel, mm.
constexpr double kParallelDrift = 1e-4;
// Parallel lines closer than this lie on one line, mm.
constexpr double kCollinear = 0.005;
// A crossing this far beyond a segment's end still counts as at its end, mm.
constexpr double kEndSlack = 0.004;

// Half the distance below which two crossings of a line and a circle are one touch: two
// hundredths apart, the bulge between them is a tenth of a micron on a nose radius.
constexpr double kTouchHalfChord = 0.0101;

// Circles that miss each other (or a line that misses a circle) by less than this still touch.
constexpr double kTangentSlack = 0.001;

// Where an arc lies on its circle, for telling whether points of the circle lie on it: worked
// out once per arc and read for each crossing.
struct ArcSpan {
  double r = 0;     // 0: a degenerate arc holds no point
  double sweep = 0; // from its start in its own direction, radians
  double a0 = 0;    // its start's angle
};

ArcSpan SpanOf(const Otr& arc) {
  ArcSpan span;
  span.r = std::fabs(static_cast<double>(arc.radius));
  if (span.r == 0) {
    return span;
  }
  span.sweep = ArcSweepRadians(arc.start, arc.end, arc.centre, arc.radius, &span.a0);
  return span;
}

// Whether a point of the arc's circle lies on the arc, its ends included with the slack that the
// hundredths rule gives them. Computed in double precision from the arc's own direction.
bool OnArc(const Otr& arc, const ArcSpan& span, XZPoint p) {
  if (span.r == 0) {
    return false;
  }
  const double a =
      std::atan2(static_cast<double>(p.X) - arc.centre.X, static_cast<double>(p.Z) - arc.centre.Z);
  double t = arc.radius > 0 ? span.a0 - a : a - span.a0;
  // Less than a turn apart (both from atan2), where fmod would change nothing.
  if (!(std::fabs(t) < 2.0 * std::numbers::pi)) {
    t = std::fmod(t, 2.0 * std::numbers::pi);
  }
  if (t < 0) {
    t += 2.0 * std::numbers::pi;
  }
  const double slack = kEndSlack / span.r;
  return t <= span.sweep + slack || t >= 2.0 * std::numbers::pi - slack;
}

} // namespace

XZSegment Intersect(const Otr& a, const Otr& b) {
  const auto known = [](const Otr& e) { return e.IsLine() || e.IsArc(); };
  if (!known(a) || !known(b)) {
    base::ShowMessage("There is no circle!");
    return {};
  }
  if (a.IsArc() || b.IsArc()) {
    const ElementPair pair = Privedenia(a, b);
    return a.IsArc() && b.IsArc() ? ArcArcIntersection(pair) : LineArcIntersection(pair);
  }
  return LineLineIntersection(a, b);
}

ElementPair Privedenia(const Otr& a, const Otr& b) {
  ElementPair pair;
  if (a.IsArc() != b.IsArc()) {
    pair.first = a.IsArc() ? b : a;
    pair.second = a.IsArc() ? a : b;
  } else {
    pair.first = a;
    pair.second = b;
  }
  // The origin is the arc's centre, or the first arc's centre when both are arcs. Two lines have
  // no centre to move to and stay where they are.
  if (pair.second.IsArc() && !pair.first.IsArc()) {
    pair.shiftX = pair.second.centre.X;
    pair.shiftZ = pair.second.centre.Z;
  } else if (pair.first.IsArc()) {
    pair.shiftX = pair.first.centre.X;
    pair.shiftZ = pair.first.centre.Z;
  }
  MoveElement(pair.first, -pair.shiftX, -pair.shiftZ);
  MoveElement(pair.second, -pair.shiftX, -pair.shiftZ);
  return pair;
}

XZSegment LineLineIntersection(const Otr& a, const Otr& b) {
  // Directions and lengths in double precision. Two lines are parallel when the shorter one
  // turns away from the other by less than a tenth of a micron over its length: slopes that
  // merely round to the same hundredth (a taper of 0.1 mm over 72 mm against a pass along Z)
  // still cross.
  const double rz = static_cast<double>(a.end.Z) - a.start.Z;
  const double rx = static_cast<double>(a.end.X) - a.start.X;
  const double sz = static_cast<double>(b.end.Z) - b.start.Z;
  const double sx = static_cast<double>(b.end.X) - b.start.X;
  const double la = std::hypot(rz, rx);
  const double lb = std::hypot(sz, sx);
  const double cross = rz * sx - rx * sz;
  XZSegment result;

  if (la == 0 || lb == 0 || std::fabs(cross) / std::max(la, lb) < kParallelDrift) {
    // Parallel: only collinear lines meet, along the overlap of the two segments.
    const double qz = static_cast<double>(b.start.Z) - a.start.Z;
    const double qx = static_cast<double>(b.start.X) - a.start.X;
    const double apart = la > 0 ? std::fabs(qz * rx - qx * rz) / la : std::hypot(qz, qx);
    if (apart > kCollinear) {
      return result;
    }
    const struct {
      XZPoint point;
      const Otr& segment;
    } candidates[] = {{b.end, a}, {a.end, b}, {b.start, a}, {a.start, b}};
    bool haveFirst = false;
    for (const auto& c : candidates) {
      if (!OnSegment(c.point, c.segment)) {
        continue;
      }
      if (haveFirst) {
        result.second = Found(c.point);
      } else {
        result.first = Found(c.point);
        haveFirst = true;
      }
    }
    return Finish(result);
  }

  // Where along each segment (0 at its start, 1 at its end) the lines cross; both ends count,
  // and so does a crossing within the half hundredth beyond them that the rule takes for an end.
  const double qz = static_cast<double>(b.start.Z) - a.start.Z;
  const double qx = static_cast<double>(b.start.X) - a.start.X;
  const double t = (qz * sx - qx * sz) / cross;
  const double u = (qz * rx - qx * rz) / cross;
  const double z = a.start.Z + t * rz;
  const double x = a.start.X + t * rx;
  const double slackA = kEndSlack / la;
  const double slackB = kEndSlack / lb;
  const bool found = t >= -slackA && t <= 1 + slackA && u >= -slackB && u <= 1 + slackB;
  result.first = {static_cast<float>(x), static_cast<float>(z),
                  static_cast<std::uint8_t>(found ? 1 : 0)};
  return Finish(result);
}

XZSegment LineArcIntersection(const ElementPair& pair) {
  // In the local frame the arc's centre is the origin. The line p + t (q - p) meets the circle
  // where |p + t d|^2 = R^2; solved in double precision, a tangent giving one point.
  const Otr& line = pair.first;
  const Otr& arc = pair.second;
  const double r = std::fabs(static_cast<double>(arc.radius));
  const double pz = line.start.Z;
  const double px = line.start.X;
  const double dz = static_cast<double>(line.end.Z) - line.start.Z;
  const double dx = static_cast<double>(line.end.X) - line.start.X;
  const double length = std::hypot(dz, dx);
  XZSegment result;
  if (length == 0 || r == 0) {
    return result;
  }
  // Distance of the circle's centre from the line, and the foot of the perpendicular.
  const double uz = dz / length;
  const double ux = dx / length;
  const double foot = -(pz * uz + px * ux);
  const double across = pz * ux - px * uz;
  const double h2 = r * r - across * across;
  if (h2 < -2.0 * r * kTangentSlack) {
    return result;
  }
  // Two crossings closer together than two hundredths are one touch at the foot.
  const double h = h2 > kTouchHalfChord * kTouchHalfChord ? std::sqrt(h2) : 0.0;
  const XZPoint shift{pair.shiftX, pair.shiftZ, 0};
  const double slack = kEndSlack / length;
  XZPoint* slots[] = {&result.first, &result.second};
  int slot = 0;
  std::optional<ArcSpan> span;
  for (const double s : {foot - h, foot + h}) {
    const double t = s / length;
    const XZPoint local{static_cast<float>(px + s * ux), static_cast<float>(pz + s * uz), 0};
    // A crossing at the line's start belongs to the element before it.
    const bool onLine =
        t >= -slack && t <= 1 + slack && !SamePoint(local, XZPoint{line.start.X, line.start.Z, 0});
    if (onLine && !span) {
      span = SpanOf(arc);
    }
    XZPoint p = AddPoints(local, shift);
    p.flag = onLine && OnArc(arc, *span, local) ? 1 : 0;
    *slots[slot++] = p;
    if (h == 0) {
      break;
    }
  }
  return Finish(result);
}

XZSegment ArcArcIntersection(const ElementPair& pair) {
  const Otr& a = pair.first;
  const Otr& b = pair.second;
  const XZPoint origin{};
  const XZPoint shift{pair.shiftX, pair.shiftZ, 0};
  const float ra = std::fabs(a.radius);
  const float rb = std::fabs(b.radius);
  XZSegment result;

  if (SamePoint(a.centre, b.centre) && EqualH(ra, rb)) {
    const float alpha = Trigonom(a.centre, b.centre);
    const float aS = Trigonom(a.centre, a.start);
    const float aE = Trigonom(a.centre, a.end);
    const float bS = Trigonom(b.centre, b.start);
    const float bE = Trigonom(b.centre, b.end);
    // One circle: the arcs can only share a stretch, given by its end points (at most six).
    struct Points {
      std::array<XZPoint, 6> at;
      std::size_t count = 0;
      void push_back(XZPoint p) { at[count++] = p; }
      const XZPoint* begin() const { return at.data(); }
      const XZPoint* end() const { return at.data() + count; }
      bool empty() const { return count == 0; }
      std::size_t size() const { return count; }
      XZPoint front() const { return at[0]; }
      XZPoint back() const { return at[count - 1]; }
    };
    Points candidates;
    if ((EqualH(aS, bS) && EqualH(aE, bE)) || (EqualH(aE, bS) && EqualH(aS, bE))) {
      candidates.push_back(a.start);
      candidates.push_back(a.end);
    } else {
      if (EqualH(aS, bS) || EqualH(aS, bE)) {
        candidates.push_back(a.start);
      }
      if (EqualH(aE, bS) || EqualH(aE, bE)) {
        candidates.push_back(a.end);
      }
      if (AngleOnArc(aS, aE, bS, a.radius)) {
        candidates.push_back(b.start);
      }
      if (AngleOnArc(aS, aE, bE, a.radius)) {
        candidates.push_back(b.end);
      }
      if (AngleOnArc(bS, bE, aS, b.radius)) {
        candidates.push_back(a.start);
      }
      if (AngleOnArc(bS, bE, aE, b.radius)) {
        candidates.push_back(a.end);
      }
    }
    Points unique;
    for (const XZPoint& c : candidates) {
      if (std::none_of(unique.begin(), unique.end(),
                       [&c](const XZPoint& u) { return SamePoint(u, c); })) {
        unique.push_back(c);
      }
    }
    // More than two ends mean the arcs share two separate stretches; the pair then counts as
    // two circles at no distance, which meet nowhere.
    if (unique.empty() || unique.size() > 2) {
      return result;
    }
    auto onCircleA = [&](XZPoint p) {
      const float theta = TrigonomArif(Trigonom(origin, p), alpha, "+");
      return Found(AddPoints(TrigRectAng(a.radius, theta), shift));
    };
    result.first = onCircleA(unique.front());
    result.second = onCircleA(unique.back());
    return Finish(result);
  }

  // Two circles, in double precision: the common chord lies at distance m from A's centre along
  // the line of centres, half of it h long.
  const double cz = b.centre.Z;
  const double cx = b.centre.X;
  const double d = std::hypot(cz, cx);
  if (d <= 1e-9) {
    return result;
  }
  const double rad = std::fabs(static_cast<double>(a.radius));
  const double rbd = std::fabs(static_cast<double>(b.radius));
  const double m = (d * d + rad * rad - rbd * rbd) / (2.0 * d);
  const double h2 = rad * rad - m * m;
  // The circles miss each other by the gap between them, outside each other or one inside the
  // other: h2 alone is no measure of it, as it grows with the larger radius.
  const double gap = std::max(d - (rad + rbd), std::fabs(rad - rbd) - d);
  if (h2 < 0 && gap > kTangentSlack) {
    return result;
  }
  const double h = h2 > 0 ? std::sqrt(h2) : 0.0;
  const double ez = cz / d;
  const double ex = cx / d;
  XZPoint* slots[] = {&result.first, &result.second};
  int slot = 0;
  const ArcSpan spanA = SpanOf(a);
  std::optional<ArcSpan> spanB;
  for (const double sign : {-1.0, 1.0}) {
    const XZPoint local{static_cast<float>(m * ex + sign * h * ez),
                        static_cast<float>(m * ez - sign * h * ex), 0};
    XZPoint p = AddPoints(local, shift);
    const bool onA = OnArc(a, spanA, local);
    if (onA && !spanB) {
      spanB = SpanOf(b);
    }
    p.flag = onA && OnArc(b, *spanB, local) ? 1 : 0;
    *slots[slot++] = p;
    if (h == 0) {
      break;
    }
  }
  return Finish(result);
}

} // namespace turnsim
