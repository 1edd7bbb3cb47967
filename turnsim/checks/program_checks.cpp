// Boost's overlay reads values that GCC cannot see are always set.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "turnsim/checks/program_checks.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>

#include "base/number_text.h"
#include "turnsim/geometry/primitives.h"
#include "turnsim/tooling/jaws.h"
#include "turnsim/tooling/tool_shape.h"

namespace turnsim {

namespace bg = boost::geometry;
using reference::Box;
using reference::MultiPoly;
using reference::Poly;
using reference::Pt;

namespace {

Box EmptyBox() {
  Box box;
  bg::assign_inverse(box);
  return box;
}

Box EnvelopeOf(const Poly& polygon) {
  if (polygon.outer().empty()) {
    return EmptyBox();
  }
  Box box;
  bg::envelope(polygon, box);
  return box;
}

// The box that every point of a shape within `shape` reaches while its origin stays in `path`.
Box SumOfBoxes(const Box& shape, const Box& path) {
  return Box(Pt(shape.min_corner().x() + path.min_corner().x(),
                shape.min_corner().y() + path.min_corner().y()),
             Pt(shape.max_corner().x() + path.max_corner().x(),
                shape.max_corner().y() + path.max_corner().y()));
}

bool Meet(const Box& a, const Box& b) {
  return a.min_corner().x() <= b.max_corner().x() && b.min_corner().x() <= a.max_corner().x() &&
         a.min_corner().y() <= b.max_corner().y() && b.min_corner().y() <= a.max_corner().y();
}

// Whether any of the part that `profile` bounds (closed down to the axis at both ends) can lie in
// `box`. Inside a closed outline every point has outline above and below it at its own Z, so
// when the outline's least and greatest X over the box's Z band both miss the box's X range, so
// does the part. Arcs count with their whole circle: a loose bound that never misses.
bool ProfileMayMeet(const Contour& profile, const Box& box) {
  const double z0 = box.min_corner().x();
  const double z1 = box.max_corner().x();
  double low = std::numeric_limits<double>::infinity();
  double high = -low;
  const auto take = [&](double za, double xa, double zb, double xb) {
    if (std::max(za, zb) < z0 || std::min(za, zb) > z1) {
      return;
    }
    // The segment clipped to the band: X at the clipped ends.
    const auto at = [&](double z) {
      return zb == za ? xa
                      : xa + (xb - xa) * (std::clamp(z, std::min(za, zb), std::max(za, zb)) - za) /
                                 (zb - za);
    };
    for (const double x :
         {at(std::max(z0, std::min(za, zb))), at(std::min(z1, std::max(za, zb)))}) {
      low = std::min(low, x);
      high = std::max(high, x);
    }
    if (zb == za) {
      low = std::min({low, xa, xb});
      high = std::max({high, xa, xb});
    }
  };
  for (const Otr& e : profile) {
    if (e.IsArc() && e.radius != 0) {
      const double r = std::fabs(static_cast<double>(e.radius));
      take(e.centre.Z - r, e.centre.X - r, e.centre.Z + r, e.centre.X - r);
      take(e.centre.Z - r, e.centre.X + r, e.centre.Z + r, e.centre.X + r);
    }
    take(e.start.Z, e.start.X, e.end.Z, e.end.X);
  }
  if (!profile.empty()) {
    take(profile.front().start.Z, 0.0, profile.front().start.Z, profile.front().start.X);
    take(profile.back().end.Z, profile.back().end.X, profile.back().end.Z, 0.0);
  }
  return low <= high && low <= box.max_corner().y() && high >= box.min_corner().y();
}

// Where the tool point goes during the motion: its two ends, and for an arc the whole circle
// (a loose bound, good enough for leaving out what lies far away).
Box PathBox(const CldataCommand& k) {
  Box box(Pt(std::min(k.start.Z, k.end.Z), std::min(k.start.X, k.end.X)),
          Pt(std::max(k.start.Z, k.end.Z), std::max(k.start.X, k.end.X)));
  if (k.code == kCommandArc && k.radius != 0) {
    const double r = std::hypot(static_cast<double>(k.start.X) - k.centre.X,
                                static_cast<double>(k.start.Z) - k.centre.Z);
    bg::expand(box, Pt(k.centre.Z - r, k.centre.X - r));
    bg::expand(box, Pt(k.centre.Z + r, k.centre.X + r));
  }
  return box;
}

// Points whose hull holds the tool point's path: its two ends, and for an arc of less than a
// half turn the corner where the tangents at its ends meet. Empty for a longer arc.
std::vector<Pt> PathCorners(const CldataCommand& k) {
  const Pt from(k.start.Z, k.start.X);
  const Pt to(k.end.Z, k.end.X);
  if (k.code != kCommandArc || k.radius == 0) {
    return {from, to};
  }
  const double cz = k.centre.Z;
  const double cx = k.centre.X;
  const double z0 = from.x() - cz, x0 = from.y() - cx;
  const double z1 = to.x() - cz, x1 = to.y() - cx;
  const double r = std::hypot(z0, x0);
  double ccw = std::atan2(z0 * x1 - x0 * z1, z0 * z1 + x0 * x1);
  if (ccw < 0) {
    ccw += 2 * std::numbers::pi;
  }
  // A positive radius runs clockwise.
  const double sweep = k.radius > 0 ? (ccw > 0 ? 2 * std::numbers::pi - ccw : 0.0) : ccw;
  if (sweep >= 0.9 * std::numbers::pi) {
    return {};
  }
  const double middle = std::atan2(x0, z0) + (k.radius > 0 ? -sweep / 2 : sweep / 2);
  const double reach = r / std::cos(sweep / 2);
  return {from, Pt(cz + reach * std::cos(middle), cx + reach * std::sin(middle)), to};
}

double Cross(const Pt& a, const Pt& b, const Pt& c) {
  return (b.x() - a.x()) * (c.y() - b.y()) - (b.y() - a.y()) * (c.x() - b.x());
}

// The convex hull of `points` (monotone chains), clockwise and closed like every polygon here.
Poly HullOf(std::vector<Pt> points) {
  std::sort(points.begin(), points.end(), [](const Pt& a, const Pt& b) {
    return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
  });
  Poly hull;
  if (points.size() < 3) {
    return hull;
  }
  // Lower chain left to right, then upper chain right to left: counter-clockwise.
  const auto chainOf = [](auto first, auto last) {
    std::vector<Pt> chain;
    for (; first != last; ++first) {
      while (chain.size() >= 2 && Cross(chain[chain.size() - 2], chain.back(), *first) <= 0) {
        chain.pop_back();
      }
      chain.push_back(*first);
    }
    chain.pop_back(); // the first point of the other chain
    return chain;
  };
  std::vector<Pt> chain = chainOf(points.begin(), points.end());
  const std::vector<Pt> upper = chainOf(points.rbegin(), points.rend());
  chain.insert(chain.end(), upper.begin(), upper.end());
  if (chain.size() < 3) {
    return hull;
  }
  hull.outer().assign(chain.rbegin(), chain.rend());
  hull.outer().push_back(hull.outer().front());
  return hull;
}

// The hull of `shape` placed at each of `corners`: it holds what the shape sweeps along a path
// inside the corners' hull.
Poly HullAt(const Poly& shape, const std::vector<Pt>& corners) {
  std::vector<Pt> cloud;
  cloud.reserve(corners.size() * shape.outer().size());
  for (const Pt& c : corners) {
    for (const Pt& p : shape.outer()) {
      cloud.emplace_back(p.x() + c.x(), p.y() + c.y());
    }
  }
  return HullOf(std::move(cloud));
}

// The outline of the part that `profile` bounds (closed by the axis, as the part's polygon is)
// as it matters within `box`: elements whose box stays out of it are followed by their chord
// alone. The sliver between such an arc and its chord lies in the arc's box, so every point of
// `box` is inside this outline as often as it is inside the part's polygon.
std::vector<Pt> PartOutlineWithin(const Contour& profile, const Box& box) {
  return reference::ProfilePoints(profile, [&box](const Otr& e) {
    if (!e.IsArc() || e.radius == 0) {
      return false;
    }
    const double r = std::fabs(static_cast<double>(e.radius));
    const double reach = std::max(r, std::hypot(static_cast<double>(e.start.Z) - e.centre.Z,
                                                static_cast<double>(e.start.X) - e.centre.X));
    return Meet(
        Box(Pt(e.centre.Z - reach, e.centre.X - reach), Pt(e.centre.Z + reach, e.centre.X + reach)),
        box);
  });
}

// The area that the closed outline `outline` and the convex `convex` share: the outline clipped
// by each side of the convex polygon in turn. An outline that is not convex may come out of a
// clip with sides running back along the clipping line; they enclose nothing, and the area is
// that of the overlap.
double SharedArea(std::vector<Pt> outline, const Poly& convex) {
  const auto& ring = convex.outer();
  if (ring.size() < 4 || outline.size() < 3) {
    return 0.0;
  }
  // The sides of the box round the convex polygon come first, counter-clockwise: they leave
  // only the stretch of a long outline that lies near it for the sides of the polygon itself.
  const Box box = EnvelopeOf(convex);
  const Pt low = box.min_corner();
  const Pt high = box.max_corner();
  const std::vector<Pt> around{low, Pt(high.x(), low.y()), high, Pt(low.x(), high.y()), low};
  // Inside lies to the left of a counter-clockwise side.
  std::vector<Pt> sides(ring.begin(), ring.end());
  if (reference::ShoelaceArea(sides) < 0) {
    std::reverse(sides.begin(), sides.end());
  }
  std::vector<Pt> current = std::move(outline);
  std::vector<Pt> next;
  for (const std::vector<Pt>* loop :
       std::initializer_list<const std::vector<Pt>*>{&around, &sides}) {
    const std::vector<Pt>& clip = *loop;
    for (std::size_t i = 0; i + 1 < clip.size() && !current.empty(); ++i) {
      const Pt& a = clip[i];
      const Pt& b = clip[i + 1];
      const double dz = b.x() - a.x();
      const double dx = b.y() - a.y();
      if (dz == 0 && dx == 0) {
        continue; // a point repeated
      }
      const auto side = [&](const Pt& p) { return dz * (p.y() - a.y()) - dx * (p.x() - a.x()); };
      next.clear();
      for (std::size_t j = 0; j < current.size(); ++j) {
        const Pt& p = current[j];
        const Pt& q = current[(j + 1) % current.size()];
        const double sp = side(p);
        const double sq = side(q);
        if (sp >= 0) {
          next.push_back(p);
        }
        if ((sp >= 0) != (sq >= 0)) {
          const double t = sp / (sp - sq);
          next.emplace_back(p.x() + t * (q.x() - p.x()), p.y() + t * (q.y() - p.y()));
        }
      }
      current.swap(next);
    }
  }
  return current.size() < 3 ? 0.0 : std::fabs(reference::ShoelaceArea(current));
}

MultiPoly Sweep(const Poly& shape, const CldataCommand& k) {
  if (shape.outer().empty()) {
    return {};
  }
  return reference::IdealSweep(shape, Pt(k.start.Z, k.start.X), Pt(k.end.Z, k.end.X),
                               k.code == kCommandArc, Pt(k.centre.Z, k.centre.X), k.radius);
}

// `shape` moved by `by`.
Poly Placed(const Poly& shape, const XZPoint& by) {
  Poly placed;
  bg::transform(shape, placed,
                bg::strategy::transform::translate_transformer<double, 2, 2>(by.Z, by.X));
  return placed;
}

// `shape` less `taken`. An overlay costs as much for shapes that lie apart as for shapes that
// meet, and shapes whose boxes lie apart take nothing from each other.
MultiPoly Without(const MultiPoly& shape, const MultiPoly& taken) {
  if (shape.empty() || taken.empty()) {
    return shape;
  }
  Box shapeBox;
  Box takenBox;
  bg::envelope(shape, shapeBox);
  bg::envelope(taken, takenBox);
  if (!Meet(shapeBox, takenBox)) {
    return shape;
  }
  MultiPoly rest;
  bg::difference(shape, taken, rest);
  return rest;
}

// What of `overlap` lies outside `start`: a motion that starts in a collision (moving out of
// material a rapid left the insert in, say) reports only what it reaches anew; the collision
// itself was the finding of the motion that made it.
MultiPoly Beyond(const MultiPoly& overlap, const MultiPoly& start) {
  if (bg::area(overlap) <= kFindingMinArea) {
    return overlap;
  }
  return Without(overlap, start);
}

// Whether p lies inside the counter-clockwise triangle abc or on its sides.
bool InTriangle(const Pt& p, const Pt& a, const Pt& b, const Pt& c) {
  constexpr double kOn = -1e-12;
  return Cross(a, b, p) >= kOn && Cross(b, c, p) >= kOn && Cross(c, a, p) >= kOn;
}

std::string Fixed(double value, int decimals) {
  char buffer[64];
  const auto printed =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return std::string(buffer, printed.ptr);
}

std::string ToolKey(std::int32_t number) {
  // The loaded tool has a two-digit number; any other is shown as it stands.
  return number >= 0 && number < 100 ? InstKey(number) : std::to_string(number);
}

} // namespace

std::string_view FindingKindText(FindingKind kind) {
  switch (kind) {
  case FindingKind::RapidIntoPart:
    return "rapid into the part";
  case FindingKind::HolderCollision:
    return "holder collision";
  case FindingKind::JawCollision:
    return "jaw collision";
  case FindingKind::HeldStretch:
    return "cut into the held stretch";
  }
  return "finding";
}

std::string_view FindingKindKey(FindingKind kind) {
  switch (kind) {
  case FindingKind::RapidIntoPart:
    return "rapid";
  case FindingKind::HolderCollision:
    return "holder";
  case FindingKind::JawCollision:
    return "jaw";
  case FindingKind::HeldStretch:
    return "held";
  }
  return "finding";
}

std::string FindingLine(const Finding& f) {
  return "command " + std::to_string(f.command) + ": " + std::string(FindingKindText(f.kind)) +
         " at Z " + base::FormatGeneral(f.end.Z) + " X " + base::FormatGeneral(f.end.X) + " (" +
         Fixed(f.area, 2) + " mm2), tool " + f.tool;
}

namespace {

bool SamePt(const Pt& a, const Pt& b) {
  return a.x() == b.x() && a.y() == b.y();
}

// Whether a counter-clockwise ring turns left, or runs straight on, at every corner.
bool ConvexRing(const std::vector<Pt>& ring, double straight) {
  const std::size_t n = ring.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (Cross(ring[(i + n - 1) % n], ring[i], ring[(i + 1) % n]) < -straight) {
      return false;
    }
  }
  return true;
}

// Counter-clockwise rings `a` and `b` joined across a side they share (a runs from p to q
// along it, b from q to p), or nothing when they share none.
std::optional<std::vector<Pt>> Joined(const std::vector<Pt>& a, const std::vector<Pt>& b) {
  const std::size_t na = a.size();
  const std::size_t nb = b.size();
  for (std::size_t k = 0; k < na; ++k) {
    for (std::size_t l = 0; l < nb; ++l) {
      if (!SamePt(a[k], b[(l + 1) % nb]) || !SamePt(a[(k + 1) % na], b[l])) {
        continue;
      }
      // Round a from q back to p, then round b from beyond p to before q.
      std::vector<Pt> ring;
      ring.reserve(na + nb - 2);
      for (std::size_t i = 0; i < na; ++i) {
        ring.push_back(a[(k + 1 + i) % na]);
      }
      for (std::size_t i = 2; i < nb; ++i) {
        ring.push_back(b[(l + i) % nb]);
      }
      return ring;
    }
  }
  return std::nullopt;
}

} // namespace

std::vector<Poly> ConvexPieces(const Poly& polygon) {
  if (polygon.outer().size() < 4 || reference::IsConvex(polygon)) {
    return {polygon};
  }
  // The ring without its closing point, counter-clockwise.
  std::vector<Pt> ring(polygon.outer().begin(), polygon.outer().end() - 1);
  if (reference::ShoelaceArea(ring) < 0) {
    std::reverse(ring.begin(), ring.end());
  }
  std::vector<std::vector<Pt>> rings;
  constexpr double kStraight = 1e-12;
  while (ring.size() > 3) {
    bool clipped = false;
    for (std::size_t i = 0; i < ring.size() && !clipped; ++i) {
      const Pt& a = ring[(i + ring.size() - 1) % ring.size()];
      const Pt& b = ring[i];
      const Pt& c = ring[(i + 1) % ring.size()];
      const double turn = Cross(a, b, c);
      if (std::fabs(turn) <= kStraight) {
        // b lies on the line from a to c: dropping it leaves the same outline.
        ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
        clipped = true;
        break;
      }
      if (turn < 0) {
        continue; // a reflex corner is no ear
      }
      bool empty = true;
      for (std::size_t j = 0; j < ring.size() && empty; ++j) {
        const Pt& p = ring[j];
        if (!bg::equals(p, a) && !bg::equals(p, b) && !bg::equals(p, c)) {
          empty = !InTriangle(p, a, b, c);
        }
      }
      if (empty) {
        rings.push_back({a, b, c});
        ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
        clipped = true;
      }
    }
    if (!clipped) {
      break;
    }
  }
  // A ring that crosses itself has no ear left: what remains is dealt with below.
  const bool crossed = ring.size() > 3;
  if (!crossed) {
    rings.push_back(ring);
  }
  // Neighbouring triangles whose join stays convex become one piece: every piece is swept and
  // the sweeps joined, so fewer pieces cost less.
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < rings.size() && !merged; ++i) {
      for (std::size_t j = i + 1; j < rings.size() && !merged; ++j) {
        std::optional<std::vector<Pt>> both = Joined(rings[i], rings[j]);
        if (both && ConvexRing(*both, kStraight)) {
          rings[i] = std::move(*both);
          rings.erase(rings.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
        }
      }
    }
  }
  std::vector<Poly> pieces;
  pieces.reserve(rings.size() + 1);
  for (const std::vector<Pt>& piece : rings) {
    pieces.push_back(reference::PolygonOf(piece));
  }
  if (crossed) {
    // The hull stands for the rest of a ring that crosses itself, which only ever reports more
    // overlap, never less.
    Poly rest;
    bg::convex_hull(reference::PolygonOf(ring), rest);
    pieces.push_back(rest);
  }
  return pieces;
}

MultiPoly SweptPieces(const std::vector<Poly>& pieces, const CldataCommand& command,
                      const std::function<bool(const Box&)>& near) {
  const Box path = PathBox(command);
  std::vector<MultiPoly> sweeps;
  for (const Poly& piece : pieces) {
    if (piece.outer().empty() || (near && !near(SumOfBoxes(EnvelopeOf(piece), path)))) {
      continue;
    }
    sweeps.push_back(Sweep(piece, command));
  }
  return reference::UnionAll(std::move(sweeps));
}

void ProgramChecker::Clear() {
  findings_.clear();
  step_ = -1;
  firstMotion_ = -1;
  partValid_ = false;
  partProfile_.clear();
  jawValid_ = false;
}

void ProgramChecker::UpdateTool() {
  // The outline is compared where it lies: most motions keep the tool they had.
  Contour made;
  if (sim_.ToolContour.empty()) {
    // No tool change yet: the tool as it was made, built the way the cut builds it.
    TOOL_CLASS copy = sim_.Tool;
    try {
      made = BuildInsertContour(copy);
    } catch (...) {
      made.clear();
    }
  }
  const Contour& outline = sim_.ToolContour.empty() ? made : sim_.ToolContour;
  const DevINFO& holder = sim_.Tool.info.holder;
  const float params[3] = {holder.holderParam4, holder.holderParam5, holder.holderParam7};
  if (tool_.valid && SameShape(outline, tool_.insertOutline) &&
      holder.points == tool_.holderPoints && params[0] == tool_.holderParams[0] &&
      params[1] == tool_.holderParams[1] && params[2] == tool_.holderParams[2]) {
    return;
  }
  tool_ = ToolPolygons{};
  tool_.insertOutline = outline;
  tool_.holderPoints = holder.points;
  std::copy(std::begin(params), std::end(params), tool_.holderParams);
  tool_.insert = reference::ClosedContourPolygon(outline);
  try {
    // The holder about the tool point, X towards the part's X as the view draws it.
    tool_.holder = reference::ClosedContourPolygon(MirrorContour(PlacedHolder(sim_.Tool, {})));
  } catch (...) {
    tool_.holder.clear(); // an outline that does not convert: nothing to check it by
  }
  tool_.holderPieces = ConvexPieces(tool_.holder);
  tool_.insertBox = EnvelopeOf(tool_.insert);
  tool_.holderBox = EnvelopeOf(tool_.holder);
  tool_.valid = true;
}

void ProgramChecker::UpdateJaw() {
  const bool held = std::fabs(sim_.SpindlePointX - kNoSpindle) > 0.005f ||
                    std::fabs(sim_.SpindlePointZ - kNoSpindle) > 0.005f;
  const auto index = static_cast<std::size_t>(sim_.MachineToolIndex);
  const bool known = sim_.MachineToolIndex >= 0 && index < sim_.MachineTools.size();
  const ProfileReference reference = sim_.Reference();
  const float key[] = {held ? 1.0f : 0.0f,      known ? sim_.MachineTools[index].value1 : -1.0f,
                       reference.spindlePointX, reference.spindlePointZ,
                       reference.profileMinZ,   reference.profileStartZ};
  if (jawValid_ && std::equal(std::begin(key), std::end(key), jawKey_)) {
    return;
  }
  std::copy(std::begin(key), std::end(key), jawKey_);
  jawValid_ = true;
  jaw_.clear();
  // The jaws hold only a part with a held stretch; one between centres has none in the way.
  if (held && known) {
    jaw_ = reference::ClosedContourPolygon(JawOutline(sim_.MachineTools[index], reference));
  }
  jawBox_ = EnvelopeOf(jaw_);
}

void ProgramChecker::UpdatePart(const Contour& profile) {
  if (partValid_ && SameShape(profile, partProfile_)) {
    return;
  }
  partProfile_ = profile;
  part_ = reference::PolygonOf(reference::ProfilePoints(profile));
  partValid_ = !part_.outer().empty();
  partBox_ = EnvelopeOf(part_);
}

std::int32_t ProgramChecker::CommandNumber() const {
  return step_ >= 0 && static_cast<std::size_t>(step_) < sim_.CommandNumbers.size()
             ? sim_.CommandNumbers[static_cast<std::size_t>(step_)]
             : step_ + 1;
}

bool ProgramChecker::ContinuesMotion() const {
  const auto step = static_cast<std::size_t>(step_);
  return step > 0 && step < std::min(sim_.CommandList.size(), sim_.CommandNumbers.size()) &&
         sim_.CommandNumbers[step - 1] == sim_.CommandNumbers[step];
}

std::pair<std::size_t, std::size_t> ProgramChecker::MotionSteps() const {
  const std::size_t steps = std::min(sim_.CommandList.size(), sim_.CommandNumbers.size());
  std::size_t first = static_cast<std::size_t>(step_);
  std::size_t last = first;
  if (last >= steps) {
    return {first, last};
  }
  const std::int32_t number = sim_.CommandNumbers[first];
  while (first > 0 && sim_.CommandNumbers[first - 1] == number) {
    --first;
  }
  while (last + 1 < steps && sim_.CommandNumbers[last + 1] == number) {
    ++last;
  }
  return {first, last};
}

void ProgramChecker::MotionStarting(const Contour& profile, const CldataCommand& step) {
  if (sim_.CommandCursor <= step_) {
    Clear();
  }
  command_ = step;
  step_ = sim_.CommandCursor;
  refusedBefore_ = sim_.Counters.refused;
  if (firstMotion_ < 0) {
    firstMotion_ = CommandNumber();
  }
  if (CommandNumber() == firstMotion_) {
    return;
  }
  // A straight rapid changes nothing of the part, and the machine makes it whole: it is checked
  // once, at its first step, along the whole motion of the program.
  CldataCommand k = step;
  if (sim_.SpeedMode == 0 && step.code != kCommandArc) {
    if (ContinuesMotion()) {
      return;
    }
    const std::size_t last = MotionSteps().second;
    if (last < sim_.CommandList.size()) {
      k.end = sim_.CommandList[last].end;
    }
  }
  UpdateTool();

  const Box path = PathBox(k);
  const bool hasInsert = !tool_.insert.outer().empty();
  const bool hasHolder = !tool_.holder.outer().empty();
  const Box insertReach = hasInsert ? SumOfBoxes(tool_.insertBox, path) : EmptyBox();
  const Box holderReach = hasHolder ? SumOfBoxes(tool_.holderBox, path) : EmptyBox();
  // The hull of the insert at the corners of its path holds the insert's whole sweep; along a
  // line it is that sweep.
  const std::vector<Pt> corners = PathCorners(k);
  const bool straight = k.code != kCommandArc || k.radius == 0;
  std::optional<Poly> insertHull;
  const auto insertHullAt = [&]() -> const Poly& {
    if (!insertHull) {
      insertHull = HullAt(tool_.insert, corners);
    }
    return *insertHull;
  };
  std::optional<MultiPoly> insertSweep;
  std::optional<MultiPoly> holderSweepOnPart;
  std::optional<MultiPoly> holderSweepOnJaw;
  const auto insertSwept = [&]() -> const MultiPoly& {
    if (!insertSweep) {
      insertSweep = straight ? MultiPoly{insertHullAt()} : Sweep(tool_.insert, k);
    }
    return *insertSweep;
  };
  // What the holder sweeps near the part, and near the jaws: pieces of the holder whose sweep
  // stays away from the one or the other leave the overlap with it as it is.
  const auto holderSweptOnPart = [&]() -> const MultiPoly& {
    if (!holderSweepOnPart) {
      holderSweepOnPart = SweptPieces(
          tool_.holderPieces, k, [&](const Box& reach) { return ProfileMayMeet(profile, reach); });
    }
    return *holderSweepOnPart;
  };
  const auto holderSweptOnJaw = [&]() -> const MultiPoly& {
    if (!holderSweepOnJaw) {
      holderSweepOnJaw = SweptPieces(tool_.holderPieces, k,
                                     [&](const Box& reach) { return Meet(reach, jawBox_); });
    }
    return *holderSweepOnJaw;
  };

  // The insert and the holder where the motion starts.
  const auto insertAtStart = [&]() -> MultiPoly {
    return hasInsert ? MultiPoly{Placed(tool_.insert, k.start)} : MultiPoly{};
  };
  const auto holderAtStart = [&]() -> MultiPoly {
    return hasHolder ? MultiPoly{Placed(tool_.holder, k.start)} : MultiPoly{};
  };

  // The part as a polygon, made only once a motion comes near it.
  const auto nearPart = [&](const Box& reach) {
    if (!ProfileMayMeet(profile, reach)) {
      return false;
    }
    UpdatePart(profile);
    return partValid_ && Meet(reach, partBox_);
  };

  // The part's area within a convex region.
  const auto Shared = [&](const Poly& convex) {
    return SharedArea(PartOutlineWithin(profile, EnvelopeOf(convex)), convex);
  };

  try {
    // When the part has no more than a touch in the hull of the insert's placements, the sweep
    // takes none of it.
    if (sim_.SpeedMode == 0 && hasInsert && nearPart(insertReach) &&
        (corners.empty() || Shared(insertHullAt()) > kFindingMinArea)) {
      MultiPoly touched;
      bg::intersection(part_, insertSwept(), touched);
      const MultiPoly overlap = Beyond(touched, insertAtStart());
      if (bg::area(overlap) > kFindingMinArea) {
        Report(FindingKind::RapidIntoPart, overlap);
      }
    }

    if (hasHolder && nearPart(holderReach)) {
      // Likewise the hull of the holder: material outside it is out of the holder's way.
      const bool near = corners.empty() || Shared(HullAt(tool_.holder, corners)) > kFindingMinArea;
      if (near) {
        // Material the insert removes in this motion is gone before the holder, which follows
        // the insert, reaches it.
        MultiPoly touched;
        bg::intersection(part_, holderSweptOnPart(), touched);
        const MultiPoly rest = hasInsert ? Without(touched, insertSwept()) : touched;
        const MultiPoly overlap = Beyond(rest, holderAtStart());
        if (bg::area(overlap) > kFindingMinArea) {
          Report(FindingKind::HolderCollision, overlap);
        }
      }
    }

    UpdateJaw();
    if (!jaw_.outer().empty()) {
      const Poly& jaw = jaw_;
      const Box& jawBox = jawBox_;
      MultiPoly hits;
      if (hasInsert && Meet(insertReach, jawBox)) {
        bg::intersection(jaw, insertSwept(), hits);
      }
      if (hasHolder && Meet(holderReach, jawBox)) {
        MultiPoly byHolder;
        bg::intersection(jaw, holderSweptOnJaw(), byHolder);
        MultiPoly both;
        bg::union_(hits, byHolder, both);
        hits = std::move(both);
      }
      MultiPoly atStart;
      if (bg::area(hits) > kFindingMinArea) {
        bg::union_(insertAtStart(), holderAtStart(), atStart);
      }
      const MultiPoly overlap = Beyond(hits, atStart);
      if (bg::area(overlap) > kFindingMinArea) {
        Report(FindingKind::JawCollision, overlap);
      }
    }
  } catch (const bg::exception&) {
    // An outline Boost cannot overlay (a profile that crosses itself) is left unchecked for
    // this motion; the run goes on as without checks.
  }
}

void ProgramChecker::MotionDone() {
  if (step_ < 0 || sim_.Counters.refused <= refusedBefore_) {
    return;
  }
  refusedBefore_ = sim_.Counters.refused;
  MultiPoly overlap;
  try {
    // The cut has not replaced the simulation's profile yet: it is the one the motion met.
    UpdatePart(sim_.CurrentProfile);
    if (partValid_ && !tool_.insert.outer().empty()) {
      MultiPoly swept;
      bg::intersection(part_, Sweep(tool_.insert, command_), swept);
      overlap = Beyond(swept, {Placed(tool_.insert, command_.start)});
    }
  } catch (const bg::exception&) {
    overlap.clear();
  }
  Report(FindingKind::HeldStretch, overlap);
}

void ProgramChecker::Report(FindingKind kind, const MultiPoly& overlap) {
  const std::int32_t number = CommandNumber();
  for (auto f = findings_.rbegin(); f != findings_.rend(); ++f) {
    if (f->kind != kind) {
      continue;
    }
    if (f->command == number && f->lastStep == step_ - 1) {
      // The next animation step of the same motion: one finding for the whole motion. Each
      // step counts only what lies beyond the tool where it started, so the steps' overlaps
      // do not overlap each other and add up to that of the whole motion.
      f->area += bg::area(overlap);
      f->lastStep = step_;
      return;
    }
    break;
  }
  Finding finding;
  finding.kind = kind;
  finding.command = number;
  // The whole motion of the program: from the start of its first animation step to the end of
  // its last.
  const auto [first, last] = MotionSteps();
  if (last < std::min(sim_.CommandList.size(), sim_.CommandNumbers.size())) {
    finding.start = sim_.CommandList[first].start;
    finding.end = sim_.CommandList[last].end;
  } else {
    finding.start = command_.start;
    finding.end = command_.end;
  }
  finding.area = bg::area(overlap);
  finding.tool = ToolKey(sim_.Tool.number);
  finding.lastStep = step_;
  findings_.push_back(std::move(finding));
}

} // namespace turnsim
