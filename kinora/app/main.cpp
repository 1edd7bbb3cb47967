// kinora: the splash, the main window on the scene of the working directory (or of the file
// named), and --render for a picture of a scene without a window.
#include <QApplication>
#include <cstdio>

#include "kinora/app/command_line.h"
#include "kinora/app/kinora_application.h"
#include "kinora/app/render_command.h"

int main(int argc, char** argv) {
  // --render needs no window system beyond OpenGL; --help and argument errors need none at all.
  QStringList arguments;
  for (int i = 1; i < argc; ++i) {
    arguments.append(QString::fromLocal8Bit(argv[i]));
  }
  const kinora::app::CommandLine line = kinora::app::ParseCommandLine(arguments);
  if (!line.error.isEmpty()) {
    std::fprintf(stderr, "kinora: %s\n%s", qPrintable(line.error),
                 qPrintable(kinora::app::UsageText()));
    return 1;
  }
  if (line.mode == kinora::app::CommandLine::Mode::Help) {
    std::fputs(qPrintable(kinora::app::UsageText()), stdout);
    return 0;
  }
  if (line.mode == kinora::app::CommandLine::Mode::Render &&
      qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
      qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    std::fputs("kinora: --render draws with OpenGL and needs a display; where there is none, run "
               "it under xvfb-run -a\n",
               stderr);
    return 1;
  }
  kinora::app::KinoraApplication app(argc, argv);
  if (line.mode == kinora::app::CommandLine::Mode::Render) {
    return kinora::app::RunRender(line.file, line.output, line.size, line.preset);
  }
  return app.Run(line.file);
}
