// Start-up and the application's exception display.
#include "kinora/app/kinora_application.h"

#include <QLabel>
#include <QMessageBox>
#include <QPainter>

#include "kinora/app/design_form.h"
#include "kinora/app/dialog_service.h"
#include "kinora/app/splash_form.h"
#include "kinora/scene/d3d_view.h"
#include "kinora/scene/failure_report.h"

namespace kinora::app {

namespace {

// The program's icon: a lit cube, drawn rather than shipped.
QIcon ProgramIcon() {
  // Draws three faces of a cube on a transparent 32×32 pixmap: the top face in the middle teal,
  // the left face darker and the right face lighter. All three polygons share the point (16,16),
  // the cube's front corner, so the faces meet without gaps.
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(QColor(0, 128, 128));
  p.drawPolygon(QPolygon({QPoint(4, 10), QPoint(16, 4), QPoint(28, 10), QPoint(16, 16)}));
  p.setBrush(QColor(0, 90, 90));
  p.drawPolygon(QPolygon({QPoint(4, 10), QPoint(16, 16), QPoint(16, 29), QPoint(4, 23)}));
  p.setBrush(QColor(0, 170, 170));
  p.drawPolygon(QPolygon({QPoint(28, 10), QPoint(16, 16), QPoint(16, 29), QPoint(28, 23)}));
  return QIcon(pixmap);
}

// The failure report of the scene core as a message box.
class MessageBoxFailureSink : public scene::FailureSink {
public:
  // The caption and text arrive as string_views, which need not end in a null, so both are
  // converted with their explicit sizes.
  bool AskToAbort(std::string_view caption, std::string_view text) override {
    // Gives true only when Yes is pressed. No is the default button, so pressing Enter answers
    // that the program should not abort.
    return QMessageBox::warning(
               nullptr, QString::fromUtf8(caption.data(), qsizetype(caption.size())),
               QString::fromUtf8(text.data(), qsizetype(text.size())),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
  }
};

} // namespace

KinoraApplication::KinoraApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // No display name: Qt would append it to every caption, and the captions are the program's own.
  setApplicationName("kinora");
  setWindowIcon(ProgramIcon());
}

KinoraApplication::~KinoraApplication() = default;

int KinoraApplication::Run(const QString& startFile) {
  // The splash is made without a parent so that it can show as its own window before the main form
  // exists. It is reparented to the form further down.
  auto* splash = new TSplashForm;
  splash->ProductName->setText("Direct3D visualisatiom module");
  splash->Status->setText("Initializing...");
  splash->show();
  // The repaint and processEvents paint the splash now, before building the main form keeps the
  // event loop from running.
  splash->repaint();
  processEvents();

  // A reference to the concrete QtDialogService is kept before ownership moves into dialogs_,
  // which holds only the base type, so that SetParent can be called once the form exists.
  auto qtDialogs = std::make_unique<QtDialogService>();
  QtDialogService& real = *qtDialogs;
  dialogs_ = std::move(qtDialogs);
  // The sink and its scope are declared before the inner block, so they outlive the form, which is
  // destroyed at that block's closing brace.
  MessageBoxFailureSink failures;
  scene::FailureSinkScope scope(failures);
  int code = 0;
  {
    TDesignForm form(*dialogs_, startFile);
    real.SetParent(&form);
    form.SetAboutBox(splash);
    // Passing the splash's own window flags keeps it a separate window while the form now owns it,
    // so it is deleted together with the form.
    splash->setParent(&form, splash->windowFlags());
    splash->Status->setText("");
    splash->hide();
    form.showMaximized();
    code = exec();
  }
  return code;
}

bool KinoraApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    // An exception from any event handler ends here. activeWindow() may be null, and the box then
    // has no parent. The event counts as not handled.
    QMessageBox::critical(activeWindow(), kApplicationTitle, QString::fromUtf8(e.what()));
  } catch (...) {
    QMessageBox::critical(activeWindow(), kApplicationTitle, "Unknown error");
  }
  return false;
}

} // namespace kinora::app
