// What kinora's property dialogs share: a tool window that stays on top, closes on Esc, fills
// its controls when it is activated, and reads the numbers typed into its edits with "." as the
// decimal separator, reporting a text that does not convert.
#pragma once

#include <QDialog>
#include <functional>

class QFrame;
class QLineEdit;

namespace kinora::rm {
class Object;
}

namespace kinora::app {

class DialogService;

// The number in the edit, "." as the decimal separator, surrounding blanks ignored. A text that
// does not convert (or names no finite number) is reported as the conversion error
// "'TEXT' is not a valid floating point value" (or "... integer value") and gives false.
bool ReadFloat(DialogService& dialogs, const QLineEdit* edit, float& value);
bool ReadInteger(DialogService& dialogs, const QLineEdit* edit, int& value);
// A number as the dialogs show it: fixed notation with `decimals` decimals and ".".
QString FixedText(double value, int decimals);

// The colour a swatch shows, and showing one.
void SetSwatchColor(QFrame* swatch, const QColor& color);
QColor SwatchColor(const QFrame* swatch);

class PropertyForm : public QDialog {
  Q_OBJECT

public:
  PropertyForm(DialogService& dialogs, QWidget* parent);

  // What the main window does after a dialog changed the scene: a Step and MarkModified.
  std::function<void()> OnUpdate;

protected:
  // Fills the controls from the object; called when the window is shown or activated and
  // whenever it is handed an object while visible.
  virtual void FillControls() = 0;
  // Fills the controls only while the window is visible.
  void ShowControls();
  void Update() const {
    if (OnUpdate) {
      OnUpdate();
    }
  }
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

  DialogService& dialogs_;
  // True while the controls are being filled: their change events do nothing then.
  bool updating_ = false;
};

} // namespace kinora::app
