// The signed area measure of one graph edge or contour element: the integral of X dZ along it.
#include "turnsim/graph/edge_measure.h"

#include "turnsim/geometry/area.h"

namespace turnsim {

double EdgeMeasure(const GrafEdge& edge) {
  Otr e;
  e.type = edge.type;
  e.start = edge.start;
  e.end = edge.end;
  e.centre = edge.centre;
  e.radius = edge.radius;
  return ElementIntegral(e);
}

double ElementMeasure(const Otr& element) {
  return ElementIntegral(element);
}

} // namespace turnsim
