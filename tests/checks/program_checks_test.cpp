// The program checks on a bar of radius 25 held from Z -100 to Z -80 (machine 0: its jaw stands
// from X 25 outwards, its face at Z -83 up to X 36.7), with tool 1: each kind of finding where a
// motion makes it, and none where the same motion stops one step short.
#include "turnsim/checks/program_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>

#include "base/messages.h"
#include "tests/support/job_folder.h"
#include "tests/support/recording_messages.h"

namespace turnsim {
namespace {

using testing::JobFolder;
using testing::kBarProfile;
using testing::Record;
using testing::RecordingMessages;

class CheckingObserver : public SimulationObserver {
public:
  void StatusText(StatusPanel, const std::string&) override {}
  void MotionStarting(const Contour& profile, const CldataCommand& command) override {
    checker->MotionStarting(profile, command);
  }
  void ProfileChanged() override { checker->MotionDone(); }
  ProgramChecker* checker = nullptr;
};

// Runs `program` on the bar in steps of `step` mm (0: motions whole) with the checks watching.
std::vector<Finding> RunChecked(const std::vector<Record>& program, float step = 0.0f) {
  JobFolder job;
  RecordingMessages messages;
  base::MessagesScope scope(messages);
  CheckingObserver observer;
  Simulation sim(observer, job.path);
  ProgramChecker checker(sim);
  observer.checker = &checker;
  job.WriteProgram(program);
  sim.ReadMachineList();
  sim.Settings.AnimationStep = step;
  sim.OpenModel(job.WriteModel(kBarProfile));
  while (sim.AnimationStepRun() != kNoCommandLeft) {
  }
  std::vector<Finding> findings = checker.Findings();
  checker.Clear();
  EXPECT_TRUE(checker.Findings().empty());
  return findings;
}

struct Case {
  const char* name;
  std::vector<Record> program;
  std::vector<FindingKind> kinds; // in the order of FindingKind
  std::int32_t command;           // of every finding
};

using K = FindingKind;

// Records 1 and 2: tool 1, rapid traverse. A speed record switches to cutting.
const Case kCases[] = {
    // The nose (radius 0.8) 1.3 mm deep along the bar at rapid traverse, then 0.05 mm clear.
    {"rapid along the bar",
     {{13, 0, 1, 0}, {6, 0, 0, 0}, {28, 0, 30, 5}, {28, 0, 24.5f, 5}, {28, 0, 24.5f, -20}},
     {K::RapidIntoPart},
     5},
    {"rapid clear of the bar",
     {{13, 0, 1, 0}, {6, 0, 0, 0}, {28, 0, 30, 5}, {28, 0, 25.85f, 5}, {28, 0, 25.85f, -20}},
     {},
     5},
    {"the same pass cutting",
     {{13, 0, 1, 0},
      {6, 0, 0, 0},
      {28, 0, 30, 5},
      {28, 0, 24.5f, 5},
      {23, 1, 0.3f, 0},
      {28, 0, 24.5f, -20}},
     {},
     6},
    // A plunge with a turning tool: the holder, 2 mm above the tool point from 0.5 mm right of
    // it, reaches X 24.9 under the bar's X 25 where the insert's lower side rises away from it.
    {"plunge deep enough for the holder",
     {{13, 0, 1, 0},
      {6, 0, 0, 0},
      {28, 0, 30, 5},
      {28, 0, 30, -30},
      {23, 1, 0.3f, 0},
      {28, 0, 22.9f, -30}},
     {K::HolderCollision},
     6},
    {"plunge the holder clears",
     {{13, 0, 1, 0},
      {6, 0, 0, 0},
      {28, 0, 30, 5},
      {28, 0, 30, -30},
      {23, 1, 0.3f, 0},
      {28, 0, 23.1f, -30}},
     {},
     6},
    // Above the bar up to the chuck: the insert's left side (Z - 0.8) passes the jaw's face at
    // Z -83.
    {"rapid into the jaw",
     {{13, 0, 1, 0}, {6, 0, 0, 0}, {28, 0, 30, 5}, {28, 0, 30, -85}},
     {K::JawCollision},
     4},
    {"rapid short of the jaw",
     {{13, 0, 1, 0}, {6, 0, 0, 0}, {28, 0, 30, 5}, {28, 0, 30, -82}},
     {},
     4},
    // A pass on into the held stretch (Z -100 to -80), which the cut refuses, and the jaw.
    {"pass into the held stretch",
     {{13, 0, 1, 0}, {6, 0, 0, 0}, {28, 0, 24.8f, 2}, {23, 1, 0.3f, 0}, {28, 0, 24.8f, -90}},
     {K::JawCollision, K::HeldStretch},
     5},
    {"pass short of the held stretch",
     {{13, 0, 1, 0}, {6, 0, 0, 0}, {28, 0, 24.8f, 2}, {23, 1, 0.3f, 0}, {28, 0, 24.8f, -78}},
     {},
     5},
};

TEST(ProgramChecksTest, EachKindWhereAMotionMakesItAndNoneOneStepAway) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<FindingKind> kinds;
    for (const Finding& f : RunChecked(c.program)) {
      kinds.push_back(f.kind);
      EXPECT_EQ(f.command, c.command) << FindingLine(f);
      EXPECT_GT(f.area, kFindingMinArea) << FindingLine(f);
      EXPECT_EQ(f.tool, "010");
    }
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, c.kinds);
  }
}

TEST(ProgramChecksTest, TheFindingLineNamesTheCommandTheMotionsEndAndTheTool) {
  const auto findings = RunChecked(
      {{13, 0, 1, 0}, {6, 0, 0, 0}, {28, 0, 30, 5}, {28, 0, 24.5f, 5}, {28, 0, 24.5f, -20}});
  ASSERT_EQ(findings.size(), 1u);
  const std::string line = FindingLine(findings[0]);
  EXPECT_TRUE(line.starts_with("command 5: rapid into the part at Z -20 X 24.5 (")) << line;
  EXPECT_TRUE(line.ends_with(" mm2), tool 010")) << line;
  // 1.3 mm deep from Z -20 to the face, and left of Z -20 the band between X 25 and the
  // lower left quarter of the nose circle (radius 0.8, centre X 24.5).
  // The nose's chords may lie up to 0.001 mm above its circle along those 20 mm.
  EXPECT_NEAR(findings[0].area, 20 * 1.3 + 0.8 * 0.5 + std::numbers::pi * 0.64 / 4, 0.02);
}

TEST(ProgramChecksTest, TheStepsOfOneMotionMakeOneFindingOverTheWholeMotion) {
  // The rapid along the bar and out of it (which only leaves what the first rapid ran into), then
  // the pass into the held stretch, whole and in 0.5 mm steps: the same findings, each from its
  // motion's start to its end with its overlap counted once.
  const std::vector<Record> program = {
      {13, 0, 1, 0},    {6, 0, 0, 0},   {28, 0, 30, 5},    {28, 0, 24.5f, 5}, {28, 0, 24.5f, -20},
      {28, 0, 30, -20}, {28, 0, 30, 5}, {28, 0, 24.8f, 2}, {23, 1, 0.3f, 0},  {28, 0, 24.8f, -90}};
  const auto inOrder = [](std::vector<Finding> findings) {
    std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
      return std::pair(a.command, a.kind) < std::pair(b.command, b.kind);
    });
    return findings;
  };
  const std::vector<Finding> whole = inOrder(RunChecked(program));
  const std::vector<Finding> steps = inOrder(RunChecked(program, 0.5f));
  std::vector<std::string> lines;
  for (const Finding& f : steps) {
    lines.push_back(FindingLine(f));
  }
  ASSERT_EQ(whole.size(), 3u);
  ASSERT_EQ(steps.size(), 3u) << ::testing::PrintToString(lines);
  const std::pair<FindingKind, std::int32_t> expected[] = {{FindingKind::RapidIntoPart, 5},
                                                           {FindingKind::JawCollision, 10},
                                                           {FindingKind::HeldStretch, 10}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(lines[i]);
    EXPECT_EQ(steps[i].kind, expected[i].first);
    EXPECT_EQ(steps[i].command, expected[i].second);
    EXPECT_FLOAT_EQ(steps[i].start.X, whole[i].start.X);
    EXPECT_FLOAT_EQ(steps[i].start.Z, whole[i].start.Z);
    EXPECT_FLOAT_EQ(steps[i].end.X, whole[i].end.X);
    EXPECT_FLOAT_EQ(steps[i].end.Z, whole[i].end.Z);
  }
  // A rapid changes nothing, so its steps sweep what the whole motion sweeps.
  EXPECT_NEAR(steps[0].area, whole[0].area, 0.01);
}

TEST(ConvexPiecesTest, ANotchedOutlineBecomesPiecesOfTheSameArea) {
  // An L and a holder-like outline with a seat cut into it.
  using reference::Pt;
  for (const std::vector<Pt>& ring :
       {std::vector<Pt>{{0, 0}, {10, 0}, {10, 2}, {2, 2}, {2, 10}, {0, 10}},
        std::vector<Pt>{{0.5, 2}, {2, 30}, {7, 32}, {7, 150}, {32, 150}, {32, 32}, {16, 2}}}) {
    const reference::Poly polygon = reference::PolygonOf(ring);
    double sum = 0;
    for (const reference::Poly& piece : ConvexPieces(polygon)) {
      EXPECT_TRUE(reference::IsConvex(piece));
      sum += boost::geometry::area(piece);
    }
    EXPECT_NEAR(sum, boost::geometry::area(polygon), 1e-9);
  }
}

} // namespace
} // namespace turnsim
