// turnsim-batch: the same simulation as the window program, with texts on the console and the
// results in files.
#include "turnsim/batch/batch_run.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <stdlib.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include "base/atomic_file.h"
#include "base/export_error.h"
#include "base/messages.h"
#include "turnsim/batch/progress_bar.h"
#include "turnsim/export/gx_file.h"
#include "turnsim/export/profile_listing.h"
#include "turnsim/export/scene_export.h"
#include "turnsim/export/solid_file.h"
#include "turnsim/geometry/area.h"
#include "turnsim/input/cldata.h"
#include "turnsim/simulation/simulation.h"
#include "turnsim/view/colors_config.h"
#include "turnsim/view/profile_view.h"

namespace turnsim {

namespace {

// Exit statuses of RunBatch: 2 when a run fails inside the try block, 3 only with --strict when
// findings or deviation lines remain, and 64 for refused arguments or a --machine index past the
// end of the list.
constexpr int kExitFatal = 2;
constexpr int kExitFindings = 3;
constexpr int kExitUsage = 64;

// Core texts become counted warnings on stderr; a progress bar in the way is cleared first.
class ConsoleMessages : public base::Messages {
public:
  // The bar is held as a reference to the caller's pointer, so each time RunBatch points it at the
  // progress bar or back to null, Show sees the change at once.
  ConsoleMessages(std::FILE* err, ProgressBar*& bar) : err_(err), bar_(bar) {}
  void Show(std::string_view text) override {
    if (bar_) {
      bar_->Finish();
    }
    // Every shown text is counted, and RunBatch copies this count into the summary's warnings only
    // after the outputs were staged, so warnings raised while exporting count too.
    ++count;
    std::fprintf(err_, "turnsim-batch: warning: %.*s\n", static_cast<int>(text.size()),
                 text.data());
  }
  // A headless run has no bell; the beep is dropped on purpose and is not counted as a warning.
  void Beep() override {}
  std::int64_t count = 0;

private:
  std::FILE* err_;
  ProgressBar*& bar_;
};

// The batch runner shows no status bar; the program checks watch every motion.
class CheckingObserver : public SimulationObserver {
public:
  void StatusText(StatusPanel, const std::string&) override {}
  // Each motion start reaches the checker before the simulation cuts it, and the following profile
  // change tells the checker that the motion is done. Both do nothing until RunBatch sets the
  // checker.
  void MotionStarting(const Contour& profile, const CldataCommand& command) override {
    if (checker) {
      checker->MotionStarting(profile, command);
    }
  }
  void ProfileChanged() override {
    if (checker) {
      checker->MotionDone();
    }
  }
  // Set by RunBatch before the model is opened; the checker is not owned here.
  ProgramChecker* checker = nullptr;
};

// JSON text of a string: quotes and control characters escaped.
std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
      out += buffer;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// A number with `decimals` digits after the point, as "%.*f" prints it in the C locale, whatever
// the locale of the moment.
std::string Fixed(double value, int decimals) {
  // 400 characters hold the 309 integer digits of the largest double plus sign, point and the at
  // most six decimals asked for here; Fixed(2.5, 3) gives "2.500" even where the user's locale
  // writes a comma.
  char buffer[400];
  const auto printed =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return std::string(buffer, printed.ptr);
}

void PrintError(std::FILE* err, const std::string& text) {
  std::fprintf(err, "turnsim-batch: %s\n", text.c_str());
}

// A folder of our own for the exports that write files by name, removed with what is in it.
class StagingFolder {
public:
  // mkdtemp replaces the trailing XXXXXX of the pattern in place and creates the folder, so the
  // chosen name is read back from the same string.
  StagingFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "turnsim-batch-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw base::ExportError("Can't create a temporary folder in " +
                              std::filesystem::temp_directory_path().string() + ".");
    }
    path_ = pattern;
  }
  ~StagingFolder() {
    // The error_code overload keeps the destructor from throwing, and the folder goes away also
    // when an export throws halfway.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // Copies are refused so that no two objects remove the same folder.
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

private:
  std::filesystem::path path_;
};

// Only the input stream's state is checked: a file that cannot be opened throws, while an empty
// file gives an empty string.
std::string FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (!in) {
    throw base::ExportError("Can't read " + file.string() + ".");
  }
  return std::move(bytes).str();
}

void StageBytes(base::AtomicFileSet& files, const std::filesystem::path& target,
                const std::string& bytes) {
  // The writer captures the bytes by reference, not as a copy.
  files.Stage(target, [&bytes](std::ostream& out) {
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  });
}

// The full view after the run, as PNG bytes, in the colours of colors.cfg when the working
// directory has one.
std::string PngBytes(Simulation& sim) {
  // Without colors.cfg in the working directory the default colours are used.
  ViewColors colours;
  if (std::filesystem::exists("colors.cfg")) {
    LoadColors({}, colours, base::CurrentMessages());
  }
  QImage image;
  ProfileView view;
  if (!view.DrawFullView(image, sim, colours, 0)) {
    throw base::ExportError("the view could not be drawn");
  }
  QByteArray bytes;
  // The PNG is encoded into memory, and the explicit size keeps any zero bytes when it is copied
  // into the string.
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) {
    throw base::ExportError("the view could not be encoded as PNG");
  }
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Stages every file asked for on the command line, from the cut profile of the run. Nothing is
// replaced here: the caller commits the set once all of them were written.
void StageOutputs(const BatchOptions& o, Simulation& sim, base::AtomicFileSet& files) {
  // The listing, the summary and "clfile" do not need a cut, so a run without motions can still
  // write them; the other exports refuse before anything is staged.
  const bool needsCut = !o.dxfFile.empty() || o.partX || o.scene || !o.pngFile.empty();
  if (needsCut && !sim.CutDone) {
    throw base::ExportError("no motion was executed, so there is no cut profile to export");
  }
  // The folder lives until this function returns, after every file written into it has been read
  // back as bytes.
  StagingFolder staging;
  if (!o.listFile.empty()) {
    ProfileWriter writer;
    writer.SetProfile(sim.CutProfile);
    files.Stage(o.listFile, [&writer](std::ostream& file) {
      for (const std::string& line : ProfileListing(writer)) {
        file << line << '\n';
      }
    });
  }
  if (!o.dxfFile.empty()) {
    ProfileWriter writer;
    writer.SetProfile(sim.CutProfile);
    const std::filesystem::path drawing = staging.path() / "drawing.dxf";
    // WriteDxf writes only to a path, so the drawing goes through the staging folder and is then
    // staged under the name the user gave.
    writer.WriteDxf(drawing);
    StageBytes(files, o.dxfFile, FileBytes(drawing));
  }
  if (o.partX) {
    GXfile part(o.radialApprox, kShapePart);
    if (!WritePartSolidFile(part, sim.CutProfile, o.lineApprox, 0, staging.path())) {
      throw base::ExportError("\"aprox.x\" could not be written");
    }
    // The target is the bare file name, so "aprox.x" is replaced in the working directory only
    // when the set is committed.
    StageBytes(files, std::string(kPartSolidFile),
               FileBytes(staging.path() / std::string(kPartSolidFile)));
  }
  if (!o.pngFile.empty()) {
    StageBytes(files, o.pngFile, PngBytes(sim));
  }
  if (o.scene) {
    const std::filesystem::path scene = staging.path() / "scene";
    std::filesystem::create_directory(scene);
    // A negative index turns into a huge size_t, so an index of -1 fails the bound check like one
    // past the end and the scene is exported without a machine.
    const std::size_t index = static_cast<std::size_t>(sim.MachineToolIndex);
    const Machine* machine = index < sim.MachineTools.size() ? &sim.MachineTools[index] : nullptr;
    ExportScene(SceneInputs{.cutProfile = sim.CutProfile,
                            .tool = sim.Tool,
                            .currentCommand = sim.CurrentCommand,
                            .machine = machine,
                            .machineToolChosen = sim.MachineToolChosen,
                            .reference = sim.Reference(),
                            .lineApprox = o.lineApprox,
                            .radialApprox = o.radialApprox,
                            .angleX = o.angleX,
                            .angleY = o.angleY,
                            .angleZ = o.angleZ},
                scene);
    // Every file of the scene that this export wrote: the part, the machine solids, the scene.
    for (const auto& entry : std::filesystem::directory_iterator(scene)) {
      // Only the file name is kept, so each scene file lands in the working directory under its
      // own name.
      StageBytes(files, entry.path().filename(), FileBytes(entry.path()));
    }
  }
  // With --binary the program was read from "clfile" already, so writing it back is skipped;
  // otherwise the text program is loaded again into a loader of its own.
  if (o.writeBinary && !o.binary) {
    // The program as it was read for this run, written only with the other outputs.
    CldataLoader loader;
    LoadCLDATA_MACRO(loader, kCldataText, false);
    files.Stage(kCldataBinaryName, [&loader](std::ostream& out) { loader.WriteBinary(out); });
  }
}

} // namespace

namespace {

std::string JsonPoint(const XZPoint& p) {
  // Z comes first, and both axes get four decimals.
  return "{\"z\": " + Fixed(p.Z, 4) + ", \"x\": " + Fixed(p.X, 4) + "}";
}

std::string JsonDeviation(const Deviation& d) {
  // "found" follows Deviation::Found, which is true only for a distance above zero.
  return "{\"found\": " + std::string(d.Found() ? "true" : "false") +
         ", \"area_mm2\": " + Fixed(d.area, 6) + ", \"distance_mm\": " + Fixed(d.distance, 6) +
         ", \"min_z\": " + Fixed(d.minZ, 4) + ", \"max_z\": " + Fixed(d.maxZ, 4) + "}";
}

} // namespace

std::vector<std::string> NominalLines(const NominalComparison& c) {
  std::vector<std::string> lines;
  for (const std::string& line :
       {DeviationLine("material left", c.left), DeviationLine("gouge", c.gouge)}) {
    if (!line.empty()) {
      // DeviationLine returns an empty text for a side within tolerance, so there are at most two
      // lines, and none when both sides pass; a tolerance of 0.01 prints as "0.010".
      lines.push_back("nominal: " + line + " (tolerance " + Fixed(c.tolerance, 3) + " mm)");
    }
  }
  return lines;
}

std::string SummaryLine(const BatchSummary& s) {
  // Integers go through std::to_string and decimals through Fixed, so the line reads the same in
  // any locale.
  return s.model + ": " + std::to_string(s.commands) + " commands, " + std::to_string(s.motions) +
         " motions (" + std::to_string(s.tolerant) + " tolerant, " + std::to_string(s.refused) +
         " refused), " + std::to_string(s.warnings) + " warnings; profile of " +
         std::to_string(s.elements) + " elements, area " + Fixed(s.areaMm2, 3) + " mm2; " +
         Fixed(s.seconds, 3) + " s";
}

void WriteSummaryJson(std::ostream& out, const BatchSummary& s) {
  out << "{\n"
      << "  \"model\": " << JsonString(s.model) << ",\n"
      << "  \"commands\": " << std::to_string(s.commands) << ",\n"
      << "  \"motions\": " << std::to_string(s.motions) << ",\n"
      << "  \"tolerant\": " << std::to_string(s.tolerant) << ",\n"
      << "  \"refused\": " << std::to_string(s.refused) << ",\n"
      << "  \"warnings\": " << std::to_string(s.warnings) << ",\n"
      << "  \"elements\": " << std::to_string(s.elements) << ",\n"
      << "  \"area_mm2\": " << Fixed(s.areaMm2, 6) << ",\n"
      << "  \"seconds\": " << Fixed(s.seconds, 6) << ",\n"
      << "  \"findings\": [";
  // An empty findings array stays "[]" on one line; otherwise each finding gets a line of its own
  // and the bracket closes on a new line.
  for (std::size_t i = 0; i < s.findings.size(); ++i) {
    const Finding& f = s.findings[i];
    out << (i == 0 ? "\n" : ",\n")
        << "    {\"kind\": " << JsonString(std::string(FindingKindKey(f.kind)))
        << ", \"command\": " << std::to_string(f.command) << ", \"start\": " << JsonPoint(f.start)
        << ", \"end\": " << JsonPoint(f.end) << ", \"area_mm2\": " << Fixed(f.area, 6)
        << ", \"tool\": " << JsonString(f.tool) << ", \"text\": " << JsonString(FindingLine(f))
        << "}";
  }
  out << (s.findings.empty() ? "]" : "\n  ]");
  // The nominal key is present only when --nominal was given.
  if (s.nominal) {
    out << ",\n  \"nominal\": {\"file\": " << JsonString(s.nominalFile)
        << ", \"tolerance_mm\": " << Fixed(s.nominal->tolerance, 6)
        << ", \"beyond_tolerance\": " << (s.nominal->Beyond() ? "true" : "false")
        << ",\n    \"material_left\": " << JsonDeviation(s.nominal->left)
        << ",\n    \"gouge\": " << JsonDeviation(s.nominal->gouge) << "}";
  }
  out << "\n}\n";
}

int RunBatch(const std::vector<std::string>& args, std::FILE* out, std::FILE* err,
             bool errIsTerminal) {
  // A refused argument prints the parser's reason and then the usage, both on err, before anything
  // is opened.
  const ParsedOptions parsed = ParseBatchOptions(args);
  if (!parsed.error.empty()) {
    PrintError(err, parsed.error);
    std::fputs(BatchUsage().c_str(), err);
    return kExitUsage;
  }
  const BatchOptions& o = parsed.options;
  // --help wins over --version, and neither reads a model.
  if (o.help) {
    std::fputs(BatchUsage().c_str(), out);
    return 0;
  }
  if (o.version) {
    std::fprintf(out, "turnsim-batch %s\n", TURNSIM_VERSION);
    return 0;
  }

  // The bar pointer is shared by the console messages and the fatal lambda; it stays null whenever
  // no bar is on screen.
  ProgressBar* bar = nullptr;
  ConsoleMessages messages(err, bar);
  base::MessagesScope scope(messages);
  // The observer is declared before the simulation, so it is destroyed after it; the checker is
  // linked before OpenModel, so it sees every motion.
  CheckingObserver observer;
  Simulation sim(observer);
  ProgramChecker checker(sim);
  observer.checker = &checker;
  BatchSummary summary;
  summary.model = o.model;
  // Declared here, not in the try block: a fatal error inside a step still finds it alive.
  std::optional<ProgressBar> progress;
  // The bar is finished and dropped before the error is printed, so the message starts on a line
  // of its own.
  auto fatal = [&](const std::string& text) {
    if (bar) {
      bar->Finish();
      bar = nullptr;
    }
    PrintError(err, "fatal: " + text);
    return kExitFatal;
  };
  try {
    sim.ReadMachineList();
    if (o.machine) {
      // For example, --machine 5 with three machine tools in mach.lib prints "mach.lib lists 3
      // machine tools" and exits 64. A negative index becomes huge when cast and is refused the
      // same way.
      if (static_cast<std::size_t>(*o.machine) >= sim.MachineTools.size()) {
        PrintError(err, "--machine " + std::to_string(*o.machine) + ": mach.lib lists " +
                            std::to_string(sim.MachineTools.size()) + " machine tools");
        return kExitUsage;
      }
      sim.MachineToolIndex = *o.machine;
      sim.MachineToolChosen = true;
    }
    // The settings are copied before OpenModel so that the model is opened and cut with them.
    sim.Settings.AnimationStep = o.animationStep;
    sim.Settings.CldataSource = o.binary ? kCldataBinary : kCldataText;
    // "clfile" is an output like the others: written with them, after the run.
    sim.Settings.WriteBinaryCldata = false;
    sim.Settings.LineApprox = o.lineApprox;
    sim.Settings.RadialApprox = o.radialApprox;
    sim.Settings.AngleX = o.angleX;
    sim.Settings.AngleY = o.angleY;
    sim.Settings.AngleZ = o.angleZ;

    // The drawing is read first: a nominal model that does not read stops before the run.
    std::optional<Contour> nominal;
    if (!o.nominalFile.empty()) {
      nominal = ReadNominalProfile(o.nominalFile);
    }

    // The timing covers opening the model and every step, not reading the nominal model or the
    // exports.
    const auto started = std::chrono::steady_clock::now();
    sim.OpenModel(o.model);
    // --steps only lowers the count: --steps 500 on a program of 120 commands gives 120. The loop
    // also ends as soon as no command is left.
    const std::int64_t total = o.steps ? std::min<std::int64_t>(*o.steps, sim.CommandList.size())
                                       : static_cast<std::int64_t>(sim.CommandList.size());
    // The bar is drawn only when err is a terminal and --quiet was not given.
    progress.emplace(err, errIsTerminal && !o.quiet, total);
    bar = &*progress;
    std::int64_t done = 0;
    while (done < total && sim.AnimationStepRun() != kNoCommandLeft) {
      ++done;
      progress->Update(done);
    }
    // The bar is finished before the exports, so warnings raised while staging do not land on its
    // line.
    progress->Finish();
    bar = nullptr;
    summary.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    // Either every file asked for is written, or none is.
    base::AtomicFileSet files;
    // The summary JSON is staged after every summary field is filled, and nothing is replaced
    // until Commit.
    StageOutputs(o, sim, files);
    summary.commands = sim.Counters.commands;
    summary.motions = sim.Counters.motions;
    summary.tolerant = sim.Counters.tolerant;
    summary.refused = sim.Counters.refused;
    summary.warnings = messages.count;
    summary.elements = static_cast<std::int64_t>(sim.CutProfile.size());
    summary.areaMm2 = ProfileArea(sim.CutProfile);
    summary.findings = checker.Findings();
    if (nominal) {
      // Without a motion the part is the blank as opened.
      summary.nominalFile = o.nominalFile;
      summary.nominal = CompareWithNominal(sim.CutDone ? sim.CutProfile : sim.CurrentProfile,
                                           *nominal, o.tolerance);
    }
    if (!o.summaryJson.empty()) {
      files.Stage(o.summaryJson,
                  [&summary](std::ostream& file) { WriteSummaryJson(file, summary); });
    }
    files.Commit();
  } catch (const StepCountError& e) {
    return fatal(std::string(e.what()) + " Give a longer --step, or --step 0 to keep every "
                                         "motion whole.");
  } catch (const base::FatalExit& e) {
    return fatal(e.what());
  } catch (const base::ConversionError& e) {
    return fatal(e.what());
  } catch (const std::exception& e) {
    return fatal(e.what());
  }

  // Findings and deviation lines are printed only after the outputs were committed; a fatal error
  // returns before them.
  for (const Finding& f : summary.findings) {
    std::fprintf(err, "%s\n", FindingLine(f).c_str());
  }
  const std::vector<std::string> deviations =
      summary.nominal ? NominalLines(*summary.nominal) : std::vector<std::string>{};
  for (const std::string& line : deviations) {
    std::fprintf(err, "%s\n", line.c_str());
  }
  std::fprintf(out, "%s\n", SummaryLine(summary).c_str());
  // Warnings alone never change the exit status; with --strict, findings or deviation lines give 3
  // even though the files were written and the summary printed.
  if (o.strict && (!summary.findings.empty() || !deviations.empty())) {
    return kExitFindings;
  }
  return 0;
}

} // namespace turnsim
