// The splash and about form: its labels and the rule that it closes only when idle.
#include "kinora/app/splash_form.h"

#include "kinora/app/design_form.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace kinora::app {

TSplashForm::TSplashForm(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog) {
  setObjectName("SplashForm");
  // Not shown (the form has no frame), but it names the window for the desktop and for scripts.
  setWindowTitle("About Kinora");
  setFixedSize(262, 63);
  Panel = new QFrame(this);
  Panel->setObjectName("Panel");
  Panel->setFrameShape(QFrame::Panel);
  Panel->setFrameShadow(QFrame::Raised);
  Panel->setGeometry(rect());

  ProgramIcon = new QLabel(Panel);
  ProgramIcon->setObjectName("ProgramIcon");
  ProgramIcon->setGeometry(8, 8, 32, 32);
  ProgramIcon->setScaledContents(true);
  ProgramIcon->setPixmap(QApplication::windowIcon().pixmap(32, 32));

  Version = new QLabel("Direct3D visualisation module", Panel);
  Version->setObjectName("Version");
  Version->setGeometry(48, 6, 210, 16);
  Edition = new QLabel("Edition for turnsim's 3D views", Panel);
  Edition->setObjectName("Edition");
  Edition->setGeometry(48, 24, 210, 14);
  QFont small = Edition->font();
  small.setPointSizeF(small.pointSizeF() * 0.8);
  Edition->setFont(small);

  Status = new QLabel(Panel);
  Status->setObjectName("Status");
  Status->setGeometry(2, 45, 258, 16);
  Status->setAutoFillBackground(true);
  QPalette palette = Status->palette();
  palette.setColor(QPalette::Window, Qt::black);
  palette.setColor(QPalette::WindowText, QColor(0, 255, 0));
  Status->setPalette(palette);

  ProductName = new QLabel(kApplicationTitle, Panel);
  ProductName->setObjectName("ProductName");
  ProductName->hide();
  Comments = new QLabel("Shows and edits the scenes turnsim writes", Panel);
  Comments->setObjectName("Comments");
  Comments->hide();

  // Clicks on any part of the form close it, labels included.
  for (QWidget* part :
       std::initializer_list<QWidget*>{Panel, ProgramIcon, Version, Edition, Status}) {
    part->installEventFilter(this);
  }
  if (const QScreen* screen = QApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
}

void TSplashForm::CloseForm() {
  if (Status->text().isEmpty()) {
    close();
  }
}

void TSplashForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Made before the main window, the form would come back below it as the about box where no
  // window manager raises what is shown.
  raise();
}

void TSplashForm::mousePressEvent(QMouseEvent* event) {
  event->accept();
  CloseForm();
}

void TSplashForm::keyPressEvent(QKeyEvent* event) {
  FormKeyDown(event);
}

void TSplashForm::FormKeyDown(QKeyEvent* event) {
  event->accept();
  CloseForm();
}

bool TSplashForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    CloseForm();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

} // namespace kinora::app
