// The command handlers of the main window: opening a model, the animation, zoom, the exports,
// the dialogs, and the exit dialogue.
#include <QFileInfo>

#include "turnsim/app/about_box.h"
#include "turnsim/app/form_color.h"
#include "turnsim/app/form_db.h"
#include "turnsim/app/list_xzr.h"
#include "turnsim/app/profile_image.h"
#include "turnsim/app/program_checks_form.h"
#include "turnsim/app/set_apr_dialog.h"
#include "turnsim/app/status_panels.h"
#include "turnsim/app/tf_tornis.h"
#include "turnsim/export/profile_listing.h"
#include "turnsim/export/profile_writer.h"
#include "turnsim/export/scene_export.h"
#include "turnsim/export/solid_file.h"

namespace turnsim {

namespace {

QString Text(const char* text) {
  return QString::fromUtf8(text);
}

constexpr int kAnimationPanel = static_cast<int>(StatusPanel::Animation);

// Sets a flag for the lifetime of the scope.
class BusyScope {
public:
  // Clears the flag in its destructor, so the flag drops however the scope is left. It sets false
  // rather than the old value, so two scopes must never nest on one flag; OpenModel and
  // AnimationStep make sure of that by returning early while busy_ is already set.
  explicit BusyScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~BusyScope() { flag_ = false; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

private:
  bool& flag_;
};

} // namespace

void TFTornis::OpenMODTfile1Click() {
  if (ending_) {
    return;
  }
  // An empty path means no file was chosen; then the window and the simulation stay as they are.
  const QString path = files_->OpenModel();
  if (!path.isEmpty()) {
    OpenModel(path);
  }
}

void TFTornis::OpenModel(const QString& path) {
  // Turned away while a step or another open runs, so that an open never starts behind the message
  // box of either one.
  if (busy_ || ending_) {
    return;
  }
  // busy_ stays set through the whole guarded call, including any error box it shows.
  BusyScope busy(busy_);
  Guarded([&] {
    sim_.OpenModel(path.toStdString());
    // Only a model that is in names the window: a failed open leaves the old caption.
    setWindowTitle(Text(kProgramTitle) + QStringLiteral(" -  FileName: ") +
                   QFileInfo(path).fileName());
    // When sim_.OpenModel throws, the rest of this block is skipped, so the view, the caption and
    // the enabled commands still belong to the previous model.
    ImageXZR->SetStretch(false);
    // The origin is kept so that StartViewOrigin reports where this start view was placed.
    startOrigin_ = view_.DrawStartView(ImageXZR->Image(), ImageXZR->size(), sim_, Colors);
    ImageXZR->Changed();
    // Commands that need a model are enabled only here, after the open succeeded.
    menu_->EnableSimulationCommands();
    // A new run: nothing found yet, nothing marked.
    checker_.Clear();
    mark_.reset();
    ShowFindings();
  });
}

std::optional<int> TFTornis::AnimationStep() {
  if (busy_ || ending_) {
    return std::nullopt;
  }
  BusyScope busy(busy_);
  std::optional<int> result;
  // result stays empty when the step throws; Guarded has then already stopped a running timer and
  // shown the error.
  Guarded([&] { result = sim_.AnimationStepRun(); });
  return result;
}

void TFTornis::TimerGeomTimer() {
  const std::optional<int> result = AnimationStep();
  // Only kNoCommandLeft stops the timer here. An empty result (busy, ending or an error) leaves
  // this handler without stopping it.
  if (result == kNoCommandLeft) {
    StopAnimation();
  }
}

// Unlike the Run/Stop toggle, this also releases the tool button, because it is reached from the
// timer or an error rather than from a click.
void TFTornis::StopAnimation() {
  TimerGeom->stop();
  StatusBar1->SetText(kAnimationPanel, Text("Animation stoped."));
  menu_->ButtonRunStop->setChecked(false);
}

void TFTornis::RunStopanimation1Click() {
  if (ending_) {
    return;
  }
  // A click on the checkable button has already flipped its check state; the last line sets it
  // back to whether the timer really runs.
  if (TimerGeom->isActive()) {
    TimerGeom->stop();
    StatusBar1->SetText(kAnimationPanel, Text("Animation stoped."));
  } else {
    TimerGeom->start();
    StatusBar1->SetText(kAnimationPanel, Text("Animation in progress..."));
  }
  menu_->ButtonRunStop->setChecked(TimerGeom->isActive());
}

void TFTornis::Stepanimation1Click() {
  // The step's result is not used here; a step is also turned away while another is busy.
  AnimationStep();
}

void TFTornis::ZoomIn1Click() {
  // Zooming needs a cut profile; without one the click only beeps.
  if (!sim_.CutDone) {
    messages_.Beep();
    return;
  }
  RedrawView(+1);
}

void TFTornis::ZoomOut1Click() {
  if (!sim_.CutDone) {
    messages_.Beep();
    return;
  }
  RedrawView(-1);
}

void TFTornis::ExportinDXFformat1Click() {
  // Two refusals: with no model the user is told to open one, with a model but no cut yet it only
  // beeps.
  if (!sim_.ModelLoaded) {
    messages_.Warning(Text("You have to open MODT file first."));
    return;
  }
  if (!sim_.CutDone) {
    messages_.Beep();
    return;
  }
  // An empty name means the save dialog was cancelled.
  const QString file = files_->SaveDxf();
  if (file.isEmpty()) {
    return;
  }
  // A write error reaches Guarded's error box, and the "DXF file created." box is then never
  // shown.
  Guarded([&] {
    ProfileWriter writer(sim_.CutProfile);
    writer.WriteDxf(file.toStdString(), workFolder_);
    messages_.Information(Text("DXF file created."));
  });
}

void TFTornis::N3DViewAllfeatures1Click() {
  // Unlike the part-only view, the full scene is also refused while the animation runs.
  if (!sim_.CutDone || TimerGeom->isActive()) {
    messages_.Beep();
    return;
  }
  Guarded([&] {
    // A machine index outside the list gives no machine: index -1, or index 3 with three tools,
    // both pass nullptr.
    const bool machineKnown =
        sim_.MachineToolIndex >= 0 &&
        static_cast<std::size_t>(sim_.MachineToolIndex) < sim_.MachineTools.size();
    const SceneInputs inputs{
        sim_.CutProfile, sim_.Tool, sim_.CurrentCommand,
        machineKnown ? &sim_.MachineTools[static_cast<std::size_t>(sim_.MachineToolIndex)]
                     : nullptr,
        sim_.MachineToolChosen, sim_.Reference(), sim_.Settings.LineApprox,
        // The part's angular steps were fixed when the part writer was set up.
        partWriter_->angularSteps(), sim_.Settings.AngleX, sim_.Settings.AngleY,
        sim_.Settings.AngleZ};
    ExportScene(inputs, workFolder_);
    StartViewer();
  });
}

void TFTornis::N3DVewPartOnly1Click() {
  if (!sim_.CutDone) {
    messages_.Beep();
    return;
  }
  Guarded([&] {
    // The viewer starts only when WritePartSolidFile reports that it wrote the solid.
    if (WritePartSolidFile(*partWriter_, sim_.CutProfile, sim_.Settings.LineApprox, 0,
                           workFolder_)) {
      StartViewer();
    }
  });
}

void TFTornis::StartViewer() {
  // The viewer reads what was just written, so it starts in the working folder. The files stay
  // written when it cannot start; the user is told, so that a missing viewer is not a mystery.
  if (!viewer_->Start(workFolder_)) {
    messages_.Warning(Text(kViewerNotStarted));
  }
}

void TFTornis::Programchecks1Click() {
  // checks_ is a QPointer: it turns null when the window is destroyed, and the next click builds a
  // new one.
  if (!checks_) {
    checks_ = new TFChecks(this);
    // A selection replaces the mark with the finding's end point; an empty selection clears it.
    // While busy_ the redraw is skipped, but mark_ is kept and DrawFullView draws it at the next
    // redraw.
    checks_->SetSelected([this](const std::optional<Finding>& finding) {
      mark_.reset();
      if (finding) {
        mark_ = finding->end;
      }
      if (!busy_) {
        Guarded([&] { DrawFullView(0); });
      }
    });
  }
  // The findings are refreshed on every call, so reopening shows those found since the window was
  // last filled.
  ShowFindings();
  checks_->show();
  checks_->raise();
  checks_->activateWindow();
}

void TFTornis::Viewprofilelist1Click() {
  Guarded([&] {
    ProfileWriter writer(sim_.CutProfile);
    QStringList lines;
    for (const std::string& line : ProfileListing(writer)) {
      lines.append(QString::fromStdString(line));
    }
    // Each click opens a new list window, parented to this one; none is reused.
    auto* list = new TFListXZR(lines, messages_, this);
    list->show();
  });
}

void TFTornis::Setaprocsimvalue1Click() {
  // The dialog pointers stay null until CreateDialogs has run.
  if (FSetApr != nullptr) {
    FSetApr->show();
    FSetApr->raise();
  }
}

void TFTornis::ViewtoolsDATABASE1Click() {
  if (FormDB != nullptr) {
    // Disabling the main window also disables its children, hence the loop below. FormDB's
    // finished signal, linked in CreateDialogs, enables the window again.
    setEnabled(false);
    // Only the main window waits for the choice: its dialogs are windows of their own and
    // stay usable.
    for (QWidget* child : findChildren<QWidget*>()) {
      if (child->isWindow()) {
        child->setEnabled(true);
      }
    }
    FormDB->show();
    FormDB->raise();
  }
}

void TFTornis::Changecolors1Click() {
  if (FormColor != nullptr) {
    FormColor->show();
    FormColor->raise();
  }
}

void TFTornis::AboutProgram1Click() {
  TAboutBox::ShowNew(this);
}

void TFTornis::Exit1Click() {
  if (ending_) {
    return;
  }
  messages_.Beep();
  // Any answer other than Yes keeps the program running.
  if (messages_.Question(Text("Do you realy want to exit?")) != MessageService::Answer::Yes) {
    return;
  }
  if (!ColorsSaved) {
    messages_.Beep();
    const MessageService::Answer save =
        messages_.QuestionWithCancel(Text("Do you want to save the changes in color settigs?"));
    // Cancel goes back to the program; No ends it without saving the colours.
    if (save == MessageService::Answer::Cancel) {
      return;
    }
    if (save == MessageService::Answer::Yes) {
      SaveColors(workFolder_, Colors, messages_);
    }
  }
  // End sets ending_, so the close request that follows is accepted by closeEvent instead of
  // asking again.
  End(0);
}

} // namespace turnsim
