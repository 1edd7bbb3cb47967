// The arguments, the timed load and the exit status of kinora-info.
#include "kinora/info/info_program.h"

#include <chrono>
#include <optional>

#include "kinora/info/scene_report.h"
#include "kinora/rm/retained_mode.h"
#include "kinora/scene/scene_files.h"

namespace kinora::info {

namespace {

// Parses kinora-info's arguments, loads one .x file into a new root frame, prints the scene report
// to out and the load notes to err, and returns the exit status. The status codes below are the
// ones kUsage describes; 64 covers every argument error.
constexpr int kExitLoaded = 0;
constexpr int kExitLoadFailed = 1;
constexpr int kExitUsage = 64;

const char* const kUsage =
    "Usage: kinora-info [--time] FILE.x\n"
    "Loads the .x scene FILE.x as the viewer does (the standard content, then the QL_Light and\n"
    "QL_Wrap records) and prints its frames, meshes, lights and wraps as one JSON object.\n"
    "\n"
    "Options:\n"
    "  --time   add load_ms, the time of the load in milliseconds\n"
    "  --help   this text\n"
    "\n"
    "Textures are looked for as named, through the search path and beside FILE.x; one that\n"
    "cannot be loaded fails the load, though the scene is printed whole. Own records that the\n"
    "load read but could not apply (a light of a frame the scene does not have) leave nothing\n"
    "in the scene. Each of these is told on stderr.\n"
    "\n"
    "Exit status: 0 loaded, 1 the load failed (the JSON is printed all the same), 64 bad\n"
    "arguments.\n";

} // namespace

int RunKinoraInfo(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  bool timed = false;
  std::optional<std::string> file;
  // Arguments are taken in order. --help prints the usage at once with status 0, but an unknown
  // option or a second file met before it ends with 64 first. A lone "-" is taken as the file
  // name, and an empty argument counts as an unknown option.
  for (const std::string& argument : arguments) {
    if (argument == "--help") {
      out << kUsage;
      return kExitLoaded;
    }
    if (argument == "--time") {
      timed = true;
    } else if (argument.empty() || (argument[0] == '-' && argument != "-")) {
      err << "kinora-info: unknown option \"" << argument << "\"\n" << kUsage;
      return kExitUsage;
    } else if (file) {
      err << "kinora-info: one file only\n" << kUsage;
      return kExitUsage;
    } else {
      file = argument;
    }
  }
  if (!file) {
    err << "kinora-info: no file given\n" << kUsage;
    return kExitUsage;
  }

  rm::RetainedMode retainedMode;
  rm::Ref<rm::Frame> loadFrame = retainedMode.CreateFrame(nullptr);
  scene::SceneLoadReport report;
  // The time covers LoadSceneFile alone, not the writing of the report.
  const auto start = std::chrono::steady_clock::now();
  const rm::Result result = scene::LoadSceneFile(loadFrame.get(), *file, nullptr, &report);
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  // The report is written even when the load failed, as kUsage promises.
  WriteSceneReport(out, *loadFrame, report,
                   timed ? std::optional<double>(took.count()) : std::nullopt);
  WriteLoadNotes(err, report);
  return rm::Failed(result) ? kExitLoadFailed : kExitLoaded;
}

} // namespace kinora::info
