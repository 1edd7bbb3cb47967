// TWrapForm: the "Wrap Properties" tool window. It edits the texture wrap of the selected mesh
// builder (for a selected face, the wrap of the builder that holds it: texture coordinates
// belong to the builder's vertices, which its faces share), makes a new one and applies it.
#pragma once

#include "kinora/app/property_form.h"
#include "kinora/rm/mesh_builder.h"
#include "kinora/scene/wraps.h"

class QComboBox;
class QPushButton;

namespace kinora::app {

class TWrapForm : public PropertyForm {
  Q_OBJECT

public:
  TWrapForm(DialogService& dialogs, QWidget* parent = nullptr);

  // Takes the object (a face with the builder that holds it, or a mesh builder; anything else
  // or null: nothing to edit) and sets the caption.
  void ShowObject(rm::Object* object, rm::MeshBuilder* holder = nullptr);
  rm::MeshBuilder* Builder() const { return builder_.get(); }
  // The wrap of the builder's application data; null when it has none.
  scene::TWrap* Wrap() const;

  void btnNewClick();
  void btnReApplyClick();

  QComboBox* TypeCombo;
  // Origin x, y, z; direction (the z axis) x, y, z; up (the y axis) x, y, z; texture origin
  // u, v; texture scale u, v.
  QLineEdit *edOX, *edOY, *edOZ, *edZX, *edZY, *edZZ, *edYX, *edYY, *edYZ, *edTX, *edTY, *edSX,
      *edSY;
  QPushButton *btnNew, *btnReApply;

protected:
  void FillControls() override;

private:
  std::array<QLineEdit*, 13> Edits() const {
    return {edOX, edOY, edOZ, edZX, edZY, edZZ, edYX, edYY, edYZ, edTX, edTY, edSX, edSY};
  }

  bool face_ = false;
  rm::Ref<rm::MeshBuilder> builder_;
};

} // namespace kinora::app
