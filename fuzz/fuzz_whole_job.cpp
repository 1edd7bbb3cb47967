// Fuzz target of whole jobs: the input is a model and a text program, separated by the first
// NUL byte. The job runs in a scratch folder with the sample libraries through the simulation,
// a bounded number of steps, and the 2D view is drawn after every motion. Refusals of the
// readers and of the cut (FatalExit, ConversionError, FileError) are expected outcomes; any
// other exception, a crash or a sanitizer report is a finding.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <QImage>

#include "base/messages.h"
#include "turnsim/input/file_error.h"
#include "turnsim/simulation/simulation.h"
#include "turnsim/view/colors_config.h"
#include "turnsim/view/profile_view.h"

namespace {

namespace fs = std::filesystem;

class QuietMessages : public base::Messages {
public:
  void Show(std::string_view) override {}
  void Beep() override {}
};

class QuietObserver : public turnsim::SimulationObserver {
public:
  void StatusText(turnsim::StatusPanel, const std::string&) override {}
};

// Steps of one input at most: enough for the cuts of a demo job, few enough to stay fast.
constexpr int kMaxSteps = 300;

const fs::path& Folder() {
  static const fs::path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "turnsim-fuzz-job-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      abort();
    }
    for (const char* name : {"inst.lib", "dev.lib", "cut.lib", "mach.lib"}) {
      fs::copy_file(fs::path(SAMPLES_DIR) / name, fs::path(pattern) / name);
    }
    return fs::path(pattern);
  }();
  return folder;
}

void Write(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  if (split == std::string_view::npos) {
    return 0;
  }
  const fs::path& folder = Folder();
  Write(folder / "part.~~", input.substr(0, split));
  Write(folder / "Clfile.txt", input.substr(split + 1));

  QuietMessages quiet;
  base::MessagesScope scope(quiet);
  QuietObserver observer;
  turnsim::Simulation sim(observer, folder);
  // The step comes from the input's size: 0 (motions whole), 1, 2 or 3 mm.
  sim.Settings.AnimationStep = static_cast<float>(size % 4);
  QImage image;
  turnsim::ProfileView view;
  const turnsim::ViewColors colours;
  try {
    sim.ReadMachineList();
    sim.OpenModel((folder / "part.~~").string());
    for (int step = 0; step < kMaxSteps; ++step) {
      const int result = sim.AnimationStepRun();
      if (result == turnsim::kNoCommandLeft) {
        break;
      }
      if (result == turnsim::kMotionExecuted) {
        view.DrawFullView(image, sim, colours, 0);
      }
    }
  } catch (const base::FatalExit&) {
  } catch (const base::ConversionError&) {
  } catch (const turnsim::FileError&) {
  }
  return 0;
}
