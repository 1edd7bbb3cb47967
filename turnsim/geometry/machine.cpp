// The machine outlines drawn around the part.
#include "turnsim/geometry/machine.h"

#include <cmath>
#include <initializer_list>
#include <numbers>

#include "turnsim/geometry/primitives.h"

namespace turnsim {

namespace {

// A chain of lines P0->P1, P1->P2, ... with every other field 0.
Contour LinesThrough(std::initializer_list<XZPoint> points) {
  // A list of fewer than two points gives an empty contour; `previous` points into the list
  // itself, which lives for the whole call.
  Contour contour;
  const XZPoint* previous = nullptr;
  for (const XZPoint& p : points) {
    if (previous != nullptr) {
      Otr line;
      line.type = kLine;
      line.start = *previous;
      line.end = p;
      contour.push_back(line);
    }
    previous = &p;
  }
  return contour;
}

// Distance from Z = 0 to the left end of the spindle body.
float SpindleOffset(const Machine& m, const ProfileReference& profile) {
  // With a spindle element, the body starts half a millimetre left of the profile's least Z (taken
  // absolute). Otherwise it starts past the profile's start, half of value7 and the cone's tip
  // length.
  if (profile.HasSpindleElement()) {
    return std::fabs(profile.profileMinZ) + 0.5f;
  }
  return std::fabs(profile.profileStartZ) + m.value7 * 0.5f + ConeTipLength(m);
}

// The n start points of an outline and the end of its last line.
RevolvedProfile ProfileOf(const Contour& outline, std::int32_t shape) {
  // An empty outline gives empty vectors; every mark is 0, and the callers pass shape 1 for the
  // spindle, 2 for the left cone and 3 for the right cone.
  RevolvedProfile solid;
  solid.shape = shape;
  for (const Otr& e : outline) {
    solid.x.push_back(e.start.X);
    solid.z.push_back(e.start.Z);
  }
  if (!outline.empty()) {
    solid.x.push_back(outline.back().end.X);
    solid.z.push_back(outline.back().end.Z);
  }
  solid.marks.assign(solid.x.size(), 0);
  return solid;
}

// A cone's two points on the axis stay a tenth of a millimetre off it in the solid.
RevolvedProfile ConeProfileOf(const Contour& outline, std::int32_t shape) {
  RevolvedProfile solid = ProfileOf(outline, shape);
  // Both cone outlines start and end at X = 0, so front and back are exactly those axis points.
  solid.x.front() = 0.1;
  solid.x.back() = 0.1;
  return solid;
}

} // namespace

bool ProfileReference::HasSpindleElement() const {
  // The element counts as absent only when both coordinates equal kNoSpindle within a hundredth;
  // one coordinate set is enough for it to count.
  return !(EqualH(spindlePointX, kNoSpindle) && EqualH(spindlePointZ, kNoSpindle));
}

Machine MachineProportions(Machine machine) {
  // Every size follows from value1: for example, value1 = 70 gives value3 80, value4 20, value5
  // 64, value6 and value7 30.625, and value8 8.75. Each outline function applies this to its own
  // copy.
  machine.value3 = machine.value1 * 1.1428572f;
  machine.value4 = machine.value3 * 0.25f;
  machine.value5 = machine.value3 * 0.8f;
  machine.value6 = machine.value1 * 0.5f * 0.875f;
  machine.value7 = machine.value6;
  machine.value8 = machine.value1 * 0.125f;
  return machine;
}

float ConeTipLength(const Machine& proportioned) {
  // With value4 = 20, the tip length is 10 / tan 25° ≈ 21.45 mm. The machine passed in must
  // already be proportioned.
  return static_cast<float>(proportioned.value4 * 0.5f / std::tan(25.0 * std::numbers::pi / 180.0));
}

Contour SpindleOutline(const Machine& machine, const ProfileReference& profile) {
  const Machine m = MachineProportions(machine);
  const float off = SpindleOffset(m, profile);
  const float inner = m.value4 / 2;
  const float outer = m.value3 / 2;
  // A closed rectangle from radius inner to radius outer, value5 long, with its right face at Z =
  // -off: five points, four lines.
  return LinesThrough({{inner, -off},
                       {inner, -m.value5 - off},
                       {outer, -m.value5 - off},
                       {outer, -off},
                       {inner, -off}});
}

Contour SpindlePath(const Machine& machine, const ProfileReference& profile) {
  const Machine m = MachineProportions(machine);
  const float off = SpindleOffset(m, profile);
  const float inner = m.value4 / 2;
  const float outer = m.value3 / 2;
  const float left = -m.value5 - off;
  // Draws the rectangle twice, adding a stroke down to the axis on each face: ten lines.
  return LinesThrough({{inner, -off},
                       {inner, left},
                       {outer, left},
                       {outer, -off},
                       {0.0f, -off},
                       {inner, -off},
                       {inner, left},
                       {0.0f, left},
                       {outer, left},
                       {outer, -off},
                       {inner, -off}});
}

Contour LeftConeOutline(const Machine& machine, const ProfileReference& profile) {
  const Machine m = MachineProportions(machine);
  const float t = ConeTipLength(m);
  // With a spindle element, z0 is profileMinZ as given; otherwise it is the absolute start Z.
  const float z0 =
      profile.HasSpindleElement() ? profile.profileMinZ : std::fabs(profile.profileStartZ);
  const float x = m.value4 / 2 - 1;
  // A body value5 long at radius x, then a taper over the tip length t down to the axis at Z =
  // -z0.
  return LinesThrough(
      {{0.0f, -z0 - t - m.value5}, {x, -z0 - t - m.value5}, {x, -z0 - t}, {0.0f, -z0}});
}

Contour RightConeOutline(const Machine& machine, const ProfileReference& profile) {
  const Machine m = MachineProportions(machine);
  const float t = ConeTipLength(m);
  const float end = profile.profileEndZ;
  const float x = m.value4 / 2 - 2;
  // The right cone rises over t from its tip at profileEndZ, then keeps a quarter of value5 as
  // body before returning to the axis.
  const float back = end + t + m.value5 * 0.25f;
  return LinesThrough({{0.0f, end}, {x, end + t}, {x, back}, {0.0f, back}});
}

Contour AxisLine(const Machine& machine, const ProfileReference& profile) {
  const Machine m = MachineProportions(machine);
  const float t = ConeTipLength(m);
  float left = std::fabs(profile.profileMinZ);
  float right = profile.profileEndZ;
  // Without a spindle element, the two ends follow SpindleOffset and the right cone's back face;
  // the axis overshoots both by 5 mm.
  if (!profile.HasSpindleElement()) {
    left = std::fabs(profile.profileStartZ) + m.value7 * 0.5f + t;
    right = t + profile.profileEndZ + m.value5 * 0.25f;
  }
  return LinesThrough({{0.0f, -m.value5 - left - 5}, {0.0f, right + 5}});
}

RevolvedProfile SpindleSolidProfile(const Machine& machine, const ProfileReference& profile) {
  return ProfileOf(SpindleOutline(machine, profile), 1);
}

RevolvedProfile LeftConeSolidProfile(const Machine& machine, const ProfileReference& profile) {
  return ConeProfileOf(LeftConeOutline(machine, profile), 2);
}

RevolvedProfile RightConeSolidProfile(const Machine& machine, const ProfileReference& profile) {
  return ConeProfileOf(RightConeOutline(machine, profile), 3);
}

} // namespace turnsim
