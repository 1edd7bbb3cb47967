// The hundredths rule, angles about a centre, and the basic element and contour operations.
#include "turnsim/geometry/primitives.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "base/messages.h"

namespace turnsim {

namespace {

// acos in degrees of a cosine that rounding may have pushed just past +-1.
double AcosDegrees(double q) {
  // Clamping first keeps acos defined: a cosine computed as 1.0000001 gives 0 degrees instead of
  // NaN.
  return std::acos(std::clamp(q, -1.0, 1.0)) * kDegPerRad;
}

// Angle at the centre of a circle of radius r subtended by a chord of length c.
double ChordAngleDegrees(double r, double c) {
  // Law of cosines solved for the centre angle: c² = 2r² − 2r²·cosθ. For example, r = 1 and c = √2
  // give a cosine of 0, so 90 degrees; c = 2r gives −1, so 180. The result never exceeds 180, so
  // an arc and its complement give the same angle.
  return AcosDegrees((2 * r * r - c * c) / (2 * r * r));
}

} // namespace

float DistanceHundredths(XZPoint a, XZPoint b) {
  // The distance is returned as ToHundredths gives it, so IfInclude can compare lengths by exact
  // equality.
  return static_cast<float>(ToHundredths(Distance(a, b)));
}

XZPoint Midpoint(XZPoint a, XZPoint b) {
  return {(a.X + b.X) * 0.5f, (a.Z + b.Z) * 0.5f, 0};
}

XZPoint AddPoints(XZPoint a, XZPoint b) {
  return {a.X + b.X, a.Z + b.Z, 0};
}

float TriangleArea(float a, float b, float c) {
  // Heron's formula. Sides 3, 4, 5 give s = 6 and p = 6·3·2·1 = 36, so the area is 6.
  const float s = (a + b + c) * 0.5f;
  const float p = s * (s - a) * (s - b) * (s - c);
  // A degenerate triangle may come out a hair below zero.
  return p > 0 ? std::sqrt(p) : 0.0f;
}

LineEq LineThrough(XZPoint p1, XZPoint p2) {
  LineEq line;
  const bool sameZ = EqualH(p1.Z, p2.Z);
  const bool sameX = EqualH(p1.X, p2.X);
  // A line of constant Z is marked by k = kPerpendicular, and b then holds that Z rather than an
  // intercept.
  if (sameZ) {
    line = {kPerpendicular, p1.Z, 90.0f};
  }
  if (sameX) {
    // Also wins when both coordinates are equal: a point gives a line along the axis.
    line = {0.0f, p1.X, 0.0f};
  }
  if (!sameZ && !sameX) {
    // X = k·Z + b. For p1 = (X 1, Z 0) and p2 = (X 3, Z 2): k = 1, b = 1, angle 45.
    line.k = (p1.X - p2.X) / (p1.Z - p2.Z);
    line.angle = static_cast<float>(std::atan(line.k) * kDegPerRad);
    line.b = p1.X - line.k * p1.Z;
  }
  return line;
}

LineEq LineAtAngle(XZPoint p, double angle) {
  LineEq line;
  // The tangent is taken in float, and the angle is recomputed through atan, so it folds into
  // (−90, 90): for example, 135 gives k = −1 and angle −45.
  line.k = std::tan(static_cast<float>(angle * kRadPerDeg));
  line.b = p.X - line.k * p.Z;
  line.angle = static_cast<float>(std::atan(line.k) * kDegPerRad);
  return line;
}

// Returns the polar angle of p about o in degrees, in [0, 360), counted from +Z towards +X.
// Because the line's atan angle lies within ±90, the quadrant tests below add 180 or 360 to it.
// For example, o = (0, 0) and p = (X 1, Z −1) give k = −1 and atan −45; p is above and behind, so
// the result is 135.
float Trigonom(XZPoint o, XZPoint p) {
  if (SamePoint(p, o)) {
    return 0.0f;
  }
  const LineEq line = LineThrough(o, p);
  if (line.k == kPerpendicular || EqualH(o.Z, p.Z)) {
    return p.X > o.X ? 90.0f : 270.0f;
  }
  // A slope that rounds to zero in hundredths counts as lying along Z.
  if (ToHundredths(line.k) == 0 || EqualH(o.X, p.X)) {
    return p.Z > o.Z ? 0.0f : 180.0f;
  }
  const bool above = LessH(o.X, p.X);
  const bool below = LessH(p.X, o.X);
  const bool ahead = LessH(o.Z, p.Z);
  const bool behind = LessH(p.Z, o.Z);
  if (above && ahead) {
    return line.angle;
  }
  if ((above && behind) || (below && behind)) {
    return line.angle + 180.0f;
  }
  if (below && ahead) {
    return line.angle + 360.0f;
  }
  // Reached only when none of the quadrant tests holds.
  base::ShowMessage("Trigonom: Wrong code");
  return 0.0f;
}

// The inverse of Trigonom: the offset X = r·sin a, Z = r·cos a. The radius sign is dropped, so ±r
// give the same point. For example, r = 2 and a = 150 take the second-quadrant branch with 30
// degrees, giving X = 1 and Z = −1.732, which Trigonom maps back to 150.
XZPoint TrigRectAng(float r, float a) {
  r = std::fabs(r);
  if (r < 0.0001f) {
    return {};
  }
  if (a < 0) {
    a += 360.0f;
  }
  if (EqualH(a, 90)) {
    return {r, 0.0f, 0};
  }
  if (EqualH(a, 270)) {
    return {-r, 0.0f, 0};
  }
  if (EqualH(a, 180)) {
    return {0.0f, -r, 0};
  }
  if (EqualH(a, 0) || EqualH(a, 360)) {
    return {0.0f, r, 0};
  }
  auto offset = [r](double t, double sx, double sz) {
    const double rad = t * kRadPerDeg;
    return XZPoint{static_cast<float>(sx * r * std::sin(rad)),
                   static_cast<float>(sz * r * std::cos(rad)), 0};
  };
  if (a > 0 && a < 90) {
    return offset(a, 1, 1);
  }
  if (a > 90 && a < 180) {
    return offset(180.0 - a, 1, -1);
  }
  if (a > 180 && a < 270) {
    return offset(static_cast<double>(a) - 180.0, -1, -1);
  }
  if (a > 270 && a < 360) {
    return offset(360.0 - a, -1, 1);
  }
  base::ShowMessage("TrigRectAng: Unknown angle.");
  // Outside every case (a turn or more away, or not a number): the plain polar offset, so the
  // caller still gets a point at distance r.
  if (!std::isfinite(a)) {
    return {};
  }
  return offset(a, 1, 1);
}

float TrigonomArif(float a, float b, std::string_view op) {
  const float sum = a + b;
  // The bound of ±720 is tested on the sum, whatever op is. Any op other than "-" adds.
  if (ToHundredths(sum) > ToHundredths(720) || ToHundredths(sum) < ToHundredths(-720)) {
    throw base::FatalExit("TrigonomArif: incorrect parametr", 1);
  }
  return NormalizeAngle(op == "-" ? a - b : sum);
}

// Reduces the magnitude modulo 360 while keeping the sign, so results lie in (−360, 360): −370
// gives −10, 725 gives 5, and 360 gives 0.
float NormalizeAngle(float a) {
  if (ToHundredths(a) == 0) {
    return 0.0f;
  }
  const float s = a < 0 ? -1.0f : 1.0f;
  float m = std::fabs(a);
  m -= 360.0f * std::floor(m / 360.0f);
  return s * m;
}

bool InRange(float v, float a, float b) {
  const std::int32_t V = ToHundredths(v);
  const std::int32_t A = ToHundredths(a);
  const std::int32_t B = ToHundredths(b);
  // The interval is half-open at whichever end is smaller, and B itself always counts. With a = 10
  // and b = 90: v = 10 is false and v = 90 is true. The test is the same whichever order a and b
  // come in.
  return (A < V && V <= B) || (B <= V && V < A) || V == B;
}

// Rotates every angle so the end angle lies at 0, then tests a single interval. Clockwise example:
// start 100, end 30, θ 60; the shift of 330 maps θ to 30 and the start to 70, and 0 ≤ 30 ≤ 70, so
// the result is true. A zero radius is never on the arc.
bool AngleOnArc(float theta, float startAngle, float endAngle, float radius) {
  auto fullTurnToZero = [](float& angle) {
    if (EqualH(angle, 360)) {
      angle = 0.0f;
    }
  };
  fullTurnToZero(theta);
  fullTurnToZero(startAngle);
  fullTurnToZero(endAngle);
  // Turn so that the end angle lies at 0.
  float shift = 360.0f - endAngle;
  fullTurnToZero(shift);
  theta = TrigonomArif(theta, shift, "+");
  startAngle = TrigonomArif(startAngle, shift, "+");
  fullTurnToZero(theta);
  fullTurnToZero(startAngle);
  const std::int32_t t = ToHundredths(theta);
  const std::int32_t s = ToHundredths(startAngle);
  if (radius > 0) {
    // Clockwise: sweeps from the start angle down to 0.
    return t >= 0 && t <= s;
  }
  if (radius < 0) {
    // Counter-clockwise: sweeps from the start angle up to a full turn.
    const std::int32_t full = ToHundredths(360);
    const std::int32_t tt = t == 0 ? full : t;
    return s <= tt && tt <= full;
  }
  return false;
}

float ChordAngle(const Otr& arc) {
  const double r = std::fabs(arc.radius);
  if (r == 0) {
    // A circle of no size subtends nothing.
    return 0.0f;
  }
  return static_cast<float>(ChordAngleDegrees(r, Distance(arc.start, arc.end)));
}

// A chord equal to the diameter is answered as 180 before the angles are compared. Otherwise d =
// end − start, folded into [0, 360). A positive radius sweeps with decreasing angle, so it takes
// 360 − d. For example, start 100, end 30 and a positive radius give d = 290, so the sweep is 70.
float ArcSweep(const Otr& arc) {
  const float s = Trigonom(arc.centre, arc.start);
  const float e = Trigonom(arc.centre, arc.end);
  if (EqualH(Distance(arc.start, arc.end), 2.0f * std::fabs(arc.radius))) {
    return 180.0f;
  }
  float d = TrigonomArif(e, s, "-");
  if (d < 0) {
    d = 360.0f - std::fabs(d);
  }
  const float sweep = arc.radius > 0 ? TrigonomArif(360.0f, d, "-") : d;
  return std::fabs(sweep);
}

double PieceLength(std::int32_t type, XZPoint start, XZPoint end, XZPoint centre, float radius) {
  // A zero-radius arc falls back to its chord length, like a line.
  if (type == kArc && radius != 0.0f) {
    return std::fabs(static_cast<double>(radius)) * ArcSweepRadians(start, end, centre, radius);
  }
  return std::hypot(static_cast<double>(end.Z) - start.Z, static_cast<double>(end.X) - start.X);
}

// Returns the point at distance `along` from the start, or from the end when fromEnd is set. The
// point comes back as a ZXPoint with Z first. The distance is not clamped: past the far end, the
// point lies on the line's extension or further around the circle. The arc's radius is measured
// from the centre to the starting point, not taken from the radius field.
ZXPoint PieceAtLength(std::int32_t type, XZPoint start, XZPoint end, XZPoint centre, float radius,
                      double along, bool fromEnd) {
  const XZPoint from = fromEnd ? end : start;
  if (type == kArc && radius != 0.0f) {
    const double uz = static_cast<double>(from.Z) - centre.Z;
    const double ux = static_cast<double>(from.X) - centre.X;
    const double r = std::hypot(uz, ux);
    if (r > 0) {
      // Forwards a positive radius decreases the polar angle; backwards from the end it grows.
      const bool decreasing = (radius > 0) != fromEnd;
      const double a = std::atan2(ux, uz) + (decreasing ? -along / r : along / r);
      return {centre.Z + r * std::cos(a), centre.X + r * std::sin(a)};
    }
  }
  const XZPoint to = fromEnd ? start : end;
  const double length =
      std::hypot(static_cast<double>(to.Z) - from.Z, static_cast<double>(to.X) - from.X);
  // A line of no length returns its starting point.
  const double t = length > 0 ? along / length : 0;
  return {from.Z + t * (static_cast<double>(to.Z) - from.Z),
          from.X + t * (static_cast<double>(to.X) - from.X)};
}

float Xorda(const Otr& element) {
  if (element.IsLine()) {
    return Distance(element.start, element.end);
  }
  base::ShowMessage("Using wrong Xorda.");
  const float a1 = Trigonom(element.centre, element.start);
  const float a2 = Trigonom(element.centre, element.end);
  const float r = std::fabs(element.radius);
  const float perDegree = r * 2.0f * std::numbers::pi_v<float> / 360.0f;
  // For an arc, the length assumes the angle decreases from a1 to a2, whatever the radius sign.
  // For example, r = 1, a1 = 90 and a2 = 0 give 90 · 0.01745 = 1.571.
  return a2 <= a1 ? (a1 - a2) * perDegree : (360.0f - a2 + a1) * perDegree;
}

bool IfInclude(const Otr& element, XZPoint p) {
  if (element.IsLine()) {
    const float d1 = DistanceHundredths(element.start, p);
    const float d2 = DistanceHundredths(element.end, p);
    const float d = DistanceHundredths(element.start, element.end);
    // P lies on the segment when the two distances add up exactly to its length, all rounded by
    // ToHundredths.
    return d1 + d2 == d;
  }
  const double r = std::fabs(element.radius);
  if (r == 0) {
    // A zero-radius arc is a single point.
    return SamePoint(element.start, p) || SamePoint(element.end, p);
  }
  // The angles at the centre of the chords start-end, start-P and end-P. A cosine that rounding
  // pushed past +-1 counts as +-1. (Snapping every cosine within a hundredth of +-1 to +-1 would
  // turn any angle below about 5 degrees into 0, so that points of the arc near its ends were
  // judged off it.)
  const double alpha = ChordAngleDegrees(r, Distance(element.start, element.end));
  const double beta = ChordAngleDegrees(r, Distance(element.start, p));
  const double gamma = ChordAngleDegrees(r, Distance(element.end, p));
  // P is taken as between the ends when its chord angles to the two ends add up to the arc's chord
  // angle.
  return ToHundredths(beta) + ToHundredths(gamma) == ToHundredths(alpha);
}

bool IfContinues(Otr a, Otr b) {
  if (a.type != b.type || a.spindle != b.spindle) {
    return false;
  }
  if (a.IsArc()) {
    return EqualH(a.radius, b.radius) && SamePoint(a.centre, b.centre);
  }
  if (a.IsLine()) {
    // Two lines continue each other when their lengths add up to the distance from a's start to
    // b's end. That requires them to be collinear and pointing the same way. For example, Z 0→5
    // and Z 5→8 give 5 + 3 = 8.
    return ToHundredths(Xorda(a) + Xorda(b)) == DistanceHundredths(a.start, b.end);
  }
  return false;
}

// Tries the two circle points at ±90 degrees from `direction`, where the tangent runs along it.
// The first one strictly inside the arc (not at its ends) comes back with flag 1. If neither is,
// the first candidate comes back with flag 0.
XZPoint TouchPoint(const Otr& arc, float direction) {
  float a1 = direction - 90.0f;
  if (a1 < 0) {
    a1 = 360.0f - std::fabs(a1);
  }
  float a2 = a1 + 180.0f;
  if (a2 < 0) {
    a2 = 360.0f - std::fabs(a2);
  }
  if (a2 > 360) {
    a2 -= 360.0f;
  }
  XZPoint p1 = AddPoints(arc.centre, TrigRectAng(arc.radius, a1));
  XZPoint p2 = AddPoints(arc.centre, TrigRectAng(arc.radius, a2));
  auto acceptable = [&arc](XZPoint p) {
    return IfInclude(arc, p) && !SamePoint(p, arc.start) && !SamePoint(p, arc.end);
  };
  if (acceptable(p1)) {
    p1.flag = 1;
    return p1;
  }
  if (acceptable(p2)) {
    p2.flag = 1;
    return p2;
  }
  p1.flag = 0;
  return p1;
}

bool SameShape(const Contour& a, const Contour& b) {
  // Ignores number, attribute, cutZone and point flags. SameElements, below, compares every field,
  // with floats compared bit for bit, so 0.0 and −0.0 differ there.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Otr& x, const Otr& y) {
    return x.type == y.type && x.radius == y.radius && x.spindle == y.spindle &&
           SameCoordinates(x.start, y.start) && SameCoordinates(x.end, y.end) &&
           SameCoordinates(x.centre, y.centre);
  });
}

bool SameElements(const Contour& a, const Contour& b) {
  const auto same = [](float x, float y) {
    return std::bit_cast<std::uint32_t>(x) == std::bit_cast<std::uint32_t>(y);
  };
  const auto samePoint = [&same](XZPoint p, XZPoint q) {
    return same(p.X, q.X) && same(p.Z, q.Z) && p.flag == q.flag;
  };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](const Otr& x, const Otr& y) {
    return x.type == y.type && x.number == y.number && x.attribute == y.attribute &&
           samePoint(x.start, y.start) && samePoint(x.end, y.end) &&
           samePoint(x.centre, y.centre) && same(x.radius, y.radius) && x.spindle == y.spindle &&
           x.cutZone == y.cutZone;
  });
}

Contour CopyContour(const Contour& contour) {
  return contour;
}

Contour MirrorContour(const Contour& contour) {
  // Negating X turns the direction of rotation around, so the radius sign is flipped to keep each
  // arc's sense.
  Contour mirrored = contour;
  for (Otr& e : mirrored) {
    e.start.X = -e.start.X;
    e.end.X = -e.end.X;
    e.centre.X = -e.centre.X;
    e.radius = -e.radius;
  }
  return mirrored;
}

// Returns the end of the first element with a nonzero spindle byte. If there is none, both
// coordinates are kNoSpindle, as ProfileReference expects.
XZPoint SpindlePoint(const Contour& contour) {
  for (const Otr& e : contour) {
    if (e.spindle != 0) {
      return e.end;
    }
  }
  return {kNoSpindle, kNoSpindle, 0};
}

ZExtentsResult ZExtents(const Contour& contour) {
  ZExtentsResult result;
  if (contour.empty()) {
    return result;
  }
  result.minStartZ = contour.front().start.Z;
  // Only start points are searched, so a smaller Z reached only at an element's end is not seen.
  // An empty contour returns the default result.
  for (const Otr& e : contour) {
    if (e.start.Z < result.minStartZ) {
      result.minStartZ = e.start.Z;
    }
  }
  result.firstStartZ = contour.front().start.Z;
  result.lastEndZ = contour.back().end.Z;
  return result;
}

XZSegment ContourBounds(const Contour& contour) {
  XZSegment bounds;
  if (contour.empty()) {
    return bounds;
  }
  bounds.first = contour.front().start;
  bounds.second = contour.front().start;
  bounds.first.flag = bounds.second.flag = 0;
  // Looks at the first start and the ends of every element but the last, so the last end and any
  // arc bulges are left out. A value replaces a bound only when LessH says it is beyond it.
  for (std::size_t i = 0; i + 1 < contour.size(); ++i) {
    const XZPoint p = contour[i].end;
    if (LessH(p.X, bounds.first.X))
      bounds.first.X = p.X;
    if (LessH(p.Z, bounds.first.Z))
      bounds.first.Z = p.Z;
    if (LessH(bounds.second.X, p.X))
      bounds.second.X = p.X;
    if (LessH(bounds.second.Z, p.Z))
      bounds.second.Z = p.Z;
  }
  return bounds;
}

double ArcSweepRadians(XZPoint start, XZPoint end, XZPoint centre, float radius,
                       double* startAngle) {
  struct Sweep {
    double startAngle = 0;
    double sweep = 0;
  };
  // Being thread_local, the table is never shared between threads. The lambda that measures the
  // start angle and the sweep is handed to it along with the arc's four values.
  thread_local KeptByArc<Sweep, 256> kept;
  const Sweep& measured = kept.Get(start, end, centre, radius, [&] {
    Sweep m;
    m.startAngle = std::atan2(static_cast<double>(start.X) - centre.X,
                              static_cast<double>(start.Z) - centre.Z);
    m.sweep = ArcSweepFromAngle(m.startAngle, start, end, centre, radius);
    return m;
  });
  if (startAngle != nullptr) {
    *startAngle = measured.startAngle;
  }
  return measured.sweep;
}

double ArcSweepFromAngle(double startAngle, XZPoint start, XZPoint end, XZPoint centre,
                         float radius) {
  // Angles come from atan2(X, Z), the same convention as Trigonom but in radians. A positive
  // radius sweeps from the start angle down to the end angle. For example, a start of π/2 and an
  // end of 0 give π/2 for a positive radius and 3π/2 for a negative one.
  const double a1 =
      std::atan2(static_cast<double>(end.X) - centre.X, static_cast<double>(end.Z) - centre.Z);
  double phi = radius > 0 ? startAngle - a1 : a1 - startAngle;
  // Two angles of atan2 lie less than a turn apart, where fmod would change nothing.
  if (!(std::fabs(phi) < 2.0 * std::numbers::pi)) {
    phi = std::fmod(phi, 2.0 * std::numbers::pi);
  }
  if (phi < 0) {
    phi += 2.0 * std::numbers::pi;
  }
  // The chord is measured only for a sweep past the half circle.
  if (phi > std::numbers::pi && std::hypot(static_cast<double>(end.X) - start.X,
                                           static_cast<double>(end.Z) - start.Z) < 0.01) {
    // A sweep past the half circle whose ends lie within 0.01 counts as zero rather than as nearly
    // a full circle.
    return 0.0;
  }
  return phi;
}

} // namespace turnsim
