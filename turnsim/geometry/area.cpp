// Area under a profile by the integral of X dZ, exact for lines and arcs.
#include "turnsim/geometry/area.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "turnsim/geometry/primitives.h"

namespace turnsim {

namespace {

// Integral of X dZ along a line: the trapezoid under it.
double LineIntegral(const Otr& e) {
  return 0.5 * (static_cast<double>(e.start.X) + e.end.X) *
         (static_cast<double>(e.end.Z) - e.start.Z);
}

// Integral of X dZ along an arc. With the polar angle t measured from +Z towards +X,
// Z = Zc + R cos t and X = Xc + R sin t, so X dZ = -(Xc R sin t + R² sin² t) dt.
double ArcIntegral(const Otr& e) {
  // The arc runs on the circle of its radius about its centre, from the direction of its start
  // to the direction of its end; where an end lies a little off that circle (rounding, ends
  // merged under the hundredths rule), a straight step joins it to the circle. A positive radius
  // runs with decreasing angle, a negative one with increasing angle; a tiny piece whose end
  // rounds to just behind its start sweeps almost nothing, not a full turn.
  const double xc = e.centre.X;
  const double zc = e.centre.Z;
  const double r = std::fabs(static_cast<double>(e.radius));
  const double t1 = std::atan2(e.start.X - xc, e.start.Z - zc);
  const double sweep = ArcSweepRadians(e.start, e.end, e.centre, e.radius);
  const double t2 = e.radius > 0 ? t1 - sweep : t1 + sweep;
  auto antiderivative = [xc, r](double t) {
    return xc * r * std::cos(t) - r * r * (t / 2 - std::sin(2 * t) / 4);
  };
  const auto step = [](double x0, double z0, double x1, double z1) {
    return 0.5 * (x0 + x1) * (z1 - z0);
  };
  const double x1 = xc + r * std::sin(t1);
  const double z1 = zc + r * std::cos(t1);
  const double x2 = xc + r * std::sin(t2);
  const double z2 = zc + r * std::cos(t2);
  return step(e.start.X, e.start.Z, x1, z1) + antiderivative(t2) - antiderivative(t1) +
         step(x2, z2, e.end.X, e.end.Z);
}

// ArcIntegral, kept for the arcs measured last: a cut's areas before and after take in the same
// arcs, and so does the next cut's.
double KeptArcIntegral(const Otr& e) {
  thread_local KeptByArc<double, 64> kept;
  return kept.Get(e.start, e.end, e.centre, e.radius, [&e] { return ArcIntegral(e); });
}

} // namespace

double ElementIntegral(const Otr& element) {
  return element.IsArc() && element.radius != 0.0f ? KeptArcIntegral(element)
                                                   : LineIntegral(element);
}

double SignedArea(const Contour& contour) {
  double sum = 0;
  for (const Otr& e : contour) {
    sum += ElementIntegral(e);
  }
  return sum;
}

bool SignedAreaNotNegative(const Contour& contour) {
  // Along an arc the integral is that along its chord plus the area of the loop that the arc
  // (with the steps from its ends onto its circle) closes with the chord back. That loop lies
  // within the disc round the arc's centre that reaches its ends, and winds round no point of
  // it more than twice (less than a turn along the arc, less than half a turn along each of
  // three lines), so its area is at most twice the disc's.
  double chords = 0;
  double size = 0;  // the sum of the terms' magnitudes, which bounds their rounding
  double loops = 0; // what the arcs may add to the chords' area, either way
  for (const Otr& e : contour) {
    const double term = LineIntegral(e);
    chords += term;
    size += std::fabs(term);
    if (e.IsArc() && e.radius != 0.0f) {
      const auto reach2 = [&e](XZPoint p) {
        const double dz = static_cast<double>(p.Z) - e.centre.Z;
        const double dx = static_cast<double>(p.X) - e.centre.X;
        return dz * dz + dx * dx;
      };
      const double r = std::fabs(static_cast<double>(e.radius));
      const double disc = std::max({r * r, reach2(e.start), reach2(e.end)});
      loops += 2.0 * std::numbers::pi * disc;
      size += std::fabs(static_cast<double>(e.centre.X)) * r + disc;
    }
  }
  // Far more than the rounding of either sum.
  const double margin = 1e-6 * (1.0 + size + loops);
  if (chords - loops > margin) {
    return true;
  }
  if (chords + loops < -margin) {
    return false;
  }
  return SignedArea(contour) >= 0;
}

void TurnClockwise(Contour& contour) {
  if (SignedAreaNotNegative(contour)) {
    return;
  }
  std::reverse(contour.begin(), contour.end());
  for (Otr& e : contour) {
    std::swap(e.start, e.end);
    e.radius = -e.radius;
  }
}

Contour ClockwiseContour(const Contour& contour) {
  Contour turned = contour;
  TurnClockwise(turned);
  return turned;
}

double ProfileArea(const Contour& profile) {
  return std::fabs(SignedArea(profile));
}

} // namespace turnsim
