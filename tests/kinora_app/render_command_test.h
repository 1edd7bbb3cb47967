// kinora's command line and --render, run as a program.
#pragma once

#include <QObject>

class RenderCommandTest : public QObject {
  Q_OBJECT

private slots:
  void drawsTheDemoPart();
  void drawsTheDemoScene();
  void refusalsExitWithOne();
  void parsesTheCommandLine();
};
