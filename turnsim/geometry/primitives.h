// The hundredths rule and the basic operations on points, angles, elements and contours.
// Every equality and order test of the kernel compares counts of hundredths.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string_view>

#include "turnsim/geometry/contour.h"

namespace turnsim {

// Degrees in a radian and radians in a degree.
inline constexpr double kDegPerRad = 180.0 / std::numbers::pi;
inline constexpr double kRadPerDeg = std::numbers::pi / 180.0;

// Count of hundredths of v, rounding up only on a thousandths digit above 5; 0 below 0.001.
inline std::int32_t ToHundredths(double v) {
  if (std::isnan(v)) {
    return 0;
  }
  const double sign = v < 0 ? -1.0 : 1.0;
  const double a = std::fabs(v);
  if (a < 0.001) {
    return 0;
  }
  // Beyond the int32 range the count saturates rather than overflowing.
  constexpr double kMax = std::numeric_limits<std::int32_t>::max() - 1;
  if (a >= kMax / 1000.0) {
    return static_cast<std::int32_t>(sign * kMax);
  }
  // Both products lie below 2^31 here: converting to an integer truncates them exactly as
  // std::trunc would, without its library call.
  double n = static_cast<double>(static_cast<std::int64_t>(a * 100));
  const double d = static_cast<double>(static_cast<std::int64_t>(a * 1000)) - 10 * n;
  if (d > 5) {
    n += 1;
  }
  return static_cast<std::int32_t>(n * sign);
}

// The count of v lies within one of 100 v (below the saturation near 2.1e6 mm): values more than
// three hundredths apart differ in count, and most comparisons end without counting.
inline constexpr double kHundredthsApart = 0.03;
inline constexpr double kHundredthsRange = 1e6;
inline bool ApartInHundredths(double a, double b) {
  return (a - b > kHundredthsApart || b - a > kHundredthsApart) && a < kHundredthsRange &&
         a > -kHundredthsRange && b < kHundredthsRange && b > -kHundredthsRange;
}
// Equal values (0 and -0 too) have one count.
inline bool EqualH(double a, double b) {
  return a == b || (!ApartInHundredths(a, b) && ToHundredths(a) == ToHundredths(b));
}
inline bool LessH(double a, double b) {
  if (a == b) {
    return false;
  }
  if (ApartInHundredths(a, b)) {
    return a < b;
  }
  return ToHundredths(a) < ToHundredths(b);
}

inline bool SamePoint(XZPoint a, XZPoint b) {
  return EqualH(a.X, b.X) && EqualH(a.Z, b.Z);
}
// The same coordinates, to the bit; the marks may differ.
inline bool SameCoordinates(XZPoint a, XZPoint b) {
  return a.X == b.X && a.Z == b.Z;
}
inline float Distance(XZPoint a, XZPoint b) {
  const double dx = static_cast<double>(a.X) - b.X;
  const double dz = static_cast<double>(a.Z) - b.Z;
  return static_cast<float>(std::sqrt(dx * dx + dz * dz));
}
float DistanceHundredths(XZPoint a, XZPoint b);
XZPoint Midpoint(XZPoint a, XZPoint b);
XZPoint AddPoints(XZPoint a, XZPoint b);
float TriangleArea(float a, float b, float c);

LineEq LineThrough(XZPoint p1, XZPoint p2);
LineEq LineAtAngle(XZPoint p, double angle);

// Polar angle of p about o, degrees in [0, 360) from +Z towards +X.
float Trigonom(XZPoint o, XZPoint p);
// Offset (X, Z) at distance |r| in direction a; add it to a centre with AddPoints.
XZPoint TrigRectAng(float r, float a);
// a + b or a - b ("+" / "-"), reduced by NormalizeAngle. Throws FatalExit (code 1) when the sum
// a + b lies beyond +-720 degrees.
float TrigonomArif(float a, float b, std::string_view op);
float NormalizeAngle(float a);
bool InRange(float v, float a, float b);
bool AngleOnArc(float theta, float startAngle, float endAngle, float radius);

float ChordAngle(const Otr& arc);
float ArcSweep(const Otr& arc);

// The angle in radians that an arc from `start` to `end` about `centre` sweeps in its own
// direction (radius > 0: decreasing polar angle), in [0, 2*pi), computed in double precision
// without the hundredths rule. A chord shorter than a hundredth whose angles would say "almost a
// full turn" is the rounding of a tiny piece: it sweeps almost nothing. `startAngle`, when
// given, takes the polar angle of `start` that the sweep is measured from (atan2, radians).
double ArcSweepRadians(XZPoint start, XZPoint end, XZPoint centre, float radius,
                       double* startAngle = nullptr);
// ArcSweepRadians with the polar angle of `start` already known.
double ArcSweepFromAngle(double startAngle, XZPoint start, XZPoint end, XZPoint centre,
                         float radius);

// What was last worked out of a few arcs, kept by the bits of the arc (ends, centre, radius):
// the cut step measures the same arcs over and over (splitting, sides, areas, flattening).
// kSlots, a power of two, arcs at the most; an arc that meets another's slot takes it over.
template <typename Value, std::size_t kSlots> class KeptByArc {
  static_assert(std::has_single_bit(kSlots) && kSlots > 1);

public:
  // The value kept for the arc, or `measure()` kept for it now.
  template <typename Measure>
  const Value& Get(XZPoint start, XZPoint end, XZPoint centre, float radius, Measure measure) {
    const std::array<std::uint32_t, 7> key{
        std::bit_cast<std::uint32_t>(start.X),  std::bit_cast<std::uint32_t>(start.Z),
        std::bit_cast<std::uint32_t>(end.X),    std::bit_cast<std::uint32_t>(end.Z),
        std::bit_cast<std::uint32_t>(centre.X), std::bit_cast<std::uint32_t>(centre.Z),
        std::bit_cast<std::uint32_t>(radius)};
    std::uint32_t hash = 0;
    for (const std::uint32_t k : key) {
      hash = (hash ^ k) * 0x9E3779B1u;
    }
    Slot& slot = slots_[hash >> (32 - std::countr_zero(kSlots))];
    if (!slot.valid || slot.key != key) {
      slot.value = measure();
      slot.key = key;
      slot.valid = true;
    }
    return slot.value;
  }

private:
  struct Slot {
    std::array<std::uint32_t, 7> key{};
    Value value{};
    bool valid = false;
  };
  std::array<Slot, kSlots> slots_{};
};

// A point in double precision, for positions along an element that floats would blur.
struct ZXPoint {
  double z = 0;
  double x = 0;
};
inline XZPoint ToXZPoint(ZXPoint p) {
  return {static_cast<float>(p.x), static_cast<float>(p.z), 0};
}

// The length of a piece of a contour (type, ends, centre and signed radius as in Otr): along its
// arc, or straight. An arc of radius 0 is taken as its chord.
double PieceLength(std::int32_t type, XZPoint start, XZPoint end, XZPoint centre, float radius);
inline double ElementLength(const Otr& e) {
  return PieceLength(e.type, e.start, e.end, e.centre, e.radius);
}
// The point at length `along` from the piece's start, or from its end when `fromEnd`, on the
// circle through that end (an arc) or on the chord.
ZXPoint PieceAtLength(std::int32_t type, XZPoint start, XZPoint end, XZPoint centre, float radius,
                      double along, bool fromEnd);
inline ZXPoint ElementAtLength(const Otr& e, double along, bool fromEnd) {
  return PieceAtLength(e.type, e.start, e.end, e.centre, e.radius, along, fromEnd);
}
float Xorda(const Otr& element);
bool IfInclude(const Otr& element, XZPoint p);
bool IfContinues(Otr a, Otr b);
XZPoint TouchPoint(const Otr& arc, float direction);

Contour CopyContour(const Contour& contour);
// Whether two contours hold elements of the same type, coordinates, radius and spindle byte.
bool SameShape(const Contour& a, const Contour& b);
// Whether two contours hold the same elements in every field, their coordinates to the bit (0 and
// -0 differ): whatever is worked out from the one holds for the other.
bool SameElements(const Contour& a, const Contour& b);
Contour MirrorContour(const Contour& contour);
XZPoint SpindlePoint(const Contour& contour);
ZExtentsResult ZExtents(const Contour& contour);
XZSegment ContourBounds(const Contour& contour);

} // namespace turnsim
