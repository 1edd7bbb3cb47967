// The semicircle check made on a profile before a cut, and the merge that joins runs of
// continuing elements in the profile a cut leaves.
#include "turnsim/geometry/preparation.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "base/messages.h"
#include "turnsim/geometry/primitives.h"

namespace turnsim {

namespace {

// The copy of an element that the merge writes: geometry and spindle mark kept, renumbered.
Otr MergedCopy(const Otr& source) {
  Otr copy;
  copy.type = source.type;
  copy.number = 12;
  copy.attribute = 0;
  copy.start = source.start;
  copy.end = source.end;
  copy.centre = source.centre;
  copy.radius = source.radius;
  copy.spindle = source.spindle;
  copy.cutZone = 0;
  return copy;
}

// The diameter of an arc's circle running in direction `angle` (degrees).
LineEq DiameterAt(XZPoint centre, float angle) {
  // A diameter across the axis has no slope: tan would give about 1.6e16 and k*Z + b would lose
  // every digit of X unless the centre sat at Z = 0. Use the line of constant Z instead.
  if (EqualH(std::fabs(angle), 90)) {
    return {kPerpendicular, centre.Z, 90.0f};
  }
  LineEq line;
  line.k = static_cast<float>(std::tan(angle * kRadPerDeg));
  line.b = centre.X - centre.Z * line.k;
  line.angle = static_cast<float>(std::atan(line.k) * kDegPerRad);
  return line;
}

// Whether the midpoint of a semicircular arc can be placed between its end angles.
bool SemicircleMidpointFound(const Otr& arc) {
  const float startAngle = Trigonom(arc.centre, arc.start);
  const float endAngle = Trigonom(arc.centre, arc.end);
  const float half = ChordAngle(arc) * 0.5f;
  float mid = TrigonomArif(startAngle, half, "-");
  if (mid > 180) {
    mid -= 180.0f;
  }
  const XZSegment candidates =
      PointsAlongLine(DiameterAt(arc.centre, mid), arc.centre, std::fabs(arc.radius));
  const bool firstFits = InRange(Trigonom(arc.centre, candidates.first), startAngle, endAngle);
  const bool secondFits = InRange(Trigonom(arc.centre, candidates.second), startAngle, endAngle);
  return firstFits || secondFits;
}

// Elements that stray less than this from a straight line are slivers the hundredths rule
// cannot cut: the nose marks that short animation steps leave between placements of the insert.
constexpr double kSliverDeviation = 0.005;

// A flattened run may pass this far on the part's side of an element, mm: it never adds to it.
constexpr double kNoGrowth = 0.0005;

// Area that float rounding of the coordinates moves on a long element, mm².
constexpr double kRunAreaFloor = 1e-4;

// At most this many elements are flattened into one line.
constexpr std::size_t kLongestSliverRun = 64;

double DistanceFromLine(XZPoint p, XZPoint a, double uz, double ux) {
  return std::fabs((static_cast<double>(p.Z) - a.Z) * ux - (static_cast<double>(p.X) - a.X) * uz);
}

// Whether elements first..last lie within kSliverDeviation of the line from the start of the
// first to the end of the last, each going forwards along it, and all with one spindle byte.
bool FlatRun(const Contour& profile, std::size_t first, std::size_t last) {
  const XZPoint a = profile[first].start;
  const XZPoint b = profile[last].end;
  const double dz = static_cast<double>(b.Z) - a.Z;
  const double dx = static_cast<double>(b.X) - a.X;
  const double length = std::hypot(dz, dx);
  if (length < 0.01) {
    return false;
  }
  const double uz = dz / length;
  const double ux = dx / length;
  double along = 0;
  for (std::size_t i = first; i <= last; ++i) {
    const Otr& e = profile[i];
    if (e.spindle != profile[first].spindle ||
        DistanceFromLine(e.end, a, uz, ux) > kSliverDeviation) {
      return false;
    }
    const double next =
        (static_cast<double>(e.end.Z) - a.Z) * uz + (static_cast<double>(e.end.X) - a.X) * ux;
    if (next < along - kSliverDeviation) {
      return false;
    }
    along = next;
    if (e.IsArc() && e.radius != 0.0f) {
      // The arc's bulge beyond its chord.
      const double r = std::fabs(static_cast<double>(e.radius));
      const double phi = ArcSweepRadians(e.start, e.end, e.centre, e.radius);
      if (phi > std::numbers::pi || r * (1.0 - std::cos(phi / 2)) > kSliverDeviation) {
        return false;
      }
    }
  }
  return true;
}

bool RunBulgesOutwards(const Contour& profile, std::size_t first, std::size_t last);

// The area between elements first..last and the line from the start of the first to the end of
// the last, each side counted. The line may replace the run only where a band of
// kSliverDeviation along the elements allowed to move explains it: a long element whose far end
// moves a few microns onto the line would otherwise tilt along its whole length, by far more
// than the hundredths rule explains.
double RunArea(const Contour& profile, std::size_t first, std::size_t last) {
  const XZPoint a = profile[first].start;
  double area = 0;
  for (std::size_t i = first; i <= last; ++i) {
    const Otr& e = profile[i];
    const double z1 = static_cast<double>(e.start.Z) - a.Z;
    const double x1 = static_cast<double>(e.start.X) - a.X;
    const double z2 = static_cast<double>(e.end.Z) - a.Z;
    const double x2 = static_cast<double>(e.end.X) - a.X;
    area += 0.5 * std::fabs(z1 * x2 - x1 * z2);
    if (e.IsArc() && e.radius != 0.0f) {
      const double r = std::fabs(static_cast<double>(e.radius));
      const double phi = ArcSweepRadians(e.start, e.end, e.centre, e.radius);
      area += 0.5 * r * r * (phi - std::sin(phi));
    }
  }
  return area;
}

// Joining continuing lines may move every element of the run but its longest.
bool JoinAreaFits(const Contour& profile, std::size_t first, std::size_t last) {
  double total = 0;
  double longest = 0;
  for (std::size_t i = first; i <= last; ++i) {
    const double length = ElementLength(profile[i]);
    total += length;
    longest = std::max(longest, length);
  }
  return RunArea(profile, first, last) <= kSliverDeviation * (total - longest) + kRunAreaFloor;
}

// Whether elements first..last, each continuing the one before, still make one element: lines
// whose ends all lie within kSliverDeviation of the line from the first start to the last end
// (neighbours at a slight angle each continue the one before, yet a long run of them bends) and
// none of them on the side of the part (the joined line would add to it along its whole
// length), arcs that stay on the first one's circle and together sweep at most a half circle.
bool JoinStaysTrue(const Contour& profile, std::size_t first, std::size_t last) {
  const Otr& head = profile[first];
  if (!head.IsArc()) {
    return FlatRun(profile, first, last) && RunBulgesOutwards(profile, first, last) &&
           JoinAreaFits(profile, first, last);
  }
  const double r = std::fabs(static_cast<double>(head.radius));
  double swept = 0;
  for (std::size_t i = first; i <= last; ++i) {
    const Otr& e = profile[i];
    const double d = std::hypot(static_cast<double>(e.end.X) - head.centre.X,
                                static_cast<double>(e.end.Z) - head.centre.Z);
    const double to = ArcSweepRadians(head.start, e.end, head.centre, head.radius);
    if (std::fabs(d - r) > kSliverDeviation || to < swept) {
      return false;
    }
    swept = to;
  }
  return swept <= std::numbers::pi;
}

// Whether the element was in the profile before the cut, end for end.
bool WasThere(const Otr& e, const Contour& before) {
  for (const Otr& old : before) {
    if (old.type == e.type && old.start.X == e.start.X && old.start.Z == e.start.Z &&
        old.end.X == e.end.X && old.end.Z == e.end.Z) {
      return true;
    }
  }
  return false;
}

// How much of the element runs along elements of `before`: an arc on an old arc's circle within
// its ends counts whole; a line counts the stretch that overlaps old lines on its own line. A
// piece of an old element that a cut shortened is still the old element, and a line that a cut
// lengthened by a few microns is the old line but for those microns.
double LengthAlongOld(const Otr& e, const Contour& before) {
  constexpr double kOn = 1e-4; // mm: float rounding of coordinates near 100 mm
  const double whole = ElementLength(e);
  double along = 0;
  for (const Otr& old : before) {
    if (old.type != e.type) {
      continue;
    }
    if (e.IsArc()) {
      if (old.radius == e.radius && Distance(old.centre, e.centre) < kOn) {
        const double sweep = ArcSweepRadians(old.start, old.end, old.centre, old.radius);
        if (ArcSweepRadians(old.start, e.start, old.centre, old.radius) <= sweep + 1e-6 &&
            ArcSweepRadians(old.start, e.end, old.centre, old.radius) <= sweep + 1e-6) {
          return whole;
        }
      }
      continue;
    }
    const double dz = static_cast<double>(old.end.Z) - old.start.Z;
    const double dx = static_cast<double>(old.end.X) - old.start.X;
    const double length = std::hypot(dz, dx);
    if (length <= 0) {
      continue;
    }
    // Distance across the old line and position along it.
    const auto across = [&](XZPoint p) {
      return std::fabs((static_cast<double>(p.Z) - old.start.Z) * dx -
                       (static_cast<double>(p.X) - old.start.X) * dz) /
             length;
    };
    const auto at = [&](XZPoint p) {
      return ((static_cast<double>(p.Z) - old.start.Z) * dz +
              (static_cast<double>(p.X) - old.start.X) * dx) /
             length;
    };
    if (across(e.start) < kOn && across(e.end) < kOn) {
      const double a = at(e.start);
      const double b = at(e.end);
      along +=
          std::max(0.0, std::min(std::max(a, b), length + kOn) - std::max(std::min(a, b), -kOn));
    }
  }
  return std::min(along, whole);
}

// How much of each element of a profile the cut made (its length beyond what runs along the
// elements before the cut), worked out once for all the runs that take the element in.
class MadeLengths {
public:
  MadeLengths(const Contour& profile, const Contour& before) : profile_(profile), before_(before) {}
  double operator[](std::size_t i) {
    // Most cuts flatten nothing and never ask.
    if (made_.empty()) {
      made_.assign(profile_.size(), kUnknown);
    }
    if (made_[i] == kUnknown) {
      made_[i] = ElementLength(profile_[i]) - LengthAlongOld(profile_[i], before_);
    }
    return made_[i];
  }

private:
  // A length the cut made is never negative: what runs along old elements is at most the whole.
  static constexpr double kUnknown = -1e300;
  const Contour& profile_;
  const Contour& before_;
  std::vector<double> made_;
};

// Flattening may move only the elements that the cut made.
bool SliverAreaFits(const Contour& profile, std::size_t first, std::size_t last,
                    MadeLengths& madeLengths) {
  double made = 0;
  for (std::size_t i = first; i <= last; ++i) {
    made += madeLengths[i];
  }
  return RunArea(profile, first, last) <= kSliverDeviation * made + kRunAreaFloor;
}

// Whether the line from the start of `first` to the end of `last` keeps clear of the material:
// no point of the run lies more than half a micron to the right of it (the side of the part),
// so that the line never adds to the part.
bool RunBulgesOutwards(const Contour& profile, std::size_t first, std::size_t last) {
  const XZPoint a = profile[first].start;
  const XZPoint b = profile[last].end;
  const double dz = static_cast<double>(b.Z) - a.Z;
  const double dx = static_cast<double>(b.X) - a.X;
  const double length = std::hypot(dz, dx);
  const auto left = [&](double z, double x) { return (dz * (x - a.X) - dx * (z - a.Z)) / length; };
  // A point that far on the part's side adds a triangle over the whole line: it may pass only as
  // far as the float rounding of a long line explains.
  const double noGrowth = std::min(kNoGrowth, 2.0 * kRunAreaFloor / length);
  for (std::size_t i = first; i <= last; ++i) {
    const Otr& e = profile[i];
    if (left(e.end.Z, e.end.X) < -noGrowth) {
      return false;
    }
    if (e.IsArc() && e.radius != 0.0f) {
      const double r = std::fabs(static_cast<double>(e.radius));
      const double a0 = std::atan2(static_cast<double>(e.start.X) - e.centre.X,
                                   static_cast<double>(e.start.Z) - e.centre.Z);
      const double phi = ArcSweepRadians(e.start, e.end, e.centre, e.radius);
      const double mid = e.radius > 0 ? a0 - phi / 2 : a0 + phi / 2;
      if (left(e.centre.Z + r * std::cos(mid), e.centre.X + r * std::sin(mid)) < -noGrowth) {
        return false;
      }
    }
  }
  return true;
}

} // namespace

Contour FlattenSlivers(const Contour& profile, const Contour& before) {
  Contour result;
  const std::size_t n = profile.size();
  result.reserve(n);
  // Which elements the cut made, looked up once for all the runs that take them in.
  std::vector<char> made(n);
  for (std::size_t k = 0; k < n; ++k) {
    made[k] = WasThere(profile[k], before) ? 0 : 1;
  }
  MadeLengths madeLengths(profile, before);
  std::size_t i = 0;
  while (i < n) {
    std::size_t last = i;
    bool anyNew = made[i] != 0;
    for (std::size_t k = i + 1; k < n && k - i < kLongestSliverRun; ++k) {
      anyNew = anyNew || made[k] != 0;
      if (anyNew && FlatRun(profile, i, k) && RunBulgesOutwards(profile, i, k) &&
          SliverAreaFits(profile, i, k, madeLengths)) {
        last = k;
      } else if (profile[k].IsArc() || profile[i].IsArc()) {
        // A run may pass a sliver arc only to reach the line beyond it.
        continue;
      } else {
        break;
      }
    }
    // A run of elements that are not all lines, or of lines that bend, becomes one line.
    bool worthIt = false;
    for (std::size_t k = i; k <= last && last > i; ++k) {
      worthIt = worthIt || profile[k].IsArc();
    }
    if (last > i && worthIt) {
      Otr line;
      line.type = kLine;
      line.start = profile[i].start;
      line.end = profile[last].end;
      line.spindle = profile[i].spindle;
      result.push_back(line);
    } else {
      for (std::size_t k = i; k <= last; ++k) {
        result.push_back(profile[k]);
      }
    }
    i = last + 1;
  }
  return result;
}

XZSegment PointsAlongLine(const LineEq& line, XZPoint p, float d) {
  d = std::fabs(d);
  if (line.k == kPerpendicular) {
    return {{p.X - d, p.Z, 0}, {p.X + d, p.Z, 0}};
  }
  // atan keeps the direction within (-90, 90), where the cosine is positive.
  const double alpha = std::atan(line.k) * kDegPerRad;
  const float delta = static_cast<float>(d * std::cos(alpha * kRadPerDeg));
  const float z1 = p.Z - delta;
  const float z2 = p.Z + delta;
  return {{line.k * z1 + line.b, z1, 0}, {line.k * z2 + line.b, z2, 0}};
}

const Contour& PrepareProfile(const Contour& profile) {
  for (const Otr& element : profile) {
    if (!element.IsArc()) {
      continue;
    }
    // A chord shorter than 1.9 radii subtends less than 144 degrees: no need to work it out.
    const double r = std::fabs(static_cast<double>(element.radius));
    if (Distance(element.start, element.end) < 1.9 * r || ChordAngle(element) < 180.0f) {
      continue;
    }
    if (!SemicircleMidpointFound(element)) {
      throw base::FatalExit("Split Circre: Can't select the point", 1);
    }
  }
  return profile;
}

Otr JoinRun(std::span<const Otr> run) {
  if (run.empty()) {
    throw std::invalid_argument("JoinRun: empty run");
  }
  const Otr& first = run.front();
  Otr joined;
  joined.type = first.type;
  joined.start = first.start;
  joined.end = run.back().end;
  joined.centre = first.centre;
  joined.radius = first.radius;
  joined.spindle = first.spindle;
  return joined;
}

Contour MergeProfile(const Contour& profile, const Contour* before) {
  // A run of elements that were all there before the cut joins only where it is straight to
  // within float rounding: moving them would move what the cut never touched.
  const auto mayJoin = [&](std::size_t first, std::size_t last) {
    if (before == nullptr || RunArea(profile, first, last) <= kRunAreaFloor) {
      return true;
    }
    for (std::size_t k = first; k <= last; ++k) {
      if (!WasThere(profile[k], *before)) {
        return true;
      }
    }
    return false;
  };
  Contour result;
  const std::size_t n = profile.size();
  result.reserve(n);
  std::size_t i = 0;
  while (i < n) {
    // The element a run continues is kept on its own; only the elements after it are joined.
    result.push_back(MergedCopy(profile[i]));
    if (i + 1 == n) {
      break;
    }
    if (!IfContinues(profile[i], profile[i + 1])) {
      ++i;
      continue;
    }
    const std::size_t runStart = i + 1;
    do {
      ++i;
    } while (i + 1 < n && IfContinues(profile[i], profile[i + 1]) &&
             JoinStaysTrue(profile, runStart, i + 1) && mayJoin(runStart, i + 1));
    result.push_back(MergedCopy(JoinRun(std::span(profile).subspan(runStart, i - runStart + 1))));
    ++i;
  }
  return result;
}

} // namespace turnsim
