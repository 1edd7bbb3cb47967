// Cutting, flattening and merging only the stretch of a profile that a motion's regions come
// near, where the rest of the profile would pass through the whole profile's steps unchanged.
#include "turnsim/simulation/stretch_cut.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/messages.h"
#include "turnsim/geometry/preparation.h"
#include "turnsim/geometry/primitives.h"
#include "turnsim/graph/graph_cut.h"

namespace turnsim {

namespace {

// Elements whose boxes stay this far from the regions' box take no part in the cut: well beyond
// every reach of the graph (crossings, corners and vertices within hundredths, the directions
// taken a twentieth along a way out, corners of joins a tenth away).
constexpr double kStretchReach = 0.25;

// What the whole profile's cut does to every element, it does to an element no shorter than
// this, and to two neighbours whose far ends lie no closer: none is dropped as a needle.
constexpr double kSettledLength = 0.02;

// An element lies on the axis when both ends come this close to it (the path finder's rule).
constexpr double kOnAxis = 0.01;

// An arc's end may lie this far off its circle before a join moves it.
constexpr double kOffCircle = 0.01;

// Slivers are flattened within this of a line (twice it is the widest strip they fill).
constexpr double kFlatStrip = 2 * 0.005 + 1e-4;

// At most this many elements beyond the nearest ones take part, to keep the chord away.
constexpr std::size_t kMostAddedElements = 6;

// The number MergeProfile gives every element it writes.
constexpr std::int32_t kMergedNumber = 12;

struct Box {
  double zMin = 0;
  double zMax = 0;
  double xMin = 0;
  double xMax = 0;
};

// A box round an element: its ends for a line, its whole circle for an arc.
Box BoxOf(const Otr& e) {
  if (e.IsArc() && e.radius != 0.0f) {
    const double r = std::fabs(static_cast<double>(e.radius));
    return {e.centre.Z - r, e.centre.Z + r, e.centre.X - r, e.centre.X + r};
  }
  return {std::min(e.start.Z, e.end.Z), std::max(e.start.Z, e.end.Z), std::min(e.start.X, e.end.X),
          std::max(e.start.X, e.end.X)};
}

bool BoxesMeet(const Box& a, const Box& b) {
  return a.zMin <= b.zMax && b.zMin <= a.zMax && a.xMin <= b.xMax && b.xMin <= a.xMax;
}

// Whether the segment from a to b meets the box: the segment clipped to the box's slabs.
bool SegmentMeetsBox(XZPoint a, XZPoint b, const Box& box) {
  double t0 = 0;
  double t1 = 1;
  const auto clip = [&](double from, double delta, double low, double high) {
    if (delta == 0) {
      return from >= low && from <= high;
    }
    double enter = (low - from) / delta;
    double leave = (high - from) / delta;
    if (enter > leave) {
      std::swap(enter, leave);
    }
    t0 = std::max(t0, enter);
    t1 = std::min(t1, leave);
    return t0 <= t1;
  };
  return clip(a.Z, static_cast<double>(b.Z) - a.Z, box.zMin, box.zMax) &&
         clip(a.X, static_cast<double>(b.X) - a.X, box.xMin, box.xMax);
}

double Distance2(XZPoint a, XZPoint b) {
  const double dz = static_cast<double>(a.Z) - b.Z;
  const double dx = static_cast<double>(a.X) - b.X;
  return dz * dz + dx * dx;
}

bool SamePointBits(XZPoint a, XZPoint b) {
  return SameCoordinates(a, b) && a.flag == b.flag;
}

// Whether p lies within kOffCircle of the arc's circle: OffCircle(arc, p) <= kOffCircle, where
// OffCircle is |hypot(p - centre) - radius|. The square of the distance, well inside or well
// outside the band, decides it without the root: hypot is exact to within an ulp, far below
// the margin.
bool OnCircle(const Otr& arc, XZPoint p) {
  const double dz = static_cast<double>(p.Z) - arc.centre.Z;
  const double dx = static_cast<double>(p.X) - arc.centre.X;
  const double r = std::fabs(static_cast<double>(arc.radius));
  const double low = r - kOffCircle;
  const double high = r + kOffCircle;
  const double d2 = dz * dz + dx * dx;
  if (low >= 1e-3 && std::isfinite(d2)) {
    constexpr double kMargin = 1e-9;
    if (d2 > low * low * (1 + kMargin) && d2 < high * high * (1 - kMargin)) {
      return true;
    }
    if (d2 < low * low * (1 - kMargin) || d2 > high * high * (1 + kMargin)) {
      return false;
    }
  }
  return std::fabs(std::hypot(dz, dx) - r) <= kOffCircle;
}

// Whether a ray from p towards +Z crosses the segment from a to b.
bool RayCrosses(double pz, double px, XZPoint a, XZPoint b) {
  if ((a.X > px) == (b.X > px)) {
    return false;
  }
  const double z =
      a.Z + (px - a.X) * (static_cast<double>(b.Z) - a.Z) / (static_cast<double>(b.X) - a.X);
  return pz < z;
}

// Whether an element outside the stretch comes out of the whole profile's cut as it went in:
// written as the merge writes it, long enough to stay, on or above the axis without running
// along it, an arc with its ends on its circle.
bool Settled(const Otr& e) {
  if (e.number != kMergedNumber || e.attribute != 0 || e.cutZone != 0 || e.spindle > 1) {
    return false;
  }
  if (e.IsLine() && !(e.centre.X == 0 && e.centre.Z == 0 && e.centre.flag == 0)) {
    return false;
  }
  if (!(e.start.X >= 0 && e.end.X >= 0) || (e.start.X < kOnAxis && e.end.X < kOnAxis)) {
    return false;
  }
  if (Distance2(e.start, e.end) < kSettledLength * kSettledLength) {
    return false;
  }
  return !e.IsArc() || (OnCircle(e, e.start) && OnCircle(e, e.end));
}

// Whether the joint between neighbours a and b comes out of the cut as it went in: ends the
// same to the bit (a join would move one onto the other), no needle, and (for `merged`) not
// two elements that the merge would join.
bool SettledJoint(const Otr& a, const Otr& b, bool merged) {
  return SamePointBits(a.end, b.start) &&
         Distance2(a.start, b.end) >= kSettledLength * kSettledLength &&
         (!merged || !IfContinues(a, b));
}

// Of a triangle, its least altitude: three points within a strip of half this width of one line
// cannot be farther from each other's lines.
double LeastAltitude(XZPoint a, XZPoint b, XZPoint c) {
  const double area2 =
      std::fabs((static_cast<double>(b.Z) - a.Z) * (static_cast<double>(c.X) - a.X) -
                (static_cast<double>(b.X) - a.X) * (static_cast<double>(c.Z) - a.Z));
  const double longest = std::sqrt(std::max({Distance2(a, b), Distance2(b, c), Distance2(c, a)}));
  return longest > 0 ? area2 / longest : 0.0;
}

// The points of a closure of elements first..last, from the last one's end back to the first
// one's start: straight, or down to the axis, along it and up. Whether each line of it is long
// enough to stay a line of the cut, keeps away from the box, and whether its corners keep away
// from the stretch's points, which they would otherwise join.
bool ClosureKeepsAway(const Contour& profile, std::size_t first, std::size_t last, bool viaAxis,
                      const Box& reach, std::vector<XZPoint>& route) {
  const XZPoint from = profile[last].end;
  const XZPoint to = profile[first].start;
  route.assign(1, from);
  if (viaAxis) {
    if (from.Z == to.Z) {
      return false;
    }
    if (from.X != 0) {
      route.push_back({0.0f, from.Z, 0});
    }
    if (to.X != 0) {
      route.push_back({0.0f, to.Z, 0});
    }
  }
  route.push_back(to);
  for (std::size_t i = 0; i + 1 < route.size(); ++i) {
    if (Distance2(route[i], route[i + 1]) < kSettledLength * kSettledLength ||
        SegmentMeetsBox(route[i], route[i + 1], reach)) {
      return false;
    }
  }
  for (std::size_t i = 1; i + 1 < route.size(); ++i) {
    for (std::size_t k = first; k <= last; ++k) {
      if (Distance2(route[i], profile[k].start) < kStretchReach * kStretchReach ||
          Distance2(route[i], profile[k].end) < kStretchReach * kStretchReach) {
        return false;
      }
    }
  }
  return true;
}

} // namespace

StretchPlan PlanStretch(const Contour& profile, const std::vector<Contour>& regions) {
  StretchPlan plan;
  const std::size_t n = profile.size();
  if (n < 4 || regions.empty()) {
    return plan;
  }
  Box reach{1e300, -1e300, 1e300, -1e300};
  for (const Contour& region : regions) {
    for (const Otr& e : region) {
      const Box b = BoxOf(e);
      reach = {std::min(reach.zMin, b.zMin), std::max(reach.zMax, b.zMax),
               std::min(reach.xMin, b.xMin), std::max(reach.xMax, b.xMax)};
    }
  }
  if (!(reach.zMin <= reach.zMax)) {
    return plan;
  }
  const double centreZ = 0.5 * (reach.zMin + reach.zMax);
  const double centreX = 0.5 * (reach.xMin + reach.xMax);
  reach = {reach.zMin - kStretchReach, reach.zMax + kStretchReach, reach.xMin - kStretchReach,
           reach.xMax + kStretchReach};
  // The profile's closing line runs along the axis: a region that comes near the axis cuts the
  // whole profile.
  const Otr& head = profile.front();
  const Otr& tail = profile.back();
  const bool nearAxis = reach.xMin <= kOnAxis || SegmentMeetsBox(tail.end, head.start, reach);
  std::size_t nearFirst = n;
  std::size_t nearLast = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (BoxesMeet(BoxOf(profile[i]), reach)) {
      nearFirst = std::min(nearFirst, i);
      nearLast = i;
    }
  }
  if (nearFirst == n && !nearAxis) {
    plan.kind = StretchPlan::Kind::Far;
    return plan;
  }
  // A region near the axis, or one that comes near no element though the axis is near, is cut
  // with the whole profile.
  if (nearFirst == n || nearAxis) {
    return plan;
  }
  // The profile's ends lie on the axis, where the whole profile's cut puts them again.
  const auto onAxis = [](XZPoint p) { return p.X == 0 && !std::signbit(p.X) && p.flag == 0; };
  if (!head.IsLine() || !tail.IsLine() || !onAxis(head.start) || !onAxis(tail.end)) {
    return plan;
  }
  // One element beyond the nearest on each side, which the regions do not come near, joins the
  // stretch to the rest of the profile; at an end of the profile, the profile's end on the axis
  // does.
  // The closure of the stretch (its chord, or a way down to the axis, along it and up) stays
  // away from the regions, and what lies between it and the rest of the profile holds none of
  // them: every point of the regions then lies inside the stretch closed by it exactly when it
  // lies inside the profile. Where no closure between the nearest elements' neighbours keeps
  // away, a few more elements take part.
  const std::size_t nearestFirst = nearFirst > 0 ? nearFirst - 1 : 0;
  const std::size_t nearestLast = std::min(nearLast + 1, n - 1);
  std::size_t first = n;
  std::size_t last = n;
  std::vector<XZPoint> route;
  for (std::size_t more = 0; more <= kMostAddedElements && first == n; ++more) {
    for (std::size_t before = 0; before <= more && first == n; ++before) {
      const std::size_t after = more - before;
      if (before > nearestFirst || nearestLast + after >= n ||
          (before == nearestFirst && nearestLast + after + 1 == n)) {
        continue;
      }
      for (const bool viaAxis : {false, true}) {
        if (ClosureKeepsAway(profile, nearestFirst - before, nearestLast + after, viaAxis, reach,
                             route)) {
          first = nearestFirst - before;
          last = nearestLast + after;
          break;
        }
      }
    }
  }
  if (first == n) {
    return plan;
  }
  bool inside = RayCrosses(centreZ, centreX, tail.end, head.start);
  for (std::size_t i = 0; i + 1 < route.size(); ++i) {
    inside = inside != RayCrosses(centreZ, centreX, route[i], route[i + 1]);
  }
  for (std::size_t i = first; i <= last; ++i) {
    const Otr& e = profile[i];
    // Inside the stretch nothing lies on the axis but the profile's ends.
    if ((i > 0 && e.start.X < kOnAxis) || (i + 1 < n && e.end.X < kOnAxis)) {
      return plan;
    }
  }
  // The stretch's end elements keep their joints with the rest.
  for (const std::size_t i : {first, last}) {
    const Otr& e = profile[i];
    if ((i == 0 && nearFirst == 0) || (i + 1 == n && nearLast + 1 == n)) {
      continue;
    }
    if (Distance2(e.start, e.end) < kSettledLength * kSettledLength ||
        (e.IsArc() && (!OnCircle(e, e.start) || !OnCircle(e, e.end)))) {
      return plan;
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (i == first) {
      i = last;
      // The joint after the stretch, but for the merge, which may join the stretch's new last
      // element with the next.
      if (i + 1 < n && !SettledJoint(profile[i], profile[i + 1], false)) {
        return plan;
      }
      continue;
    }
    const Otr& e = profile[i];
    if (!Settled(e)) {
      return plan;
    }
    inside = inside != RayCrosses(centreZ, centreX, e.start, e.end);
    if (i + 1 < n && !SettledJoint(e, profile[i + 1], i + 1 != first)) {
      return plan;
    }
  }
  if (inside) {
    return plan;
  }
  plan.kind = StretchPlan::Kind::Stretch;
  plan.first = first;
  plan.last = last;
  // The route's last line, back to the stretch's first point, is the graph's closing line.
  for (std::size_t i = 0; i + 2 < route.size(); ++i) {
    Otr line;
    line.start = route[i];
    line.end = route[i + 1];
    plan.closure.push_back(line);
  }
  return plan;
}

std::optional<StretchCut> CutStretch(const Contour& profile, const StretchPlan& plan,
                                     const std::vector<Contour>& regions, double wholeArea) {
  const Contour stretch(profile.begin() + static_cast<std::ptrdiff_t>(plan.first),
                        profile.begin() + static_cast<std::ptrdiff_t>(plan.last) + 1);
  const Stretch whole{wholeArea, plan.closure};
  HeldMessages held;
  Contour current = stretch;
  double areaChange = 0;
  bool changed = false;
  {
    base::MessagesScope scope(held);
    // As the cut step takes a motion's pieces: a piece that cut nothing, or only touched the
    // part, is tried again once another has cut.
    std::vector<bool> done(regions.size(), false);
    for (bool progress = true; progress;) {
      progress = false;
      for (std::size_t i = 0; i < regions.size(); ++i) {
        if (done[i]) {
          continue;
        }
        GraphCutResult result = CutRegion(current, regions[i], false, &whole);
        if (result.reason == GraphCutReason::NothingToCut) {
          continue;
        }
        if (result.refused || result.reason != GraphCutReason::Cut || !result.asGiven ||
            result.touches || result.pocketLeft) {
          return std::nullopt;
        }
        const bool removed = result.workpieceArea - result.pathArea >= kNothingRemoved;
        done[i] = removed;
        progress = progress || removed;
        areaChange += result.pathArea - result.workpieceArea;
        current = std::move(result.path);
        changed = true;
      }
    }
  }
  StretchCut cut;
  cut.window.first = plan.first;
  cut.window.oldCount = stretch.size();
  if (!changed) {
    held.Replay();
    cut.profile = profile;
    cut.window.newCount = stretch.size();
    return cut;
  }
  if (current.empty()) {
    return std::nullopt;
  }
  // No run of slivers takes in an element outside the stretch and one inside: the ends of the
  // neighbours on either side lie too far from any one line. Nor does a merge reach across an end
  // of the stretch.
  const Otr* before = plan.first > 0 ? &profile[plan.first - 1] : nullptr;
  const Otr* after = plan.last + 1 < profile.size() ? &profile[plan.last + 1] : nullptr;
  if ((before != nullptr &&
       LeastAltitude(before->start, before->end, current.front().end) <= kFlatStrip) ||
      (after != nullptr &&
       LeastAltitude(current.back().start, current.back().end, after->end) <= kFlatStrip)) {
    return std::nullopt;
  }
  Contour flattened = FlattenSlivers(current, stretch);
  if ((before != nullptr && IfContinues(*before, flattened.front())) ||
      (after != nullptr && IfContinues(flattened.back(), *after))) {
    return std::nullopt;
  }
  held.Replay();
  cut.window.newCount = flattened.size();
  cut.areaChange = areaChange;
  cut.profile.reserve(profile.size() - stretch.size() + flattened.size());
  cut.profile.assign(profile.begin(), profile.begin() + static_cast<std::ptrdiff_t>(plan.first));
  cut.profile.insert(cut.profile.end(), flattened.begin(), flattened.end());
  cut.profile.insert(cut.profile.end(),
                     profile.begin() + static_cast<std::ptrdiff_t>(plan.last) + 1, profile.end());
  return cut;
}

Contour MergeStretch(const Contour& profile, const StretchWindow& window, const Contour& before) {
  const auto at = [](const Contour& c, std::size_t i) {
    return c.begin() + static_cast<std::ptrdiff_t>(i);
  };
  const Contour stretchBefore(at(before, window.first), at(before, window.first + window.oldCount));
  const Contour stretch(at(profile, window.first), at(profile, window.first + window.newCount));
  const Contour merged = MergeProfile(stretch, &stretchBefore);
  Contour result;
  result.reserve(profile.size() - stretch.size() + merged.size());
  result.assign(profile.begin(), at(profile, window.first));
  result.insert(result.end(), merged.begin(), merged.end());
  result.insert(result.end(), at(profile, window.first + window.newCount), profile.end());
  return result;
}

} // namespace turnsim
