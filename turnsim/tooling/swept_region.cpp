// The swept region of one motion: the insert outline placed at both ends of the motion (or of
// each short piece of a circular motion) and joined along its extremes across the motion.
#include "turnsim/tooling/swept_region.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

#include "base/messages.h"
#include "turnsim/geometry/area.h"
#include "turnsim/geometry/primitives.h"
#include "turnsim/tooling/tool_shape.h"

namespace turnsim {

namespace {

constexpr double kPi = std::numbers::pi;

bool IsMotion(const CldataCommand& command) {
  return command.code == kCommandLine || command.code == kCommandArc;
}

Otr Piece(const Otr& source, XZPoint start, XZPoint end) {
  Otr e;
  e.type = source.type;
  e.start = start;
  e.end = end;
  if (source.IsArc()) {
    e.centre = source.centre;
    e.radius = source.radius;
  }
  return e;
}

XZPoint Moved(XZPoint p, XZPoint by) {
  return {p.X + by.X, p.Z + by.Z, 0};
}

Otr PlacedAt(const Otr& e, XZPoint by) {
  Otr moved = Piece(e, Moved(e.start, by), Moved(e.end, by));
  if (e.IsArc()) {
    moved.centre = Moved(e.centre, by);
  }
  return moved;
}

// The join from a to b: a line, or the arc of `path` moved by `offset` (the extreme point's
// place on the insert), run forwards or backwards.
Otr Join(XZPoint a, XZPoint b, const CircularPath* path, XZPoint offset, bool forwards) {
  Otr e;
  e.type = kLine;
  e.number = 1;
  e.attribute = 1;
  e.start = a;
  e.end = b;
  if (path != nullptr && path->radius != 0.0f) {
    e.type = kArc;
    e.centre = Moved(path->centre, offset);
    e.radius = forwards ? path->radius : -path->radius;
  }
  return e;
}

} // namespace

namespace {

bool SameBits(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Signed zeros differ here: the tangent's angle tells them apart.
bool SameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool SameBits(XZPoint a, XZPoint b) {
  return SameBits(a.X, b.X) && SameBits(a.Z, b.Z) && a.flag == b.flag;
}

// Whether two outlines hold the same elements to the bit, in what the split reads of them.
bool SameOutline(const Contour& a, const Contour& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Otr& x, const Otr& y) {
    return x.type == y.type && SameBits(x.radius, y.radius) && SameBits(x.start, y.start) &&
           SameBits(x.end, y.end) && SameBits(x.centre, y.centre);
  });
}

// The outline split along the unit direction (uz, ux).
Contour SplitAlong(const Contour& outline, double uz, double ux) {
  const Contour clockwise = ClockwiseContour(outline);
  Contour split;
  for (const Otr& e : clockwise) {
    if (!e.IsArc() || e.radius == 0.0f) {
      split.push_back(Piece(e, e.start, e.end));
      continue;
    }
    // The two points of the circle whose tangent runs along the direction: centre plus or minus
    // the radius along the direction's normal. Keep those strictly inside the arc, in the order
    // the arc reaches them.
    const double r = std::fabs(static_cast<double>(e.radius));
    const double sweep = ArcSweepRadians(e.start, e.end, e.centre, e.radius);
    const double a0 = std::atan2(static_cast<double>(e.start.X) - e.centre.X,
                                 static_cast<double>(e.start.Z) - e.centre.Z);
    std::array<double, 2> along{};
    std::size_t count = 0;
    for (const double sign : {1.0, -1.0}) {
      const double nz = -ux * sign;
      const double nx = uz * sign;
      const double a = std::atan2(nx, nz);
      double t = e.radius > 0 ? a0 - a : a - a0;
      t = std::fmod(t, 2.0 * kPi);
      if (t < 0) {
        t += 2.0 * kPi;
      }
      // Points closer than a micron to an end add nothing.
      if (t * r > 1e-3 && (sweep - t) * r > 1e-3) {
        along[count++] = t;
      }
    }
    if (count == 2 && along[1] < along[0]) {
      std::swap(along[0], along[1]);
    }
    XZPoint from = e.start;
    for (std::size_t i = 0; i < count; ++i) {
      const double a = e.radius > 0 ? a0 - along[i] : a0 + along[i];
      const XZPoint p{static_cast<float>(e.centre.X + r * std::sin(a)),
                      static_cast<float>(e.centre.Z + r * std::cos(a)), 0};
      split.push_back(Piece(e, from, p));
      from = p;
    }
    split.push_back(Piece(e, from, e.end));
  }
  return split;
}

// The last splits made: the animation steps of a motion, and the passes of a job, run along the
// same few directions with the same outline (feed, retract, return, plunge).
struct LastSplit {
  bool valid = false;
  Contour outline;
  double uz = 0;
  double ux = 0;
  Contour split;
};

// SplitAlong(outline, uz, ux), kept for the few directions used last. The reference stays valid
// until the next call.
const Contour& KeptSplit(const Contour& outline, double uz, double ux) {
  constexpr std::size_t kKept = 4;
  thread_local std::array<LastSplit, kKept> kept;
  thread_local std::size_t next = 0;
  for (LastSplit& last : kept) {
    if (last.valid && SameBits(uz, last.uz) && SameBits(ux, last.ux) &&
        SameOutline(outline, last.outline)) {
      return last.split;
    }
  }
  LastSplit& last = kept[next];
  next = (next + 1) % kKept;
  last.split = SplitAlong(outline, uz, ux);
  last.outline = outline;
  last.uz = uz;
  last.ux = ux;
  last.valid = true;
  return last.split;
}

} // namespace

Contour SplitAtTangents(const Contour& outline, double dz, double dx) {
  const double len = std::hypot(dz, dx);
  if (len == 0) {
    Contour split;
    for (const Otr& e : ClockwiseContour(outline)) {
      split.push_back(Piece(e, e.start, e.end));
    }
    return split;
  }
  // The split reads the direction only as a unit vector.
  return KeptSplit(outline, dz / len, dx / len);
}

Contour RegionAlong(const Contour& outline, XZPoint from, XZPoint to, const CircularPath* path) {
  if (outline.empty()) {
    return {};
  }
  const double dz = static_cast<double>(to.Z) - from.Z;
  const double dx = static_cast<double>(to.X) - from.X;
  const double len = std::hypot(dz, dx);
  if (len < 1e-6) {
    Contour placed;
    for (const Otr& e : ClockwiseContour(outline)) {
      placed.push_back(PlacedAt(e, from));
    }
    return placed;
  }
  // SplitAtTangents without the copy.
  const Contour& split = KeptSplit(outline, dz / len, dx / len);
  const std::size_t n = split.size();
  // How far each start point lies to the left of the motion.
  std::size_t left = 0;
  std::size_t right = 0;
  double most = -1e300;
  double least = 1e300;
  for (std::size_t i = 0; i < n; ++i) {
    const double across = -dx * split[i].start.Z + dz * split[i].start.X;
    if (across > most) {
      most = across;
      left = i;
    }
    if (across < least) {
      least = across;
      right = i;
    }
  }
  Contour region;
  region.reserve(n + 2);
  // Round the front at the end of the motion, from the left extreme to the right one.
  for (std::size_t i = left; i != right; i = (i + 1) % n) {
    region.push_back(PlacedAt(split[i], to));
  }
  region.push_back(Join(Moved(split[right].start, to), Moved(split[right].start, from), path,
                        split[right].start, false));
  // Round the back at the start of the motion, from the right extreme to the left one.
  for (std::size_t i = right; i != left; i = (i + 1) % n) {
    region.push_back(PlacedAt(split[i], from));
  }
  region.push_back(Join(Moved(split[left].start, from), Moved(split[left].start, to), path,
                        split[left].start, true));
  return region;
}

namespace {

// The point at the fraction t of the motion: along the line, or along the arc with the radius
// running from the start's to the end's (they may differ by rounding).
XZPoint PointOfMotion(const CldataCommand& command, double t) {
  if (t <= 0.0) {
    return command.start;
  }
  if (t >= 1.0) {
    return command.end;
  }
  if (command.code == kCommandLine || command.radius == 0.0f) {
    return {static_cast<float>(command.start.X + t * (command.end.X - command.start.X)),
            static_cast<float>(command.start.Z + t * (command.end.Z - command.start.Z)), 0};
  }
  const double cx = command.centre.X;
  const double cz = command.centre.Z;
  const double sweep = ArcSweepRadians(command.start, command.end, command.centre, command.radius);
  const double a0 = std::atan2(command.start.X - cx, command.start.Z - cz);
  const double r0 = std::hypot(command.start.X - cx, command.start.Z - cz);
  const double r1 = std::hypot(command.end.X - cx, command.end.Z - cz);
  const double a = command.radius > 0 ? a0 - t * sweep : a0 + t * sweep;
  const double r = r0 + t * (r1 - r0);
  return {static_cast<float>(cx + r * std::sin(a)), static_cast<float>(cz + r * std::cos(a)), 0};
}

} // namespace

int SweptPieceCount(const CldataCommand& command) {
  if (!IsMotion(command)) {
    return 0;
  }
  if (command.code == kCommandLine || command.radius == 0.0f) {
    return 1;
  }
  const double sweep = ArcSweepRadians(command.start, command.end, command.centre, command.radius);
  return std::max(1, static_cast<int>(std::ceil(sweep / (kMaxArcPieceDegrees * kPi / 180.0))));
}

Contour SweptRegionPart(const Contour& outline, const CldataCommand& command, double t0,
                        double t1) {
  const XZPoint from = PointOfMotion(command, t0);
  const XZPoint to = PointOfMotion(command, t1);
  if (command.code == kCommandLine || command.radius == 0.0f) {
    return RegionAlong(outline, from, to);
  }
  const CircularPath path{command.centre, command.radius};
  return RegionAlong(outline, from, to, &path);
}

std::vector<Contour> SweptRegions(TOOL_CLASS& tool, const CldataCommand& command) {
  return SweptRegions(BuildInsertContour(tool), command);
}

std::vector<Contour> SweptRegions(const Contour& outline, const CldataCommand& command) {
  if (!IsMotion(command)) {
    for (const Otr& e : outline) {
      if (e.IsArc()) {
        base::ShowMessage("Unknown internal CLDATA instruction.");
      }
    }
    return {};
  }
  if (outline.empty()) {
    return {};
  }
  // A circular motion in pieces short enough that the insert's extremes stay put within each.
  const int pieces = SweptPieceCount(command);
  std::vector<Contour> regions;
  regions.reserve(static_cast<std::size_t>(pieces));
  for (int k = 0; k < pieces; ++k) {
    regions.push_back(SweptRegionPart(outline, command, static_cast<double>(k) / pieces,
                                      static_cast<double>(k + 1) / pieces));
  }
  return regions;
}

} // namespace turnsim
