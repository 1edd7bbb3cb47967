// The signed area measure of one graph edge or contour element.
#include "turnsim/graph/edge_measure.h"

#include <cmath>
#include <numbers>

namespace turnsim {

namespace {

double Measure(std::int32_t type, XZPoint start, XZPoint end, XZPoint centre, float radius) {
  const double trapezoid = (static_cast<double>(start.X) + static_cast<double>(end.X)) * 0.5 *
                           (static_cast<double>(end.Z) - static_cast<double>(start.Z));
  if (type != kArc || radius == 0.0f) {
    // An arc without a radius has no segment: only its chord counts.
    return trapezoid;
  }
  const double r = std::fabs(static_cast<double>(radius));
  const double phi = ArcSweepRadians(start, end, centre, radius);
  const double segment = 0.5 * r * r * (phi - std::sin(phi));
  // A clockwise arc bulges to the left of its chord, outwards of a clockwise loop.
  return radius > 0 ? trapezoid + segment : trapezoid - segment;
}

} // namespace

double EdgeMeasure(const GrafEdge& edge) {
  return Measure(edge.type, edge.start, edge.end, edge.centre, edge.radius);
}

double ElementMeasure(const Otr& element) {
  return Measure(element.type, element.start, element.end, element.centre, element.radius);
}

} // namespace turnsim
