// Message boxes, file and colour dialogs for real, and their scripted stand-in for tests.
#include "kinora/app/dialog_service.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace kinora::app {

namespace {

// Exclamation, and any value outside the enum, falls through to Warning.
QMessageBox::Icon BoxIcon(DialogService::Icon icon) {
  switch (icon) {
  case DialogService::Icon::Information:
    return QMessageBox::Information;
  case DialogService::Icon::Question:
    return QMessageBox::Question;
  case DialogService::Icon::Exclamation:
    break;
  }
  return QMessageBox::Warning;
}

// "X files (*.x)|*.x" as Qt writes a filter: "X files (*.x)".
QString QtFilter(const QString& filter) {
  const QStringList parts = filter.split('|');
  QStringList filters;
  // Entries come in description and pattern pairs; a trailing description with no patterns is
  // dropped.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    // "Texture files (*.ppm; *.bmp)|*.ppm; *.bmp" keeps its description as it is, because it holds
    // '('. "Meshes|*.a;*.b" becomes "Meshes (*.a *.b)". The entries are joined with ";;".
    filters.append(parts[i].contains('(') ? parts[i]
                                          : parts[i] + " (" + patterns.replace(';', ' ') + ")");
  }
  return filters.join(";;");
}

QString Suffix(const QString& defaultSuffix) {
  // "*.x" or "*.bmp; *.ppm": the first extension, without its "*.".
  QString first = defaultSuffix.section(';', 0, 0).trimmed();
  // "*.bmp; *.ppm" gives "bmp"; a first entry without "*." is returned unchanged.
  return first.startsWith("*.") ? first.mid(2) : first;
}

} // namespace

DialogService::Answer QtDialogService::Message(const QString& text, const QString& caption,
                                               Icon icon, Buttons buttons) {
  // The box starts with no buttons, and the switch sets them for the requested set.
  QMessageBox box(BoxIcon(icon), caption, text, QMessageBox::NoButton, parent_);
  switch (buttons) {
  case Buttons::Ok:
    box.setStandardButtons(QMessageBox::Ok);
    break;
  case Buttons::YesNo:
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    // The escape button makes Esc or closing the box answer No here and Cancel below. The Ok box
    // sets none.
    box.setEscapeButton(QMessageBox::No);
    break;
  case Buttons::YesNoCancel:
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    break;
  case Buttons::OkCancel:
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    break;
  }
  switch (box.exec()) {
  case QMessageBox::Ok:
    return Answer::Ok;
  case QMessageBox::Yes:
    return Answer::Yes;
  case QMessageBox::No:
    return Answer::No;
  case QMessageBox::Cancel:
    return Answer::Cancel;
  default:
    // Any other exec result falls back by button set: Ok for Ok, No for YesNo, and Cancel for
    // YesNoCancel and OkCancel.
    return buttons == Buttons::Ok      ? Answer::Ok
           : buttons == Buttons::YesNo ? Answer::No
                                       : Answer::Cancel;
  }
}

QString QtDialogService::OpenFileName(const QString& title, const QString& filter,
                                      const QString& defaultSuffix) {
  QFileDialog dialog(parent_, title, QString(), QtFilter(filter));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // ExistingFile lets only one existing file be picked.
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(Suffix(defaultSuffix));
  // selectedFiles is checked for emptiness before its first entry is taken.
  return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
             ? dialog.selectedFiles().first()
             : QString();
}

QString QtDialogService::SaveFileName(const QString& title, const QString& fileName,
                                      const QString& filter, const QString& defaultSuffix) {
  QFileDialog dialog(parent_, title, QString(), QtFilter(filter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(Suffix(defaultSuffix));
  // Pre-fills the suggested name; the default suffix is added when the typed name has none.
  dialog.selectFile(fileName);
  return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
             ? dialog.selectedFiles().first()
             : QString();
}

std::optional<QColor> QtDialogService::ChooseColor(const QColor& initial) {
  const QColor color = QColorDialog::getColor(initial, parent_);
  // getColor returns an invalid colour on cancel, and that becomes nullopt.
  return color.isValid() ? std::optional(color) : std::nullopt;
}

int QtDialogService::ExecModal(QDialog& dialog) {
  return dialog.exec();
}

DialogService::Answer ScriptedDialogService::Message(const QString& text, const QString& caption,
                                                     Icon icon, Buttons buttons) {
  // Every message is recorded, Ok boxes included, before any answer is chosen.
  shown.append({text, caption, icon, buttons});
  // Ok boxes never use up a queued answer.
  if (buttons == Buttons::Ok) {
    return Answer::Ok;
  }
  if (answers.empty()) {
    ++unscripted;
    // With nothing queued, the answer is No for YesNo and Cancel for YesNoCancel and OkCancel.
    return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
  }
  const Answer answer = answers.front();
  answers.pop_front();
  return answer;
}

QString ScriptedDialogService::OpenFileName(const QString& title, const QString&, const QString&) {
  // Open dialogs are recorded with an empty file name, since they suggest none.
  fileDialogs.append({title, QString()});
  if (files.empty()) {
    ++unscripted;
    return {};
  }
  QString file = files.front();
  files.pop_front();
  return file;
}

QString ScriptedDialogService::SaveFileName(const QString& title, const QString& fileName,
                                            const QString&, const QString&) {
  fileDialogs.append({title, fileName});
  if (files.empty()) {
    ++unscripted;
    return {};
  }
  QString file = files.front();
  files.pop_front();
  return file;
}

std::optional<QColor> ScriptedDialogService::ChooseColor(const QColor&) {
  if (colors.empty()) {
    ++unscripted;
    return std::nullopt;
  }
  // A queued nullopt acts like the user cancelling, without counting as unscripted.
  const std::optional<QColor> color = colors.front();
  colors.pop_front();
  return color;
}

int ScriptedDialogService::ExecModal(QDialog& dialog) {
  if (modals.empty()) {
    ++unscripted;
    return QDialog::Rejected;
  }
  // The function is copied out before pop_front destroys the queued element.
  const auto run = modals.front();
  modals.pop_front();
  return run(dialog);
}

QStringList ScriptedDialogService::Texts() const {
  QStringList texts;
  for (const Shown& s : shown) {
    texts.append(s.text);
  }
  return texts;
}

} // namespace kinora::app
