// The device setup dialog: four pages (device, viewports, render states, drivers) that change
// the view's device at once, the baseline that Cancel restores, and the .ini file Save writes.
#include "kinora/app/setup_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <sstream>

#include "base/atomic_file.h"
#include "base/export_error.h"
#include "kinora/app/dialog_service.h"
#include "kinora/app/property_form.h"
#include "kinora/scene/d3d_view.h"

namespace kinora::app {

namespace {

// One named number in the tables below, shown as an item of a combo box; the combo's row index is
// also the table index.
struct QualityEntry {
  const char* name;
  unsigned value;
};
// Each whole-quality value is the sum of one entry from each of the three tables below. For
// example, FLAT 136 is SOLID 128 plus ON 8 plus FLAT 0, and WIREFRAME 64 is 64 plus OFF 0 plus
// FLAT 0.
const QualityEntry kQualities[] = {
    {"WIREFRAME", 64}, {"UNLITFLAT", 128}, {"FLAT", 136}, {"GOURAUD", 137}, {"PHONG", 138}};
const QualityEntry kShades[] = {{"FLAT", 0}, {"GOURAUD", 1}, {"PHONG", 2}};
const QualityEntry kLights[] = {{"OFF", 0}, {"ON", 8}};
const QualityEntry kFills[] = {{"POINTS", 0}, {"WIREFRAME", 64}, {"SOLID", 128}};
// Unlike the tables above, the texture quality is the row index itself, 0 to 5. Index 6 is the
// "UNKNOWN" row that BuildDevicePage appends.
const char* const kTextures[] = {"NEAREST",   "LINEAR",           "MIPNEAREST",
                                 "MIPLINEAR", "LINEARMIPNEAREST", "LINEARMIPLINEAR"};

// The entry whose value equals `value`, else the last one ("UNKNOWN").
template <std::size_t N> int EntryOf(const QualityEntry (&entries)[N], unsigned value) {
  // The index N that a miss returns only lands on "UNKNOWN" because Fill adds that row after the N
  // names. For kShades (N = 3), the value 5 gives 3, the fourth row.
  for (std::size_t i = 0; i < N; ++i) {
    if (entries[i].value == value) {
      return int(i);
    }
  }
  return int(N);
}

template <std::size_t N> void Fill(QComboBox* combo, const QualityEntry (&entries)[N]) {
  for (const QualityEntry& e : entries) {
    combo->addItem(e.name);
  }
  // The extra row makes each combo one longer than its table. The click handlers treat an index
  // equal to the table size as "nothing to set".
  combo->addItem("UNKNOWN");
}

// "NAME=NUMBER": the name, and the number after the last "=".
QString NamePart(const QString& entry) {
  // For "D3DCMP_LESSEQUAL(def)=4" the name is "D3DCMP_LESSEQUAL(def)". A string with no '=' is
  // returned whole.
  return entry.section('=', 0, 0);
}
unsigned NumberPart(const QString& entry) {
  // For "D3DRENDERSTATE_ZFUNC=23" this gives 23. Text after the last '=' that is not a number, or
  // a string with no '=' at all, reads as 0.
  return entry.section('=', -1).toUInt();
}

// Used for the viewport edits, whose text ReadFloat reads back when Enter is pressed.
QString Fixed2(float v) {
  return FixedText(v, 2);
}

QString General(float v) {
  // Fifteen significant digits of the float widened to double, so 0.1f is written as
  // 0.100000001490116, not 0.1.
  return QString::number(double(v), 'g', 15);
}

} // namespace

const std::vector<RenderStateChoice>& RenderStateChoices() {
  // Built once, on first call, and shared by the constructor, RSTypeComboClick and btnExecClick.
  // The number after '=' in an entry is the state passed to SetRenderState, and the number in a
  // value is what it is set to.
  static const std::vector<RenderStateChoice> choices = {
      {"D3DRENDERSTATE_CULLMODE=22", {"D3DCULL_NONE=1", "D3DCULL_CW=2", "D3DCULL_CCW(def)=3"}},
      {"D3DRENDERSTATE_ZENABLE=7", {"TRUE=1", "FALSE(def)=0"}},
      {"D3DRENDERSTATE_ZWRITEENABLE=14", {"TRUE(def)=1", "FALSE=0"}},
      {"D3DRENDERSTATE_ZFUNC=23",
       {"D3DCMP_NEVER=1", "D3DCMP_LESS=2", "D3DCMP_EQUAL=3", "D3DCMP_LESSEQUAL(def)=4",
        "D3DCMP_GREATER=5", "D3DCMP_NOTEQUAL=6", "D3DCMP_GREATEREQUAL=7", "D3DCMP_ALWAYS=8"}},
  };
  return choices;
}

std::string SetupIniText(bool dither, unsigned shades, unsigned quality, int textureQuality,
                         const std::vector<SetupViewportData>& viewports,
                         const QStringList& renderStates) {
  std::ostringstream out;
  out << "[D3DRMDevice]\n"
      << "Dither=" << (dither ? 1 : 0) << "\nShades=" << shades << "\nQuality=" << quality
      << "\nTexQuality=" << textureQuality << "\n";
  for (const SetupViewportData& v : viewports) {
    // Matches FillViewportList, which lists such viewports as "NONAME_i". They get no section,
    // since an empty or one-letter section name would be written.
    if (v.name.size() <= 1) {
      continue;
    }
    out << "\n[" << v.name << "]\n"
        << "Projection=" << int(v.projection) << "\nUniform=" << (v.uniform ? 1 : 0) << "\n";
    const std::pair<const char*, float> numbers[] = {
        {"Front", v.front}, {"Back", v.back},     {"Field", v.field}, {"Left", v.left},
        {"Right", v.right}, {"Bottom", v.bottom}, {"Top", v.top}};
    for (const auto& [key, value] : numbers) {
      out << key << '=' << General(value).toStdString() << '\n';
    }
  }
  out << "\n[RenderStates]\n";
  for (const QString& line : renderStates) {
    // Everything after the first '=' is written. Lines come from btnAddClick as "NAME=NUMBER", so
    // "D3DRENDERSTATE_ZFUNC=2" is written unchanged as a key and value.
    out << NamePart(line).toStdString() << '=' << line.section('=', 1).toStdString() << '\n';
  }
  return out.str();
}

TSetupForm::TSetupForm(DialogService& dialogs, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs) {
  setObjectName("SetupForm");
  setWindowTitle("Direct3D Options Setup");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  PageControl = new QTabWidget(this);
  PageControl->setObjectName("PageControl");
  layout->addWidget(PageControl);
  // The device page must be built first: FindDevice renames tab 0 and FormActivate selects
  // tsRMDevice.
  BuildDevicePage();
  BuildViewportPage();
  BuildRenderStatePage();
  BuildDriverPage();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  btnOk = new QPushButton("&OK", this);
  btnOk->setObjectName("btnOk");
  btnSave = new QPushButton("&Save", this);
  btnSave->setObjectName("btnSave");
  btnCancel = new QPushButton("&Cancel", this);
  btnCancel->setObjectName("btnCancel");
  for (QPushButton* b : {btnOk, btnSave, btnCancel}) {
    // With no auto-default button, Enter in the edits or the driver list never presses OK, Save or
    // Cancel. The event filter handles Enter there instead.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
  connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
  layout->addLayout(buttons);
  // The type combo is filled only after the render-state page exists. The explicit call then fills
  // the value combo for row 0, because activated is not emitted for a programmatic selection.
  for (const RenderStateChoice& choice : RenderStateChoices()) {
    RSTypeCombo->addItem(choice.entry);
  }
  RSTypeComboClick();
}

TSetupForm::~TSetupForm() {
  // Drops the references to the device, its immediate device and the baseline viewports before the
  // widgets go.
  ReleaseDevice();
}

void TSetupForm::BuildDevicePage() {
  tsRMDevice = new QWidget;
  tsRMDevice->setObjectName("tsRMDevice");
  PageControl->addTab(tsRMDevice, "RM Device");
  auto* form = new QFormLayout(tsRMDevice);
  // A label with an object name and no text; FillDialog writes the numbers into it.
  const auto label = [&](const char* name) {
    auto* l = new QLabel(tsRMDevice);
    l->setObjectName(name);
    return l;
  };
  laBufs = label("laBufs");
  form->addRow("Buffers:", laBufs);
  auto* model = new QHBoxLayout;
  rbMono = new QRadioButton("Mono", tsRMDevice);
  rbMono->setObjectName("rbMono");
  rbRGB = new QRadioButton("RGB", tsRMDevice);
  rbRGB->setObjectName("rbRGB");
  model->addWidget(rbMono);
  model->addWidget(rbRGB);
  form->addRow("Color model:", model);
  laWidth = label("laWidth");
  form->addRow("Width:", laWidth);
  laHeight = label("laHeight");
  form->addRow("Height:", laHeight);
  laVports = label("laVports");
  form->addRow("Viewports:", laVports);
  auto* wire = new QHBoxLayout;
  cbCull = new QCheckBox("Cull", tsRMDevice);
  cbCull->setObjectName("cbCull");
  cbHide = new QCheckBox("Hiddenline", tsRMDevice);
  cbHide->setObjectName("cbHide");
  wire->addWidget(cbCull);
  wire->addWidget(cbHide);
  form->addRow("Wireframe:", wire);
  // Read-only: they show the device, they do not set it.
  for (QWidget* w : std::initializer_list<QWidget*>{rbMono, rbRGB, cbCull, cbHide}) {
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    w->setFocusPolicy(Qt::NoFocus);
  }
  laTrigs = label("laTrigs");
  form->addRow("Triangles drawn:", laTrigs);
  auto* shades = new QHBoxLayout;
  laShd = label("laShd");
  udShadesUp = new QToolButton(tsRMDevice);
  udShadesUp->setObjectName("udShadesUp");
  udShadesUp->setArrowType(Qt::UpArrow);
  udShadesDown = new QToolButton(tsRMDevice);
  udShadesDown->setObjectName("udShadesDown");
  udShadesDown->setArrowType(Qt::DownArrow);
  connect(udShadesUp, &QToolButton::clicked, this, [this] { udShadesClick(true); });
  connect(udShadesDown, &QToolButton::clicked, this, [this] { udShadesClick(false); });
  shades->addWidget(laShd);
  shades->addWidget(udShadesUp);
  shades->addWidget(udShadesDown);
  shades->addStretch();
  form->addRow("Shades:", shades);
  cbDither = new QCheckBox("&Dither:", tsRMDevice);
  cbDither->setObjectName("cbDither");
  connect(cbDither, &QCheckBox::clicked, this, [this] { cbDitherClick(); });
  form->addRow(cbDither);
  const auto combo = [&](QComboBox*& box, const char* name, const char* caption,
                         void (TSetupForm::*handler)()) {
    box = new QComboBox(tsRMDevice);
    box->setObjectName(name);
    auto* l = new QLabel(caption, tsRMDevice);
    l->setBuddy(box);
    form->addRow(l, box);
    // activated is emitted only on a user choice, so FillDialog's setCurrentIndex calls do not
    // reach the handlers. updating_ guards them as well.
    connect(box, &QComboBox::activated, this, [this, handler] { (this->*handler)(); });
  };
  combo(ShadeCombo, "ShadeCombo", "S&hade Mode:", &TSetupForm::ShadeComboClick);
  // Fill appends "UNKNOWN", so this combo has four rows: FLAT, GOURAUD, PHONG, UNKNOWN.
  Fill(ShadeCombo, kShades);
  combo(LightCombo, "LightCombo", "&Light Mode:", &TSetupForm::LightComboClick);
  Fill(LightCombo, kLights);
  combo(FillCombo, "FillCombo", "&Fill Mode:", &TSetupForm::FillComboClick);
  Fill(FillCombo, kFills);
  combo(QualityCombo, "QualityCombo", "&Quality:", &TSetupForm::QualityComboClick);
  Fill(QualityCombo, kQualities);
  combo(TextureCombo, "TextureCombo", "Te&xture:", &TSetupForm::TextureComboClick);
  for (const char* name : kTextures) {
    TextureCombo->addItem(name);
  }
  TextureCombo->addItem("UNKNOWN");
}

void TSetupForm::BuildViewportPage() {
  tsRMViewports = new QWidget;
  tsRMViewports->setObjectName("tsRMViewports");
  PageControl->addTab(tsRMViewports, "RM Viewports");
  auto* row = new QHBoxLayout(tsRMViewports);
  auto* left = new QVBoxLayout;
  lbVports = new QListWidget(tsRMViewports);
  lbVports->setObjectName("lbVports");
  auto* listLabel = new QLabel("Vi&ewport:", tsRMViewports);
  listLabel->setBuddy(lbVports);
  left->addWidget(listLabel);
  left->addWidget(lbVports);
  // currentRowChanged also fires when FillViewportList clears and reselects the list, which is why
  // lbVportsClick checks updating_.
  connect(lbVports, &QListWidget::currentRowChanged, this, [this] { lbVportsClick(); });
  row->addLayout(left);
  auto* form = new QFormLayout;
  const auto label = [&](const char* name, const char* caption) {
    auto* l = new QLabel(tsRMViewports);
    l->setObjectName(name);
    form->addRow(caption, l);
    return l;
  };
  laVpWidth = label("laVpWidth", "Width:");
  laVpHeight = label("laVpHeight", "Height:");
  laVpX = label("laVpX", "Offset x:");
  laVpY = label("laVpY", "Offset y:");
  const auto edit = [&](QLineEdit*& e, const char* name, const char* caption) {
    e = new QLineEdit(tsRMViewports);
    e->setObjectName(name);
    auto* l = new QLabel(caption, tsRMViewports);
    l->setBuddy(e);
    form->addRow(l, e);
    // The dialog filters the edit's key presses: Enter applies the value through VPortKeyPress or
    // AnyPlaneKeyPress, and the event goes no further.
    e->installEventFilter(this);
  };
  edit(edBack, "edBack", "&Back:");
  edit(edFront, "edFront", "&Front:");
  edit(edField, "edField", "F&ield:");
  cbScale = new QCheckBox("&Uniform Scaling:", tsRMViewports);
  cbScale->setObjectName("cbScale");
  form->addRow(cbScale);
  rbPerspective = new QRadioButton("&Perspective", tsRMViewports);
  rbPerspective->setObjectName("rbPerspective");
  rbOrthographic = new QRadioButton("Ort&hographic", tsRMViewports);
  rbOrthographic->setObjectName("rbOrthographic");
  form->addRow(rbPerspective);
  form->addRow(rbOrthographic);
  for (QAbstractButton* b :
       std::initializer_list<QAbstractButton*>{cbScale, rbPerspective, rbOrthographic}) {
    // A click on any of the three sends which one was pressed, so AnyVportClick sets uniform
    // scaling only when the checkbox itself was clicked.
    connect(b, &QAbstractButton::clicked, this, [this, b] { AnyVportClick(b); });
  }
  edit(edLeft, "edLeft", "&Left:");
  edit(edRight, "edRight", "&Right:");
  edit(edBottom, "edBottom", "Botto&m:");
  edit(edTop, "edTop", "&Top:");
  row->addLayout(form);
}

void TSetupForm::BuildRenderStatePage() {
  tsRenderState = new QWidget;
  tsRenderState->setObjectName("tsRenderState");
  PageControl->addTab(tsRenderState, "Render State");
  auto* grid = new QGridLayout(tsRenderState);
  RSTypeCombo = new QComboBox(tsRenderState);
  RSTypeCombo->setObjectName("RSTypeCombo");
  connect(RSTypeCombo, &QComboBox::activated, this, [this] { RSTypeComboClick(); });
  RSValCombo = new QComboBox(tsRenderState);
  RSValCombo->setObjectName("RSValCombo");
  lbRS = new QListWidget(tsRenderState);
  lbRS->setObjectName("lbRS");
  btnAdd = new QPushButton("&Add", tsRenderState);
  btnAdd->setObjectName("btnAdd");
  btnDelete = new QPushButton("&Delete", tsRenderState);
  btnDelete->setObjectName("btnDelete");
  btnExec = new QPushButton("&Execute", tsRenderState);
  btnExec->setObjectName("btnExec");
  for (QPushButton* b : {btnAdd, btnDelete, btnExec}) {
    b->setAutoDefault(false);
  }
  connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
  connect(btnExec, &QPushButton::clicked, this, [this] { btnExecClick(); });
  grid->addWidget(RSTypeCombo, 0, 0);
  grid->addWidget(RSValCombo, 0, 1);
  grid->addWidget(btnAdd, 0, 2);
  // The list spans rows 1 to 3 and columns 0 to 1, leaving column 2 for the Delete and Execute
  // buttons beside it.
  grid->addWidget(lbRS, 1, 0, 3, 2);
  grid->addWidget(btnDelete, 1, 2);
  grid->addWidget(btnExec, 2, 2);
}

void TSetupForm::BuildDriverPage() {
  tsDrivers = new QWidget;
  tsDrivers->setObjectName("tsDrivers");
  PageControl->addTab(tsDrivers, "Drivers");
  auto* row = new QHBoxLayout(tsDrivers);
  lbDrivers = new QListWidget(tsDrivers);
  lbDrivers->setObjectName("lbDrivers");
  // Enter on the list acts like a double click: it rebuilds the device on the selected driver.
  lbDrivers->installEventFilter(this);
  DriversMemo = new QPlainTextEdit(tsDrivers);
  DriversMemo->setObjectName("DriversMemo");
  DriversMemo->setReadOnly(true);
  connect(lbDrivers, &QListWidget::currentRowChanged, this, [this] { lbDriversClick(); });
  connect(lbDrivers, &QListWidget::itemDoubleClicked, this, [this] { lbDriversDblClick(); });
  row->addWidget(lbDrivers);
  // Stretch factor 1: the memo takes the room the list does not need.
  row->addWidget(DriversMemo, 1);
}

void TSetupForm::SetView(scene::TD3dView* view) {
  // Setting the same view again keeps the device and the baseline; only a different view, or null,
  // lets them go.
  if (view != view_) {
    ReleaseDevice();
  }
  view_ = view;
}

QString TSetupForm::IniFile() const {
  if (!iniFile_.isEmpty()) {
    return iniFile_;
  }
  const QFileInfo program(QCoreApplication::applicationFilePath());
  // completeBaseName drops only the last suffix, so "C:/prog/viewer.exe" gives
  // "C:/prog/viewer.ini".
  return program.absolutePath() + "/" + program.completeBaseName() + ".ini";
}

void TSetupForm::FindDevice() {
  // Both references are dropped first, so a failed search leaves both null rather than stale.
  device_.reset();
  immediate_.reset();
  const std::vector<rm::Ref<rm::Device>> devices = rm_.GetDevices();
  // The view's own device when the main window handed its view over; else the first one.
  device_ = view_ && view_->GetDevice() ? rm::Ref<rm::Device>(view_->GetDevice())
            : devices.empty()           ? rm::Ref<rm::Device>()
                                        : devices.front();
  if (device_) {
    immediate_ = device_->GetDirect3DDevice();
    // Only the device count is shown; for three devices the tab reads "RM Device 1[3]". With no
    // device, immediate_ stays null and the tab keeps its last text.
    PageControl->setTabText(0, QString::asprintf("RM Device 1[%d]", int(devices.size())));
  }
}

void TSetupForm::RememberBaseline() {
  if (!device_) {
    FindDevice();
  }
  // The list is cleared even without a device, so RestoreBaseline and Save never see viewports of
  // a device no longer held.
  viewports_.clear();
  if (!device_) {
    return;
  }
  dither_ = device_->GetDither();
  shades_ = device_->GetShades();
  quality_ = device_->GetQuality();
  textureQuality_ = device_->GetTextureQuality();
  for (const rm::Ref<rm::Viewport>& v : device_->GetViewports()) {
    SetupViewportData data;
    data.viewport = v;
    // Each entry keeps a reference to its viewport, so RestoreBaseline can reach it even if the
    // device's list changes meanwhile.
    data.name = v->GetName();
    data.projection = v->GetProjection();
    data.uniform = v->GetUniformScaling();
    data.front = v->GetFront();
    data.back = v->GetBack();
    data.field = v->GetField();
    // GetPlane fills the four plane values through its reference arguments.
    v->GetPlane(data.left, data.right, data.bottom, data.top);
    viewports_.push_back(std::move(data));
  }
}

void TSetupForm::RestoreBaseline() {
  if (!device_) {
    // With no device there is nothing to restore, and the baseline fields keep their last values.
    return;
  }
  device_->SetDither(dither_);
  device_->SetShades(shades_);
  device_->SetQuality(quality_);
  device_->SetTextureQuality(textureQuality_);
  for (const SetupViewportData& data : viewports_) {
    // Back is set before front, and the plane is set last, in the same order as the settings page
    // applies them.
    rm::Viewport& v = *data.viewport;
    v.SetProjection(data.projection);
    v.SetUniformScaling(data.uniform);
    v.SetBack(data.back);
    v.SetFront(data.front);
    v.SetPlane(data.left, data.right, data.bottom, data.top);
  }
}

void TSetupForm::ReleaseDevice() {
  immediate_.reset();
  device_.reset();
  viewports_.clear();
  if (lbDrivers) {
    // Emptied so the driver entries do not outlive the device; FillDrivers refills them.
    lbDrivers->clear();
  }
}

void TSetupForm::Render() {
  if (!device_) {
    return;
  }
  if (view_) {
    // The view draws with its own device; without a view, a tick of rm_ with a zero step redraws.
    view_->Render();
  } else {
    rm_.Tick(0);
  }
}

void TSetupForm::FormActivate() {
  PageControl->setCurrentWidget(tsRMDevice);
  FindDevice();
  // The baseline is taken before any control can change the device. OK and Save stay disabled
  // until Changed runs.
  RememberBaseline();
  FillDialog();
  // Shows the memo for row 0, which FillDrivers selected.
  lbDriversClick();
  btnOk->setEnabled(false);
  btnSave->setEnabled(false);
}

void TSetupForm::FormHide() {
  ReleaseDevice();
}

void TSetupForm::FillDialog() {
  // Set before anything is filled, so every handler that a programmatic change might reach returns
  // early.
  updating_ = true;
  FindDevice();
  if (!device_) {
    // Without a device, all four pages are disabled and keep the values shown last.
    PageControl->setEnabled(false);
    updating_ = false;
    return;
  }
  FillViewportList();
  FillDrivers();
  PageControl->setEnabled(true);
  laBufs->setText(QString::number(device_->GetBufferCount()));
  laTrigs->setText(QString::number(device_->GetTrianglesDrawn()));
  laWidth->setText(QString::number(device_->GetWidth()));
  laHeight->setText(QString::number(device_->GetHeight()));
  laVports->setText(QString::number(device_->GetViewports().size()));
  // Each checkbox shows one bit of the wireframe options.
  cbCull->setChecked(device_->GetWireframeOptions() & rm::D3DRMWIREFRAME_CULL);
  cbHide->setChecked(device_->GetWireframeOptions() & rm::D3DRMWIREFRAME_HIDDENLINE);
  rbMono->setChecked(device_->GetColorModel() == rm::ColorModel::Mono);
  rbRGB->setChecked(device_->GetColorModel() == rm::ColorModel::RGB);
  cbDither->setChecked(device_->GetDither());
  laShd->setText(QString::number(device_->GetShades()));
  const unsigned quality = device_->GetQuality();
  QualityCombo->setCurrentIndex(EntryOf(kQualities, quality));
  // The quality is split by the masks, and each part is looked up in its own table. A part not in
  // the table selects "UNKNOWN".
  ShadeCombo->setCurrentIndex(EntryOf(kShades, quality & rm::D3DRMSHADE_MASK));
  LightCombo->setCurrentIndex(EntryOf(kLights, quality & rm::D3DRMLIGHT_MASK));
  FillCombo->setCurrentIndex(EntryOf(kFills, quality & rm::D3DRMFILL_MASK));
  const int texture = device_->GetTextureQuality();
  // Texture qualities 0 to 5 select their own row; any other value selects row 6, "UNKNOWN".
  TextureCombo->setCurrentIndex(texture >= 0 && texture < 6 ? texture : 6);
  updating_ = false;
}

void TSetupForm::FillViewportList() {
  // exchange keeps the caller's flag: FillDialog has already set it, and it must stay true when
  // this returns.
  const bool updating = std::exchange(updating_, true);
  const int selected = lbVports->currentRow();
  lbVports->clear();
  const std::vector<rm::Ref<rm::Viewport>> viewports = device_->GetViewports();
  for (std::size_t i = 0; i < viewports.size(); ++i) {
    const std::string& name = viewports[i]->GetName();
    // The index i counts from 0, so an unnamed first viewport is "NONAME_0".
    lbVports->addItem(name.size() < 2 ? QString("NONAME_%1").arg(i) : QString::fromStdString(name));
  }
  // The previous row is kept while it still exists. With row 2 selected and only two viewports
  // left, row 0 is chosen. On an empty list no row is set, and FillViewport finds no viewport.
  lbVports->setCurrentRow(selected >= 0 && selected < lbVports->count() ? selected : 0);
  FillViewport();
  updating_ = updating;
}

rm::Viewport* TSetupForm::SelectedViewport() const {
  if (!device_) {
    return nullptr;
  }
  // Rows match the device's viewport order because FillViewportList built the list from the same
  // call. An empty list (row -1) or a stale row gives null.
  const std::vector<rm::Ref<rm::Viewport>> viewports = device_->GetViewports();
  const int row = lbVports->currentRow();
  return row >= 0 && std::size_t(row) < viewports.size() ? viewports[std::size_t(row)].get()
                                                         : nullptr;
}

void TSetupForm::FillViewport() {
  rm::Viewport* v = SelectedViewport();
  if (!v) {
    return;
  }
  const bool updating = std::exchange(updating_, true);
  laVpX->setText(QString::number(v->GetX()));
  laVpY->setText(QString::number(v->GetY()));
  laVpWidth->setText(QString::number(v->GetWidth()));
  laVpHeight->setText(QString::number(v->GetHeight()));
  rbPerspective->setChecked(v->GetProjection() == rm::ProjectionType::Perspective);
  rbOrthographic->setChecked(v->GetProjection() == rm::ProjectionType::Orthographic);
  cbScale->setChecked(v->GetUniformScaling());
  edBack->setText(Fixed2(v->GetBack()));
  edFront->setText(Fixed2(v->GetFront()));
  edField->setText(Fixed2(v->GetField()));
  float l = 0, r = 0, b = 0, t = 0;
  v->GetPlane(l, r, b, t);
  edLeft->setText(Fixed2(l));
  edRight->setText(Fixed2(r));
  edBottom->setText(Fixed2(b));
  edTop->setText(Fixed2(t));
  for (QLineEdit* e : {edBack, edFront, edField, edLeft, edRight, edBottom, edTop}) {
    // Cleared so that Enter in an edit the user has not touched does not set the viewport again.
    e->setModified(false);
  }
  updating_ = updating;
}

void TSetupForm::FillDrivers() {
  lbDrivers->clear();
  // The current driver is recognised by its colour model alone, so every driver with the same
  // colour model gets " [Current]".
  const rm::DeviceDesc& current = device_->GetDriver().Desc();
  for (const rm::DriverInfo& driver : rm::EnumDrivers()) {
    QStringList lines{QString::fromStdString(driver.description),
                      QString::fromStdString(driver.guid.ToString())};
    const rm::DeviceDesc& desc = driver.Desc();
    lines << "Color Model:";
    if (desc.colorModel == rm::ColorModel::Mono) {
      lines << "\tD3DCOLOR_MONO";
    } else if (desc.colorModel == rm::ColorModel::RGB) {
      lines << "\tD3DCOLOR_RGB";
    }
    if (desc.flags & rm::D3DDD_TRICAPS) {
      lines << "Cull operations:";
      const std::pair<std::uint32_t, const char*> culls[] = {
          {rm::D3DPMISCCAPS_CULLCCW, "\tCULLCCW"},
          {rm::D3DPMISCCAPS_CULLCW, "\tCULLCW"},
          {rm::D3DPMISCCAPS_CULLNONE, "\tCULLNONE"}};
      for (const auto& [bit, text] : culls) {
        if (desc.miscCaps & bit) {
          lines << text;
        }
      }
      lines << "Shading operations:";
      const char* const shades[] = {"\tCOLORFLATMONO",   "\tCOLORFLATRGB",   "\tCOLORGOURAUDMONO",
                                    "\tCOLORGOURAUDRGB", "\tCOLORPHONGMONO", "\tCOLORPHONGRGB"};
      // Bit k of the shade caps maps to the k-th name, so shade caps of 5 (bits 0 and 2) list
      // COLORFLATMONO and COLORGOURAUDMONO.
      for (int bit = 0; bit < 6; ++bit) {
        if (desc.shadeCaps & (1u << bit)) {
          lines << shades[bit];
        }
      }
    }
    auto* item = new QListWidgetItem(QString::fromStdString(driver.name) +
                                     (desc.colorModel == current.colorModel ? " [Current]" : ""));
    // The full text is kept on the item, and lbDriversClick copies it into the memo when the row
    // changes.
    item->setData(Qt::UserRole, lines.join('\n'));
    lbDrivers->addItem(item);
  }
  // Row 0 is selected even when no driver is listed; then lbDriversClick shows an empty memo.
  lbDrivers->setCurrentRow(0);
}

void TSetupForm::Changed(bool whole) {
  // The scene is rendered before refilling, so the triangles-drawn count read by FillDialog
  // reflects the new settings.
  Render();
  if (whole) {
    FillDialog();
  } else {
    FillViewport();
  }
  btnOk->setEnabled(true);
  btnSave->setEnabled(true);
}

void TSetupForm::cbDitherClick() {
  if (updating_ || !device_) {
    return;
  }
  device_->SetDither(cbDither->isChecked());
  Changed(true);
}

void TSetupForm::QualityComboClick() {
  const int i = QualityCombo->currentIndex();
  // Index 5 is the "UNKNOWN" row that Fill appends, and -1 means no selection.
  if (updating_ || !device_ || i < 0 || i >= int(std::size(kQualities))) {
    return; // "UNKNOWN" is no quality to set
  }
  device_->SetQuality(kQualities[i].value);
  Changed(true);
}

void TSetupForm::SetQualityBits(unsigned mask, int bits) {
  if (updating_ || !device_) {
    return;
  }
  // Bits outside the mask are kept and those inside are replaced. The value -1 leaves quality
  // alone, but Changed still refills, so the combo shows the device's value again.
  if (bits >= 0) {
    device_->SetQuality((device_->GetQuality() & ~mask) | unsigned(bits));
  }
  Changed(true);
}

void TSetupForm::ShadeComboClick() {
  const int i = ShadeCombo->currentIndex();
  // Row 3, "UNKNOWN", gives -1. The combo has no negative rows once it is filled, since activated
  // only comes from a real row.
  SetQualityBits(rm::D3DRMSHADE_MASK, i < int(std::size(kShades)) ? int(kShades[i].value) : -1);
}

void TSetupForm::LightComboClick() {
  const int i = LightCombo->currentIndex();
  SetQualityBits(rm::D3DRMLIGHT_MASK, i < int(std::size(kLights)) ? int(kLights[i].value) : -1);
}

void TSetupForm::FillComboClick() {
  const int i = FillCombo->currentIndex();
  SetQualityBits(rm::D3DRMFILL_MASK, i < int(std::size(kFills)) ? int(kFills[i].value) : -1);
}

void TSetupForm::TextureComboClick() {
  const int i = TextureCombo->currentIndex();
  // Row 6 is "UNKNOWN"; rows 0 to 5 are the texture quality itself.
  if (updating_ || !device_ || i < 0 || i > 5) {
    return;
  }
  device_->SetTextureQuality(i);
  Changed(true);
}

void TSetupForm::udShadesClick(bool up) {
  if (updating_ || !device_) {
    return;
  }
  // The current value is read back from the label that FillDialog wrote. Text that is not a number
  // reads as 0, which doubling leaves at 0.
  unsigned shades = laShd->text().toUInt();
  // Up doubles through 4096 to 8192 and stops there; down halves to 2 (to 1 from 3).
  if (up && shades <= 4096) {
    shades *= 2;
  } else if (!up && shades > 3) {
    shades /= 2;
  }
  device_->SetShades(shades);
  Changed(true);
}

void TSetupForm::AnyVportClick(QWidget* sender) {
  rm::Viewport* v = SelectedViewport();
  if (updating_ || !v) {
    return;
  }
  // The projection is taken from the radio buttons on every click, so a click on the checkbox also
  // reapplies the current projection.
  v->SetProjection(rbOrthographic->isChecked() ? rm::ProjectionType::Orthographic
                                               : rm::ProjectionType::Perspective);
  if (sender == cbScale) {
    v->SetUniformScaling(cbScale->isChecked());
  }
  Changed(false);
}

void TSetupForm::VPortKeyPress(QLineEdit* sender) {
  rm::Viewport* v = SelectedViewport();
  // An edit not changed since the last fill or Enter is skipped, so pressing Enter twice sets the
  // value once.
  if (updating_ || !v || !sender->isModified()) {
    return;
  }
  float value = 0;
  // When ReadFloat fails the viewport is left unchanged, and the edit stays modified.
  if (!ReadFloat(dialogs_, sender, value)) {
    return;
  }
  if (sender == edBack) {
    v->SetBack(value);
  } else if (sender == edFront) {
    v->SetFront(value);
  } else if (sender == edField) {
    v->SetField(value);
  }
  sender->setModified(false);
  Changed(false);
}

void TSetupForm::AnyPlaneKeyPress() {
  rm::Viewport* v = SelectedViewport();
  if (updating_ || !v) {
    return;
  }
  float l = 0, r = 0, b = 0, t = 0;
  // All four values must read; the first edit that fails stops the check, and the plane is set
  // only as a whole.
  if (!ReadFloat(dialogs_, edLeft, l) || !ReadFloat(dialogs_, edRight, r) ||
      !ReadFloat(dialogs_, edBottom, b) || !ReadFloat(dialogs_, edTop, t)) {
    return;
  }
  v->SetPlane(l, r, b, t);
  Changed(false);
}

void TSetupForm::lbVportsClick() {
  // Skipped during a refill, because the list's clear and reselect emit row changes before the
  // fill is done.
  if (!updating_) {
    FillViewport();
  }
}

void TSetupForm::RSTypeComboClick() {
  // Cleared first, so a type with no entry in RenderStateChoices leaves the value combo empty.
  RSValCombo->clear();
  const int i = RSTypeCombo->currentIndex();
  if (i >= 0 && std::size_t(i) < RenderStateChoices().size()) {
    for (const char* value : RenderStateChoices()[std::size_t(i)].values) {
      RSValCombo->addItem(value);
    }
  }
}

void TSetupForm::btnAddClick() {
  if (RSTypeCombo->currentIndex() < 0 || RSValCombo->currentIndex() < 0) {
    return;
  }
  const QString state = NamePart(RSTypeCombo->currentText());
  // The type "D3DRENDERSTATE_ZFUNC=23" with the value "D3DCMP_LESS=2" gives
  // "D3DRENDERSTATE_ZFUNC=2": the state's name with the value's number.
  const QString line = state + "=" + QString::number(NumberPart(RSValCombo->currentText()));
  for (int i = 0; i < lbRS->count(); ++i) {
    // A state already in the list has its line replaced, so each state appears at most once.
    if (NamePart(lbRS->item(i)->text()) == state) {
      lbRS->item(i)->setText(line);
      return;
    }
  }
  lbRS->addItem(line);
}

void TSetupForm::btnDeleteClick() {
  // Deleting the item removes it from the list; with no current item this deletes null and does
  // nothing.
  delete lbRS->currentItem();
}

void TSetupForm::btnExecClick() {
  if (!immediate_) {
    return;
  }
  for (int i = 0; i < lbRS->count(); ++i) {
    const QString line = lbRS->item(i)->text();
    for (int k = 0; k < RSTypeCombo->count(); ++k) {
      // The line's name is matched back to its type entry to recover the state number.
      // "D3DRENDERSTATE_ZFUNC=2" becomes state 23 with value 2.
      if (NamePart(RSTypeCombo->itemText(k)) == NamePart(line)) {
        // Failures are not reported: a state the device cannot take stays as it was.
        scene::SetRenderState(device_.get(), NumberPart(RSTypeCombo->itemText(k)),
                              NumberPart(line));
      }
    }
  }
  // Executing neither calls Changed nor enables OK or Save, and the render states are not part of
  // the baseline.
  Render();
}

void TSetupForm::lbDriversClick() {
  const QListWidgetItem* item = lbDrivers->currentItem();
  // An empty list, or no current row, leaves the memo empty.
  DriversMemo->setPlainText(item ? item->data(Qt::UserRole).toString() : QString());
}

void TSetupForm::lbDriversDblClick() {
  if (!view_) {
    return;
  }
  const QString guidText = DriversMemo->toPlainText().section('\n', 1, 1);
  const std::optional<rm::Guid> guid = rm::Guid::FromString(guidText.toStdString());
  if (!guid) {
    return;
  }
  // The old device is let go before the view creates its replacement. FormActivate then takes the
  // new device's settings as the baseline that Cancel restores.
  ReleaseDevice();
  view_->CreateDevice(&*guid);
  FormActivate();
  Render();
}

void TSetupForm::btnOkClick() {
  // The changes are already on the device, so accepting only closes the dialog.
  accept();
  Render();
}

void TSetupForm::btnCancelClick() {
  // Restoring comes before reject, because hiding runs FormHide, which releases the device and
  // clears the baseline viewports.
  RestoreBaseline();
  Render();
  reject();
  Render();
}

void TSetupForm::btnSaveClick() {
  // The device's present settings become the baseline, so they are what is written and what a
  // later Cancel returns to.
  RememberBaseline();
  if (WriteIni()) {
    // On a failed write Save stays enabled, so the user can try again.
    btnSave->setEnabled(false);
  }
}

bool TSetupForm::WriteIni() {
  QStringList states;
  for (int i = 0; i < lbRS->count(); ++i) {
    // Each line is "NAME=NUMBER" as btnAddClick built it.
    states << lbRS->item(i)->text();
  }
  const std::string text =
      SetupIniText(dither_, shades_, quality_, textureQuality_, viewports_, states);
  const QString file = IniFile();
  try {
    base::WriteFileAtomically(file.toStdString(), [&](std::ostream& out) { out << text; });
  } catch (const base::ExportError& error) {
    // A folder the user may not write to (the program installed system-wide, say) is said so.
    dialogs_.Error(QString("The settings could not be saved to \"%1\":\n%2")
                       .arg(file, QString::fromStdString(error.what())),
                   "Save error");
    // Only base::ExportError is caught here; the caller then leaves Save enabled.
    return false;
  }
  return true;
}

void TSetupForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Each showing finds the device again and takes a fresh baseline.
  FormActivate();
}

void TSetupForm::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  // Hiding, whether by OK, Cancel or the close button, releases the device.
  FormHide();
}

void TSetupForm::keyPressEvent(QKeyEvent* event) {
  // Esc is Cancel: the settings found at the start come back. The window's close button keeps
  // the changes.
  if (event->key() == Qt::Key_Escape) {
    btnCancelClick();
    // Returning here keeps QDialog's own Esc handling, which would reject without restoring, from
    // running.
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TSetupForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (watched == edBack || watched == edFront || watched == edField) {
        VPortKeyPress(static_cast<QLineEdit*>(watched));
        // Enter is consumed so it reaches neither the line edit nor the dialog's default-button
        // handling. Any other key, or Enter on other widgets, goes to QDialog.
        return true;
      }
      if (watched == edLeft || watched == edRight || watched == edBottom || watched == edTop) {
        AnyPlaneKeyPress();
        return true;
      }
      if (watched == lbDrivers) {
        lbDriversDblClick();
        return true;
      }
    }
  }
  // Events not handled above pass to the normal filtering.
  return QDialog::eventFilter(watched, event);
}

} // namespace kinora::app
