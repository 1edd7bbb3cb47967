// A motion's cut worked out on the stretch of the profile that its regions come near. The rest
// of the profile takes no part in it: the stretch is cut, flattened and merged on its own,
// wherever checks on the profile show that the rest would come out of those steps of a whole
// profile's cut as it went in, so that the result is the one the whole profile's cut gives.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "turnsim/geometry/contour.h"

namespace turnsim {

// Material in mm² below which a piece of a motion is taken to have cut nothing.
inline constexpr double kNothingRemoved = 1e-4;

// Where the regions of a motion come near a profile.
struct StretchPlan {
  enum class Kind {
    Far,     // no element comes near: the motion cuts nothing
    Stretch, // elements first..last hold every element that comes near, and one more each side
    Whole,   // the whole profile must be cut
  };
  Kind kind = Kind::Whole;
  std::size_t first = 0;
  std::size_t last = 0;
  // Lines from the stretch's last point on that, with a line back to its first point, close it
  // away from the regions (none: its chord does).
  Contour closure;
};

StretchPlan PlanStretch(const Contour& profile, const std::vector<Contour>& regions);

// Where a cut changed a profile: elements first..first+newCount-1 of the new profile took the
// place of elements first..first+oldCount-1 of the old one; the others are the same.
struct StretchWindow {
  std::size_t first = 0;
  std::size_t oldCount = 0;
  std::size_t newCount = 0;
};

// A profile after the cut of a stretch and the flattening of slivers.
struct StretchCut {
  Contour profile;
  StretchWindow window;
  // What the cut added to the signed area (less than 0: it removed material).
  double areaChange = 0.0;
};

// The cut of the stretch the plan found, piece by piece of the motion as the cut step takes
// them, and its slivers flattened. Nothing when the whole profile must be cut after all: a
// piece was refused, cut only once moved, kept a pinch or left a pocket, or a sliver or a merge
// could reach past an end of the stretch. Messages are shown only for a cut that is returned.
// `wholeArea`: the profile's signed area.
std::optional<StretchCut> CutStretch(const Contour& profile, const StretchPlan& plan,
                                     const std::vector<Contour>& regions, double wholeArea);

// MergeProfile(profile, &before) for a profile that a cut of a stretch made from `before`: only
// the window is merged.
Contour MergeStretch(const Contour& profile, const StretchWindow& window, const Contour& before);

} // namespace turnsim
