// Reading kinora's arguments.
#include "kinora/app/command_line.h"

#include <QRegularExpression>

namespace kinora::app {

QString UsageText() {
  return "Usage: kinora [FILE.x]\n"
         "       kinora --render FILE.x --output PICTURE.png [--size W,H] [--preset N]\n"
         "\n"
         "Without arguments kinora shows aprox.x of the working directory when there is one.\n"
         "With FILE.x it shows that scene instead.\n"
         "\n"
         "  --render FILE.x      draw the scene into a picture, without a window, and exit\n"
         "  --output PICTURE     the picture to write (PNG; the format follows the extension)\n"
         "  --size W,H           its size in pixels (default 800,600)\n"
         "  --preset N           the view preset 1 to 8 the camera looks from (default 1)\n"
         "  -h, --help           show this text\n";
}

CommandLine ParseCommandLine(const QStringList& arguments) {
  CommandLine line;
  const auto fail = [&line](const QString& why) {
    line.error = why;
    return line;
  };
  bool sizeGiven = false, presetGiven = false, outputGiven = false;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    const auto value = [&]() -> std::optional<QString> {
      if (i + 1 >= arguments.size()) {
        return std::nullopt;
      }
      return arguments[++i];
    };
    if (argument == "-h" || argument == "--help") {
      line.mode = CommandLine::Mode::Help;
      return line;
    }
    if (argument == "--render") {
      const auto file = value();
      if (!file) {
        return fail("--render needs the .x file to draw");
      }
      line.mode = CommandLine::Mode::Render;
      line.file = *file;
    } else if (argument == "--output") {
      const auto file = value();
      if (!file || file->isEmpty()) {
        return fail("--output needs the picture's file name");
      }
      line.output = *file;
      outputGiven = true;
    } else if (argument == "--size") {
      const auto text = value();
      static const QRegularExpression pattern("^(\\d{1,5})[,x](\\d{1,5})$");
      const QRegularExpressionMatch match = pattern.match(text.value_or(QString()));
      const int w = match.hasMatch() ? match.captured(1).toInt() : 0;
      const int h = match.hasMatch() ? match.captured(2).toInt() : 0;
      if (w < 1 || h < 1 || w > 16384 || h > 16384) {
        return fail("--size needs a width and a height of 1 to 16384 pixels, as in 800,600");
      }
      line.size = QSize(w, h);
      sizeGiven = true;
    } else if (argument == "--preset") {
      const auto text = value();
      bool ok = false;
      const int preset = text ? text->toInt(&ok) : 0;
      if (!ok || preset < 1 || preset > 8) {
        return fail("--preset needs a view preset from 1 to 8");
      }
      line.preset = preset;
      presetGiven = true;
    } else if (argument.startsWith('-') && argument.size() > 1) {
      return fail("unknown option " + argument);
    } else if (line.file.isEmpty() && line.mode == CommandLine::Mode::Window) {
      line.file = argument;
    } else {
      return fail("one scene file at a time: " + argument);
    }
  }
  if (line.mode == CommandLine::Mode::Render && !outputGiven) {
    return fail("--render needs --output PICTURE.png");
  }
  if (line.mode == CommandLine::Mode::Window && (outputGiven || sizeGiven || presetGiven)) {
    return fail("--output, --size and --preset go with --render");
  }
  return line;
}

} // namespace kinora::app
