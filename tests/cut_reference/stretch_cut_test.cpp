// The cut of a motion on the stretch of the profile that its regions come near must give, to the
// bit, what the cut of the whole profile gives: the same elements with the same coordinates,
// marks and numbers after every animation step, and the same messages and counts. Seeded random
// jobs, the roughing job of the benchmarks and the demo jobs run in two simulations side by
// side, one of them cutting every motion whole.
//
// Environment: TURNSIM_STRETCH_COUNT random jobs (default 60, 4 in a build with assertions),
// TURNSIM_STRETCH_SEED.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cut_reference/cut_check.h"
#include "tests/cut_reference/program_generator.h"
#include "tests/support/job_folder.h"
#include "tests/support/recording_messages.h"
#include "turnsim/simulation/simulation.h"

namespace turnsim::reference {
namespace {

#ifdef NDEBUG
constexpr long kDefaultJobs = 60;
#else
constexpr long kDefaultJobs = 4;
#endif
constexpr std::uint64_t kDefaultSeed = 20261213;

class NoStatus : public SimulationObserver {
public:
  void StatusText(StatusPanel, const std::string&) override {}
};

bool SameBits(XZPoint a, XZPoint b) {
  return a.X == b.X && a.Z == b.Z && a.flag == b.flag;
}

// Where two profiles differ, or empty.
std::string Difference(const Contour& a, const Contour& b) {
  if (a.size() != b.size()) {
    return std::to_string(a.size()) + " elements against " + std::to_string(b.size());
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    const Otr& x = a[i];
    const Otr& y = b[i];
    if (x.type != y.type || x.radius != y.radius || x.number != y.number ||
        x.attribute != y.attribute || x.cutZone != y.cutZone || x.spindle != y.spindle ||
        !SameBits(x.start, y.start) || !SameBits(x.end, y.end) || !SameBits(x.centre, y.centre)) {
      std::ostringstream out;
      out.precision(9);
      out << "element " << i << ": (" << x.start.Z << ", " << x.start.X << ") -> (" << x.end.Z
          << ", " << x.end.X << ") r " << x.radius << " against (" << y.start.Z << ", " << y.start.X
          << ") -> (" << y.end.Z << ", " << y.end.X << ") r " << y.radius;
      return out.str();
    }
  }
  return {};
}

// Runs the job of `folder` (model file `model`) at `step` in both simulations, comparing them
// after every animation step; the number of motions cut.
long CompareRuns(const testing::JobFolder& folder, const std::string& model, float step) {
  NoStatus observer;
  Simulation stretch(observer, folder.path);
  Simulation whole(observer, folder.path);
  whole.CutWholeProfiles = true;
  for (Simulation* sim : {&stretch, &whole}) {
    sim->Settings.AnimationStep = step;
    sim->ReadMachineList();
    sim->OpenModel((folder.path / model).string());
  }
  long motions = 0;
  for (long call = 1;; ++call) {
    const auto run = [](Simulation& sim, std::vector<std::string>& shown) {
      testing::RecordingMessages messages;
      const int r = sim.AnimationStepRun();
      shown = messages.texts;
      return r;
    };
    std::vector<std::string> shownStretch;
    std::vector<std::string> shownWhole;
    const int r = run(stretch, shownStretch);
    EXPECT_EQ(r, run(whole, shownWhole)) << "step " << call;
    EXPECT_EQ(shownStretch, shownWhole) << "step " << call;
    const std::string difference = Difference(stretch.CurrentProfile, whole.CurrentProfile);
    if (!difference.empty()) {
      ADD_FAILURE() << "step " << call << ", " << difference;
      return motions;
    }
    if (r == kNoCommandLeft) {
      break;
    }
    motions += r == kMotionExecuted ? 1 : 0;
  }
  EXPECT_EQ(stretch.Counters.refused, whole.Counters.refused);
  EXPECT_EQ(stretch.Counters.motions, whole.Counters.motions);
  return motions;
}

TEST(StretchCut, RandomJobsCutAsTheWholeProfile) {
  const char* countText = std::getenv("TURNSIM_STRETCH_COUNT");
  const char* seedText = std::getenv("TURNSIM_STRETCH_SEED");
  const long count = countText != nullptr ? std::stol(countText) : kDefaultJobs;
  const std::uint64_t seed = seedText != nullptr ? std::stoull(seedText) : kDefaultSeed;
  const std::map<int, InsertReach> tools = SampleToolReach();
  const std::string shaft = ShaftSection();
  ASSERT_FALSE(tools.empty());
  ASSERT_FALSE(shaft.empty());
  for (long index = 0; index < count; ++index) {
    const GeneratedJob job = GenerateJob(ProgramSeed(seed, index), shaft, tools);
    SCOPED_TRACE("job " + std::to_string(index) + " [" + job.model.name + "], seed " +
                 std::to_string(seed));
    testing::JobFolder folder;
    folder.WriteModel(job.model.section);
    folder.WriteProgram(job.program);
    CompareRuns(folder, "part.~~", job.animationStep);
    if (::testing::Test::HasFailure()) {
      return;
    }
  }
}

// The roughing job's passes run along the bar, each motion coming near a few of the profile's
// hundreds of elements; the demo jobs hold grooves, tapers, arcs and parting off.
TEST(StretchCut, RoughingAndDemoJobsCutAsTheWholeProfile) {
  {
    SCOPED_TRACE("roughing");
    testing::JobFolder folder;
    for (const auto& entry : std::filesystem::directory_iterator(ROUGHING_DIR)) {
      std::filesystem::copy_file(entry.path(), folder.path / entry.path().filename(),
                                 std::filesystem::copy_options::overwrite_existing);
    }
#ifdef NDEBUG
    const float step = 0.2f;
#else
    const float step = 1.0f;
#endif
    EXPECT_GT(CompareRuns(folder, "rough.~~", step), 1000);
  }
  for (const std::string job : {"centres", "crash", "finish", "groove", "shaft"}) {
    SCOPED_TRACE(job);
    testing::JobFolder folder;
    folder.CopyJob(job);
    for (const float step : {0.0f, 0.5f}) {
      EXPECT_GT(CompareRuns(folder, job + ".~~", step), 0);
    }
  }
}

} // namespace
} // namespace turnsim::reference
