// kinora's command line: no argument (the window on "aprox.x" of the working directory), one
// .x file to open in the window, or --render to draw a scene into a picture without a window.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

namespace kinora::app {

struct CommandLine {
  enum class Mode { Window, Render, Help };
  Mode mode = Mode::Window;
  // The file to open in the window (empty: "aprox.x" when present) or to render.
  QString file;
  QString output;
  QSize size{800, 600};
  int preset = 1;
  // Why the arguments were refused; empty when they were fine.
  QString error;
};

// Reads the arguments after the program name.
CommandLine ParseCommandLine(const QStringList& arguments);

// The text --help prints.
QString UsageText();

} // namespace kinora::app
