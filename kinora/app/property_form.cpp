// The property dialogs' common window behaviour and number reading.
#include "kinora/app/property_form.h"

#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <cmath>

#include "kinora/app/design_form.h"
#include "kinora/app/dialog_service.h"

namespace kinora::app {

bool ReadFloat(DialogService& dialogs, const QLineEdit* edit, float& value) {
  bool ok = false;
  // QString::toFloat always uses "." and no group separators, whatever the locale, so "1,5" fails.
  // The text is trimmed first, so " 2.5 " is read as 2.5.
  const float number = edit->text().trimmed().toFloat(&ok);
  // Besides texts that do not convert, this also rejects any infinity or NaN that a successful
  // conversion could still yield.
  if (!ok || !std::isfinite(number)) {
    dialogs.Error(QString("'%1' is not a valid floating point value").arg(edit->text()),
                  QString::fromLatin1(kApplicationTitle));
    return false;
  }
  value = number;
  return true;
}

bool ReadInteger(DialogService& dialogs, const QLineEdit* edit, int& value) {
  bool ok = false;
  // toInt reports a value outside int's range as a failed conversion, so no further check is
  // needed.
  const int number = edit->text().trimmed().toInt(&ok);
  if (!ok) {
    dialogs.Error(QString("'%1' is not a valid integer value").arg(edit->text()),
                  QString::fromLatin1(kApplicationTitle));
    return false;
  }
  value = number;
  return true;
}

QString FixedText(double value, int decimals) {
  return QString::number(value, 'f', decimals);
}

void SetSwatchColor(QFrame* swatch, const QColor& color) {
  QPalette palette = swatch->palette();
  palette.setColor(QPalette::Window, color);
  swatch->setPalette(palette);
}

QColor SwatchColor(const QFrame* swatch) {
  return swatch->palette().color(QPalette::Window);
}

PropertyForm::PropertyForm(DialogService& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), dialogs_(dialogs) {
  setModal(false);
}

void PropertyForm::ShowControls() {
  if (isVisible()) {
    // A hidden form skips the fill, because showEvent fills it when it appears.
    FillControls();
  }
}

void PropertyForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FillControls();
}

void PropertyForm::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // ActivationChange arrives both when the window gains focus and when it loses it. Only gaining
  // refills, so returning to the dialog picks up changes made elsewhere in the scene.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    FillControls();
  }
}

} // namespace kinora::app
