// The main-window fixture of the window tests.
#include "tests/app/window_fixture.h"

#include <fstream>

#include <QDir>
#include <QTest>

namespace turnsim::testing {

namespace fs = std::filesystem;

// The members are built before this body runs: the scratch folder exists and is already the
// working directory. Job files are copied without overwrite, so a clash throws. The templates and
// colour file then overwrite any copy the job brought with it.
JobFolder::JobFolder(const char* job) : job_(job) {
  const fs::path samples(SAMPLES_DIR);
  for (const auto& entry : fs::directory_iterator(samples / "jobs" / job)) {
    fs::copy_file(entry.path(), path_ / entry.path().filename());
  }
  for (const char* name : {"ddff1.ibm", "ddff2.ibm", "colors.~fg"}) {
    fs::copy_file(samples / name, path_ / name, fs::copy_options::overwrite_existing);
  }
  // The same colour sample is also placed as colors.cfg, next to its colors.~fg copy.
  fs::copy_file(samples / "colors.~fg", path_ / "colors.cfg", fs::copy_options::overwrite_existing);
}

// Falls back to the first *.~~ name in QDir's default name order, or returns an empty QString when
// the folder holds none.
QString JobFolder::Model() const {
  if (fs::exists(path_ / (job_ + ".~~"))) {
    return QString::fromStdString((path_ / (job_ + ".~~")).string());
  }
  const QStringList models =
      QDir(QString::fromStdString(path_.string())).entryList({QStringLiteral("*.~~")});
  return models.isEmpty() ? QString()
                          : QString::fromStdString((path_ / models.first().toStdString()).string());
}

// The raw pointers are taken before the unique_ptrs are moved into the window, because afterwards
// those unique_ptrs are empty.
WindowFixture::WindowFixture(const char* job) : folder(job) {
  auto answering = std::make_unique<AnsweringFiles>();
  auto counting = std::make_unique<CountingViewer>();
  files = answering.get();
  viewer = counting.get();
  window = std::make_unique<TFTornis>(messages, std::move(answering), std::move(counting),
                                      folder.Path());
  // The lambda captures this, so the window's end-of-process calls only append to endCodes while
  // the fixture is alive.
  window->SetEndProcess([this](int code) { endCodes.push_back(code); });
  window->FormCreate();
  window->CreateDialogs(false);
}

void WindowFixture::Open() {
  window->OpenModel(folder.Model());
}

void WindowFixture::WriteProgram(const char* clfile) {
  std::ofstream(folder.Path() / "Clfile.txt") << clfile;
}

// Any result other than an empty optional, kNoCommandLeft or kMotionExecuted leads to another
// step, so non-motion commands are stepped over.
bool WindowFixture::StepToMotion() {
  for (;;) {
    const std::optional<int> result = window->AnimationStep();
    if (!result || *result == kNoCommandLeft) {
      return false;
    }
    if (*result == kMotionExecuted) {
      return true;
    }
  }
}

} // namespace turnsim::testing
