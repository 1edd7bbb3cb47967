// The one way kinora's windows ask the user: message boxes, file dialogs, the colour dialog and
// modal forms all go through an injectable DialogService, so widget tests can read and answer
// them.
#pragma once

#include <QColor>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

class QWidget;

namespace kinora::app {

class DialogService {
public:
  enum class Icon { Information, Exclamation, Question };
  enum class Buttons { Ok, YesNo, YesNoCancel, OkCancel };
  enum class Answer { Ok, Yes, No, Cancel };

  virtual ~DialogService() = default;
  // A message box; closing it answers Cancel (Yes/No/Cancel, OK/Cancel), No (Yes/No) or Ok.
  virtual Answer Message(const QString& text, const QString& caption, Icon icon,
                         Buttons buttons) = 0;
  // The file chosen in an open or a save dialog; empty when the user cancelled. The save dialog
  // asks before overwriting a file.
  virtual QString OpenFileName(const QString& title, const QString& filter,
                               const QString& defaultSuffix) = 0;
  virtual QString SaveFileName(const QString& title, const QString& fileName, const QString& filter,
                               const QString& defaultSuffix) = 0;
  virtual std::optional<QColor> ChooseColor(const QColor& initial) = 0;
  // Shows the form modally and returns its result (QDialog::Accepted or Rejected).
  virtual int ExecModal(QDialog& dialog) = 0;

  // "Could't load mesh\nHRESULT = …" and its kin: exclamation icon, OK.
  void Error(const QString& text, const QString& caption) {
    Message(text, caption, Icon::Exclamation, Buttons::Ok);
  }
};

// The real dialogs over `parent`.
class QtDialogService : public DialogService {
public:
  explicit QtDialogService(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }

  Answer Message(const QString& text, const QString& caption, Icon icon, Buttons buttons) override;
  QString OpenFileName(const QString& title, const QString& filter,
                       const QString& defaultSuffix) override;
  QString SaveFileName(const QString& title, const QString& fileName, const QString& filter,
                       const QString& defaultSuffix) override;
  std::optional<QColor> ChooseColor(const QColor& initial) override;
  int ExecModal(QDialog& dialog) override;

private:
  QWidget* parent_;
};

// For tests: records every message, answers from queues; a dialog with nothing queued is
// cancelled and counted in `unscripted`.
class ScriptedDialogService : public DialogService {
public:
  struct Shown {
    QString text, caption;
    Icon icon;
    Buttons buttons;
  };
  struct FileAsked {
    QString title, fileName;
  };

  std::deque<Answer> answers;
  std::deque<QString> files;
  std::deque<std::optional<QColor>> colors;
  // Run on the form instead of showing it; its return is the result.
  std::deque<std::function<int(QDialog&)>> modals;

  QList<Shown> shown;
  QList<FileAsked> fileDialogs;
  int unscripted = 0;

  Answer Message(const QString& text, const QString& caption, Icon icon, Buttons buttons) override;
  QString OpenFileName(const QString& title, const QString& filter,
                       const QString& defaultSuffix) override;
  QString SaveFileName(const QString& title, const QString& fileName, const QString& filter,
                       const QString& defaultSuffix) override;
  std::optional<QColor> ChooseColor(const QColor& initial) override;
  int ExecModal(QDialog& dialog) override;
  QStringList Texts() const;
};

} // namespace kinora::app
