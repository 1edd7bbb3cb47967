// Opening a model and executing its program command by command.
#include "turnsim/simulation/simulation.h"

#include <cmath>
#include <limits>

#include "base/messages.h"
#include "base/number_text.h"
#include "turnsim/geometry/area.h"
#include "turnsim/geometry/finishing.h"
#include "turnsim/geometry/preparation.h"
#include "turnsim/geometry/primitives.h"
#include "turnsim/graph/graph_cut.h"
#include "turnsim/input/machine_list.h"
#include "turnsim/input/profile_check.h"
#include "turnsim/tooling/swept_region.h"
#include "turnsim/tooling/tool_shape.h"

namespace turnsim {

namespace {

// A float parameter of a command truncated to an integer; values beyond int32 (or not a number)
// become `fallback` instead of overflowing.
std::int32_t TruncatedParameter(float value, std::int32_t fallback) {
  if (!std::isfinite(value) || std::fabs(value) >= 2.0e9f) {
    return fallback;
  }
  return static_cast<std::int32_t>(value);
}

} // namespace

Simulation::Simulation(SimulationObserver& observer, std::filesystem::path workFolder)
    : observer_(observer), workFolder_(workFolder), model_(workFolder) {}

void Simulation::ReadMachineList() {
  MachineTools = ReadMachineTools(workFolder_ / "mach.lib");
}

std::string Simulation::MachineToolText() const {
  std::string text = "Machine tool: ";
  // An empty machine list (a mach.lib without records) names no machine.
  if (MachineToolIndex >= 0 && static_cast<std::size_t>(MachineToolIndex) < MachineTools.size()) {
    text += MachineTools[static_cast<std::size_t>(MachineToolIndex)].name;
  }
  return text;
}

ProfileReference Simulation::Reference() const {
  ProfileReference r;
  r.spindlePointX = SpindlePointX;
  r.spindlePointZ = SpindlePointZ;
  r.profileMinZ = ProfileMinZ;
  r.profileStartZ = ProfileStartZ;
  r.profileEndZ = ProfileEndZ;
  return r;
}

void Simulation::OpenModel(const std::string& path) {
  model_.SetFile(path);

  // The program is read before the model's temporary copy is parsed. Nothing of the state
  // changes until both are read, so a model that does not convert leaves the simulation as it
  // was.
  CldataLoader loader(workFolder_);
  std::vector<std::int32_t> recordNumbers;
  std::vector<std::size_t> sources;
  std::vector<CldataCommand> program =
      SplitIntoSteps(LoadCLDATA_MACRO(loader, Settings.CldataSource, false, &recordNumbers),
                     Settings.AnimationStep, &sources);
  Contour profile = model_.ReadProfile();
  CheckModelProfile(profile, path);
  // "clfile" is replaced only once the model and its program were both read.
  if (Settings.WriteBinaryCldata && Settings.CldataSource == kCldataText) {
    WriteBinaryProgram(loader);
  }

  ModelFileName = path;
  CommandList = std::move(program);
  CommandNumbers.clear();
  CommandNumbers.reserve(sources.size());
  for (const std::size_t source : sources) {
    CommandNumbers.push_back(recordNumbers[source]);
  }
  const XZPoint spindle = SpindlePoint(profile);
  SpindlePointX = spindle.X;
  SpindlePointZ = spindle.Z;
  // An empty profile has no extents: the reference values become 0.
  const ZExtentsResult extents = ZExtents(profile);
  ProfileMinZ = extents.minStartZ;
  ProfileStartZ = extents.firstStartZ;
  ProfileEndZ = extents.lastEndZ;
  CurrentProfile = ProjectArcEnds(profile);

  CommandCursor = 0;
  // A program without commands is exhausted from the start.
  CommandsLeft = CommandList.empty() ? 0 : 1;
  Counters = {};

  Status(StatusPanel::MachineTool, MachineToolText());
  Status(StatusPanel::Holder, "Holder: ");
  Status(StatusPanel::Cut, "Cut: ");
  Status(StatusPanel::Animation, "Animation stoped.");
  Status(StatusPanel::Speed, "Cutting speed");
  ModelLoaded = true;
  CutDone = false;
}

void Simulation::Advance() {
  // Every executed command advances the cursor once; a command that failed is not counted.
  ++Counters.commands;
  ++CommandCursor;
  if (static_cast<std::size_t>(CommandCursor) >= CommandList.size()) {
    CommandsLeft = 0;
  }
}

int Simulation::AnimationStepRun() {
  // CommandsLeft starts at 1 before any program was read: the cursor is checked as well.
  if (CommandsLeft == 0 || CommandCursor < 0 ||
      static_cast<std::size_t>(CommandCursor) >= CommandList.size()) {
    CommandsLeft = 0;
    return kNoCommandLeft;
  }
  const CldataCommand k = CommandList[static_cast<std::size_t>(CommandCursor)];
  switch (k.code) {
  case kCommandToolChange: {
    const LoadedToolTitles titles = Tool.LoadTool(TruncatedParameter(k.start.X, -1), workFolder_);
    Status(StatusPanel::Holder, "Holder: " + titles.holder);
    Status(StatusPanel::Cut, "Cut: " + titles.cut);
    ToolContour = BuildInsertContour(Tool);
    toolContourBuilt_ = true;
    if (ToolContour.empty()) {
      base::ShowMessage("The insert \"" + titles.cut + "\" of tool " + std::to_string(Tool.number) +
                        " has no outline: it cuts nothing.");
    }
    SpeedDisplay(k);
    Advance();
    return kNonMotionExecuted;
  }
  case kCommandCuttingSpeed:
  case kCommandRapid:
    SpeedDisplay(k);
    Advance();
    return kNonMotionExecuted;
  default:
    break;
  }
  PrepareProfile(CurrentProfile);
  observer_.MotionStarting(CurrentProfile, k);
  CurrentCommand = k;
  CutResult = CutStep(CurrentProfile, k);
  CutDone = true;
  if (lastStretch_) {
    CutProfile = MergeStretch(CutResult.first, *lastStretch_, CurrentProfile);
    // The merge moves only slivers, far below what the allowance for rounding scales with.
    areaProfile_ = CutProfile;
  } else if (cutKeptProfile_ && merged_ && SameElements(CurrentProfile, mergeKept_)) {
    // A motion that cut nothing leaves the profile to be merged with itself, as the motion
    // before it did.
    CutProfile = mergeOutput_;
  } else {
    CutProfile = MergeProfile(CutResult.first, &CurrentProfile);
    merged_ = cutKeptProfile_;
    if (merged_) {
      mergeKept_ = CurrentProfile;
      mergeOutput_ = CutProfile;
    }
  }
  Advance();
  observer_.ProfileChanged();
  CurrentProfile = CutProfile;
  return kMotionExecuted;
}

std::optional<Contour> Simulation::CutInParts(const Contour& p, const CldataCommand& k,
                                              std::size_t piece, std::size_t pieces) {
  const Contour& outline = InsertOutline();
  for (const int parts : {2, 3}) {
    Contour current = p;
    bool sound = true;
    for (int j = 0; j < parts && sound; ++j) {
      const double t0 = (static_cast<double>(piece) + static_cast<double>(j) / parts) / pieces;
      const double t1 = (static_cast<double>(piece) + static_cast<double>(j + 1) / parts) / pieces;
      HeldMessages quiet;
      base::MessagesScope scope(quiet);
      GraphCutResult result = CutRegion(current, SweptRegionPart(outline, k, t0, t1), false);
      if (result.reason == GraphCutReason::NothingToCut) {
        continue;
      }
      sound = !result.refused && result.reason == GraphCutReason::Cut;
      if (sound) {
        current = std::move(result.path);
      }
    }
    if (sound) {
      return current;
    }
  }
  return std::nullopt;
}

const Contour& Simulation::InsertOutline() {
  if (toolContourBuilt_) {
    return ToolContour;
  }
  // Before the first tool change the tool is the one it was made as; building its outline may
  // throw, as at a tool change.
  defaultOutline_ = BuildInsertContour(Tool);
  return defaultOutline_;
}

double Simulation::WholeArea(const Contour& profile) {
  if (!SameShape(profile, areaProfile_)) {
    areaProfile_ = profile;
    areaOfProfile_ = SignedArea(profile);
  }
  return areaOfProfile_;
}

CutPair Simulation::CutStep(const Contour& p, const CldataCommand& k) {
  lastStretch_.reset();
  // Every way out that hands back p itself says so.
  cutKeptProfile_ = true;
  ++Counters.motions;
  if (SamePoint(k.start, k.end)) {
    ++Counters.tolerant;
    base::ShowMessage("Tolerant CLDATA");
  }
  // A circular motion is cut piece by piece; a refusal of any piece keeps the part as it was.
  std::vector<Contour> regions = SweptRegions(InsertOutline(), k);
  if (regions.empty()) {
    return {p, Contour{}};
  }
  const bool rapid = SpeedMode == 0;
  if (rapid) {
    return {p, std::move(regions.back())};
  }
  // Most motions come near only a few elements of the profile: those are cut on their own.
  const StretchPlan plan = CutWholeProfiles ? StretchPlan{} : PlanStretch(p, regions);
  if (plan.kind == StretchPlan::Kind::Far) {
    return {p, std::move(regions.back())};
  }
  if (plan.kind == StretchPlan::Kind::Stretch) {
    const double area = WholeArea(p);
    std::optional<StretchCut> cut = CutStretch(p, plan, regions, area);
    if (cut) {
      cutKeptProfile_ = false;
      lastStretch_ = cut->window;
      areaOfProfile_ = area + cut->areaChange;
      return {std::move(cut->profile), std::move(regions.back())};
    }
  }
  Contour current = p;
  bool changed = false;
  // A piece that lies wholly inside the part (the insert moving inside the bar) cuts nothing by
  // itself, or only a pocket that a profile cannot show; once a later piece has opened the part
  // up to it, it is tried again. A piece is done once it has cut without leaving a pocket.
  std::vector<bool> done(regions.size(), false);
  for (bool progress = true; progress;) {
    progress = false;
    for (std::size_t i = 0; i < regions.size(); ++i) {
      if (done[i]) {
        continue;
      }
      HeldMessages held;
      GraphCutResult result;
      {
        base::MessagesScope scope(held);
        result = CutRegion(current, regions[i], false);
      }
      if (result.reason == GraphCutReason::Spindle) {
        held.Replay();
        ++Counters.refused;
        base::ShowMessage(result.message);
        return {p, p};
      }
      if (result.reason == GraphCutReason::NothingToCut) {
        held.Replay();
        continue;
      }
      done[i] = true;
      if (result.refused && result.reason != GraphCutReason::Spindle) {
        // The graph found no sound profile for this piece: the same sweep in shorter parts
        // meets the part at other points.
        std::optional<Contour> inParts = CutInParts(current, k, i, regions.size());
        if (inParts) {
          current = std::move(*inParts);
          changed = true;
          progress = true;
          continue;
        }
      }
      held.Replay();
      if (result.refused || result.reason != GraphCutReason::Cut) {
        // The graph has shown why; the part stays as it was for this piece.
        continue;
      }
      // Touching the part at a point encloses a pocket and removes nothing yet.
      const bool removed = result.workpieceArea - result.pathArea >= kNothingRemoved;
      done[i] = removed && !result.pocketLeft;
      progress = progress || done[i];
      current = std::move(result.path);
      changed = true;
    }
  }
  if (!changed) {
    return {p, std::move(regions.back())};
  }
  cutKeptProfile_ = false;
  return {FlattenSlivers(current, p), std::move(regions.back())};
}

void Simulation::SpeedDisplay(const CldataCommand& k) {
  if (k.code == kCommandCuttingSpeed) {
    SpeedMode = TruncatedParameter(k.start.X, -1);
    SpeedValue = k.start.Z;
  } else if (k.code == kCommandRapid) {
    SpeedMode = 0;
    SpeedValue = 0.0f;
  }
  switch (SpeedMode) {
  case 0:
    Status(StatusPanel::Speed, "Cutting Speed:  Fast movement.");
    break;
  case 1:
    Status(StatusPanel::Speed,
           "Cutting Speed:  " + base::FormatGeneral(SpeedValue, Settings.DecimalSeparator) +
               " mm/r");
    break;
  case 2:
    Status(StatusPanel::Speed,
           "Cutting Speed:  " + base::FormatGeneral(SpeedValue, Settings.DecimalSeparator) +
               " m/min");
    break;
  default:
    throw base::FatalExit("Invalid cutting speed rate!", 0);
  }
}

} // namespace turnsim
