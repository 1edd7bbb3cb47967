// The profile list window and its menu: save as text, font, font colour, about.
#include "turnsim/app/list_xzr.h"

#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QMenuBar>
#include <QPlainTextEdit>

#include "base/atomic_file.h"
#include "base/export_error.h"
#include "turnsim/app/about_box.h"
#include "turnsim/input/file_error.h"

namespace turnsim {

namespace {

// The default save chooser shares SetUpSaveDialog with tests, preselects `fileName` and on
// acceptance replaces it with the first chosen path; cancel or an empty selection leaves it and
// returns false.
bool RunSaveDialog(QWidget* parent, QString& fileName) {
  QFileDialog dialog(parent);
  TFListXZR::SetUpSaveDialog(dialog);
  dialog.selectFile(fileName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return false;
  }
  fileName = dialog.selectedFiles().constFirst();
  return true;
}

// The font is replaced only when the dialog was confirmed.
bool RunFontDialog(QWidget* parent, QFont& font) {
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, font, parent);
  if (ok) {
    font = chosen;
  }
  return ok;
}

// An invalid colour means the dialog was cancelled, so `color` stays as it was.
bool RunColorDialog(QWidget* parent, QColor& color) {
  const QColor chosen = QColorDialog::getColor(color, parent);
  if (chosen.isValid()) {
    color = chosen;
  }
  return chosen.isValid();
}

// The object name lets tests find the action by name.
QAction* AddItem(QMenu* menu, const char* name, const char* caption) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(name);
  return action;
}

} // namespace

void TFListXZR::SetUpSaveDialog(QFileDialog& dialog) {
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // A name typed without an extension, such as "pxzr", is saved as "pxzr.txt".
  dialog.setDefaultSuffix("txt");
  // The patterns Qt matches with are the last group in parentheses; the dialog shows only the
  // descriptions, "Text files (*.txt, *.doc)" and "All files".
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setNameFilters({"Text files (*.txt, *.doc) (*.txt *.doc)", "All files (*)"});
}

// The window deletes itself on close, so a pointer kept to it is no longer valid afterwards;
// choosers_ start as the real dialogs until SetChoosers replaces them.
TFListXZR::TFListXZR(const QStringList& lines, MessageService& messages, QWidget* parent)
    : QMainWindow(parent, Qt::Window),
      messages_(messages), choosers_{RunSaveDialog, RunFontDialog, RunColorDialog} {
  setObjectName("FListXZR");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Profile list");
  resize(758, 421);

  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName("MemoXZRList");
  memo_->setReadOnly(true);
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo_->setToolTip("Profile list");
  // Lines are joined with '\n' so that SaveLines, splitting on '\n', gets back the same lines.
  memo_->setPlainText(lines.join('\n'));
  setCentralWidget(memo_);

  QMenu* file = menuBar()->addMenu("File");
  QMenu* format = menuBar()->addMenu("Format");
  QMenu* about = menuBar()->addMenu("About");
  connect(AddItem(file, "SaveAsText1", "Save as text ..."), &QAction::triggered, this,
          &TFListXZR::SaveAsText1Click);
  connect(AddItem(file, "Exit1", "Exit"), &QAction::triggered, this, &QWidget::close);
  connect(AddItem(format, "SetFont1", "Set Font"), &QAction::triggered, this,
          &TFListXZR::SetFont1Click);
  connect(AddItem(format, "SetFontColor1", "Set Font color"), &QAction::triggered, this,
          &TFListXZR::SetFontColor1Click);
  connect(AddItem(about, "AboutProgram1", "About Program"), &QAction::triggered, this,
          &TFListXZR::AboutProgram1Click);
}

void TFListXZR::SaveLines(const QString& fileName) const {
  const QString text = memo_->toPlainText();
  // An empty memo gives no lines rather than one empty line, so it saves an empty file; "a\nb"
  // gives two lines and is written as "a\nb\n".
  const QStringList lines = text.isEmpty() ? QStringList() : text.split('\n');
  try {
    // QFile::encodeName turns the name into the local file-system encoding; an ExportError is
    // rethrown as FileError naming the file, which is what SaveAsText1Click catches.
    base::WriteFileAtomically(QFile::encodeName(fileName).toStdString(),
                              [&lines](std::ostream& out) {
                                for (const QString& line : lines) {
                                  out << line.toStdString() << '\n';
                                }
                              });
  } catch (const base::ExportError& error) {
    throw FileError("Cannot create file \"" + fileName.toStdString() + "\". " + error.what());
  }
}

void TFListXZR::SaveAsText1Click() {
  // The same name is proposed on every save.
  QString fileName = "pxzr.txt";
  if (!choosers_.saveFile(this, fileName)) {
    return;
  }
  try {
    SaveLines(fileName);
  } catch (const FileError& error) {
    // A failed save is only reported; the window and memo stay as they were.
    messages_.Error(QString::fromStdString(error.what()));
  }
}

void TFListXZR::SetFont1Click() {
  QFont font = memo_->font();
  if (choosers_.font(this, font)) {
    memo_->setFont(font);
  }
}

void TFListXZR::SetFontColor1Click() {
  // The chosen colour is the colour of the text, as the item's caption says.
  QPalette palette = memo_->palette();
  // The dialog opens on the memo's current text colour.
  QColor color = palette.color(QPalette::Text);
  if (choosers_.color(this, color)) {
    palette.setColor(QPalette::Text, color);
    memo_->setPalette(palette);
  }
}

void TFListXZR::AboutProgram1Click() {
  TAboutBox::ShowNew(this);
}

} // namespace turnsim
