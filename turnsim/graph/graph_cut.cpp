// The cut step's entry to the contour graph: one graph per motion, its result and the refusals.
#include "turnsim/graph/graph_cut.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/messages.h"
#include "turnsim/geometry/area.h"
#include "turnsim/geometry/finishing.h"
#include "turnsim/geometry/primitives.h"
#include "turnsim/graph/graf.h"
#include "turnsim/graph/profile_check.h"

namespace turnsim {

void HeldMessages::Replay() const {
  for (const std::string& text : texts) {
    base::ShowMessage(text);
  }
}

GraphCutResult CutWithGraph(const Contour& workpiece, const Contour& swept, bool rapid,
                            std::size_t closure) {
  GraphCutResult cut;
  // One graph per thread, made new for every cut: its lists keep their room from cut to cut.
  thread_local GRAF graph;
  graph.Reset(workpiece, swept, closure);
  const Contour& result = graph.GetResult(rapid);
  const auto refuse = [&](GraphCutReason reason) {
    cut.refused = true;
    cut.reason = reason;
    cut.path = CopyContour(workpiece);
  };
  // The markers are reset for every graph, so a crossing on any spindle element refuses the
  // cut: the part the machine holds is never cut. A rapid move never sets them.
  if (graph.SpindleHit()) {
    refuse(GraphCutReason::Spindle);
    cut.message = kSpindleCutMessage;
    return cut;
  }
  switch (graph.Status()) {
  case GrafStatus::Rapid:
    cut.reason = GraphCutReason::Rapid;
    cut.path = CopyContour(result);
    return cut;
  case GrafStatus::NothingToCut:
    cut.reason = GraphCutReason::NothingToCut;
    cut.path = CopyContour(result);
    return cut;
  case GrafStatus::NoVertex:
    refuse(GraphCutReason::NoVertex);
    return cut;
  case GrafStatus::NotRun:
  case GrafStatus::Searched:
    break;
  }
  // A search that kept no loop (or only elements on the axis) would leave no profile.
  if (result.empty()) {
    refuse(GraphCutReason::NoProfile);
    return cut;
  }
  cut.reason = GraphCutReason::Cut;
  cut.path = CopyContour(result);
  return cut;
}

namespace {

// Offsets (X, Z) in mm by which a region is moved when its cut gave no sound profile: well under
// the half hundredth within which the kernel takes points for the same point.
constexpr std::array<XZPoint, 4> kNudges{
    {{0, 0, 0}, {0.0013f, 0.0007f, 0}, {-0.0009f, 0.0016f, 0}, {0.0017f, -0.0012f, 0}}};

// Air in mm² below which a pocket dropped at a pinch is taken for rounding.
constexpr double kPocketFloor = 1e-4;

// Places `region` moved by `by` into `moved`.
void Move(const Contour& region, XZPoint by, Contour& moved) {
  moved.assign(region.begin(), region.end());
  for (Otr& e : moved) {
    e.start.X += by.X;
    e.start.Z += by.Z;
    e.end.X += by.X;
    e.end.Z += by.Z;
    if (e.IsArc()) {
      e.centre.X += by.X;
      e.centre.Z += by.Z;
    }
  }
}

// The profile with every loop that leaves a vertex and comes back to it (within a micron)
// taken out: the elements from the first visit up to the return.
Contour WithoutPinchedLoops(const Contour& profile) {
  Contour kept;
  kept.reserve(profile.size());
  for (const Otr& e : profile) {
    // Back at the start of an element kept earlier: what was kept since then is a loop.
    for (std::size_t i = 0; i + 1 < kept.size(); ++i) {
      if (Distance(kept[i].start, e.start) < kProfileTouch) {
        kept.resize(i);
        break;
      }
    }
    kept.push_back(e);
  }
  for (std::size_t i = 1; i < kept.size(); ++i) {
    kept[i].start = kept[i - 1].end;
  }
  return kept;
}

// Beyond this (mm) from the workpiece's box a run of the region is replaced by its chord: well
// beyond every reach of the graph (crossings within a hundredth, boxes of near pairs and of
// arcs' chords within 0.05, sides within a hundredth of a point).
constexpr double kFarRun = 0.5;

struct Bounds {
  double zMin = 1e300;
  double zMax = -1e300;
  double xMin = 1e300;
  double xMax = -1e300;
};

// The box round an element's ends and, for an arc, its whole circle.
Bounds BoundsOf(const Otr& e) {
  const double z0 = e.start.Z;
  const double z1 = e.end.Z;
  const double x0 = e.start.X;
  const double x1 = e.end.X;
  Bounds b{std::min(z0, z1), std::max(z0, z1), std::min(x0, x1), std::max(x0, x1)};
  if (e.IsArc() && e.radius != 0.0f) {
    const double r = std::fabs(static_cast<double>(e.radius));
    b = {std::min(b.zMin, e.centre.Z - r), std::max(b.zMax, e.centre.Z + r),
         std::min(b.xMin, e.centre.X - r), std::max(b.xMax, e.centre.X + r)};
  }
  return b;
}

// The side of the workpiece's box beyond which the element lies, far: 1..4 for +X, -X, +Z, -Z;
// 0 when it comes near.
int FarSide(const Otr& e, const Bounds& workpiece) {
  // An element with a coordinate that is not a finite number is never taken for far.
  const double sum = static_cast<double>(e.start.Z) + e.start.X + e.end.Z + e.end.X +
                     (e.IsArc() ? static_cast<double>(e.centre.Z) + e.centre.X + e.radius : 0.0);
  if (!std::isfinite(sum)) {
    return 0;
  }
  const Bounds b = BoundsOf(e);
  if (b.xMin > workpiece.xMax + kFarRun) {
    return 1;
  }
  if (b.xMax < workpiece.xMin - kFarRun) {
    return 2;
  }
  if (b.zMin > workpiece.zMax + kFarRun) {
    return 3;
  }
  if (b.zMax < workpiece.zMin - kFarRun) {
    return 4;
  }
  return 0;
}

} // namespace

bool DropFarRuns(const Contour& workpiece, Contour& region) {
  if (workpiece.empty() || region.size() < 4) {
    return false;
  }
  Bounds box;
  for (const Otr& e : workpiece) {
    const Bounds b = BoundsOf(e);
    box = {std::min(box.zMin, b.zMin), std::max(box.zMax, b.zMax), std::min(box.xMin, b.xMin),
           std::max(box.xMax, b.xMax)};
  }
  // A coordinate that is not a number leaves every comparison false: nothing is far.
  if (!(box.zMin <= box.zMax && box.xMin <= box.xMax)) {
    return false;
  }
  thread_local std::vector<int> sides;
  sides.resize(region.size());
  bool anyFar = false;
  for (std::size_t i = 0; i < region.size(); ++i) {
    sides[i] = FarSide(region[i], box);
    anyFar = anyFar || sides[i] != 0;
  }
  if (!anyFar) {
    return false;
  }
  thread_local Contour reduced;
  reduced.clear();
  bool dropped = false;
  for (std::size_t i = 0; i < region.size();) {
    const int side = sides[i];
    std::size_t last = i;
    while (side != 0 && last + 1 < region.size() && sides[last + 1] == side) {
      ++last;
    }
    // A run of one line is its own chord.
    const bool replace = side != 0 && (last > i || region[i].IsArc()) &&
                         !SameCoordinates(region[i].start, region[last].end);
    if (replace && !dropped) {
      reduced.assign(region.begin(), region.begin() + static_cast<std::ptrdiff_t>(i));
      dropped = true;
    }
    if (replace) {
      Otr chord = region[i];
      chord.type = kLine;
      chord.end = region[last].end;
      chord.centre = XZPoint{};
      chord.radius = 0.0f;
      reduced.push_back(chord);
    } else if (dropped) {
      reduced.insert(reduced.end(), region.begin() + static_cast<std::ptrdiff_t>(i),
                     region.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    }
    i = last + 1;
  }
  // The graph turns the region to run clockwise: the chords must not change which way it runs.
  if (!dropped || reduced.size() < 3 ||
      SignedAreaNotNegative(reduced) != SignedAreaNotNegative(region)) {
    return false;
  }
  region.swap(reduced);
  return true;
}

GraphCutResult CutRegion(const Contour& workpiece, const Contour& swept, bool rapid,
                         const Stretch* stretch) {
  const double before = SignedArea(workpiece);
  // The cut step cuts thousands of times: the lists keep their room from cut to cut.
  thread_local Contour closed;
  thread_local Contour region;
  closed.clear();
  if (stretch != nullptr) {
    closed.assign(workpiece.begin(), workpiece.end());
    closed.insert(closed.end(), stretch->closure.begin(), stretch->closure.end());
  }
  // A cut may add no more than rounding explains.
  const double scale = stretch != nullptr ? stretch->wholeArea : before;
  const double allowed = before + 1e-3 + 1e-6 * std::fabs(scale);
  // A try that pinches the part (two pieces joined at a point) is kept only when no other try
  // gives a profile without one; a part that already touches itself is only kept from crossing.
  std::optional<GraphCutResult> pinched;
  HeldMessages pinchedMessages;
  GraphCutResult last;
  HeldMessages lastMessages;
  for (const XZPoint nudge : kNudges) {
    HeldMessages held;
    GraphCutResult cut;
    {
      base::MessagesScope scope(held);
      Move(swept, nudge, region);
      DropFarRuns(stretch == nullptr ? workpiece : closed, region);
      cut = stretch == nullptr ? CutWithGraph(workpiece, region, rapid)
                               : CutWithGraph(closed, region, rapid, stretch->closure.size() + 1);
    }
    lastMessages = held;
    if (cut.reason == GraphCutReason::NoProfile || cut.reason == GraphCutReason::NoVertex) {
      // The walk went astray or the graph had a gap: another placement may not.
      last = std::move(cut);
      continue;
    }
    cut.workpieceArea = before;
    if (cut.reason != GraphCutReason::Cut) {
      held.Replay();
      return cut;
    }
    Contour finished = FinishCutProfile(cut.path);
    // A stretch's chord is no element of the profile: the rest of the profile stays away from
    // what the cut changed, and kept clear of the stretch before it.
    const Simplicity simplicity =
        finished.empty() ? Simplicity{} : ProfileSimplicity(finished, stretch == nullptr);
    const double area = finished.empty() ? 0.0 : SignedArea(finished);
    if (!finished.empty() && area <= allowed && simplicity.simple) {
      // The whole part is checked only when a cut pinches: most cuts do not, and the cut step
      // runs thousands of times.
      const bool pinches = !simplicity.withoutPinch && IsSimpleProfile(workpiece, Pinches::Count);
      cut.path = std::move(finished);
      cut.pathArea = area;
      cut.asGiven = nudge.X == 0 && nudge.Z == 0;
      cut.touches = !simplicity.withoutPinch;
      if (!pinches) {
        held.Replay();
        return cut;
      }
      if (!pinched) {
        pinched = std::move(cut);
        pinchedMessages = held;
      }
      continue;
    }
    last = std::move(cut);
  }
  if (pinched) {
    pinchedMessages.Replay();
    // Every placement pinches: the part is taken apart at the pinch, keeping the loop that holds
    // its ends (the held part and the axis). A hole that opens only at a point stays closed, as
    // a profile cannot show a hole; a piece that hangs on a point falls off.
    pinched->asGiven = false;
    Contour apart = WithoutPinchedLoops(pinched->path);
    const double apartArea = apart.empty() ? 0.0 : SignedArea(apart);
    if (!apart.empty() && apartArea <= allowed && IsSimpleProfile(apart, Pinches::Count)) {
      // Dropping a pocket adds its air back to the part; dropping a piece that falls off takes
      // material away. Either way the profile shows less than the region removed.
      pinched->pocketLeft = apartArea > pinched->pathArea + kPocketFloor;
      pinched->path = std::move(apart);
      pinched->pathArea = apartArea;
    }
    return *std::move(pinched);
  }
  // No try gave a sound profile: what the last one showed is shown.
  lastMessages.Replay();
  last.refused = true;
  last.asGiven = false;
  last.reason = GraphCutReason::NoProfile;
  last.path = CopyContour(workpiece);
  last.workpieceArea = before;
  last.pathArea = before;
  return last;
}

} // namespace turnsim
