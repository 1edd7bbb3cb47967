// The shape checks of a model's profile, made before the profile replaces the one in use.
#include "turnsim/input/profile_check.h"

#include <cstdio>

#include "base/messages.h"
#include "turnsim/geometry/primitives.h"

namespace turnsim {

namespace {

// "(Z -60, X 0)": a point as the model's value lines give it.
std::string PointText(const XZPoint& p) {
  char text[80];
  std::snprintf(text, sizeof text, "(Z %g, X %g)", static_cast<double>(p.Z),
                static_cast<double>(p.X));
  return text;
}

} // namespace

// The checks run in order and the first failure throws, so one message names one fault. The empty
// check comes first because front() and back() need at least one element.
void CheckModelProfile(const Contour& profile, const std::string& fileName) {
  const std::string model = "The model \"" + fileName + "\"";
  if (profile.empty()) {
    throw base::ConversionError(model +
                                " has no profile: it needs a line beginning with \"220\" "
                                "followed by element lines, in a text file with LF or CR LF "
                                "line ends.");
  }
  const XZPoint& first = profile.front().start;
  const XZPoint& last = profile.back().end;
  // Both ends are compared with EqualH rather than exactly, so an end only near X 0 still counts
  // as on the axis.
  if (!EqualH(first.X, 0.0) || !EqualH(last.X, 0.0)) {
    throw base::ConversionError(model +
                                " has a profile that is not closed: it must start and end on "
                                "the axis (X 0), but it starts at " +
                                PointText(first) + " and ends at " + PointText(last) + ".");
  }
  // The direction is judged only by which end lies further left. A start at Z -60 and an end at Z
  // 0 passes. The reverse, or two equal Z values, throws, because LessH is not true for either.
  if (!LessH(first.Z, last.Z)) {
    throw base::ConversionError(model +
                                " has a profile that runs counter-clockwise: it must run "
                                "clockwise, seen with Z to the right and X up, from the axis "
                                "at the left (it starts at " +
                                PointText(first) +
                                "), up, along and down to the axis at the right.");
  }
}

} // namespace turnsim
