// kinora's application: the title, the splash while the main window is made, the main window,
// and the exception display around the event loop.
#pragma once

#include <QApplication>
#include <memory>

namespace kinora::app {

class DialogService;
class TDesignForm;
class TSplashForm;

class KinoraApplication : public QApplication {
public:
  KinoraApplication(int& argc, char** argv);
  ~KinoraApplication() override;

  // Start-up in the window program's order (splash, main window, splash emptied and hidden),
  // then the event loop; the exit code.
  int Run(const QString& startFile);
  // Shows an exception that escaped a handler; an invalid floating-point operation is dropped.
  bool notify(QObject* receiver, QEvent* event) override;

private:
  std::unique_ptr<DialogService> dialogs_;
};

} // namespace kinora::app
