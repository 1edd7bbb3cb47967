// Splitting the workpiece and the swept region at their crossings into pieces.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <utility>

#include "turnsim/geometry/intersection.h"
#include "turnsim/geometry/primitives.h"
#include "turnsim/graph/graf.h"

namespace turnsim {

namespace {

constexpr int kSweptSelector = 0;
constexpr int kWorkpieceSelector = 1;

// A corner of the other contour this close to an element lies on it.
constexpr double kOnElement = 0.005;

// Where p lies against the element: its distance across from the element's line or circle,
// and whether it lies alongside the element (between a line's ends, within an arc's sweep;
// `besideEnd` lets an arc take a point at its very end).
struct Alongside {
  double across = 0;
  bool inside = false;
  bool besideEnd = false;
};

// What Against reads of an element, worked out once for the many points held against it: the
// radius of an arc's circle through its start, and once a point comes near it, the polar angle
// of its start and its whole sweep.
class ElementFrame {
public:
  explicit ElementFrame(const Otr& e) : e_(e), arc_(e.IsArc() && e.radius != 0.0f) {
    if (arc_) {
      r_ = std::hypot(static_cast<double>(e.start.X) - e.centre.X,
                      static_cast<double>(e.start.Z) - e.centre.Z);
    }
  }
  const Otr& Element() const { return e_; }
  bool IsArc() const { return arc_; }
  double Radius() const { return r_; }
  // The sweep from the arc's start to p, and its whole sweep (ArcSweepRadians).
  double SweepTo(XZPoint p) const {
    Angles();
    return ArcSweepFromAngle(startAngle_, e_.start, p, e_.centre, e_.radius);
  }
  double WholeSweep() const {
    Angles();
    return whole_;
  }

private:
  void Angles() const {
    if (!angles_) {
      whole_ = ArcSweepRadians(e_.start, e_.end, e_.centre, e_.radius, &startAngle_);
      angles_ = true;
    }
  }
  const Otr& e_;
  bool arc_ = false;
  double r_ = 0;
  mutable bool angles_ = false;
  mutable double startAngle_ = 0;
  mutable double whole_ = 0;
};

// An arc's sweep is measured only for a point within `reach` across it: farther off, the point
// is taken for lying beside neither.
Alongside Against(const ElementFrame& frame, XZPoint p, double reach) {
  const Otr& e = frame.Element();
  Alongside a;
  if (frame.IsArc()) {
    const double r = frame.Radius();
    const double d =
        std::hypot(static_cast<double>(p.X) - e.centre.X, static_cast<double>(p.Z) - e.centre.Z);
    a.across = std::fabs(d - r);
    if (a.across > reach) {
      return a;
    }
    const double toP = frame.SweepTo(p);
    const double whole = frame.WholeSweep();
    a.inside = toP < whole;
    a.besideEnd = toP <= whole;
    return a;
  }
  const double dz = static_cast<double>(e.end.Z) - e.start.Z;
  const double dx = static_cast<double>(e.end.X) - e.start.X;
  const double length2 = dz * dz + dx * dx;
  if (length2 <= 0) {
    return a;
  }
  const double t =
      ((static_cast<double>(p.Z) - e.start.Z) * dz + (static_cast<double>(p.X) - e.start.X) * dx) /
      length2;
  a.inside = t > 0 && t < 1;
  a.besideEnd = a.inside;
  a.across = std::fabs((static_cast<double>(p.Z) - e.start.Z) * dx -
                       (static_cast<double>(p.X) - e.start.X) * dz) /
             std::sqrt(length2);
  return a;
}

// A corner farther than kOnElement but this close to an element still splits it where the
// other contour crosses the element there (its elements on either side of the corner lie on
// opposite sides of the element): the crossing itself can lie within a hundredth past the
// corner, where the element after it leaves it to the element before, which never reaches it.
constexpr double kCrossingCorner = 0.01;

// Boxes of elements this far apart keep them out of reach of each other: five hundredths, well
// beyond every reach of the hundredths rule (crossings, touches and corners within a hundredth).
constexpr double kBoxReach = 0.05;

// Which side of the element's line or circle p lies on: +1, -1, or 0 within a micron.
int SideOfElement(const Otr& e, XZPoint p) {
  double d = 0;
  if (e.IsArc() && e.radius != 0.0f) {
    const double r = std::hypot(static_cast<double>(e.start.X) - e.centre.X,
                                static_cast<double>(e.start.Z) - e.centre.Z);
    d = std::hypot(static_cast<double>(p.X) - e.centre.X, static_cast<double>(p.Z) - e.centre.Z) -
        r;
  } else {
    const double dz = static_cast<double>(e.end.Z) - e.start.Z;
    const double dx = static_cast<double>(e.end.X) - e.start.X;
    const double length = std::hypot(dz, dx);
    if (length <= 0) {
      return 0;
    }
    d = (dz * (static_cast<double>(p.X) - e.start.X) -
         dx * (static_cast<double>(p.Z) - e.start.Z)) /
        length;
  }
  return d > 1e-3 ? 1 : d < -1e-3 ? -1 : 0;
}

enum class CornerOn { No, Element, Crossing };

// Whether the corner where `before` ends and `after` starts lies on the element, away from its
// ends: within kOnElement, or within kCrossingCorner where the other contour crosses it there.
CornerOn CornerSplits(const ElementFrame& frame, const Otr& before, const Otr& after) {
  const Otr& e = frame.Element();
  const XZPoint p = after.start;
  if (SamePoint(p, e.start) || SamePoint(p, e.end)) {
    return CornerOn::No;
  }
  const Alongside a = Against(frame, p, kCrossingCorner);
  if (!a.inside || a.across > kCrossingCorner) {
    return CornerOn::No;
  }
  if (a.across <= kOnElement) {
    return CornerOn::Element;
  }
  // Only a line leaves a crossing near its start to the element before.
  if (after.IsArc()) {
    return CornerOn::No;
  }
  // A little way along each neighbour, or halfway on a short one.
  const auto near = [](const Otr& n, bool fromEnd) {
    const double length = Distance(n.start, n.end);
    return ToXZPoint(ElementAtLength(n, std::min(0.05, 0.5 * length), fromEnd));
  };
  const int sideBefore = SideOfElement(e, near(before, true));
  const int sideAfter = SideOfElement(e, near(after, false));
  return sideBefore != 0 && sideAfter != 0 && sideBefore != sideAfter ? CornerOn::Crossing
                                                                      : CornerOn::No;
}

// Where a corner of the other contour must lie for CornerSplits to find it on the element: within
// kCrossingCorner of a line's box (its foot lies between the ends), or of the box of an arc's
// circle (its distance from the circle is at most that), with a micron to spare for rounding.
struct CornerReach {
  double zMin = 0;
  double zMax = 0;
  double xMin = 0;
  double xMax = 0;
  bool Holds(XZPoint p) const { return p.Z >= zMin && p.Z <= zMax && p.X >= xMin && p.X <= xMax; }
};

CornerReach CornerReachOf(const ElementFrame& frame) {
  constexpr double kReach = kCrossingCorner + 1e-6;
  const Otr& e = frame.Element();
  if (frame.IsArc()) {
    // The radius Against measures with.
    const double r = frame.Radius();
    return {e.centre.Z - r - kReach, e.centre.Z + r + kReach, e.centre.X - r - kReach,
            e.centre.X + r + kReach};
  }
  return {std::min(e.start.Z, e.end.Z) - kReach, std::max(e.start.Z, e.end.Z) + kReach,
          std::min(e.start.X, e.end.X) - kReach, std::max(e.start.X, e.end.X) + kReach};
}

// The distance from p to the element: to the nearest point of a line between its ends, or of an
// arc within its sweep (else to the nearer end).
double DistanceToElement(const ElementFrame& frame, XZPoint p) {
  const Otr& e = frame.Element();
  const double toEnds = std::min(Distance(p, e.start), Distance(p, e.end));
  // Farther across than from the nearer end, the distance is that to the end either way.
  const Alongside a = Against(frame, p, toEnds);
  return a.besideEnd ? std::min(a.across, toEnds) : toEnds;
}

// Where p lies along the element, as a length from its start: its projection on a line, or the
// arc length to its angle on an arc. A point a little before an arc's start (by rounding) comes
// out negative rather than a whole turn on.
double PositionAlong(const ElementFrame& frame, XZPoint p) {
  const Otr& e = frame.Element();
  if (frame.IsArc()) {
    const double r = std::fabs(static_cast<double>(e.radius));
    const double toP = frame.SweepTo(p);
    const double whole = frame.WholeSweep();
    if (toP > whole && toP - whole > 2.0 * std::numbers::pi - toP) {
      return (toP - 2.0 * std::numbers::pi) * r;
    }
    return toP * r;
  }
  const double dz = static_cast<double>(e.end.Z) - e.start.Z;
  const double dx = static_cast<double>(e.end.X) - e.start.X;
  const double length = std::hypot(dz, dx);
  if (length <= 0) {
    return Distance(e.start, p);
  }
  return ((static_cast<double>(p.Z) - e.start.Z) * dz +
          (static_cast<double>(p.X) - e.start.X) * dx) /
         length;
}

// The point of the element's line or circle nearest to p. A crossing computed in floats, or a
// corner of the other contour within kOnElement of the element, lies a few microns off it; a
// piece ending there would tilt along its whole length (on a long line, by far more area than
// the hundredths rule explains), while the vertex it meets takes in points a hundredth apart.
XZPoint OntoElement(const Otr& e, XZPoint p) {
  if (e.IsArc() && e.radius != 0.0f) {
    const double r = std::hypot(static_cast<double>(e.start.X) - e.centre.X,
                                static_cast<double>(e.start.Z) - e.centre.Z);
    const double dx = static_cast<double>(p.X) - e.centre.X;
    const double dz = static_cast<double>(p.Z) - e.centre.Z;
    const double d = std::hypot(dx, dz);
    if (d <= 0) {
      return p;
    }
    return {static_cast<float>(e.centre.X + dx * r / d),
            static_cast<float>(e.centre.Z + dz * r / d), p.flag};
  }
  const double dz = static_cast<double>(e.end.Z) - e.start.Z;
  const double dx = static_cast<double>(e.end.X) - e.start.X;
  const double length2 = dz * dz + dx * dx;
  if (length2 <= 0) {
    return p;
  }
  const double t =
      ((static_cast<double>(p.Z) - e.start.Z) * dz + (static_cast<double>(p.X) - e.start.X) * dx) /
      length2;
  return {static_cast<float>(e.start.X + t * dx), static_cast<float>(e.start.Z + t * dz), p.flag};
}

// A crossing farther than this from either element is an artefact of comparing angles in
// hundredths of a degree (a tiny arc whose ends round to one angle takes in its whole circle).
constexpr double kCrossingOffElement = 0.01;

} // namespace

Otr GRAF::ClosingLine() const {
  Otr closing;
  closing.type = kLine;
  closing.start = workpiece_.back().end;
  closing.end = workpiece_.front().start;
  return closing;
}

void GRAF::SplitAll() {
  workpiecePieces_.clear();
  sweptPieces_.clear();
  if (workpiece_.empty() || swept_.empty()) {
    failed_ = true;
    return;
  }
  // Room for every element and its closing line cut a few times over.
  workpiecePieces_.reserve(workpiece_.size() + 8);
  sweptPieces_.reserve(swept_.size() + 8);
  std::vector<Box>& sweptBoxes = sweptBoxes_;
  sweptBoxes.clear();
  for (const Otr& element : swept_) {
    sweptBoxes.push_back(BoxOf(element));
  }
  crossings_.resize((workpiece_.size() + 1) * swept_.size());
  crossingKnown_.assign(crossings_.size(), 0);
  nearPairs_.assign(crossings_.size(), 0);
  for (std::size_t i = 0; i < workpiece_.size(); ++i) {
    SplitElement(workpiece_[i], i, swept_, sweptBoxes, true);
  }
  // The profile is closed by a line from its last point back to its first, along the axis for
  // a profile that starts and ends there. That line is split like any workpiece element, and
  // the swept region against it, so that a region reaching across the axis (a facing or parting
  // pass to the centre) crosses the profile a second time there. A zero-length closing line
  // (a profile that ends where it starts) has nothing to split and takes no part.
  const Otr closing = ClosingLine();
  const bool closingTakesPart = !SamePoint(closing.start, closing.end);
  if (closingTakesPart) {
    SplitElement(closing, workpiece_.size(), swept_, sweptBoxes, true);
  } else {
    workpiecePieces_.push_back(closing);
  }
  // Nothing to cut only when the region meets the profile nowhere. A region that crosses the
  // profile exactly at the profile's own vertices splits no element, yet cuts: each motion of a
  // pass starts where the insert was last placed, on the corners that placement left.
  if (!anyCrossing_) {
    failed_ = true;
    return;
  }
  Contour& against = against_;
  against.assign(workpiece_.begin(), workpiece_.end());
  if (closingTakesPart) {
    against.push_back(closing);
  }
  for (std::size_t i = 0; i < swept_.size(); ++i) {
    SplitElement(swept_[i], i, against, {}, false);
  }
}

GRAF::Box GRAF::BoxOf(const Otr& element) {
  if (element.IsArc() && element.radius != 0.0f) {
    const double r = std::fabs(static_cast<double>(element.radius));
    return {element.centre.Z - r, element.centre.Z + r, element.centre.X - r, element.centre.X + r};
  }
  return {std::min(element.start.Z, element.end.Z), std::max(element.start.Z, element.end.Z),
          std::min(element.start.X, element.end.X), std::max(element.start.X, element.end.X)};
}

void GRAF::SplitElement(const Otr& element, std::size_t index, const Contour& against,
                        const std::vector<Box>& boxes, bool workpieceElement) {
  // Elements whose boxes lie farther apart than the hundredths rule reaches neither cross nor
  // touch, nor does a corner of one lie on the other: only the others near the element are
  // tried, and the split is the one that trying every other gives.
  // Boxes meet either way round: the region's split reads which pairs are near from the
  // workpiece's, and finds every pair it tries already crossed.
  const Box box = BoxOf(element);
  const auto pairOf = [&](std::size_t j) {
    return workpieceElement ? index * swept_.size() + j : j * swept_.size() + index;
  };
  std::vector<std::size_t>& near = splitNear_;
  near.clear();
  for (std::size_t j = 0; j < against.size(); ++j) {
    if (workpieceElement) {
      nearPairs_[pairOf(j)] = everyPair_ || BoxesMeet(boxes[j], box, kBoxReach) ? 1 : 0;
    }
    if (nearPairs_[pairOf(j)] != 0) {
      near.push_back(j);
    }
  }
  // The step's buffers, kept by the graph from one element to the next.
  std::vector<XZPoint>& points = splitPoints_;
  points.assign(1, element.start);
  const ElementFrame frame(element);
  for (const std::size_t j : near) {
    const Otr& other = against[j];
    // The workpiece element is always the first argument of the intersection.
    const std::size_t pair = pairOf(j);
    if (crossingKnown_[pair] == 0) {
      crossings_[pair] = workpieceElement ? Intersect(element, other) : Intersect(other, element);
      crossingKnown_[pair] = 1;
    }
    const XZSegment found = crossings_[pair];
    for (XZPoint p : {found.first, found.second}) {
      if (p.flag == 0 || DistanceToElement(frame, p) > kCrossingOffElement ||
          DistanceToElement(ElementFrame(other), p) > kCrossingOffElement) {
        continue;
      }
      p.flag = 0;
      points.push_back(OntoElement(element, p));
      anyCrossing_ = true;
      if (workpieceElement && element.spindle != 0) {
        spindleMarkA_ = kSpindleMarkHit;
        spindleMarkB_ = kSpindleMarkHit;
      }
    }
  }
  // Corners of the other contour that lie on the element split it too. The crossings above leave
  // out a crossing within a hundredth of an element's start, which belongs to the element
  // before; a region passing within a hundredth of a corner of the profile would then cross
  // neither element there, and the graph would not know it had left the part.
  const CornerReach cornerReach = CornerReachOf(frame);
  for (const std::size_t j : near) {
    if (!cornerReach.Holds(against[j].start)) {
      continue;
    }
    const Otr& other = against[j];
    const Otr& before = against[(j + against.size() - 1) % against.size()];
    const CornerOn on = CornerSplits(frame, before, other);
    if (on == CornerOn::No) {
      continue;
    }
    XZPoint p = other.start;
    p.flag = 0;
    p = OntoElement(element, p);
    // A crossing found near the corner is where the contours really cross.
    const auto found = [&p](const XZPoint& q) { return Distance(p, q) < kCrossingCorner; };
    if (on == CornerOn::Crossing && std::any_of(points.begin() + 1, points.end(), found)) {
      continue;
    }
    points.push_back(p);
    anyCrossing_ = true;
    if (workpieceElement && element.spindle != 0) {
      spindleMarkA_ = kSpindleMarkHit;
      spindleMarkB_ = kSpindleMarkHit;
    }
  }
  points.push_back(element.end);

  // The first occurrence of a point stays; later ones at the same point go.
  std::vector<XZPoint>& unique = splitUnique_;
  unique.clear();
  for (const XZPoint& p : points) {
    bool seen = false;
    for (const XZPoint& q : unique) {
      if (SamePoint(p, q)) {
        seen = true;
        break;
      }
    }
    if (!seen) {
      unique.push_back(p);
    }
  }

  // In order along the element from its start, which stays first. Every place is sorted, the
  // last two too: when a crossing lies on the element's end it is kept in the end's stead,
  // wherever the crossings listed it, so the farthest point need not be last yet. A point
  // replaces the choice only when strictly nearer, so a list that ends with the end stays as it
  // is. Points are ordered by where they lie along the element (their projection on its line or
  // circle), not by their distance from its start: a corner of the other contour a few microns
  // off an arc lies farther from the start than a crossing just beyond it along the arc.
  const int m = static_cast<int>(unique.size());
  // The start and the end alone are in order already.
  std::vector<double>& along = splitAlong_;
  along.assign(m > 2 ? static_cast<std::size_t>(m) : 0u, 0.0);
  for (int i = 0; i < m && m > 2; ++i) {
    along[static_cast<std::size_t>(i)] = PositionAlong(frame, unique[static_cast<std::size_t>(i)]);
  }
  for (int i = 1; i <= m - 2; ++i) {
    int chosen = i;
    for (int j = i + 1; j < m; ++j) {
      if (along[static_cast<std::size_t>(j)] < along[static_cast<std::size_t>(chosen)]) {
        chosen = j;
      }
    }
    std::swap(unique[static_cast<std::size_t>(i)], unique[static_cast<std::size_t>(chosen)]);
    std::swap(along[static_cast<std::size_t>(i)], along[static_cast<std::size_t>(chosen)]);
  }

  ADDXZR(workpieceElement ? kWorkpieceSelector : kSweptSelector, unique, element);
}

void GRAF::ADDXZR(int selector, const std::vector<XZPoint>& points, const Otr& element) {
  Contour& pieces = selector == kWorkpieceSelector ? workpiecePieces_ : sweptPieces_;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    Otr piece;
    piece.type = element.type;
    piece.centre = element.centre;
    piece.radius = element.radius;
    piece.spindle = element.spindle;
    piece.start = points[i];
    piece.end = points[i + 1];
    pieces.push_back(piece);
  }
}

} // namespace turnsim
