// TTextureForm: the "Texture Properties" tool window. It edits the texture of the selected
// face, builder (its first face's, set on the whole builder) or frame, or a texture itself: its
// colours and shades, the decal origin, size, scaling and transparency with the transparent
// colour; and it opens, reloads and removes the object's texture.
#pragma once

#include "kinora/app/property_form.h"
#include "kinora/rm/frame.h"
#include "kinora/rm/mesh_builder.h"
#include "kinora/rm/texture.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;

namespace kinora::app {

class TTextureForm : public PropertyForm {
  Q_OBJECT

public:
  TTextureForm(DialogService& dialogs, QWidget* parent = nullptr);

  // Takes the object (a texture, a face, a frame or a mesh builder; anything else or null:
  // nothing to edit), picks its texture and sets the caption.
  void ShowObject(rm::Object* object);
  rm::Object* Object() const { return object_.get(); }
  rm::Texture* Texture() const { return texture_.get(); }

  void TextureChanged();
  void btnRemoveClick();
  void btnOpenClick();
  void btnReloadClick();
  void ShapeMouseDown();

  QLineEdit *edColors, *edShades, *edOriginX, *edOriginY, *edWidth, *edHeight;
  QCheckBox *cbTransparent, *cbScaled;
  QGroupBox* TransparentGroup;
  QSlider *tbRed, *tbGreen, *tbBlue;
  QLabel *laR, *laG, *laB;
  QFrame* Shape;
  QLabel* laTexPath;
  QPushButton *btnRemove, *btnOpen, *btnReload;

protected:
  void FillControls() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  rm::Ref<rm::Texture> CurrentTexture() const;
  // Sets the texture (null: none) on the object and tells the main window.
  void Attach(const rm::Ref<rm::Texture>& texture);
  // Applies the controls to `texture`; false when a field does not convert (nothing changed).
  bool ApplyControls(rm::Texture& texture);

  rm::Ref<rm::Object> object_;
  rm::Ref<rm::Texture> texture_;
};

} // namespace kinora::app
