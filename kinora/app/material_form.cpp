// The material dialog: track bars and swatches for the emissive and specular colours, the
// power, the frame material mode, and a new material for an object that has none.
#include "kinora/app/material_form.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <array>
#include <cmath>

#include "kinora/app/dialog_service.h"
#include "kinora/rm/retained_mode.h"
#include "kinora/scene/scene_ops.h"

namespace kinora::app {

namespace {

// The slider runs from 0 to maximum. Every bar in this form uses 255, one step for each colour
// channel value.
QSlider* Bar(QWidget* parent, const char* name, int maximum) {
  auto* bar = new QSlider(Qt::Horizontal, parent);
  bar->setObjectName(name);
  bar->setRange(0, maximum);
  return bar;
}

QLabel* Label(QWidget* parent, const char* name, const QString& text = {}) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

QFrame* Swatch(QWidget* parent, const char* name) {
  auto* swatch = new QFrame(parent);
  swatch->setObjectName(name);
  swatch->setFrameShape(QFrame::Box);
  swatch->setFixedSize(40, 40);
  swatch->setAutoFillBackground(true);
  swatch->setCursor(Qt::PointingHandCursor);
  swatch->setToolTip("Click to choose the colour");
  return swatch;
}

// The value is clamped to 0..1 before it is scaled and rounded: 0.5 gives lround(127.5) = 128,
// -0.2 gives 0 and 1.3 gives 255.
int Channel(float value, int maximum) {
  return int(std::lround(double(std::clamp(value, 0.0f, 1.0f)) * maximum));
}

} // namespace

TMaterialForm::TMaterialForm(DialogService& dialogs, QWidget* parent)
    : PropertyForm(dialogs, parent) {
  setObjectName("MaterialForm");
  setWindowTitle("Material Properties");
  auto* layout = new QVBoxLayout(this);
  // Builds one colour group: the three sliders in rows 0 to 2 with their value labels beside them,
  // and a swatch spanning all three rows in column 2. Each slider change calls MaterialChanged,
  // which ignores the change while updating_ is set.
  const auto group = [&](QGroupBox*& box, const char* name, const char* title,
                         std::array<QSlider**, 3> bars, std::array<const char*, 3> barNames,
                         std::array<QLabel**, 3> labels, std::array<const char*, 3> labelNames,
                         QFrame*& swatch, const char* swatchName) {
    box = new QGroupBox(title, this);
    box->setObjectName(name);
    auto* grid = new QGridLayout(box);
    for (int i = 0; i < 3; ++i) {
      *bars[i] = Bar(box, barNames[i], 255);
      *labels[i] = Label(box, labelNames[i], "0.000");
      (*labels[i])->setMinimumWidth(40);
      grid->addWidget(*bars[i], i, 0);
      grid->addWidget(*labels[i], i, 1);
      connect(*bars[i], &QSlider::valueChanged, this, [this] { MaterialChanged(); });
    }
    swatch = Swatch(box, swatchName);
    // The form filters the swatch's events, so a press on the swatch is handled in eventFilter and
    // opens the colour chooser.
    swatch->installEventFilter(this);
    grid->addWidget(swatch, 0, 2, 3, 1);
    layout->addWidget(box);
  };
  group(EmissiveGroup, "EmissiveGroup", "&Emissive:", {&tbEmR, &tbEmG, &tbEmB},
        {"tbEmR", "tbEmG", "tbEmB"}, {&laEmR, &laEmG, &laEmB}, {"laEmR", "laEmG", "laEmB"},
        EmissiveShape, "EmissiveShape");
  group(SpecularGroup, "SpecularGroup", "&Specular:", {&tbSpR, &tbSpG, &tbSpB},
        {"tbSpR", "tbSpG", "tbSpB"}, {&laSpR, &laSpG, &laSpB}, {"laSpR", "laSpG", "laSpB"},
        SpecularShape, "SpecularShape");
  // The group's mnemonic goes to its first bar.
  EmissiveGroup->setFocusProxy(tbEmR);
  SpecularGroup->setFocusProxy(tbSpR);

  auto* grid = new QGridLayout;
  laPower = Label(this, "laPower", "&Power:");
  edPower = new QLineEdit(this);
  edPower->setObjectName("edPower");
  laPower->setBuddy(edPower);
  connect(edPower, &QLineEdit::returnPressed, this, [this] { MaterialChanged(); });
  grid->addWidget(laPower, 0, 0);
  grid->addWidget(edPower, 0, 1);
  laMatMode = Label(this, "laMatMode", "&Frame Material Mode:");
  MatModeCombo = new QComboBox(this);
  MatModeCombo->setObjectName("MatModeCombo");
  // The item order must match rm::MaterialMode, because FillControls and MatModeComboClick convert
  // between the combo index and the mode with a plain cast.
  MatModeCombo->addItems({"FROMMESH", "FROMPARENT", "FROMFRAME"});
  laMatMode->setBuddy(MatModeCombo);
  // activated fires only when the user picks an item, not when FillControls calls setCurrentIndex,
  // so filling the combo never writes the mode back.
  connect(MatModeCombo, &QComboBox::activated, this, [this] { MatModeComboClick(); });
  grid->addWidget(laMatMode, 1, 0);
  grid->addWidget(MatModeCombo, 1, 1);
  layout->addLayout(grid);
  btnNew = new QPushButton("&New", this);
  btnNew->setObjectName("btnNew");
  // With autoDefault off, pressing Enter in edPower only applies the power and does not also click
  // New.
  btnNew->setAutoDefault(false);
  connect(btnNew, &QPushButton::clicked, this, [this] { btnNewClick(); });
  layout->addWidget(btnNew);
  // The form starts with no object: every editing control is disabled and the caption reads
  // "Material: No Selection".
  ShowObject(nullptr);
}

// Shows which material is being edited: a face gives its own material, a builder gives its first
// face's material (null when it has no faces), and any other object gives null.
rm::Ref<rm::Material> TMaterialForm::CurrentMaterial() const {
  rm::Object* object = object_.get();
  if (scene::IsFace(object)) {
    return static_cast<rm::Face*>(object)->material;
  }
  if (scene::IsBuilder(object)) {
    const auto* builder = static_cast<rm::MeshBuilder*>(object);
    return builder->faces.empty() ? nullptr : builder->faces.FaceMaterial(0);
  }
  return nullptr;
}

void TMaterialForm::ShowObject(rm::Object* object) {
  // A builder without faces has no material to show.
  const bool builder = scene::IsBuilder(object);
  const bool usable = scene::IsFrame(object) || scene::IsFace(object) ||
                      (builder && !static_cast<rm::MeshBuilder*>(object)->faces.empty());
  if (!usable) {
    object = nullptr;
  }
  // Switching to another object discards a pending New material, so it never moves to a different
  // object. Showing the same object again keeps it, and material_ then falls back to fresh_
  // because the object still has none.
  if (object != object_.get()) {
    fresh_.reset();
  }
  object_ = object;
  material_ = CurrentMaterial();
  if (!material_ && fresh_) {
    material_ = fresh_;
  }
  setWindowTitle(scene::IsFrame(object)  ? "Frame Material Mode"
                 : scene::IsFace(object) ? "Face Material"
                 : object                ? "Builder Material"
                                         : "Material: No Selection");
  ShowControls();
}

void TMaterialForm::FillControls() {
  // Set while the controls are filled so that the setValue calls below do not reach
  // MaterialChanged and write the values back.
  updating_ = true;
  const bool frame = scene::IsFrame(object_.get());
  // A frame enables only the mode combo. New is enabled only for a face or builder that has no
  // material yet.
  const bool has = material_ && !frame;
  for (QWidget* w :
       std::initializer_list<QWidget*>{EmissiveGroup, SpecularGroup, laPower, edPower}) {
    w->setEnabled(has);
  }
  laMatMode->setEnabled(frame);
  MatModeCombo->setEnabled(frame);
  btnNew->setEnabled(object_ && !frame && !material_);
  if (frame) {
    MatModeCombo->setCurrentIndex(int(static_cast<rm::Frame*>(object_.get())->GetMaterialMode()));
  }
  if (has) {
    const rm::Color emissive = material_->GetEmissive();
    const rm::Color specular = material_->GetSpecular();
    const auto fill = [](rm::Color c, std::array<QSlider*, 3> bars, std::array<QLabel*, 3> labels,
                         QFrame* swatch) {
      const float channels[] = {c.r, c.g, c.b};
      for (int i = 0; i < 3; ++i) {
        bars[i]->setValue(Channel(channels[i], 255));
        // The label shows the stored value itself while the bar shows it clamped: a channel of 1.5
        // reads "1.500" with the bar at 255.
        labels[i]->setText(FixedText(channels[i], 3));
      }
      SetSwatchColor(swatch, QColor(Channel(c.r, 255), Channel(c.g, 255), Channel(c.b, 255)));
    };
    fill(emissive, {tbEmR, tbEmG, tbEmB}, {laEmR, laEmG, laEmB}, EmissiveShape);
    fill(specular, {tbSpR, tbSpG, tbSpB}, {laSpR, laSpG, laSpB}, SpecularShape);
    edPower->setText(FixedText(material_->GetPower(), 3));
  }
  updating_ = false;
}

void TMaterialForm::MaterialChanged() {
  if (updating_ || !material_ || scene::IsFrame(object_.get())) {
    return;
  }
  float power = 0;
  // The power is read before anything changes. If it is not valid, an error is shown and the
  // material keeps its old colours, while the sliders stay where they were moved until the next
  // fill.
  if (!ReadFloat(dialogs_, edPower, power)) {
    return; // nothing changes
  }
  const auto color = [](QSlider* r, QSlider* g, QSlider* b) {
    // Slider positions become channel values with an alpha of 1: 128 gives about 0.502.
    return rm::Color{float(r->value()) / 255, float(g->value()) / 255, float(b->value()) / 255, 1};
  };
  material_->SetEmissive(color(tbEmR, tbEmG, tbEmB));
  material_->SetSpecular(color(tbSpR, tbSpG, tbSpB));
  material_->SetPower(power);
  // A builder receives the material through SetMaterial as a whole. A face has its material field
  // assigned. This is the moment a New material gets attached.
  if (scene::IsBuilder(object_.get())) {
    static_cast<rm::MeshBuilder*>(object_.get())->SetMaterial(material_);
  } else if (scene::IsFace(object_.get())) {
    static_cast<rm::Face*>(object_.get())->material = material_;
  }
  // Once the material is attached it is no longer pending, and material_ is read back from the
  // object so that it matches what the object now holds.
  fresh_.reset();
  material_.reset();
  material_ = CurrentMaterial();
  Update();
  // The refill rounds the labels and swatches to the values just stored.
  FillControls();
}

void TMaterialForm::MatModeComboClick() {
  if (updating_ || !scene::IsFrame(object_.get())) {
    return;
  }
  static_cast<rm::Frame*>(object_.get())
      ->SetMaterialMode(rm::MaterialMode(MatModeCombo->currentIndex()));
  Update();
}

void TMaterialForm::btnNewClick() {
  if (!object_ || material_ || scene::IsFrame(object_.get())) {
    return;
  }
  // A local RetainedMode is used only to create the material, which fresh_ then keeps.
  rm::RetainedMode rm;
  fresh_ = rm.CreateMaterial(0);
  material_ = fresh_;
  // The new material is only shown here. It is attached on the first MaterialChanged, and
  // discarded if another object is shown first.
  FillControls();
}

void TMaterialForm::PickSwatchColor(QSlider* r, QSlider* g, QSlider* b, QFrame* swatch) {
  if (!material_ || scene::IsFrame(object_.get())) {
    return;
  }
  // The chooser opens at the swatch's current colour. Cancelling it yields no value and leaves
  // everything as it was.
  const std::optional<QColor> color = dialogs_.ChooseColor(SwatchColor(swatch));
  if (!color) {
    return;
  }
  SetSwatchColor(swatch, *color);
  // The three setValue calls run under updating_, so they cause a single MaterialChanged
  // afterwards rather than three.
  updating_ = true;
  r->setValue(color->red());
  g->setValue(color->green());
  b->setValue(color->blue());
  updating_ = false;
  MaterialChanged();
}

void TMaterialForm::EmissiveShapeMouseDown() {
  PickSwatchColor(tbEmR, tbEmG, tbEmB, EmissiveShape);
}

void TMaterialForm::SpecularShapeMouseDown() {
  PickSwatchColor(tbSpR, tbSpG, tbSpB, SpecularShape);
}

bool TMaterialForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && watched == EmissiveShape) {
    EmissiveShapeMouseDown();
    // Returning true consumes the press, so the frame does not handle it as well.
    return true;
  }
  if (event->type() == QEvent::MouseButtonPress && watched == SpecularShape) {
    SpecularShapeMouseDown();
    return true;
  }
  return PropertyForm::eventFilter(watched, event);
}

} // namespace kinora::app
