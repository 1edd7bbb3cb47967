// Fuzz target of the scene loader: the input is a whole .x file. The file is loaded as the
// viewer loads a scene (the standard content, then both own-record passes); the load ends in 0 or
// D3DRMERR_BADFILE, and a refused file adds nothing. What was loaded is described as kinora-info
// describes it, and the scene frame, saved as a scene file, loads back: its standard content
// always, and whole when the first load was whole. (The record passes read strings as words, so a
// texture file name that holds record text upsets them in the copy as it did in the file.)
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string_view>

#include "kinora/info/scene_report.h"
#include "kinora/rm/retained_mode.h"
#include "kinora/scene/failure_report.h"
#include "kinora/scene/scene_files.h"

namespace {

using namespace kinora;

class Silent : public scene::FailureSink {
public:
  void Trace(std::string_view) override {}
  bool AskToAbort(std::string_view, std::string_view) override { return false; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Silent silent;
  scene::FailureSinkScope scope(silent);
  rm::RetainedMode rm;
  rm::Ref<rm::Frame> load = rm.CreateFrame(nullptr);
  scene::SceneLoadReport report;
  const rm::Result result = scene::LoadSceneText(load.get(), text, nullptr, &report);
  // A texture that the text names and that is not there (or not a picture) is the result only
  // when all else loaded.
  const bool textureFailed = report.textures && rm::Failed(*report.textures);
  if (result != rm::D3DRM_OK && result != rm::D3DRMERR_BADFILE &&
      !(textureFailed && result == *report.textures)) {
    __builtin_trap();
  }
  if (rm::Failed(report.load) &&
      (!load->GetChildren().empty() || !load->GetVisuals().empty() || report.lightPass)) {
    __builtin_trap(); // a refused file adds nothing, and the passes do not run
  }
  std::ostringstream json;
  info::WriteSceneReport(json, *load, report, std::nullopt);

  const rm::Frame& sceneFrame = info::SceneFrameOf(*load);
  rm::Ref<rm::Frame> again = rm.CreateFrame(nullptr);
  scene::SceneLoadReport againReport;
  const rm::Result againResult =
      scene::LoadSceneText(again.get(), scene::SceneText(sceneFrame, 31), nullptr, &againReport);
  if (rm::Failed(againReport.load) || (result == rm::D3DRM_OK && againResult != rm::D3DRM_OK &&
                                       againReport.textureFailures.empty())) {
    __builtin_trap();
  }
  return 0;
}
