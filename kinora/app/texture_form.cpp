// The texture dialog: the texture's numbers and decal settings, the transparent colour on track
// bars that end at 200, and opening, reloading and removing the object's texture.
#include "kinora/app/texture_form.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

#include "kinora/app/dialog_service.h"
#include "kinora/rm/retained_mode.h"
#include "kinora/scene/scene_ops.h"

namespace kinora::app {

namespace {

// Edits the texture reached from the selected object and writes the controls back into it.
// ShowObject picks the object and its texture, and FillControls copies that texture into the
// controls while the updating_ flag is set. Each Enter in a line edit, each tick and each bar move
// comes back through TextureChanged, which applies all the controls at once and reattaches the
// texture. Attach sets the texture on the object, rereads texture_ from it, tells the main window
// through Update and refills the controls. The transparent colour's bars run from 0 to
// kBarMaximum, which stands for a channel of 1.
constexpr int kBarMaximum = 200;

// Maps a channel in 0..1 to a bar position: 0.5 gives lround(100.0) = 100. Values outside the
// range are clamped first, so 1.3 gives 200 and -0.2 gives 0.
int Channel(float value) {
  return int(std::lround(double(std::clamp(value, 0.0f, 1.0f)) * kBarMaximum));
}

} // namespace

// Builds the controls and wires them so that Enter in a line edit, a click on a tick box and any
// move of a bar each call TextureChanged. It ends with ShowObject(nullptr), so the form starts
// disabled and captioned for no selection.
TTextureForm::TTextureForm(DialogService& dialogs, QWidget* parent)
    : PropertyForm(dialogs, parent) {
  setObjectName("TextureForm");
  setWindowTitle("Texture Properties");
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  const auto edit = [&](const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    connect(e, &QLineEdit::returnPressed, this, [this] { TextureChanged(); });
    return e;
  };
  // Buddies let each label's & shortcut move the focus to its edit.
  const auto label = [&](const char* text, QWidget* buddy) {
    auto* l = new QLabel(text, this);
    l->setBuddy(buddy);
    return l;
  };
  edColors = edit("edColors");
  edShades = edit("edShades");
  edOriginX = edit("edOriginX");
  edOriginY = edit("edOriginY");
  edWidth = edit("edWidth");
  edHeight = edit("edHeight");
  grid->addWidget(label("&Colors:", edColors), 0, 0);
  grid->addWidget(edColors, 0, 1);
  grid->addWidget(label("S&hades:", edShades), 0, 2);
  grid->addWidget(edShades, 0, 3);
  grid->addWidget(label("Decal &Origin:", edOriginX), 1, 0);
  grid->addWidget(edOriginX, 1, 1);
  // The y fields share the row of their x field and have no label of their own, so column 2 stays
  // empty on these rows.
  grid->addWidget(edOriginY, 1, 3);
  grid->addWidget(label("Decal Si&ze:", edWidth), 2, 0);
  grid->addWidget(edWidth, 2, 1);
  grid->addWidget(edHeight, 2, 3);
  cbTransparent = new QCheckBox("&Transparent:", this);
  cbTransparent->setObjectName("cbTransparent");
  cbScaled = new QCheckBox("&Scaled:", this);
  cbScaled->setObjectName("cbScaled");
  for (QCheckBox* box : {cbTransparent, cbScaled}) {
    // Right to left puts the box after its caption text, so the caption reads like the labels
    // beside the edits.
    box->setLayoutDirection(Qt::RightToLeft);
    connect(box, &QCheckBox::clicked, this, [this] { TextureChanged(); });
  }
  grid->addWidget(cbTransparent, 3, 0, 1, 2);
  grid->addWidget(cbScaled, 3, 2, 1, 2);
  layout->addLayout(grid);

  TransparentGroup = new QGroupBox("Transpar&ent Color:", this);
  TransparentGroup->setObjectName("TransparentGroup");
  auto* bars = new QGridLayout(TransparentGroup);
  // Pointers to the members let one loop create the three bar and label pairs and store each in
  // its field: index 0 is red, 1 green and 2 blue.
  const std::array<std::pair<QSlider**, const char*>, 3> barNames = {
      {{&tbRed, "tbRed"}, {&tbGreen, "tbGreen"}, {&tbBlue, "tbBlue"}}};
  const std::array<std::pair<QLabel**, const char*>, 3> labelNames = {
      {{&laR, "laR"}, {&laG, "laG"}, {&laB, "laB"}}};
  for (int i = 0; i < 3; ++i) {
    QSlider*& bar = *barNames[std::size_t(i)].first;
    bar = new QSlider(Qt::Horizontal, TransparentGroup);
    bar->setObjectName(barNames[std::size_t(i)].second);
    bar->setRange(0, kBarMaximum);
    // A bar move made while FillControls or ShapeMouseDown is setting values reaches
    // TextureChanged with updating_ set and is dropped.
    connect(bar, &QSlider::valueChanged, this, [this] { TextureChanged(); });
    QLabel*& value = *labelNames[std::size_t(i)].first;
    value = new QLabel("0.000", TransparentGroup);
    value->setObjectName(labelNames[std::size_t(i)].second);
    value->setMinimumWidth(40);
    bars->addWidget(bar, i, 0);
    bars->addWidget(value, i, 1);
  }
  // The group's own & shortcut then lands on the red bar.
  TransparentGroup->setFocusProxy(tbRed);
  Shape = new QFrame(TransparentGroup);
  Shape->setObjectName("Shape");
  Shape->setFrameShape(QFrame::Box);
  Shape->setFixedSize(40, 40);
  Shape->setAutoFillBackground(true);
  Shape->setCursor(Qt::PointingHandCursor);
  Shape->setToolTip("Click to choose the colour");
  // The frame has no click signal of its own; eventFilter turns a press on it into ShapeMouseDown.
  Shape->installEventFilter(this);
  bars->addWidget(Shape, 0, 2, 3, 1);
  layout->addWidget(TransparentGroup);

  laTexPath = new QLabel(this);
  laTexPath->setObjectName("laTexPath");
  laTexPath->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(laTexPath);
  auto* row = new QHBoxLayout;
  const auto button = [&](const char* name, const char* text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
  };
  btnRemove = button("btnRemove", "Re&move");
  btnOpen = button("btnOpen", "&Open");
  btnReload = button("btnReload", "&Reload");
  connect(btnRemove, &QPushButton::clicked, this, [this] { btnRemoveClick(); });
  connect(btnOpen, &QPushButton::clicked, this, [this] { btnOpenClick(); });
  connect(btnReload, &QPushButton::clicked, this, [this] { btnReloadClick(); });
  layout->addLayout(row);
  ShowObject(nullptr);
}

// Resolves the texture that the object holds. A texture is its own, a face has its field and a
// builder gives its first face's texture (none when it has no faces). A frame gives GetTexture,
// and any other object or null gives null.
rm::Ref<rm::Texture> TTextureForm::CurrentTexture() const {
  rm::Object* object = object_.get();
  if (scene::IsTexture(object)) {
    return static_cast<rm::Texture*>(object);
  }
  if (scene::IsFace(object)) {
    return static_cast<rm::Face*>(object)->texture;
  }
  if (scene::IsBuilder(object)) {
    const auto* builder = static_cast<rm::MeshBuilder*>(object);
    return builder->faces.empty() ? nullptr : builder->faces.FaceTexture(0);
  }
  if (scene::IsFrame(object)) {
    return static_cast<rm::Frame*>(object)->GetTexture();
  }
  return nullptr;
}

// A builder counts only with at least one face, since its texture is read from face 0. Anything
// unusable is stored as null, so the caption and the controls treat it as no selection.
void TTextureForm::ShowObject(rm::Object* object) {
  const bool usable =
      scene::IsTexture(object) || scene::IsFace(object) || scene::IsFrame(object) ||
      (scene::IsBuilder(object) && !static_cast<rm::MeshBuilder*>(object)->faces.empty());
  object_ = usable ? object : nullptr;
  texture_ = CurrentTexture();
  // The caption follows the stored object, not the argument: a builder with no faces is captioned
  // "Texture: No Selection".
  setWindowTitle(scene::IsFrame(object_.get())     ? "Frame Texture"
                 : scene::IsFace(object_.get())    ? "Face Texture"
                 : scene::IsBuilder(object_.get()) ? "Builder Texture"
                 : object_                         ? "Texture Properties"
                                                   : "Texture: No Selection");
  ShowControls();
}

void TTextureForm::FillControls() {
  // updating_ keeps the signals raised by the setters below from applying half-filled controls
  // through TextureChanged.
  updating_ = true;
  const bool has = bool(texture_);
  // This first pass enables by whether there is a texture. The lines after it then narrow Open,
  // Reload and Remove, so their order matters.
  for (QWidget* w : std::initializer_list<QWidget*>{
           edColors, edShades, edOriginX, edOriginY, edWidth, edHeight, cbTransparent, cbScaled,
           TransparentGroup, laTexPath, btnRemove, btnReload}) {
    w->setEnabled(has);
  }
  // A texture shown on its own is not attached to anything: it is not opened, reloaded or
  // removed here.
  const bool itself = scene::IsTexture(object_.get());
  // Open needs only an object to attach to, so it works while the object has no texture yet.
  btnOpen->setEnabled(object_ && !itself);
  btnReload->setEnabled(has && !itself);
  btnRemove->setEnabled(has && !itself);
  if (has) {
    edColors->setText(QString::number(texture_->GetColors()));
    edShades->setText(QString::number(texture_->GetShades()));
    cbTransparent->setChecked(texture_->GetDecalTransparency());
    cbScaled->setChecked(texture_->GetDecalScale());
    int x = 0, y = 0;
    texture_->GetDecalOrigin(x, y);
    edOriginX->setText(QString::number(x));
    edOriginY->setText(QString::number(y));
    float width = 0, height = 0;
    texture_->GetDecalSize(width, height);
    edWidth->setText(FixedText(width, 3));
    edHeight->setText(FixedText(height, 3));
    const rm::Color c = texture_->GetDecalTransparentColor();
    // Bars take whole positions, so a channel of 0.1234 shows as bar 25, while the label beside it
    // is written from the exact value.
    tbRed->setValue(Channel(c.r));
    tbGreen->setValue(Channel(c.g));
    tbBlue->setValue(Channel(c.b));
    laR->setText(FixedText(c.r, 3));
    laG->setText(FixedText(c.g, 3));
    laB->setText(FixedText(c.b, 3));
    // The label shows the texture's name, or its file name when the name is empty; Reload later
    // loads from this text.
    const QString name = QString::fromStdString(
        texture_->GetName().empty() ? texture_->GetFileName() : texture_->GetName());
    laTexPath->setText(name);
    laTexPath->setToolTip(name);
    // The swatch uses 0..255 bytes, unlike the bars: a channel of 0.5 gives lround(127.5) = 128
    // here but bar 100.
    const auto byte = [](float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    SetSwatchColor(Shape, QColor(byte(c.r), byte(c.g), byte(c.b)));
  } else {
    // With no texture, the edits and bars keep their last values and are only disabled; just the
    // path label is cleared.
    laTexPath->clear();
    laTexPath->setToolTip(QString());
  }
  updating_ = false;
}

bool TTextureForm::ApplyControls(rm::Texture& texture) {
  int colors = 0, shades = 0, x = 0, y = 0;
  float width = 0, height = 0;
  // All six fields are read before any setter runs, so a field that does not convert returns false
  // with the texture untouched.
  if (!ReadInteger(dialogs_, edColors, colors) || !ReadInteger(dialogs_, edShades, shades) ||
      !ReadInteger(dialogs_, edOriginX, x) || !ReadInteger(dialogs_, edOriginY, y) ||
      !ReadFloat(dialogs_, edWidth, width) || !ReadFloat(dialogs_, edHeight, height)) {
    return false;
  }
  texture.SetColors(colors);
  texture.SetShades(shades);
  texture.SetDecalTransparency(cbTransparent->isChecked());
  // Bar positions turn back into 0..1 by dividing by kBarMaximum, so bar 100 gives 0.5; alpha is
  // always 1.
  texture.SetDecalTransparentColor({float(tbRed->value()) / kBarMaximum,
                                    float(tbGreen->value()) / kBarMaximum,
                                    float(tbBlue->value()) / kBarMaximum, 1});
  texture.SetDecalOrigin(x, y);
  texture.SetDecalScale(cbScaled->isChecked());
  texture.SetDecalSize(width, height);
  return true;
}

void TTextureForm::TextureChanged() {
  // Dropped while the controls are being filled, and when there is no texture to write into.
  if (updating_ || !texture_) {
    return;
  }
  if (!ApplyControls(*texture_)) {
    FillControls(); // the controls show the texture as it stays
    return;
  }
  // Attach sets the texture on the object again, so a face, builder or frame takes the edited or
  // reloaded texture, and the form refills from what the object now reports.
  Attach(texture_);
}

// A texture shown on its own matches none of these branches and is left as it is; only the form
// refreshes.
void TTextureForm::Attach(const rm::Ref<rm::Texture>& texture) {
  rm::Object* object = object_.get();
  if (scene::IsFace(object)) {
    static_cast<rm::Face*>(object)->texture = texture;
  } else if (scene::IsBuilder(object)) {
    static_cast<rm::MeshBuilder*>(object)->SetTexture(texture);
  } else if (scene::IsFrame(object)) {
    static_cast<rm::Frame*>(object)->SetTexture(texture);
  }
  // Rereading from the object keeps texture_ equal to what the object holds: for a builder that is
  // its first face's texture, and after Remove it is null.
  texture_ = CurrentTexture();
  Update();
  FillControls();
}

void TTextureForm::btnRemoveClick() {
  if (object_ && !scene::IsTexture(object_.get())) {
    // Attaching null takes the texture off the face, builder or frame.
    Attach(nullptr);
  }
}

void TTextureForm::btnOpenClick() {
  if (!object_ || scene::IsTexture(object_.get())) {
    return;
  }
  const QString file = dialogs_.OpenFileName(
      "Open Texture", "Texture files (*.ppm; *.bmp)|*.ppm; *.bmp", "*.bmp; *.ppm");
  // An empty name means the file dialog was cancelled.
  if (file.isEmpty()) {
    return;
  }
  // A local RetainedMode is used only to load the file into the new texture reference.
  rm::RetainedMode rm;
  rm::Ref<rm::Texture> texture;
  if (rm::Failed(rm.LoadTexture(file.toStdString(), texture))) {
    // The object keeps the texture it has: a file that did not load takes nothing away.
    dialogs_.Error("Could't load texture", "Load error");
    return;
  }
  // The new texture arrives with its own settings, and the controls then show them through Attach.
  Attach(texture);
}

void TTextureForm::btnReloadClick() {
  if (!object_ || !texture_ || scene::IsTexture(object_.get())) {
    return;
  }
  rm::RetainedMode rm;
  rm::Ref<rm::Texture> texture;
  // The path is the label's text, which FillControls set from the name or else the file name.
  if (rm::Failed(rm.LoadTexture(laTexPath->text().toStdString(), texture))) {
    dialogs_.Error("Could't reload texture", "Load error");
    return; // the texture shown stays
  }
  // The new texture replaces texture_ before TextureChanged runs, so the settings in the controls
  // are applied to the fresh copy, which is then attached to the object.
  texture_ = texture;
  TextureChanged();
}

// Lets the user pick the transparent colour by clicking the swatch; a cancelled dialog changes
// nothing.
void TTextureForm::ShapeMouseDown() {
  if (!texture_) {
    return;
  }
  const std::optional<QColor> color = dialogs_.ChooseColor(SwatchColor(Shape));
  if (!color) {
    return;
  }
  SetSwatchColor(Shape, *color);
  // The three setValue calls are held back under updating_, and the colour is applied once by
  // TextureChanged afterwards, not once per bar. The bytes go into the bars unscaled, so a byte of
  // 150 becomes bar 150 and then a channel of 0.75.
  updating_ = true;
  // The bars end at 200: brighter bytes stop there.
  tbRed->setValue(std::min(color->red(), kBarMaximum));
  tbGreen->setValue(std::min(color->green(), kBarMaximum));
  tbBlue->setValue(std::min(color->blue(), kBarMaximum));
  updating_ = false;
  TextureChanged();
}

bool TTextureForm::eventFilter(QObject* watched, QEvent* event) {
  // Returning true keeps the press from reaching the frame itself.
  if (watched == Shape && event->type() == QEvent::MouseButtonPress) {
    ShapeMouseDown();
    return true;
  }
  return PropertyForm::eventFilter(watched, event);
}

} // namespace kinora::app
