// The save options dialog: its controls, the format and option numbers, and the values it keeps.
#include "kinora/app/save_form.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kinora::app {

namespace {

template <class T> T* Named(T* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

} // namespace

TSaveForm::TSaveForm(QWidget* parent) : QDialog(parent) {
  setObjectName("SaveForm");
  setWindowTitle("X-Save Options");
  setModal(true);

  // Text is the format chosen at start. Compressed stays disabled, so it cannot be chosen.
  FormatGroup = Named(new QGroupBox("X File Format", this), "FormatGroup");
  Binary = Named(new QRadioButton("&Binary", FormatGroup), "Binary");
  Text = Named(new QRadioButton("&Text", FormatGroup), "Text");
  Compressed = Named(new QRadioButton("&Compressed", FormatGroup), "Compressed");
  Text->setChecked(true);
  Compressed->setEnabled(false);
  auto* formats = new QVBoxLayout(FormatGroup);
  formats->addWidget(Binary);
  formats->addWidget(Text);
  formats->addWidget(Compressed);

  OptionsGroup = Named(new QGroupBox("Options", this), "OptionsGroup");
  All = Named(new QCheckBox("&All", OptionsGroup), "All");
  Normals = Named(new QCheckBox("&Normals", OptionsGroup), "Normals");
  Materials = Named(new QCheckBox("&Materials", OptionsGroup), "Materials");
  TextureCoordinates =
      Named(new QCheckBox("Te&xture coordinates", OptionsGroup), "TextureCoordinates");
  TextureNames = Named(new QCheckBox("Text&ure names", OptionsGroup), "TextureNames");
  Templates = Named(new QCheckBox("Tem&plates", OptionsGroup), "Templates");
  auto* options = new QVBoxLayout(OptionsGroup);
  // All the boxes start ticked, and the four detail boxes are then disabled because All is ticked,
  // as AllClick would leave them.
  for (QCheckBox* box : {All, Normals, Materials, TextureCoordinates, TextureNames, Templates}) {
    box->setChecked(true);
    options->addWidget(box);
  }
  for (QCheckBox* box : {Normals, Materials, TextureCoordinates, TextureNames}) {
    box->setEnabled(false);
  }
  connect(All, &QCheckBox::clicked, this, [this] { AllClick(); });

  btnOk = Named(new QPushButton("OK", this), "btnOk");
  btnCancel = Named(new QPushButton("Cancel", this), "btnCancel");
  btnOk->setDefault(true);
  // OK stores the choices before accepting. Cancel goes through reject, which restores them.
  connect(btnOk, &QPushButton::clicked, this, [this] {
    btnOkClick();
    accept();
  });
  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });

  auto* groups = new QHBoxLayout;
  groups->addWidget(FormatGroup);
  groups->addWidget(OptionsGroup);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(groups);
  layout->addLayout(buttons);
  setFixedSize(sizeHint());
}

// Gives 0 for binary, 2 for text and 1 for compressed. With no button checked, the result falls
// back to 0.
int TSaveForm::GetFormat() const {
  if (Binary->isChecked()) {
    return 0;
  }
  if (Text->isChecked()) {
    return 2;
  }
  return Compressed->isChecked() ? 1 : 0;
}

// All contributes no bit of its own. With every box ticked the result is 1+4+2+8+16 = 31, which is
// also the initial remembered value.
unsigned TSaveForm::GetOptions() const {
  return (Normals->isChecked() ? 1u : 0u) | (Materials->isChecked() ? 4u : 0u) |
         (TextureCoordinates->isChecked() ? 2u : 0u) | (TextureNames->isChecked() ? 8u : 0u) |
         (Templates->isChecked() ? 16u : 0u);
}

// Ticking All ticks and disables the four detail boxes. Unticking only enables them again and
// leaves them ticked.
void TSaveForm::AllClick() {
  const bool all = All->isChecked();
  for (QCheckBox* box : {Normals, Materials, TextureCoordinates, TextureNames}) {
    if (all) {
      box->setChecked(true);
    }
    box->setEnabled(!all);
  }
}

void TSaveForm::SetFormat(int format) {
  if (format == 0) {
    Binary->setChecked(true);
  } else if (format == 2) {
    Text->setChecked(true);
  } else if (format == 1 && Compressed->isEnabled()) {
    Compressed->setChecked(true);
  }
  rememberedFormat_ = GetFormat();
}

void TSaveForm::SetOptions(unsigned options) {
  // All counts as ticked when any of the low four bits is set. For example, options 17 ticks All,
  // Normals and Templates, and leaves the other three unticked but disabled, so GetOptions gives
  // 17 back.
  All->setChecked((options & 15u) != 0);
  Normals->setChecked(options & 1u);
  Materials->setChecked(options & 4u);
  TextureCoordinates->setChecked(options & 2u);
  TextureNames->setChecked(options & 8u);
  Templates->setChecked(options & 16u);
  // The four follow All's state as a click on it leaves them, without ticking them again.
  for (QCheckBox* box : {Normals, Materials, TextureCoordinates, TextureNames}) {
    box->setEnabled(!All->isChecked());
  }
  rememberedOptions_ = GetOptions();
}

void TSaveForm::btnOkClick() {
  rememberedFormat_ = GetFormat();
  rememberedOptions_ = GetOptions();
}

void TSaveForm::btnCancelClick() {
  // The remembered values are put back. SetFormat and SetOptions then remember them again
  // unchanged.
  SetFormat(rememberedFormat_);
  SetOptions(rememberedOptions_);
}

void TSaveForm::reject() {
  // Escape and the window's close button cancel as the Cancel button does.
  btnCancelClick();
  QDialog::reject();
}

} // namespace kinora::app
