// Whether a profile crosses itself: its elements as chains of segments, every pair of segments
// of elements that are not neighbours tested for a proper crossing and, where asked, for a
// touch (a pinch).
#include "turnsim/graph/profile_check.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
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

// A box that holds an element's chords: its ends, and for an arc each point of its circle
// furthest along Z or X that the arc passes. Widened by a hair against the rounding of the
// chords' points.
struct ElementBox {
  double zMin, zMax, xMin, xMax;
};

ElementBox BoxOf(const Otr& e) {
  ElementBox box{std::min(e.start.Z, e.end.Z), std::max(e.start.Z, e.end.Z),
                 std::min(e.start.X, e.end.X), std::max(e.start.X, e.end.X)};
  if (e.IsArc() && e.radius != 0.0f) {
    const double r = std::hypot(static_cast<double>(e.start.X) - e.centre.X,
                                static_cast<double>(e.start.Z) - e.centre.Z);
    const double sweep = ArcSweepRadians(e.start, e.end, e.centre, e.radius);
    const double a0 = std::atan2(static_cast<double>(e.start.X) - e.centre.X,
                                 static_cast<double>(e.start.Z) - e.centre.Z);
    constexpr double kTurn = 2.0 * std::numbers::pi;
    // Angle 0 points along +Z, a quarter turn along +X; a positive radius runs clockwise.
    const auto passes = [&](double angle) {
      double along = e.radius > 0 ? a0 - angle : angle - a0;
      along = std::fmod(along, kTurn);
      if (along < 0) {
        along += kTurn;
      }
      return along <= sweep + 1e-6 || along >= kTurn - 1e-6;
    };
    if (passes(0.0)) {
      box.zMax = std::max(box.zMax, e.centre.Z + r);
    }
    if (passes(0.5 * std::numbers::pi)) {
      box.xMax = std::max(box.xMax, e.centre.X + r);
    }
    if (passes(std::numbers::pi)) {
      box.zMin = std::min(box.zMin, e.centre.Z - r);
    }
    if (passes(1.5 * std::numbers::pi)) {
      box.xMin = std::min(box.xMin, e.centre.X - r);
    }
  }
  constexpr double kHair = 1e-9;
  return {box.zMin - kHair, box.zMax + kHair, box.xMin - kHair, box.xMax + kHair};
}

// Tests every pair of segments of two elements that are not neighbours, as far as their boxes
// come within a touch of each other. Returns true once the answer asked for is known.
bool CheckPair(const std::vector<Segment>& first, const std::vector<Segment>& second,
               bool countPinches, bool stopAtPinch, Simplicity& result) {
  for (const Segment& a : first) {
    for (const Segment& c : second) {
      if (std::min(c.z0, c.z1) > std::max(a.z0, a.z1) + kTouch ||
          std::min(a.z0, a.z1) > std::max(c.z0, c.z1) + kTouch ||
          std::min(a.x0, a.x1) > std::max(c.x0, c.x1) + kTouch ||
          std::min(c.x0, c.x1) > std::max(a.x0, a.x1) + kTouch) {
        continue;
      }
      if (countPinches && result.withoutPinch &&
          (Near(a.z0, a.x0, c) || Near(a.z1, a.x1, c) || Near(c.z0, c.x0, a) ||
           Near(c.z1, c.x1, a))) {
        result.withoutPinch = false;
        if (stopAtPinch) {
          return true;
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
        return true;
      }
    }
  }
  return false;
}

// Tests every pair of segments of elements that are not neighbours; stops early once the answer
// asked for is known. Pairs of elements whose boxes stay apart are never looked at, and an arc
// is cut into chords only once some other element comes near it. Every test is symmetric in its
// two segments, so the answer does not depend on the order in which pairs are taken.
Simplicity Check(const Contour& profile, bool countPinches, bool stopAtPinch, bool closed) {
  Simplicity result;
  if (profile.size() < 3) {
    return result;
  }
  const std::size_t elements = profile.size() + (closed ? 1 : 0);
  Otr closing;
  closing.start = profile.back().end;
  closing.end = profile.front().start;
  const auto element = [&](std::size_t i) -> const Otr& {
    return i < profile.size() ? profile[i] : closing;
  };
  // The cut step checks thousands of profiles: the lists keep their room from check to check.
  thread_local std::vector<ElementBox> boxes;
  thread_local std::vector<std::size_t> order;
  thread_local std::vector<std::vector<Segment>> chords;
  thread_local std::vector<char> built;
  boxes.resize(elements);
  order.resize(elements);
  if (chords.size() < elements) {
    chords.resize(elements);
  }
  built.assign(elements, 0);
  for (std::size_t i = 0; i < elements; ++i) {
    boxes[i] = BoxOf(element(i));
    order[i] = i;
  }
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return boxes[a].zMin < boxes[b].zMin; });
  const auto segments = [&](std::size_t i) -> const std::vector<Segment>& {
    if (built[i] == 0) {
      chords[i].clear();
      AddElement(chords[i], element(i), i);
      built[i] = 1;
    }
    return chords[i];
  };
  for (std::size_t m = 0; m < elements; ++m) {
    const std::size_t i = order[m];
    const ElementBox& a = boxes[i];
    for (std::size_t n = m + 1; n < elements; ++n) {
      const std::size_t j = order[n];
      const ElementBox& c = boxes[j];
      if (c.zMin > a.zMax + kTouch) {
        break;
      }
      const std::size_t gap = i > j ? i - j : j - i;
      if (gap <= 1 || (closed && gap == elements - 1)) {
        continue; // the same element or neighbours
      }
      if (a.xMin > c.xMax + kTouch || c.xMin > a.xMax + kTouch) {
        continue;
      }
      if (CheckPair(segments(i), segments(j), countPinches, stopAtPinch, result)) {
        return result;
      }
    }
  }
  return result;
}

} // namespace

bool IsSimpleProfile(const Contour& profile, Pinches pinch) {
  const Simplicity s = Check(profile, pinch == Pinches::Count, pinch == Pinches::Count, true);
  return pinch == Pinches::Count ? s.withoutPinch : s.simple;
}

Simplicity ProfileSimplicity(const Contour& profile, bool closed) {
  return Check(profile, true, false, closed);
}

} // namespace turnsim
