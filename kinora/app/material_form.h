// TMaterialForm: the "Material Properties" tool window. It edits the emissive and specular
// colours and the power of the selected face's material, or of a builder's first face (set on
// the whole builder), or the material mode of a selected frame.
#pragma once

#include "kinora/app/property_form.h"
#include "kinora/rm/frame.h"
#include "kinora/rm/material.h"
#include "kinora/rm/mesh_builder.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;

namespace kinora::app {

class TMaterialForm : public PropertyForm {
  Q_OBJECT

public:
  TMaterialForm(DialogService& dialogs, QWidget* parent = nullptr);

  // Takes the object (a frame, a face or a mesh builder; anything else or null: nothing to
  // edit), picks what it edits from its class name and sets the caption.
  void ShowObject(rm::Object* object);
  rm::Object* Object() const { return object_.get(); }
  rm::Material* Material() const { return material_.get(); }

  void MaterialChanged();
  void MatModeComboClick();
  void btnNewClick();
  void EmissiveShapeMouseDown();
  void SpecularShapeMouseDown();

  QGroupBox* EmissiveGroup;
  QSlider *tbEmR, *tbEmG, *tbEmB;
  QLabel *laEmR, *laEmG, *laEmB;
  QFrame* EmissiveShape;
  QGroupBox* SpecularGroup;
  QSlider *tbSpR, *tbSpG, *tbSpB;
  QLabel *laSpR, *laSpG, *laSpB;
  QFrame* SpecularShape;
  QLabel* laPower;
  QLineEdit* edPower;
  QLabel* laMatMode;
  QComboBox* MatModeCombo;
  QPushButton* btnNew;

protected:
  void FillControls() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // The material the object shows now: the face's, the builder's first face's; null for frames.
  rm::Ref<rm::Material> CurrentMaterial() const;
  void PickSwatchColor(QSlider* r, QSlider* g, QSlider* b, QFrame* swatch);

  rm::Ref<rm::Object> object_;
  rm::Ref<rm::Material> material_;
  // A material made by "&New", waiting for its first change to be attached.
  rm::Ref<rm::Material> fresh_;
};

} // namespace kinora::app
