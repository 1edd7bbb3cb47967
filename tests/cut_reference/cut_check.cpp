#include "tests/cut_reference/cut_check.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "base/messages.h"
#include "tests/support/job_folder.h"
#include "tests/support/recording_messages.h"
#include "turnsim/checks/reference_geometry.h"
#include "turnsim/geometry/area.h"
#include "turnsim/simulation/simulation.h"
#include "turnsim/tooling/swept_region.h"
#include "turnsim/tooling/tool_shape.h"

namespace turnsim::reference {

namespace {

// The bound of one step; the derivation is at the top of cut_reference_test.cpp.
constexpr double kBand = 0.01;   // mm: width of the error band along the cut boundary
constexpr double kFloor = 0.001; // mm²: float rounding of the coordinates
// Length of held elements inside the ideal region beyond which the cut must be refused, and
// within which a refusal is not justified.
constexpr double kHeldCrossing = 0.05;
constexpr double kHeldTouch = 0.01;
// Ends of consecutive elements, profile ends and the axis compare within this.
constexpr double kJoin = 0.01;
// More chords than a sound profile of these parts needs by far.
constexpr std::size_t kMaxChords = 50000;

// In the child process of CheckJobIsolated: where faults and progress marks are written as
// they happen, so that they survive the child being killed.
int progressFd = -1;

void Emit(const std::string& line) {
  if (progressFd < 0) {
    return;
  }
  for (std::size_t done = 0; done < line.size();) {
    const ssize_t n = write(progressFd, line.data() + done, line.size() - done);
    if (n <= 0) {
      return;
    }
    done += static_cast<std::size_t>(n);
  }
}

std::string Clean(std::string text) {
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n'; }, ' ');
  return text;
}

std::string FaultLine(const Fault& f) {
  std::ostringstream out;
  out.precision(17);
  out << "F\t" << f.kind << '\t' << f.animationStep << '\t' << f.call << '\t' << f.value << '\t'
      << f.bound << '\t' << Clean(f.detail) << '\n';
  return out.str();
}

class QuietObserver : public SimulationObserver {
public:
  void StatusText(StatusPanel, const std::string&) override {}
};

std::string Describe(const CldataCommand& k) {
  std::ostringstream out;
  out << (k.code == kCommandArc ? "arc" : "line") << " (X " << k.start.X << ", Z " << k.start.Z
      << ") -> (X " << k.end.X << ", Z " << k.end.Z << ")";
  if (k.code == kCommandArc) {
    out << " centre (X " << k.centre.X << ", Z " << k.centre.Z << ") R " << k.radius;
  }
  return out.str();
}

// What is wrong with the chain of a profile, or empty.
std::string BrokenChain(const Contour& p) {
  if (p.empty()) {
    return "empty profile";
  }
  std::ostringstream out;
  const auto far = [](XZPoint a, XZPoint b) { return std::hypot(a.X - b.X, a.Z - b.Z) > kJoin; };
  if (std::fabs(p.front().start.X) > kJoin || std::fabs(p.back().end.X) > kJoin) {
    out << "ends off the axis (X " << p.front().start.X << " / " << p.back().end.X << ")";
  }
  for (std::size_t i = 0; i < p.size(); ++i) {
    const Otr& e = p[i];
    if (i > 0 && far(p[i - 1].end, e.start)) {
      out << "gap before element " << i << "; ";
    }
    if (e.start.X < -kJoin || e.end.X < -kJoin) {
      out << "element " << i << " below the axis; ";
    }
    if (e.IsArc()) {
      const double r = std::fabs(e.radius);
      const double ds = std::hypot(e.start.X - e.centre.X, e.start.Z - e.centre.Z);
      const double de = std::hypot(e.end.X - e.centre.X, e.end.Z - e.centre.Z);
      if (std::fabs(ds - r) > kJoin || std::fabs(de - r) > kJoin) {
        out << "arc " << i << " ends off its circle (R " << r << ", " << ds << ", " << de << "); ";
      }
    }
  }
  return out.str();
}

struct RunResult {
  Contour final;
  bool comparable = true; // no refusal, hole or fault: the final profile can be compared
  double boundSum = 0;
};

class Run {
public:
  Run(const GeneratedJob& job, float step, JobReport& report)
      : job_(job), step_(step), report_(report) {}

  RunResult Execute() {
    testing::JobFolder folder;
    folder.WriteProgram(job_.program);
    testing::RecordingMessages messages;
    QuietObserver observer;
    Simulation sim(observer, folder.path);
    sim.Settings.AnimationStep = step_;
    try {
      sim.ReadMachineList();
      sim.OpenModel(folder.WriteModel(job_.model.section));
    } catch (const std::exception& e) {
      Report("open", 0, 0, 0, e.what());
      return result_;
    }
    for (long call = 1;; ++call) {
      const Contour previous = sim.CurrentProfile;
      const auto refusedBefore = sim.Counters.refused;
      const std::size_t shown = messages.texts.size();
      int r = kNoCommandLeft;
      const std::string mark = std::to_string(step_) + '\t' + std::to_string(call) + '\n';
      Emit("B\t" + mark);
      try {
        r = sim.AnimationStepRun();
        Emit("E\t" + mark);
      } catch (const base::FatalExit& e) {
        Report("fatal", call, 0, 0, e.what());
        break;
      } catch (const std::exception& e) {
        Report("exception", call, 0, 0, e.what());
        break;
      }
      if (r == kNoCommandLeft) {
        break;
      }
      for (std::size_t i = shown; i < messages.texts.size(); ++i) {
        const std::string& text = messages.texts[i];
        if (text != "Tolerant CLDATA" && text != "Can't cut SHPINDEL!") {
          Report("message", call, 0, 0, text + " at " + Describe(sim.CurrentCommand));
        }
      }
      if (r == kMotionExecuted) {
        ++report_.steps;
        try {
          CheckMotion(call, previous, sim, sim.Counters.refused > refusedBefore);
        } catch (const std::exception& e) {
          Report("reference-error", call, 0, 0,
                 std::string(e.what()) + " at " + Describe(sim.CurrentCommand));
        }
      }
    }
    result_.final = sim.CurrentProfile;
    return result_;
  }

private:
  void Report(const std::string& kind, long call, double value, double bound,
              const std::string& detail) {
    result_.comparable = false;
    if (!seen_.insert(kind).second) {
      return;
    }
    report_.faults.push_back({kind, step_, call, value, bound, detail});
    Emit(FaultLine(report_.faults.back()));
  }

  const Poly& Insert(TOOL_CLASS& tool, long call) {
    auto found = inserts_.find(tool.number);
    if (found == inserts_.end()) {
      Poly insert = ClosedContourPolygon(BuildInsertContour(tool));
      if (!IsConvex(insert)) {
        Report("reference-precondition", call, 0, 0,
               "the insert of tool " + std::to_string(tool.number) + " is not convex");
      }
      found = inserts_.emplace(tool.number, std::move(insert)).first;
    }
    return found->second;
  }

  void CheckMotion(long call, const Contour& previous, Simulation& sim, bool refused) {
    const Contour& next = sim.CurrentProfile;
    const CldataCommand k = sim.CurrentCommand;
    const std::string where = Describe(k);

    const std::string broken = BrokenChain(next);
    if (!broken.empty()) {
      Report("broken-profile", call, 0, 0, broken + " after " + where);
    }
    if (next.empty()) {
      return;
    }
    // A profile of huge arcs (a radius of kilometres, say) would take the reference minutes.
    if (ChordCount(next) > kMaxChords) {
      std::ostringstream arcs;
      for (const Otr& e : next) {
        if (e.IsArc() && ChordCount({e}) > kMaxChords / 10) {
          arcs << " arc R " << e.radius << " (X " << e.start.X << ", Z " << e.start.Z << ") -> (X "
               << e.end.X << ", Z " << e.end.Z << ");";
        }
      }
      Report("huge-arc", call, static_cast<double>(ChordCount(next)), kMaxChords,
             "the profile needs " + std::to_string(ChordCount(next)) + " chords:" + arcs.str() +
                 " after " + where);
      return;
    }
    const Poly before = PolygonOf(ProfilePoints(previous));
    // Overlays of invalid polygons are undefined (and may take minutes); the step that made the
    // profile invalid was reported.
    const bool beforeValid = bg::is_valid(before);
    const std::vector<Pt> afterPoints = ProfilePoints(next);
    const Poly after = PolygonOf(afterPoints);
    std::string why;
    const bool valid = bg::is_valid(after, why);
    // A profile that was already invalid (a model whose elements cross by less than a micron,
    // which the hundredths rule cannot see) stays so through cuts that do not reach it.
    if (!valid && beforeValid) {
      Report("invalid-profile", call, 0, 0, why + " after " + where);
    }

    const double areaBefore = ProfileArea(previous);
    const double areaAfter = ProfileArea(next);
    const double arcs = ArcLength(next);
    const double listed = std::fabs(ShoelaceArea(afterPoints));
    // The reported area integrates the elements alone; the listed profile also closes the
    // joins that the kernel takes as one point (under kJoin apart).
    double joins = 0;
    for (std::size_t i = 1; i < next.size(); ++i) {
      joins += std::fabs(next[i].start.Z - next[i - 1].end.Z) *
               (std::fabs(next[i].start.X) + std::fabs(next[i - 1].end.X)) / 2;
    }
    const double areaTolerance = kChordError * arcs + kFloor + joins;
    // A self-intersecting chain has no area of its own to report (its fault is shown above).
    if (valid && std::fabs(areaAfter - listed) > areaTolerance) {
      std::ostringstream areas;
      areas.precision(10);
      areas << "reported area " << areaAfter << ", listed profile " << listed << " after " << where;
      Report("area-report", call, std::fabs(areaAfter - listed), areaTolerance, areas.str());
    }

    const bool rapid = sim.SpeedMode == 0;
    if (rapid) {
      // Nothing to cut: the profile stays as it was.
      const double d = valid && beforeValid ? SymmetricDifferenceArea(after, before) : 0.0;
      const double unchanged = kChordError * arcs + kFloor;
      if (d > unchanged || areaAfter > areaBefore + unchanged) {
        std::ostringstream areas;
        areas.precision(10);
        areas << "the profile changed at " << where << ", area " << areaBefore << " -> "
              << areaAfter;
        Report("rapid-cut", call, std::max(d, areaAfter - areaBefore), unchanged, areas.str());
      }
      result_.boundSum += unchanged;
      return;
    }

    TOOL_CLASS tool = sim.Tool;
    const Poly& insert = Insert(tool, call);
    const bool isArc = k.code == kCommandArc;
    const MultiPoly ideal = IdealSweep(insert, Pt(k.start.Z, k.start.X), Pt(k.end.Z, k.end.X),
                                       isArc, Pt(k.centre.Z, k.centre.X), k.radius);
    if (!beforeValid) {
      // The cut boundary is no longer than the whole region's outline plus the part's outline
      // inside it; the region's outline alone is taken, being all that an invalid part allows.
      const double outline = bg::perimeter(ideal);
      const double loose = kBand * outline + kChordError * (arcs + outline) + kFloor;
      if (areaAfter > areaBefore + loose) {
        Report("grows", call, areaAfter - areaBefore, loose,
               "the part grows at " + where + " (after an invalid profile)");
      }
      return;
    }
    std::vector<MultiPoly> ownParts;
    bool ownValid = true;
    for (const Contour& region : SweptRegions(tool, k)) {
      Poly p = ClosedContourPolygon(region);
      std::string reason;
      if (!bg::is_valid(p, reason)) {
        ownValid = false;
        Report("own-region-invalid", call, 0, 0, reason + " for " + where);
      }
      ownParts.push_back({std::move(p)});
    }
    const MultiPoly own = UnionAll(std::move(ownParts));

    const bool touchesIdeal = bg::intersects(before, ideal);
    const bool touchesOwn = ownValid && bg::intersects(before, own);
    const double cut = std::max(touchesIdeal ? CutPerimeter(before, ideal) : 0.0,
                                touchesOwn ? CutPerimeter(before, own) : 0.0);
    const double bound = kBand * cut + kChordError * (arcs + cut) + kFloor;
    result_.boundSum += bound;

    std::ostringstream areas;
    areas.precision(10);
    areas << " at " << where << ", area " << areaBefore << " -> " << areaAfter;
    if (areaAfter > areaBefore + bound) {
      Report("grows", call, areaAfter - areaBefore, bound, "the part grows" + areas.str());
    }

    const double heldInside = HeldLengthInside(HeldLines(previous), ideal);
    if (refused) {
      const double d = valid ? SymmetricDifferenceArea(after, before) : 0.0;
      const double unchanged = kChordError * arcs + kFloor;
      if (d > unchanged) {
        Report("refusal-changed", call, d, unchanged, "the profile changed" + areas.str());
      }
      if (refused) {
        result_.comparable = false;
        if (heldInside <= kHeldTouch) {
          Report("refused-wrongly", call, heldInside, kHeldTouch,
                 "refused although the insert stays off the held stretch" + areas.str());
        }
      }
      return;
    }
    if (heldInside > kHeldCrossing) {
      Report("held-cut", call, heldInside, kHeldCrossing,
             "cut across the held stretch without refusal" + areas.str());
    }
    if (!valid) {
      return;
    }
    // The piece the machine holds stays: the one with the first held element, or without one
    // the one with the profile's left end.
    Pt held(previous.front().start.Z, previous.front().start.X);
    for (const Otr& e : previous) {
      if (e.spindle != 0) {
        held = Pt(0.5 * (e.start.Z + e.end.Z), 0.5 * (e.start.X + e.end.X));
        break;
      }
    }
    int holesOwn = 0, holesIdeal = 0, piecesOwn = 1, piecesIdeal = 1;
    const Poly byOwn =
        touchesOwn ? RemainingPiece(before, own, held, holesOwn, &piecesOwn) : before;
    const Poly byIdeal =
        touchesIdeal ? RemainingPiece(before, ideal, held, holesIdeal, &piecesIdeal) : before;
    if (holesIdeal > 0) {
      result_.comparable = false;
    }
    // Where the part between the region and the outside (a skin, a web to a piece that falls
    // off) is thinner than a hundredth, the hundredths rule cannot tell whether the region breaks
    // through: the part minus the region grown or shrunk by kBand is then as right as the part
    // minus the region itself. Only such a change of shape counts: the grown or shrunk region
    // leaves another number of pieces or holes (a piece on a web falls off, a skin closes over a
    // hole), or the alternative differs from the exact piece by more than its band of kBand·P.
    // Its boundary lies kBand from the exact one, which adds kBand·P to the bound.
    const auto within = [&](double d, const MultiPoly& region, Poly& expected, int exactHoles,
                            int exactPieces) {
      if (d <= bound) {
        return d;
      }
      const Poly exact = expected;
      for (const double by : {kBand, -kBand}) {
        int holes = 0;
        int pieces = 0;
        Poly alternative = RemainingPiece(before, Offset(region, by), held, holes, &pieces);
        const bool sameTopology = holes == exactHoles && pieces == exactPieces;
        if (sameTopology &&
            SymmetricDifferenceArea(alternative, exact) <= 2 * kBand * cut + bound) {
          continue;
        }
        if (by > 0 && pieces != exactPieces) {
          // A piece that fell off: the exact piece without what lies beyond a band round the
          // alternative. The grown region also shaves every face it runs along, not only the
          // cut boundary; the band gives that back, so the piece is compared within the bound.
          const Poly restored = NearestPiece(exact, Offset({alternative}, 1.5 * kBand), held);
          const double dr = SymmetricDifferenceArea(after, restored);
          if (dr < d) {
            d = dr;
            expected = restored;
          }
        }
        const double da = SymmetricDifferenceArea(after, alternative) - kBand * cut;
        if (da < d) {
          d = std::max(da, 0.0);
          expected = std::move(alternative);
        }
      }
      return d;
    };
    Poly expectedIdeal = byIdeal;
    Poly expectedOwn = byOwn;
    // A self-intersecting region of the simulator has no defined difference; (b) still holds.
    const double dIdeal = within(SymmetricDifferenceArea(after, byIdeal), ideal, expectedIdeal,
                                 holesIdeal, piecesIdeal);
    const double dOwn =
        !ownValid ? 0.0
        : touchesOwn == touchesIdeal && !touchesOwn
            ? dIdeal
            : within(SymmetricDifferenceArea(after, byOwn), own, expectedOwn, holesOwn, piecesOwn);
    report_.worstOwn = std::max(report_.worstOwn, dOwn);
    report_.worstIdeal = std::max(report_.worstIdeal, dIdeal);
    report_.worstOwnRatio = std::max(report_.worstOwnRatio, dOwn / bound);
    report_.worstIdealRatio = std::max(report_.worstIdealRatio, dIdeal / bound);
    const auto mismatch = [&](const std::string& against, double d, const Poly& expected) {
      if (d <= bound) {
        return;
      }
      const double expectedArea = bg::area(expected);
      std::string how = "shape";
      if (std::fabs(areaAfter - areaBefore) <= bound && areaBefore - expectedArea > bound) {
        how = "nothing-cut";
      } else if (areaAfter > expectedArea + bound) {
        how = "undercut";
      } else if (areaAfter < expectedArea - bound) {
        how = "overcut";
      }
      Report(against + "-" + how, call, d, bound,
             "differs from the previous profile minus the " + against + " swept region" +
                 areas.str() + ", expected " + std::to_string(expectedArea) + "; " +
                 LargestDifference(after, expected));
    };
    if (ownValid) {
      mismatch("own", dOwn, expectedOwn);
    }
    mismatch("ideal", dIdeal, expectedIdeal);
  }

  const GeneratedJob& job_;
  float step_;
  JobReport& report_;
  RunResult result_;
  std::set<std::string> seen_;
  std::map<int, Poly> inserts_;
};

std::string Statistics(const JobReport& r) {
  std::ostringstream out;
  out.precision(17);
  out << "S\t" << r.worstOwn << '\t' << r.worstIdeal << '\t' << r.worstOwnRatio << '\t'
      << r.worstIdealRatio << '\t' << r.steps << '\n';
  return out.str();
}

// Reads what the child wrote. `inSimulator` tells whether its last mark was the start of an
// animation step that did not return, `lastCall` which.
JobReport Deserialise(const std::string& text, bool& inSimulator, long& lastCall) {
  JobReport r;
  inSimulator = false;
  lastCall = 0;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::istringstream parts(line);
    for (std::string field; std::getline(parts, field, '\t');) {
      fields.push_back(field);
    }
    if (fields.size() == 6 && fields[0] == "S") {
      r.worstOwn = std::stod(fields[1]);
      r.worstIdeal = std::stod(fields[2]);
      r.worstOwnRatio = std::stod(fields[3]);
      r.worstIdealRatio = std::stod(fields[4]);
      r.steps = std::stol(fields[5]);
    } else if (fields.size() == 3 && (fields[0] == "B" || fields[0] == "E")) {
      inSimulator = fields[0] == "B";
      lastCall = std::stol(fields[2]);
    } else if (fields.size() >= 6 && fields[0] == "F") {
      r.faults.push_back({fields[1], std::stof(fields[2]), std::stol(fields[3]),
                          std::stod(fields[4]), std::stod(fields[5]),
                          fields.size() > 6 ? fields[6] : ""});
    }
  }
  return r;
}

} // namespace

std::map<int, InsertReach> SampleToolReach() {
  std::map<int, InsertReach> reach;
  testing::JobFolder folder;
  std::ifstream lib(folder.path / "inst.lib");
  for (std::string line; std::getline(lib, line);) {
    // Records open with a three-digit key ending in 0: the tool number and a 0.
    if (line.size() < 4 || !std::isdigit(static_cast<unsigned char>(line[0])) ||
        !std::isdigit(static_cast<unsigned char>(line[1])) || line[2] != '0' || line[3] != ' ') {
      continue;
    }
    const int number = (line[0] - '0') * 10 + (line[1] - '0');
    TOOL_CLASS tool;
    tool.LoadTool(number, folder.path);
    const Poly insert = ClosedContourPolygon(BuildInsertContour(tool));
    bg::model::box<Pt> box;
    bg::envelope(insert, box);
    reach[number] = {box.min_corner().x(), box.max_corner().x(), box.min_corner().y(),
                     box.max_corner().y()};
  }
  return reach;
}

std::string ShaftSection() {
  std::ifstream in(std::filesystem::path(SAMPLES_DIR) / "jobs" / "shaft" / "shaft.~~");
  std::string section;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    if (line.starts_with("600")) {
      break;
    }
    if (inside) {
      section += line + '\n';
    }
    inside = inside || line.starts_with("220");
  }
  return section;
}

JobReport CheckJob(const GeneratedJob& job) {
  JobReport report;
  const RunResult stepped = Run(job, job.animationStep, report).Execute();
  if (job.animationStep <= 0) {
    return report;
  }
  const RunResult whole = Run(job, 0.0f, report).Execute();
  if (stepped.comparable && whole.comparable && !stepped.final.empty() && !whole.final.empty()) {
    const Poly a = PolygonOf(ProfilePoints(stepped.final));
    const Poly b = PolygonOf(ProfilePoints(whole.final));
    const double d = SymmetricDifferenceArea(a, b);
    const double bound = stepped.boundSum + whole.boundSum;
    if (d > bound) {
      std::ostringstream detail;
      detail << "final area " << ProfileArea(stepped.final) << " at step " << job.animationStep
             << ", " << ProfileArea(whole.final) << " with motions whole";
      report.faults.push_back({"whole-vs-steps", job.animationStep, 0, d, bound, detail.str()});
      Emit(FaultLine(report.faults.back()));
    }
  }
  return report;
}

JobReport CheckJobIsolated(const GeneratedJob& job, double seconds) {
  int fds[2];
  if (pipe(fds) != 0) {
    throw std::runtime_error("pipe failed");
  }
  const pid_t child = fork();
  if (child < 0) {
    throw std::runtime_error("fork failed");
  }
  if (child == 0) {
    close(fds[0]);
    progressFd = fds[1];
    Emit(Statistics(CheckJob(job)));
    _exit(0);
  }
  close(fds[1]);
  // `seconds` bounds one animation step of the simulator, and the reference's work between two
  // steps: a long job of many quick steps is no hang.
  std::string text;
  std::size_t scanned = 0;
  auto since = std::chrono::steady_clock::now();
  const auto limit = std::chrono::duration<double>(seconds);
  bool timedOut = false;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          since + limit - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) {
      timedOut = true;
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(std::min<long long>(left, 1000))) <= 0) {
      continue;
    }
    char buffer[4096];
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) {
      break;
    }
    text.append(buffer, static_cast<std::size_t>(n));
    // Every mark that begins or ends a step restarts the clock.
    for (std::size_t end; (end = text.find('\n', scanned)) != std::string::npos;
         scanned = end + 1) {
      if (text.compare(scanned, 2, "B\t") == 0 || text.compare(scanned, 2, "E\t") == 0) {
        since = std::chrono::steady_clock::now();
      }
    }
  }
  close(fds[0]);
  if (timedOut) {
    kill(child, SIGKILL);
  }
  int status = 0;
  waitpid(child, &status, 0);
  bool inSimulator = false;
  long lastCall = 0;
  JobReport report = Deserialise(text, inSimulator, lastCall);
  if (timedOut) {
    // A step of the simulator that does not return is a fault of the simulator; a reference
    // that takes too long says nothing about it, but is shown all the same.
    report.faults.push_back(
        {inSimulator ? "hang" : "reference-slow", job.animationStep, inSimulator ? lastCall : 0,
         seconds, seconds,
         (inSimulator ? "animation step " + std::to_string(lastCall) + " did not return in "
                      : "the reference did not finish in ") +
             std::to_string(seconds) + " s"});
  } else if (WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0)) {
    report.faults.push_back({"crash", job.animationStep, 0, 0, 0,
                             WIFSIGNALED(status)
                                 ? std::string("signal ") + strsignal(WTERMSIG(status))
                                 : "exit status " + std::to_string(WEXITSTATUS(status))});
  }
  return report;
}

} // namespace turnsim::reference
