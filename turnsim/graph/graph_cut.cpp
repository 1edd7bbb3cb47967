// The cut step's entry to the contour graph: one graph per motion, its result and the refusals.
#include "turnsim/graph/graph_cut.h"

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

Contour Moved(const Contour& region, XZPoint by) {
  Contour moved = region;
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
  return moved;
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

} // namespace

GraphCutResult CutRegion(const Contour& workpiece, const Contour& swept, bool rapid,
                         const Stretch* stretch) {
  const double before = SignedArea(workpiece);
  Contour closed;
  if (stretch != nullptr) {
    closed.reserve(workpiece.size() + stretch->closure.size());
    closed = workpiece;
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
      cut = stretch == nullptr
                ? CutWithGraph(workpiece, Moved(swept, nudge), rapid)
                : CutWithGraph(closed, Moved(swept, nudge), rapid, stretch->closure.size() + 1);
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
