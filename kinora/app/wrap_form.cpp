// The wrap dialog: the wrap's type and its thirteen numbers, a new wrap with the defaults, and
// applying the numbers typed.
#include "kinora/app/wrap_form.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "kinora/app/dialog_service.h"
#include "kinora/scene/scene_ops.h"

namespace kinora::app {

// Edits the TWrap kept in the application data of a mesh builder, either the builder chosen
// directly or the one holding a chosen face. ShowObject fixes builder_ and the caption, and
// FillControls shows the wrap or clears and disables everything. btnNewClick creates a default
// wrap only where none exists, and btnReApplyClick writes the typed numbers and the type into the
// wrap and reapplies it. The thirteen edits, the values array in FillControls and the fields array
// in btnReApplyClick all follow the order of Edits(), so the three lists must change together.
TWrapForm::TWrapForm(DialogService& dialogs, QWidget* parent) : PropertyForm(dialogs, parent) {
  setObjectName("WrapForm");
  setWindowTitle("Wrap Properties");
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  TypeCombo = new QComboBox(this);
  TypeCombo->setObjectName("TypeCombo");
  // The item order must match the order of rm::WrapType's values, since the combo index is cast to
  // and from the type directly.
  TypeCombo->addItems({"FLAT", "CYLINDER", "SPHERE", "CHROME"});
  auto* typeLabel = new QLabel("&Type:", this);
  typeLabel->setBuddy(TypeCombo);
  grid->addWidget(typeLabel, 0, 0);
  grid->addWidget(TypeCombo, 0, 1, 1, 3);
  const auto edit = [&](const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setMaximumWidth(70);
    // Enter applies, as the button does.
    connect(e, &QLineEdit::returnPressed, this, [this] { btnReApplyClick(); });
    return e;
  };
  // Each row's caption is the buddy of its first edit, and the edits fill columns 1 onward.
  const auto row = [&](int r, const char* caption, std::initializer_list<QLineEdit*> edits) {
    auto* label = new QLabel(caption, this);
    label->setBuddy(*edits.begin());
    grid->addWidget(label, r, 0);
    int column = 1;
    for (QLineEdit* e : edits) {
      grid->addWidget(e, r, column++);
    }
  };
  edOX = edit("edOX");
  edOY = edit("edOY");
  edOZ = edit("edOZ");
  edZX = edit("edZX");
  edZY = edit("edZY");
  edZZ = edit("edZZ");
  edYX = edit("edYX");
  edYY = edit("edYY");
  edYZ = edit("edYZ");
  edTX = edit("edTX");
  edTY = edit("edTY");
  edSX = edit("edSX");
  edSY = edit("edSY");
  row(1, "&Origin of the wrap:", {edOX, edOY, edOZ});
  row(2, "&Z-axis:", {edZX, edZY, edZZ});
  row(3, "&Y-axis:", {edYX, edYY, edYZ});
  row(4, "Origin in the te&xture:", {edTX, edTY});
  row(5, "&Scale factors in the texture:", {edSX, edSY});
  layout->addLayout(grid);
  auto* buttons = new QHBoxLayout;
  btnNew = new QPushButton("&New", this);
  btnNew->setObjectName("btnNew");
  btnReApply = new QPushButton("&Apply", this);
  btnReApply->setObjectName("btnReApply");
  for (QPushButton* b : {btnNew, btnReApply}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  connect(btnNew, &QPushButton::clicked, this, [this] { btnNewClick(); });
  connect(btnReApply, &QPushButton::clicked, this, [this] { btnReApplyClick(); });
  layout->addLayout(buttons);
  ShowObject(nullptr);
}

scene::TWrap* TWrapForm::Wrap() const {
  const scene::TAppData* data = scene::AppDataOf(builder_.get());
  return data ? data->wrap.get() : nullptr;
}

void TWrapForm::ShowObject(rm::Object* object, rm::MeshBuilder* holder) {
  // A face counts only together with its holder; a face without one leaves builder_ null, so the
  // form shows no selection. face_ only chooses the caption.
  face_ = scene::IsFace(object) && holder;
  builder_ = face_                      ? holder
             : scene::IsBuilder(object) ? static_cast<rm::MeshBuilder*>(object)
                                        : nullptr;
  setWindowTitle(!builder_ ? "Wrap: No Selection" : face_ ? "Face Wrap" : "Builder Wrap");
  ShowControls();
}

void TWrapForm::FillControls() {
  updating_ = true;
  const scene::TWrap* wrap = Wrap();
  TypeCombo->setEnabled(wrap);
  for (QLineEdit* e : Edits()) {
    e->setEnabled(wrap);
  }
  btnReApply->setEnabled(wrap);
  // New is offered only for a builder without a wrap, so it never replaces one.
  btnNew->setEnabled(builder_ && !wrap);
  if (wrap) {
    // The direction fields dx..dz go to the Z-axis row, and the up fields ux..uz go to the Y-axis
    // row.
    const float values[] = {wrap->ox, wrap->oy, wrap->oz, wrap->dx, wrap->dy, wrap->dz, wrap->ux,
                            wrap->uy, wrap->uz, wrap->ou, wrap->ov, wrap->su, wrap->sv};
    const auto edits = Edits();
    for (std::size_t i = 0; i < edits.size(); ++i) {
      edits[i]->setText(FixedText(values[i], 2));
    }
    TypeCombo->setCurrentIndex(int(wrap->type));
  } else {
    for (QLineEdit* e : Edits()) {
      e->clear();
    }
  }
  updating_ = false;
}

void TWrapForm::btnNewClick() {
  if (!builder_ || Wrap()) {
    return;
  }
  // The wrap is stored in the builder's application data and points back at the builder. ApplyWrap
  // runs straight away on the defaults, and then the form shows them.
  scene::TAppData& data = scene::AttachAppData(*builder_);
  data.wrap = std::make_unique<scene::TWrap>();
  data.wrap->object = builder_.get();
  data.wrap->ApplyWrap();
  Update();
  FillControls();
}

void TWrapForm::btnReApplyClick() {
  scene::TWrap* wrap = Wrap();
  // Returns when there is no wrap, and while the controls are being filled.
  if (updating_ || !wrap) {
    return;
  }
  // Each value is stored as soon as it is read: a field that does not convert stops there,
  // with the fields before it taken.
  float* const fields[] = {&wrap->ox, &wrap->oy, &wrap->oz, &wrap->dx, &wrap->dy,
                           &wrap->dz, &wrap->ux, &wrap->uy, &wrap->uz, &wrap->ou,
                           &wrap->ov, &wrap->su, &wrap->sv};
  const auto edits = Edits();
  for (std::size_t i = 0; i < edits.size(); ++i) {
    if (!ReadFloat(dialogs_, edits[i], *fields[i])) {
      return;
    }
  }
  // The type is taken only after all thirteen fields have converted, and only then is the wrap
  // reapplied.
  wrap->type = rm::WrapType(TypeCombo->currentIndex());
  wrap->ApplyWrap();
  Update();
  FillControls();
}

} // namespace kinora::app
