// kinora loading turnsim's 14,000-vertex revolved part: the finishing demo job's part solid at
// --radial-approx 180 (some 14,000 vertices), made by turnsim-batch when the benchmark starts. The
// whole scene load (the file read, the .x reader and both own-record passes), its parts, and the
// scene text written back. scripts/bench-x-load compares the load with assimp's.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "kinora/rm/retained_mode.h"
#include "kinora/rm/x_file.h"
#include "kinora/scene/own_records.h"
#include "kinora/scene/scene_files.h"

namespace {

namespace fs = std::filesystem;
using namespace kinora;

// The part file in a scratch folder that goes away with the program.
class PartFile {
public:
  PartFile() {
    std::string pattern = (fs::temp_directory_path() / "kinora-x-load-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("mkdtemp failed");
    }
    folder_ = pattern;
    const fs::path job = folder_ / "finish";
    fs::copy(fs::path(SAMPLES_DIR) / "jobs" / "finish", job, fs::copy_options::recursive);
    const std::string command = "cd '" + job.string() +
                                "' && '" TURNSIM_BATCH
                                "' --quiet --part-x --radial-approx 180 finish.~~ >/dev/null";
    if (std::system(command.c_str()) != 0) {
      throw std::runtime_error("turnsim-batch failed: " + command);
    }
    path_ = job / "aprox.x";
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    text_ = text.str();
  }
  ~PartFile() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  const fs::path& path() const { return path_; }
  const std::string& text() const { return text_; }

private:
  fs::path folder_, path_;
  std::string text_;
};

const PartFile& Part() {
  static const PartFile part;
  return part;
}

std::size_t Vertices(const rm::Frame& frame) {
  std::size_t n = 0;
  for (const auto& visual : frame.GetVisuals()) {
    if (const auto* builder = dynamic_cast<const rm::MeshBuilder*>(visual.get())) {
      n += builder->vertices.size();
    }
  }
  for (const auto& child : frame.GetChildren()) {
    n += Vertices(*child);
  }
  return n;
}

void Count(benchmark::State& state, std::size_t vertices) {
  state.counters["vertices"] = static_cast<double>(vertices);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Part().text().size()));
}

// What kinora-info --time measures: LoadSceneFile into a fresh frame.
void BM_LoadSceneFile(benchmark::State& state) {
  const std::string file = Part().path().string();
  std::size_t vertices = 0;
  for (auto _ : state) {
    rm::RetainedMode rm;
    rm::Ref<rm::Frame> frame = rm.CreateFrame(nullptr);
    if (rm::Failed(scene::LoadSceneFile(frame.get(), file))) {
      state.SkipWithError("the part did not load");
      return;
    }
    vertices = Vertices(*frame);
    state.PauseTiming(); // freeing the scene is not part of the load
    frame.reset();
    state.ResumeTiming();
  }
  Count(state, vertices);
}
BENCHMARK(BM_LoadSceneFile)->Unit(benchmark::kMillisecond);

// The .x reader alone, on the text in memory.
void BM_ReadXText(benchmark::State& state) {
  std::size_t vertices = 0;
  for (auto _ : state) {
    rm::Ref<rm::Frame> frame = rm::Create<rm::Frame>();
    if (rm::Failed(rm::LoadXText(Part().text(), *frame))) {
      state.SkipWithError("the part did not load");
      return;
    }
    vertices = Vertices(*frame);
    state.PauseTiming();
    frame.reset();
    state.ResumeTiming();
  }
  Count(state, vertices);
}
BENCHMARK(BM_ReadXText)->Unit(benchmark::kMillisecond);

// Both own-record passes over the whole text, against the loaded part (four light records).
void BM_OwnRecordPasses(benchmark::State& state) {
  rm::RetainedMode rm;
  rm::Ref<rm::Frame> frame = rm.CreateFrame(nullptr);
  rm::LoadXText(Part().text(), *frame);
  for (auto _ : state) {
    state.PauseTiming();
    rm::Ref<rm::Frame> scene = frame->GetChildren().at(0);
    for (const auto& child : scene->GetChildren()) {
      while (!child->GetLights().empty()) {
        child->DeleteLight(child->GetLights().back().get());
      }
    }
    state.ResumeTiming();
    benchmark::DoNotOptimize(scene::LightPass(Part().text(), rm, frame.get()));
    benchmark::DoNotOptimize(scene::WrapPass(Part().text(), rm, frame.get()));
  }
  Count(state, Vertices(*frame));
}
BENCHMARK(BM_OwnRecordPasses)->Unit(benchmark::kMillisecond);

// The scene file text of the loaded part, as Save Scene writes it (templates included).
void BM_SceneText(benchmark::State& state) {
  rm::RetainedMode rm;
  rm::Ref<rm::Frame> frame = rm.CreateFrame(nullptr);
  scene::LoadSceneFile(frame.get(), Part().path().string());
  const rm::Frame& scene = *frame->GetChildren().at(0);
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = scene::SceneText(scene, 31).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["scene bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SceneText)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
