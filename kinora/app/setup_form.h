// TSetupForm: the "Direct3D Options Setup" dialog. It shows the view's device and changes it
// while the scene is shown: render quality (shade, light and fill modes), texture filtering,
// dither and shades; the settings of each viewport; render states; and the driver the device is
// made on. OK keeps the changes, Cancel brings back the settings found when the dialog opened
// (or at the last Save), Save writes them to the .ini file beside the program.
#pragma once

#include <QDialog>
#include <QString>
#include <vector>

#include "kinora/rm/retained_mode.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace kinora::scene {
class TD3dView;
}

namespace kinora::app {

class DialogService;

// The settings of one viewport that Cancel restores and Save writes.
struct SetupViewportData {
  rm::Ref<rm::Viewport> viewport;
  std::string name;
  rm::ProjectionType projection = rm::ProjectionType::Perspective;
  bool uniform = false;
  float front = 0, back = 0, field = 0;
  float left = 0, right = 0, bottom = 0, top = 0;
};

// The render states the dialog offers: "NAME=NUMBER" and the values "VALUE=NUMBER".
struct RenderStateChoice {
  const char* entry;
  std::vector<const char*> values;
};
const std::vector<RenderStateChoice>& RenderStateChoices();

// The text of the .ini file: section "D3DRMDevice" with Dither, Shades, Quality and TexQuality;
// a section per viewport whose name is longer than one character; section "RenderStates" with
// one key per line "NAME=VALUE" of the render-state list.
std::string SetupIniText(bool dither, unsigned shades, unsigned quality, int textureQuality,
                         const std::vector<SetupViewportData>& viewports,
                         const QStringList& renderStates);

class TSetupForm : public QDialog {
  Q_OBJECT

public:
  TSetupForm(DialogService& dialogs, QWidget* parent = nullptr);
  ~TSetupForm() override;

  // The view whose device the dialog edits and whose driver it may change; null lets go of the
  // device (the window is going).
  void SetView(scene::TD3dView* view);
  // The .ini file Save writes: the program's path with ".ini" for its extension, unless set.
  void SetIniFile(const QString& file) { iniFile_ = file; }
  QString IniFile() const;
  rm::Device* Device() const { return device_.get(); }

  void FormActivate();
  void FormHide();
  void cbDitherClick();
  void QualityComboClick();
  void ShadeComboClick();
  void LightComboClick();
  void FillComboClick();
  void TextureComboClick();
  void udShadesClick(bool up);
  void AnyVportClick(QWidget* sender);
  // Enter in one of the viewport edits (back, front, field) or the plane edits.
  void VPortKeyPress(QLineEdit* sender);
  void AnyPlaneKeyPress();
  void lbVportsClick();
  void RSTypeComboClick();
  void btnAddClick();
  void btnDeleteClick();
  void btnExecClick();
  void lbDriversClick();
  void lbDriversDblClick();
  void btnOkClick();
  void btnSaveClick();
  void btnCancelClick();

  QTabWidget* PageControl;
  QWidget *tsRMDevice, *tsRMViewports, *tsRenderState, *tsDrivers;
  QLabel *laBufs, *laWidth, *laHeight, *laVports, *laTrigs, *laShd;
  QRadioButton *rbMono, *rbRGB;
  QCheckBox *cbCull, *cbHide, *cbDither;
  QToolButton *udShadesUp, *udShadesDown;
  QComboBox *ShadeCombo, *LightCombo, *FillCombo, *QualityCombo, *TextureCombo;
  QListWidget* lbVports;
  QLabel *laVpWidth, *laVpHeight, *laVpX, *laVpY;
  QLineEdit *edBack, *edFront, *edField, *edLeft, *edRight, *edBottom, *edTop;
  QCheckBox* cbScale;
  QRadioButton *rbPerspective, *rbOrthographic;
  QComboBox *RSTypeCombo, *RSValCombo;
  QListWidget* lbRS;
  QPushButton *btnAdd, *btnDelete, *btnExec;
  QListWidget* lbDrivers;
  QPlainTextEdit* DriversMemo;
  QPushButton *btnOk, *btnSave, *btnCancel;

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BuildDevicePage();
  void BuildViewportPage();
  void BuildRenderStatePage();
  void BuildDriverPage();
  void FindDevice();
  void RememberBaseline();
  void RestoreBaseline();
  void ReleaseDevice();
  void FillDialog();
  void FillViewportList();
  void FillViewport();
  void FillDrivers();
  bool WriteIni();
  void Render();
  // After a change: render, refill, and OK and Save become available.
  void Changed(bool whole);
  rm::Viewport* SelectedViewport() const;
  void SetQualityBits(unsigned mask, int bits);

  DialogService& dialogs_;
  rm::RetainedMode rm_;
  scene::TD3dView* view_ = nullptr;
  QString iniFile_;
  rm::Ref<rm::Device> device_;
  rm::Ref<rm::ImmediateDevice> immediate_;
  bool updating_ = false;
  // The baseline.
  bool dither_ = false;
  unsigned shades_ = 0;
  unsigned quality_ = 0;
  int textureQuality_ = 0;
  std::vector<SetupViewportData> viewports_;
};

} // namespace kinora::app
