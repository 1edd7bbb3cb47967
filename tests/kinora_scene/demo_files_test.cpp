// Every file that turnsim writes for the demo jobs (the part solid and the whole scene, written
// by turnsim-batch at test time) loads, and survives save and load: kinora-info of the file and of
// its saved copy are the same, character for character.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "kinora/info/info_program.h"
#include "kinora/info/scene_report.h"
#include "kinora/rm/retained_mode.h"
#include "kinora/scene/scene_files.h"
#include "tests/support/scratch_folder.h"

namespace kinora::scene {
namespace {

namespace fs = std::filesystem;
using rm::Ref;

std::string Info(const fs::path& file, int& status, std::string& err) {
  std::ostringstream out, errors;
  status = info::RunKinoraInfo({file.string()}, out, errors);
  err = errors.str();
  return out.str();
}

TEST(DemoFiles, LoadAndSurviveSaveAndLoad) {
  const fs::path jobs = fs::path(SAMPLES_DIR) / "jobs";
  turnsim::testing::ScratchFolder scratch;
  int files = 0;
  for (const auto& job : fs::directory_iterator(jobs)) {
    for (const std::string option : {"--part-x", "--scene"}) {
      const std::string name = job.path().filename().string();
      SCOPED_TRACE(name + " " + option);
      const fs::path work = scratch / (name + option);
      fs::copy(job.path(), work, fs::copy_options::recursive);
      const std::string command = "cd '" + work.string() + "' && '" TURNSIM_BATCH "' --quiet " +
                                  option + " '" + name + ".~~' >/dev/null 2>&1";
      ASSERT_EQ(std::system(command.c_str()), 0) << command;

      int status = -1;
      std::string originalErr, copyErr;
      const std::string original = Info(work / "aprox.x", status, originalErr);
      ASSERT_EQ(status, 0) << original;
      {
        rm::RetainedMode rm;
        Ref<rm::Frame> load = rm.CreateFrame(nullptr);
        ASSERT_EQ(LoadSceneFile(load.get(), (work / "aprox.x").string()), rm::D3DRM_OK);
        ASSERT_EQ(SaveSceneFile(&info::SceneFrameOf(*load), (work / "copy.x").string(), 31),
                  rm::D3DRM_OK);
      }
      const std::string copy = Info(work / "copy.x", status, copyErr);
      ASSERT_EQ(status, 0) << copy;

      // The whole report is the same: frames, meshes, lights, wraps and what was skipped.
      EXPECT_EQ(original, copy);
      // turnsim's light POINT1 names a frame "Camera1" that no scene holds: the load tells
      // that it left it out, and the copy no longer has it.
      EXPECT_EQ(originalErr, option == "--scene"
                                 ? "kinora-info: QL_Light \"POINT1\" not applied: no frame "
                                   "\"Camera1\"\n"
                                 : "");
      EXPECT_EQ(copyErr, "");
      // The four light frames with their parallel-point lights, and meshes with faces.
      std::size_t lights = 0;
      for (std::size_t at = copy.find("\"type_name\": \"PARALLELPOINT\""); at != std::string::npos;
           at = copy.find("\"type_name\": \"PARALLELPOINT\"", at + 1)) {
        ++lights;
      }
      EXPECT_EQ(lights, 4u);
      EXPECT_EQ(copy.find("\"faces\": 0,"), std::string::npos);
      ++files;
    }
  }
  EXPECT_GE(files, 8);
}

} // namespace
} // namespace kinora::scene
