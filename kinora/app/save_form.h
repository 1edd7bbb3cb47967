// TSaveForm: the "X-Save Options" dialog shown before every save. It chooses the file format
// (0 binary, 1 compressed, 2 text) and the save option bits (1 normals, 2 texture coordinates,
// 4 materials, 8 texture names, 16 templates), and remembers the values of the last OK so that
// Cancel brings them back.
#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace kinora::app {

class TSaveForm : public QDialog {
  Q_OBJECT

public:
  explicit TSaveForm(QWidget* parent = nullptr);

  int GetFormat() const;
  unsigned GetOptions() const;
  // Compressed is chosen only while its button is enabled (it never is). Both remember the
  // values they leave the dialog with.
  void SetFormat(int format);
  void SetOptions(unsigned options);

  void AllClick();
  void btnOkClick();
  void btnCancelClick();

  QGroupBox* FormatGroup;
  QRadioButton* Binary;
  QRadioButton* Text;
  QRadioButton* Compressed;
  QGroupBox* OptionsGroup;
  QCheckBox* All;
  QCheckBox* Normals;
  QCheckBox* Materials;
  QCheckBox* TextureCoordinates;
  QCheckBox* TextureNames;
  QCheckBox* Templates;
  QPushButton* btnOk;
  QPushButton* btnCancel;

protected:
  void reject() override;

private:
  int rememberedFormat_ = 2;
  unsigned rememberedOptions_ = 31;
};

} // namespace kinora::app
