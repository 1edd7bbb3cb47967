// The contour graph of one cut step: construction and the order in which its stages run.
#include "turnsim/graph/graf.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

#include "turnsim/geometry/area.h"
#include "turnsim/geometry/primitives.h"
#include "turnsim/graph/edge_measure.h"

namespace turnsim {

namespace {

// Chords of an arc stay this close to it in the polygons of the two contours.
constexpr double kChordSagitta = 0.0005;

// A point this close to a polygon's side lies on neither side of it: a hundredth, within which
// the kernel takes points for the same point, so that an edge running along the other contour's
// side a few microns inside it still borders what remains.
constexpr double kNearBoundary = 0.01;

// Elements whose boxes stay this far from the box of the points a polygon is asked about keep
// a single chord in it.
constexpr double kPolygonReach = 0.05;

// Farther than this from its circle no chord point of an arc lies, once rounded to floats.
constexpr double kRounding = 1e-3;

// The chords of an arc are worked out in blocks of this many.
constexpr std::int32_t kChordsInBlock = 6;

// The angle of a chord of the circle of radius r that stays within kChordSagitta of it. A job
// asks again and again for the few radii of its inserts and its part.
double ChordStep(double r) {
  thread_local double lastRadius = -1;
  thread_local double lastStep = 1;
  if (r != lastRadius) {
    lastStep = r > kChordSagitta ? 2.0 * std::acos(1.0 - kChordSagitta / r) : 1.0;
    lastRadius = r;
  }
  return lastStep;
}

} // namespace

GRAF::GRAF(const Contour& workpiece, const Contour& swept, std::size_t closure) {
  Reset(workpiece, swept, closure);
}

void GRAF::Reset(const Contour& workpiece, const Contour& swept, std::size_t closure) {
  everyPair_ = false;
  everyChord_ = false;
  closure_ = closure;
  failed_ = false;
  anyCrossing_ = false;
  status_ = GrafStatus::NotRun;
  crossings_.clear();
  crossingKnown_.clear();
  nearPairs_.clear();
  edges_.clear();
  vertices_.clear();
  workpieceStartVertices_.clear();
  sweptStartVertices_.clear();
  workpiecePieces_.clear();
  sweptPieces_.clear();
  path_.clear();
  bestArea_ = -10.0;
  startVertex_ = 0;
  result_.clear();
  spindleMarkA_ = kSpindleMarkAReset;
  spindleMarkB_ = kSpindleMarkBReset;
  whatNumberShown_ = false;
  sweptPolygon_.Clear();
  workpiecePolygon_.Clear();
  noWayShown_ = false;
  searchSteps_ = 0;
  loopsFound_ = 0;

  workpiece_.assign(workpiece.begin(), workpiece.end());
  swept_.assign(swept.begin(), swept.end());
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
  TurnClockwise(swept_);
}

// The polygon of a closed contour, its arcs followed by chords. `near` tells which elements lie
// near the points the polygon will be asked about: a far arc is drawn as one chord, since the
// sliver between the arc and its chord, within the arc's box, holds none of those points, and a
// ray from such a point crosses the arc as often, odd or even, as it crosses the chord.
XZPoint GRAF::ChordPoint(const ChordPolygon::Arc& arc, std::int32_t i) {
  const double along = arc.length * i / arc.pieces;
  const double a = arc.startAngle + (arc.decreasing ? -along / arc.radius : along / arc.radius);
  return ToXZPoint(
      {arc.centre.Z + arc.radius * std::cos(a), arc.centre.X + arc.radius * std::sin(a)});
}

template <typename Near>
void GRAF::MakeChordPolygon(const Contour& contour, Near near, ChordPolygon& polygon) {
  polygon.Clear();
  polygon.points.reserve(contour.size());
  for (const Otr& e : contour) {
    std::int32_t pieces = 1;
    double length = 0;
    std::optional<double> startAngle;
    if (e.IsArc() && e.radius != 0.0f && near(e)) {
      const double r = std::fabs(static_cast<double>(e.radius));
      const double step = ChordStep(r);
      double angle = 0;
      const double phi = ArcSweepRadians(e.start, e.end, e.centre, e.radius, &angle);
      startAngle = angle;
      pieces = std::clamp(static_cast<std::int32_t>(std::ceil(phi / step)), 1, 256);
      length = r * phi; // ElementLength(e), its sweep already known
    } else if (e.IsArc() && e.radius != 0.0f) {
      length = ElementLength(e);
    }
    const double uz = static_cast<double>(e.start.Z) - e.centre.Z;
    const double ux = static_cast<double>(e.start.X) - e.centre.X;
    const double r = pieces > 1 ? std::hypot(uz, ux) : 0.0;
    if (r > 0) {
      // ElementAtLength's points of an arc, with its radius and its start's angle found once;
      // the start here, the others once asked for (SideOf).
      ChordPolygon::Arc arc;
      arc.at = polygon.points.size();
      // Its chords' points lie on the circle through its start.
      arc.box = {e.centre.Z - r, e.centre.Z + r, e.centre.X - r, e.centre.X + r};
      arc.centre = e.centre;
      arc.radius = r;
      // The polar angle of its start, as the sweep above measured it.
      arc.startAngle = startAngle ? *startAngle : std::atan2(ux, uz);
      arc.length = length;
      arc.decreasing = e.radius > 0;
      arc.pieces = pieces;
      polygon.points.push_back(ChordPoint(arc, 0));
      polygon.arcs.push_back(std::move(arc));
      continue;
    }
    if (pieces == 1 && !(e.IsArc() && e.radius != 0.0f)) {
      // ElementAtLength(e, 0) of a straight element, without its length: no share of any length
      // moves the start.
      polygon.points.push_back(
          ToXZPoint({e.start.Z + 0.0 * (static_cast<double>(e.end.Z) - e.start.Z),
                     e.start.X + 0.0 * (static_cast<double>(e.end.X) - e.start.X)}));
      continue;
    }
    for (std::int32_t i = 0; i < pieces; ++i) {
      polygon.points.push_back(ToXZPoint(ElementAtLength(e, length * i / pieces, false)));
    }
  }
  // An arc's chords run from its start to the next element's start, which a join may have left
  // a little off its circle.
  const std::size_t n = polygon.points.size();
  polygon.box = PointsBox(polygon.points);
  for (ChordPolygon::Arc& arc : polygon.arcs) {
    const XZPoint next = polygon.points[(arc.at + 1) % n];
    arc.box = {std::min(arc.box.zMin, static_cast<double>(next.Z)),
               std::max(arc.box.zMax, static_cast<double>(next.Z)),
               std::min(arc.box.xMin, static_cast<double>(next.X)),
               std::max(arc.box.xMax, static_cast<double>(next.X))};
    // Its chords' points, rounded to floats, may lie a little outside the circle's box.
    arc.box = {arc.box.zMin - kRounding, arc.box.zMax + kRounding, arc.box.xMin - kRounding,
               arc.box.xMax + kRounding};
    polygon.box = {
        std::min(polygon.box.zMin, arc.box.zMin), std::max(polygon.box.zMax, arc.box.zMax),
        std::min(polygon.box.xMin, arc.box.xMin), std::max(polygon.box.xMax, arc.box.xMax)};
  }
}

void GRAF::BuildPolygons() {
  // Only a graph that is searched needs them; most motions cross nothing and never get here.
  MakeChordPolygon(
      swept_, [](const Otr&) { return true; }, sweptPolygon_);
  Contour& closed = closedWorkpiece_;
  closed.reserve(workpiece_.size() + 1);
  closed.assign(workpiece_.begin(), workpiece_.end());
  if (!closed.empty()) {
    Otr closing;
    closing.start = closed.back().end;
    closing.end = closed.front().start;
    closed.push_back(closing);
  }
  // The part's polygon is asked only about pieces of the region, within the region's box.
  Box region = BoxOf(swept_.front());
  for (const Otr& e : swept_) {
    const Box b = BoxOf(e);
    region = {std::min(region.zMin, b.zMin), std::max(region.zMax, b.zMax),
              std::min(region.xMin, b.xMin), std::max(region.xMax, b.xMax)};
  }
  MakeChordPolygon(
      closed, [&region](const Otr& e) { return BoxesMeet(BoxOf(e), region, kPolygonReach); },
      workpiecePolygon_);
  sweptPolygon_.everyChord = everyChord_;
  workpiecePolygon_.everyChord = everyChord_;
}

GRAF::Box GRAF::PointsBox(const std::vector<XZPoint>& points) {
  Box box{1e300, -1e300, 1e300, -1e300};
  for (const XZPoint& p : points) {
    box = {
        std::min(box.zMin, static_cast<double>(p.Z)), std::max(box.zMax, static_cast<double>(p.Z)),
        std::min(box.xMin, static_cast<double>(p.X)), std::max(box.xMax, static_cast<double>(p.X))};
  }
  return box;
}

std::int32_t GRAF::SideOf(ChordPolygon& polygon, const GrafEdge& edge) {
  // Beyond the box no side is near p and a ray from p crosses the polygon an even number of
  // times: what the walk below would find.
  constexpr double kFar = kNearBoundary + 1e-9;
  const bool line = edge.type != kArc || edge.radius == 0.0f;
  if (line) {
    // A line's middle lies within the box of its ends.
    const Box ends{std::min(edge.start.Z, edge.end.Z), std::max(edge.start.Z, edge.end.Z),
                   std::min(edge.start.X, edge.end.X), std::max(edge.start.X, edge.end.X)};
    if (!BoxesMeet(ends, polygon.box, kFar + kRounding)) {
      return -1;
    }
  }
  const double dz = static_cast<double>(edge.end.Z) - edge.start.Z;
  const double dx = static_cast<double>(edge.end.X) - edge.start.X;
  XZPoint p;
  if (line && std::isfinite(dz) && std::isfinite(dx)) {
    // Half a line's length taken along that length is exactly half way.
    const double t = dz == 0 && dx == 0 ? 0.0 : 0.5;
    p = ToXZPoint({edge.start.Z + t * dz, edge.start.X + t * dx});
  } else {
    const double half =
        0.5 * PieceLength(edge.type, edge.start, edge.end, edge.centre, edge.radius);
    p = ToXZPoint(
        PieceAtLength(edge.type, edge.start, edge.end, edge.centre, edge.radius, half, false));
  }
  if (!BoxesMeet(Box{p.Z, p.Z, p.X, p.X}, polygon.box, kFar)) {
    return -1;
  }
  // Crossings of a ray from p towards +Z with the polygon's sides, and the nearest side.
  bool inside = false;
  double nearest = 1e300;
  const double pz = p.Z;
  const double px = p.X;
  // The side from b to a.
  const auto side = [&](XZPoint a, XZPoint b) {
    if ((a.X > p.X) != (b.X > p.X)) {
      const double z = a.Z + (static_cast<double>(p.X) - a.X) * (static_cast<double>(b.Z) - a.Z) /
                                 (static_cast<double>(b.X) - a.X);
      if (p.Z < z) {
        inside = !inside;
      }
    }
    // Only a side that comes within kNearBoundary of p can be the nearest one that counts.
    if (std::min(a.Z, b.Z) - pz > kFar || pz - std::max(a.Z, b.Z) > kFar ||
        std::min(a.X, b.X) - px > kFar || px - std::max(a.X, b.X) > kFar) {
      return;
    }
    const double dz = static_cast<double>(b.Z) - a.Z;
    const double dx = static_cast<double>(b.X) - a.X;
    const double length2 = dz * dz + dx * dx;
    double t =
        length2 > 0
            ? ((static_cast<double>(p.Z) - a.Z) * dz + (static_cast<double>(p.X) - a.X) * dx) /
                  length2
            : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    nearest = std::min(nearest, std::hypot(a.Z + t * dz - p.Z, a.X + t * dx - p.X));
  };
  const std::vector<XZPoint>& points = polygon.points;
  const std::size_t n = points.size();
  std::size_t arc = 0;
  for (std::size_t j = 0; j < n; ++j) {
    const XZPoint next = points[j + 1 < n ? j + 1 : 0];
    if (arc < polygon.arcs.size() && polygon.arcs[arc].at == j) {
      ChordPolygon::Arc& a = polygon.arcs[arc++];
      if (polygon.everyChord || BoxesMeet(Box{pz, pz, px, px}, a.box, kPolygonReach)) {
        if (!a.built) {
          BuildArcBlocks(polygon, a, next);
        }
        // Point i of the arc's chain: its start, its chords' points, the next element's start.
        const auto chainPoint = [&](std::int32_t i) {
          return i == 0          ? points[j]
                 : i == a.pieces ? next
                                 : polygon.chords[a.inner + static_cast<std::size_t>(i) - 1];
        };
        for (std::int32_t first = 0, block = 0; first < a.pieces;
             first += kChordsInBlock, ++block) {
          const std::int32_t last = std::min(first + kChordsInBlock, a.pieces);
          const std::size_t at = a.firstBlock + static_cast<std::size_t>(block);
          const XZPoint from = chainPoint(first);
          const XZPoint to = chainPoint(last);
          if (a.inBlocks && !polygon.everyChord &&
              !BoxesMeet(Box{pz, pz, px, px}, polygon.blockBoxes[at], kPolygonReach)) {
            side(to, from);
            continue;
          }
          if (polygon.blockBuilt[at] == 0) {
            for (std::int32_t i = first + 1; i < last; ++i) {
              polygon.chords[a.inner + static_cast<std::size_t>(i) - 1] = ChordPoint(a, i);
            }
            polygon.blockBuilt[at] = 1;
          }
          XZPoint previous = from;
          for (std::int32_t i = first + 1; i < last; ++i) {
            const XZPoint q = chainPoint(i);
            side(q, previous);
            previous = q;
          }
          side(to, previous);
        }
        continue;
      }
    }
    side(next, points[j]);
  }
  if (nearest < kNearBoundary) {
    return 0;
  }
  return inside ? 1 : -1;
}

void GRAF::BuildArcBlocks(ChordPolygon& polygon, ChordPolygon::Arc& arc, XZPoint next) {
  arc.built = true;
  arc.inner = polygon.chords.size();
  polygon.chords.resize(polygon.chords.size() + static_cast<std::size_t>(arc.pieces - 1));
  arc.firstBlock = polygon.blockBoxes.size();
  const std::int32_t blocks = (arc.pieces + kChordsInBlock - 1) / kChordsInBlock;
  polygon.blockBoxes.resize(arc.firstBlock + static_cast<std::size_t>(blocks));
  polygon.blockBuilt.resize(arc.firstBlock + static_cast<std::size_t>(blocks), 0);
  for (std::int32_t last = kChordsInBlock; last < arc.pieces; last += kChordsInBlock) {
    polygon.chords[arc.inner + static_cast<std::size_t>(last) - 1] = ChordPoint(arc, last);
  }
  // A block's points lie on its stretch of the circle, within its sagitta of the chord across
  // it while it turns no more than a quarter; rounded to floats, each a little off.
  const double turn = arc.length / arc.pieces / arc.radius * kChordsInBlock;
  arc.inBlocks = turn >= 0 && turn <= 0.5 * std::numbers::pi && blocks > 1;
  if (!arc.inBlocks) {
    return;
  }
  // The sagitta r (1 - cos(turn / 2)) is at most r turn² / 8.
  const double reach = arc.radius * turn * turn / 8.0 + 2.0 * kRounding;
  XZPoint from = polygon.points[arc.at];
  for (std::int32_t block = 0; block < blocks; ++block) {
    const std::int32_t last = std::min((block + 1) * kChordsInBlock, arc.pieces);
    const XZPoint to = last < arc.pieces
                           ? polygon.chords[arc.inner + static_cast<std::size_t>(last) - 1]
                           : ChordPoint(arc, last);
    Box box{std::min<double>(from.Z, to.Z), std::max<double>(from.Z, to.Z),
            std::min<double>(from.X, to.X), std::max<double>(from.X, to.X)};
    if (last == arc.pieces) {
      // The last chord runs to the next element's start, a little off the circle.
      box = {std::min<double>(box.zMin, next.Z), std::max<double>(box.zMax, next.Z),
             std::min<double>(box.xMin, next.X), std::max<double>(box.xMax, next.X)};
    }
    polygon.blockBoxes[arc.firstBlock + static_cast<std::size_t>(block)] = {
        box.zMin - reach, box.zMax + reach, box.xMin - reach, box.xMax + reach};
    from = to;
  }
}

bool GRAF::InsideSwept(const GrafEdge& edge) {
  return SideOf(sweptPolygon_, edge) > 0;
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
