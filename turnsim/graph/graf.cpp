// The contour graph of one cut step: construction and the order in which its stages run.
#include "turnsim/graph/graf.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "turnsim/geometry/primitives.h"
#include "turnsim/graph/edge_measure.h"

namespace turnsim {

namespace {

// Chords of an arc stay this close to it in the polygon of the swept region.
constexpr double kChordSagitta = 0.0005;

// The point of an element (in its direction) at the fraction t of its length.
XZPoint PointAlong(std::int32_t type, XZPoint start, XZPoint end, XZPoint centre, float radius,
                   double t) {
  if (type == kArc && radius != 0.0f) {
    const double r = std::fabs(static_cast<double>(radius));
    const double a0 = std::atan2(static_cast<double>(start.X) - centre.X,
                                 static_cast<double>(start.Z) - centre.Z);
    const double phi = ArcSweepRadians(start, end, centre, radius);
    const double a = radius > 0 ? a0 - t * phi : a0 + t * phi;
    return {static_cast<float>(centre.X + r * std::sin(a)),
            static_cast<float>(centre.Z + r * std::cos(a)), 0};
  }
  return {static_cast<float>(start.X + t * (static_cast<double>(end.X) - start.X)),
          static_cast<float>(start.Z + t * (static_cast<double>(end.Z) - start.Z)), 0};
}

} // namespace

GRAF::GRAF(const Contour& workpiece, const Contour& swept)
    : workpiece_(CopyContour(workpiece)), swept_(CopyContour(swept)) {
  for (Otr& e : workpiece_) {
    if (e.type == kLine) {
      e.centre = XZPoint{};
    }
  }
  for (Otr& e : swept_) {
    if (e.type == kLine) {
      e.centre = XZPoint{};
      e.spindle = 0;
    }
  }
  // The region must run clockwise like the profile, so that its pieces, reversed, have outside
  // the region on their right. A region built the other way round is turned.
  double sweptArea = 0;
  for (const Otr& e : swept_) {
    sweptArea += ElementMeasure(e);
  }
  if (sweptArea < 0) {
    Contour turned;
    turned.reserve(swept_.size());
    for (auto it = swept_.rbegin(); it != swept_.rend(); ++it) {
      Otr e = *it;
      std::swap(e.start, e.end);
      e.radius = -e.radius;
      turned.push_back(e);
    }
    swept_ = std::move(turned);
  }
  for (const Otr& e : swept_) {
    std::int32_t pieces = 1;
    if (e.IsArc() && e.radius != 0.0f) {
      const double r = std::fabs(static_cast<double>(e.radius));
      const double step = r > kChordSagitta ? 2.0 * std::acos(1.0 - kChordSagitta / r) : 1.0;
      const double phi = ArcSweepRadians(e.start, e.end, e.centre, e.radius);
      pieces = static_cast<std::int32_t>(std::ceil(phi / step));
      if (pieces < 1) {
        pieces = 1;
      }
    }
    for (std::int32_t i = 0; i < pieces; ++i) {
      sweptPolygon_.push_back(PointAlong(e.type, e.start, e.end, e.centre, e.radius,
                                         static_cast<double>(i) / pieces));
    }
  }
}

bool GRAF::InsideSwept(const GrafEdge& edge) const {
  const XZPoint p = PointAlong(edge.type, edge.start, edge.end, edge.centre, edge.radius, 0.5);
  // Crossings of a ray from p towards +Z with the polygon's sides.
  bool inside = false;
  const std::size_t n = sweptPolygon_.size();
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const XZPoint a = sweptPolygon_[i];
    const XZPoint b = sweptPolygon_[j];
    if ((a.X > p.X) != (b.X > p.X)) {
      const double z = a.Z + (static_cast<double>(p.X) - a.X) * (static_cast<double>(b.Z) - a.Z) /
                                 (static_cast<double>(b.X) - a.X);
      if (p.Z < z) {
        inside = !inside;
      }
    }
  }
  return inside;
}

const Contour& GRAF::GetResult(bool rapid) {
  if (status_ != GrafStatus::NotRun) {
    return status_ == GrafStatus::Searched ? result_ : workpiece_;
  }
  if (rapid) {
    status_ = GrafStatus::Rapid;
    return workpiece_;
  }
  SplitAll();
  if (failed_) {
    status_ = GrafStatus::NothingToCut;
    return workpiece_;
  }
  BuildVertices();
  if (!BuildEdges()) {
    status_ = GrafStatus::NoVertex;
    return workpiece_;
  }
  BuildWays();
  PathFinder();
  status_ = GrafStatus::Searched;
  return result_;
}

} // namespace turnsim
