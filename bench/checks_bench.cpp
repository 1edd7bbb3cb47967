// What the program checks add to a run: each demo job and the roughing job of bench/roughing run
// whole, as turnsim-batch runs them, without and with the checks watching every motion. The
// checks should cost at most 30 % of a job's run time; compare the pairs' times.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "base/messages.h"
#include "turnsim/checks/program_checks.h"
#include "turnsim/simulation/simulation.h"

namespace {

using namespace turnsim;

// Forwards the start of each motion and each profile change to the checker. A null checker is the
// run without checks, so both runs go through the same observer.
class Watcher : public SimulationObserver {
public:
  void StatusText(StatusPanel, const std::string&) override {}
  void MotionStarting(const Contour& profile, const CldataCommand& command) override {
    if (checker != nullptr) {
      checker->MotionStarting(profile, command);
    }
  }
  void ProfileChanged() override {
    if (checker != nullptr) {
      checker->MotionDone();
    }
  }
  ProgramChecker* checker = nullptr;
};

class NoMessages : public base::Messages {
public:
  void Show(std::string_view) override {}
  void Beep() override {}
};

struct Job {
  std::filesystem::path folder;
  std::string model;
};

Job DemoJob(const std::string& name) {
  const auto folder = std::filesystem::path(SAMPLES_DIR) / "jobs" / name;
  return {folder, (folder / (name + ".~~")).string()};
}

// Builds a new simulation and checker in each iteration, so each iteration runs the whole job from
// its start. The checker is built even when checks are off, so only the watching differs between
// the pair. The counters hold the values of the last iteration.
void RunJob(benchmark::State& state, const Job& job, float animationStep, bool checks) {
  NoMessages quiet;
  base::MessagesScope scope(quiet);
  std::int64_t steps = 0;
  std::size_t findings = 0;
  for (auto _ : state) {
    Watcher watcher;
    Simulation sim(watcher, job.folder);
    ProgramChecker checker(sim);
    watcher.checker = checks ? &checker : nullptr;
    sim.Settings.AnimationStep = animationStep;
    sim.ReadMachineList();
    sim.OpenModel(job.model);
    steps = 0;
    // Steps the animation until the simulation reports kNoCommandLeft, counting the steps.
    while (sim.AnimationStepRun() != kNoCommandLeft) {
      ++steps;
    }
    findings = checker.Findings().size();
  }
  state.counters["animation_steps"] = static_cast<double>(steps);
  state.counters["findings"] = static_cast<double>(findings);
}

// Registers five demo jobs at 3 mm and 0.25 mm steps, plus the roughing job at 0.2 mm: 11 entries,
// each registered without and with checks, 22 benchmarks in all. Names read like
// "WithChecks/shaftFineSteps".
int Register() {
  struct Entry {
    std::string name;
    Job job;
    float step;
  };
  std::vector<Entry> entries;
  for (const char* name : {"shaft", "finish", "groove", "centres", "crash"}) {
    entries.push_back({name, DemoJob(name), 3.0f});
    entries.push_back({std::string(name) + "FineSteps", DemoJob(name), 0.25f});
  }
  const std::filesystem::path roughing(ROUGHING_DIR);
  entries.push_back({"roughing", {roughing, (roughing / "rough.~~").string()}, 0.2f});
  for (const Entry& e : entries) {
    for (const bool checks : {false, true}) {
      benchmark::RegisterBenchmark(
          ((checks ? "WithChecks/" : "WithoutChecks/") + e.name).c_str(),
          [e, checks](benchmark::State& state) { RunJob(state, e.job, e.step, checks); })
          ->Unit(benchmark::kMillisecond);
    }
  }
  return 0;
}
// Registration runs during static initialisation, before the main function that BENCHMARK_MAIN
// defines.
const int registered = Register();

} // namespace

BENCHMARK_MAIN();
