// Whether a profile crosses itself: its elements as chains of segments, every pair of segments
// of elements that are not neighbours tested for a proper crossing and, where asked, for a
// touch (a pinch).
#include "turnsim/graph/profile_check.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "turnsim/geometry/primitives.h"

namespace turnsim {

namespace {

constexpr double kSagitta = 0.0005;
constexpr int kMostChordsPerArc = 64;
// Crossings closer than this to a segment's end are touches, not crossings.
constexpr double kTouch = kProfileTouch;

struct Segment {
  double z0, x0, z1, x1;
  std::size_t element; // index in the closed chain
};

void AddElement(std::vector<Segment>& segments, const Otr& e, std::size_t index) {
  if (!e.IsArc() || e.radius == 0.0f) {
    segments.push_back({e.start.Z, e.start.X, e.end.Z, e.end.X, index});
    return;
  }
  const double r = std::hypot(static_cast<double>(e.start.X) - e.centre.X,
                              static_cast<double>(e.start.Z) - e.centre.Z);
  const double sweep = ArcSweepRadians(e.start, e.end, e.centre, e.radius);
  const double step = r > kSagitta ? 2.0 * std::acos(1.0 - kSagitta / r) : sweep;
  const int n =
      std::clamp(static_cast<int>(std::ceil(sweep / std::max(step, 1e-9))), 1, kMostChordsPerArc);
  const double a0 = std::atan2(static_cast<double>(e.start.X) - e.centre.X,
                               static_cast<double>(e.start.Z) - e.centre.Z);
  double z = e.start.Z;
  double x = e.start.X;
  for (int i = 1; i <= n; ++i) {
    double nz = e.end.Z;
    double nx = e.end.X;
    if (i < n) {
      const double a = e.radius > 0 ? a0 - sweep * i / n : a0 + sweep * i / n;
      nz = e.centre.Z + r * std::cos(a);
      nx = e.centre.X + r * std::sin(a);
    }
    segments.push_back({z, x, nz, nx, index});
    z = nz;
    x = nx;
  }
}

// Where along a-b (0..1) and c-d the two segments cross; false when they are parallel.
bool Crossing(const Segment& a, const Segment& c, double& t, double& u) {
  const double rz = a.z1 - a.z0;
  const double rx = a.x1 - a.x0;
  const double sz = c.z1 - c.z0;
  const double sx = c.x1 - c.x0;
  const double denom = rz * sx - rx * sz;
  if (std::fabs(denom) < 1e-12) {
    return false;
  }
  const double qz = c.z0 - a.z0;
  const double qx = c.x0 - a.x0;
  t = (qz * sx - qx * sz) / denom;
  u = (qz * rx - qx * rz) / denom;
  return true;
}

// Whether the point (z, x) lies within a touch of the segment.
bool Near(double z, double x, const Segment& s) {
  const double dz = s.z1 - s.z0;
  const double dx = s.x1 - s.x0;
  const double length2 = dz * dz + dx * dx;
  const double t =
      length2 > 0 ? std::clamp(((z - s.z0) * dz + (x - s.x0) * dx) / length2, 0.0, 1.0) : 0.0;
  return std::hypot(s.z0 + t * dz - z, s.x0 + t * dx - x) < kTouch;
}

} // namespace

namespace {

// Walks every pair of segments of elements that are not neighbours; stops early once the answer
// asked for is known.
Simplicity Check(const Contour& profile, bool countPinches, bool stopAtPinch) {
  Simplicity result;
  if (profile.size() < 3) {
    return result;
  }
  std::vector<Segment> segments;
  for (std::size_t i = 0; i < profile.size(); ++i) {
    AddElement(segments, profile[i], i);
  }
  const std::size_t elements = profile.size() + 1;
  Otr closing;
  closing.start = profile.back().end;
  closing.end = profile.front().start;
  AddElement(segments, closing, profile.size());

  std::sort(segments.begin(), segments.end(), [](const Segment& a, const Segment& b) {
    return std::min(a.z0, a.z1) < std::min(b.z0, b.z1);
  });
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const Segment& a = segments[i];
    const double aMaxZ = std::max(a.z0, a.z1);
    for (std::size_t j = i + 1; j < segments.size(); ++j) {
      const Segment& c = segments[j];
      if (std::min(c.z0, c.z1) > aMaxZ + kTouch) {
        break;
      }
      const std::size_t gap = a.element > c.element ? a.element - c.element : c.element - a.element;
      if (gap <= 1 || gap == elements - 1) {
        continue; // the same element or neighbours
      }
      if (std::min(a.x0, a.x1) > std::max(c.x0, c.x1) + kTouch ||
          std::min(c.x0, c.x1) > std::max(a.x0, a.x1) + kTouch) {
        continue;
      }
      if (countPinches && result.withoutPinch &&
          (Near(a.z0, a.x0, c) || Near(a.z1, a.x1, c) || Near(c.z0, c.x0, a) ||
           Near(c.z1, c.x1, a))) {
        result.withoutPinch = false;
        if (stopAtPinch) {
          return result;
        }
      }
      double t = 0;
      double u = 0;
      if (!Crossing(a, c, t, u)) {
        continue;
      }
      const double la = std::hypot(a.z1 - a.z0, a.x1 - a.x0);
      const double lc = std::hypot(c.z1 - c.z0, c.x1 - c.x0);
      const double ta = la > 0 ? kTouch / la : 1.0;
      const double tc = lc > 0 ? kTouch / lc : 1.0;
      if (t > ta && t < 1.0 - ta && u > tc && u < 1.0 - tc) {
        result.simple = false;
        result.withoutPinch = false;
        return result;
      }
    }
  }
  return result;
}

} // namespace

bool IsSimpleProfile(const Contour& profile, Pinches pinch) {
  const Simplicity s = Check(profile, pinch == Pinches::Count, pinch == Pinches::Count);
  return pinch == Pinches::Count ? s.withoutPinch : s.simple;
}

Simplicity ProfileSimplicity(const Contour& profile) {
  return Check(profile, true, false);
}

} // namespace turnsim
