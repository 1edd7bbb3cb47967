// Differential test of the cut: seeded random jobs run motion by motion, each new profile
// compared with an independent Boost.Geometry reference.
//
// After every motion the new profile is compared with
//   (a) the previous profile minus the simulator's own swept regions, and
//   (b) the previous profile minus the ideal swept region (the hull of the insert at both ends
//       of a line; for an arc the union of such hulls between points of the arc),
// keeping the piece that holds the profile's left end. A rapid and a refused cut expect no
// change. The part must never grow, the reported area must equal the area of the listed profile,
// and no job may end in a fatal message, an exception, a crash or a hang.
//
// The bound on the area of the symmetric difference for one motion:
//   The kernel compares coordinates in hundredths: points within 0.005 mm are one point, and
//   crossing points of the cut are snapped or merged with points within 0.005 mm. A point of the
//   new boundary can therefore lie up to 0.005 + 0.005 = 0.01 mm from where exact arithmetic
//   puts it, and only points on the cut boundary move (the rest of the profile is copied). Two
//   curves that stay within w of each other along a length L enclose at most w·L, so the cut
//   contributes at most kBand·L with kBand = 0.01 mm, L being the length of the cut boundary.
//   L is not known before the cut; it is at most the perimeter P of (previous part ∩ swept
//   region), which contains both the new boundary and the old boundary it replaces. Taking P for
//   the larger of the ideal and the simulator's regions:
//       band = 0.01 · P
//   The reference draws arcs as chords no more than c = 0.001 mm from the arc, and the area
//   between an arc of length l and its chords is below c·l (exactly ≈ 2/3 · c · l). The new
//   profile's arcs (total length A) and the reference's arcs on the cut boundary (within P)
//   give
//       chords = 0.001 · (A + P)
//   Coordinates are floats (relative 6e-8, under 1e-5 mm at these sizes); with 0.001 mm² kept
//   for them the bound is
//       bound = 0.01·P + 0.001·(A + P) + 0.001   [mm²]
//   A motion that cuts nothing (rapid, refusal) has P = 0: bound 0.001·A + 0.001.
//   Where the part between the region and the outside is thinner than a hundredth (a skin over
//   a tool inside the bar, a web that holds a piece which would otherwise fall off), the same
//   rule cannot tell whether the region breaks through. There the profile may instead match the
//   part minus the region grown or shrunk by kBand, within the bound plus kBand·P; this counts
//   only where that changes the shape (by more than 2·kBand·P + bound). Where the grown region
//   takes a piece off (a web to the axis), the part minus the exact region without that piece
//   counts as well, within the bound: growing the region also shaves every face it runs along,
//   which kBand·P does not cover.
//   The same bound limits the growth of the part in one motion, and 0.001·A + 0.001 limits the
//   difference between the reported area and the area of the listed profile. Over a whole job,
//   the profile cut in steps and the one cut with motions whole may differ by the sum of the
//   bounds of all motions of both runs; the comparison is only made when neither run was refused,
//   left a hole (a step inside the bar), or showed any other fault.
//
// Environment: TURNSIM_CUT_FUZZ_COUNT jobs (default 200, 6 in a build with assertions),
// TURNSIM_CUT_FUZZ_SEED, TURNSIM_CUT_FUZZ_ONLY (run job number ONLY alone),
// TURNSIM_CUT_FUZZ_FIRST (start at job number FIRST: COUNT jobs from there, so that processes
// can share one seed's jobs),
// TURNSIM_CUT_FUZZ_REPRO (folder for the reproducers, default /tmp/turnsim-cut-faults-SEED),
// TURNSIM_CUT_FUZZ_SECONDS (time allowed to one animation step, and to the reference between two).
// TURNSIM_CUT_FUZZ_FOLDER checks the job of a reproducer folder instead (part.~~ and Clfile.txt, at
// TURNSIM_CUT_FUZZ_STEP, default 0).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "tests/cut_reference/cut_check.h"
#include "tests/cut_reference/program_generator.h"

namespace turnsim::reference {
namespace {

#ifdef NDEBUG
constexpr long kDefaultJobs = 200;
constexpr double kDefaultSeconds = 10;
#else
constexpr long kDefaultJobs = 6;
constexpr double kDefaultSeconds = 240;
#endif
constexpr std::uint64_t kDefaultSeed = 20240611;

// Jobs of the default seed on which the cut is still known to go wrong, each by less than the
// part's whole: a new fault anywhere else fails the test, and a job here that comes out clean is
// reported so that it can leave the list. None is known today.
const std::set<long> kKnownFaultyJobs{};

std::string Env(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : fallback;
}

// Writes the job into `folder` so that turnsim-batch can run it there.
void WriteReproducer(const std::filesystem::path& folder, const GeneratedJob& job,
                     std::uint64_t seed, long index, const JobReport& report) {
  std::filesystem::create_directories(folder);
  for (const char* name : {"inst.lib", "dev.lib", "cut.lib", "mach.lib"}) {
    std::filesystem::copy_file(std::filesystem::path(SAMPLES_DIR) / name, folder / name,
                               std::filesystem::copy_options::overwrite_existing);
  }
  std::ofstream(folder / "part.~~") << ModelText(job.model);
  std::ofstream(folder / "Clfile.txt") << ProgramText(job.program);
  std::ofstream notes(folder / "faults.txt");
  notes << "seed " << seed << " job " << index << " (model " << job.model.name << ", step "
        << job.animationStep << ")\nrerun alone: TURNSIM_CUT_FUZZ_SEED=" << seed
        << " TURNSIM_CUT_FUZZ_ONLY=" << index << " build/release/tests/test_cut_reference\n"
        << "rerun this folder: TURNSIM_CUT_FUZZ_FOLDER=" << folder.string()
        << " TURNSIM_CUT_FUZZ_STEP=" << job.animationStep
        << " build/release/tests/test_cut_reference\n\n";
  for (const Fault& f : report.faults) {
    notes << f.kind << ": " << f.detail << " (value " << f.value << ", bound " << f.bound
          << ")\n  turnsim-batch --quiet --step " << f.animationStep;
    if (f.call > 0) {
      notes << " --steps " << f.call;
    }
    notes << " --list out.lst part.~~\n";
  }
}

// The job of a reproducer folder: its model's profile section and its program.
GeneratedJob ReadJob(const std::filesystem::path& folder, float step) {
  GeneratedJob job;
  job.model.name = folder.filename().string();
  std::ifstream model(folder / "part.~~");
  bool inside = false;
  for (std::string line; std::getline(model, line);) {
    if (line.starts_with("600")) {
      break;
    }
    if (inside) {
      job.model.section += line + '\n';
    }
    inside = inside || line.starts_with("220");
  }
  std::ifstream program(folder / "Clfile.txt");
  for (std::string line; std::getline(program, line);) {
    std::istringstream fields(line);
    int n = 0, word4 = 0;
    testing::Record r{};
    if (fields >> n >> r.type >> r.parameter >> word4 >> r.value1 >> r.value2) {
      job.program.push_back(r);
    }
  }
  job.animationStep = step;
  return job;
}

// Jobs on which the cut once went wrong, each a folder with its model, its program and the
// animation step it went wrong at: a facing pass whose nose ends below the axis, an insert's
// flank a few microns past a face, an arc whose piece found no sound profile whole, an insert
// inside the bar touching the face at a point, a web thinner than a hundredth, an insert inside
// the bar whose last arc piece breaks through the surface by less than a micrometre, an insert
// sliding along the line of its own flank, whose crossing lands a few microns before the start
// of a profile element, an insert's nose touching a 25 mm line 2 µm off it near its end, an
// insert whose bottom runs parallel to a face 9 µm past it, a crossing 2 µm beside a corner
// whose face is the shorter element, a groove crossing an insert's bottom 8 µm past its nose, an
// arc piece inside the bar touching the outline at a point (its pocket opened by a later piece),
// a web 8 µm thick cut across near its end, whose long face must not tilt, a nose plunging to
// the axis, parting off the end of the bar (the piece beyond falls off), a 43 mm line that a cut
// lengthened by 2.5 µm, which must not be flattened as if the cut had made all of it, a region
// crossing the axis 6 µm beside the end of the part's last line, which must not tilt it, a
// corner clipped by 3 µm, whose 4 mm face must not tilt either.
TEST(CutReference, FaultFixturesCutAsTheReferenceSays) {
  std::size_t jobs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(TEST_FIXTURES)) {
    if (!entry.is_directory()) {
      continue;
    }
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream stepFile(entry.path() / "step");
    float step = 0;
    ASSERT_TRUE(stepFile >> step);
    const JobReport report = CheckJobIsolated(ReadJob(entry.path(), step), kDefaultSeconds);
    for (const Fault& f : report.faults) {
      ADD_FAILURE() << f.kind << " at step " << f.animationStep << " call " << f.call << ": "
                    << f.detail << " (value " << f.value << ", bound " << f.bound << ")";
    }
    ++jobs;
  }
  EXPECT_EQ(jobs, 24u);
}

TEST(CutReference, RandomJobsCutAsTheReferenceSays) {
  const std::string folderJob = Env("TURNSIM_CUT_FUZZ_FOLDER", "");
  if (!folderJob.empty()) {
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(folderJob) / "part.~~"));
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(folderJob) / "Clfile.txt"));
    const GeneratedJob job = ReadJob(folderJob, std::stof(Env("TURNSIM_CUT_FUZZ_STEP", "0")));
    const JobReport report = CheckJobIsolated(job, kDefaultSeconds);
    for (const Fault& f : report.faults) {
      std::cout << f.kind << " at step " << f.animationStep << " call " << f.call << ": "
                << f.detail << " (value " << f.value << ", bound " << f.bound << ")\n";
    }
    EXPECT_TRUE(report.faults.empty());
    return;
  }

  const long count = std::stol(Env("TURNSIM_CUT_FUZZ_COUNT", std::to_string(kDefaultJobs)));
  const std::uint64_t seed =
      std::stoull(Env("TURNSIM_CUT_FUZZ_SEED", std::to_string(kDefaultSeed)));
  const long only = std::stol(Env("TURNSIM_CUT_FUZZ_ONLY", "-1"));
  const double seconds =
      std::stod(Env("TURNSIM_CUT_FUZZ_SECONDS", std::to_string(kDefaultSeconds)));
  const std::filesystem::path repro =
      Env("TURNSIM_CUT_FUZZ_REPRO", "/tmp/turnsim-cut-faults-" + std::to_string(seed));

  const std::map<int, InsertReach> tools = SampleToolReach();
  ASSERT_FALSE(tools.empty());
  const std::string shaft = ShaftSection();
  ASSERT_FALSE(shaft.empty());

  std::map<std::string, long> kinds;
  std::ostringstream listing;
  listing.precision(8);
  double worstOwn = 0, worstIdeal = 0, worstOwnRatio = 0, worstIdealRatio = 0;
  long steps = 0, faultyJobs = 0;
  std::set<long> faultyIndices;
  std::vector<long> newlyFaulty;
  const long from = std::stol(Env("TURNSIM_CUT_FUZZ_FIRST", "0"));
  const long first = only >= 0 ? only : from;
  const long last = only >= 0 ? only + 1 : from + count;
  for (long index = first; index < last; ++index) {
    const GeneratedJob job = GenerateJob(ProgramSeed(seed, index), shaft, tools);
    const JobReport report = CheckJobIsolated(job, seconds);
    steps += report.steps;
    worstOwn = std::max(worstOwn, report.worstOwn);
    worstIdeal = std::max(worstIdeal, report.worstIdeal);
    worstOwnRatio = std::max(worstOwnRatio, report.worstOwnRatio);
    worstIdealRatio = std::max(worstIdealRatio, report.worstIdealRatio);
    if (report.faults.empty()) {
      continue;
    }
    ++faultyJobs;
    faultyIndices.insert(index);
    if (!kKnownFaultyJobs.contains(index)) {
      newlyFaulty.push_back(index);
    }
    const std::filesystem::path folder = repro / ("job" + std::to_string(index));
    WriteReproducer(folder, job, seed, index, report);
    for (const Fault& f : report.faults) {
      ++kinds[f.kind];
      listing << "  job " << index << " [" << job.model.name << "] " << f.kind << " at step "
              << f.animationStep << " call " << f.call << ": " << f.detail << " (value " << f.value
              << ", bound " << f.bound << ")\n";
    }
    listing << "    reproducer: " << folder.string() << "\n";
  }

  std::ostringstream summary;
  summary << "cut reference: seed " << seed << ", " << (last - first) << " jobs, " << steps
          << " motions checked, " << faultyJobs << " jobs with faults\n"
          << "worst symmetric difference: own regions " << worstOwn << " mm² (" << worstOwnRatio
          << " x bound), ideal region " << worstIdeal << " mm² (" << worstIdealRatio
          << " x bound)\n";
  for (const auto& [kind, n] : kinds) {
    summary << "  " << kind << ": " << n << "\n";
  }
  std::cout << summary.str() << listing.str();
  const bool knownListApplies = seed == kDefaultSeed && only < 0 && from == 0;
  if (!knownListApplies) {
    EXPECT_EQ(faultyJobs, 0) << summary.str();
    return;
  }
  for (const long index : newlyFaulty) {
    ADD_FAILURE() << "job " << index << " of seed " << seed << " goes wrong (see above)";
  }
  for (const long index : kKnownFaultyJobs) {
    if (index < last && !faultyIndices.contains(index)) {
      std::cout << "job " << index << " is on the list of known faults but came out clean\n";
    }
  }
}

} // namespace
} // namespace turnsim::reference
