// TSplashForm: the borderless window that shows "Initializing..." while kinora starts, and
// afterwards the about box. Clicks and keys close it only once its status line is empty.
#pragma once

#include <QDialog>

class QLabel;
class QFrame;

namespace kinora::app {

class TSplashForm : public QDialog {
  Q_OBJECT

public:
  explicit TSplashForm(QWidget* parent = nullptr);

  // Closes the form unless the status line shows something (start-up is still running).
  void CloseForm();

  QFrame* Panel;
  QLabel* ProgramIcon;
  QLabel* Version;
  QLabel* Edition;
  QLabel* Status;
  QLabel* ProductName;
  QLabel* Comments;

protected:
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void FormKeyDown(QKeyEvent* event);

private:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace kinora::app
