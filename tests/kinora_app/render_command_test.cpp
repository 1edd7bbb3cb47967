// kinora --render end to end: turnsim-batch writes a demo job's scene, kinora draws it into a
// PNG off screen; the part's colour shows in the middle, the teal background at the edges. And
// the command line's refusals: exit status 1 with the reason on stderr.
#include "tests/kinora_app/render_command_test.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "kinora/app/command_line.h"

namespace {

struct Run {
  int status = -1;
  QString err;
};

Run Kinora(const QStringList& arguments, const QString& folder) {
  QProcess process;
  process.setWorkingDirectory(folder);
  // In the sanitizer build the program's own leak check would run after Mesa's driver is gone,
  // when its blocks can no longer be told from ours; the widget tests check leaks instead.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("ASAN_OPTIONS", "detect_leaks=0");
  process.setProcessEnvironment(environment);
  process.start(KINORA, arguments);
  if (!process.waitForFinished(120000)) {
    process.kill();
    process.waitForFinished();
  }
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromLocal8Bit(process.readAllStandardError())};
}

// The part's material is (0.5, 1, 1), strongly lit: green and blue near full, red lower but far
// from the background's 0.
bool IsPartColour(QColor c) {
  return c.green() >= 200 && std::abs(c.green() - c.blue()) <= 4 && c.red() > 100 &&
         c.red() < c.green() - 8;
}

// Copies the shaft job into `work` and runs turnsim-batch with `option` there.
bool WriteDemoScene(const QTemporaryDir& work, const QString& option) {
  const QString job = QStringLiteral(SAMPLES_DIR) + "/jobs/shaft";
  for (const QString& name : QDir(job).entryList(QDir::Files)) {
    if (!QFile::copy(QFileInfo(job + "/" + name).canonicalFilePath(), work.filePath(name))) {
      return false;
    }
  }
  QProcess batch;
  batch.setWorkingDirectory(work.path());
  batch.start(TURNSIM_BATCH, {"--quiet", option, "shaft.~~"});
  return batch.waitForFinished(120000) && batch.exitCode() == 0;
}

struct Census {
  int part = 0, background = 0, white = 0;
};

Census Count(const QImage& picture) {
  Census census;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const QColor c(picture.pixel(x, y));
      census.part += IsPartColour(c) ? 1 : 0;
      census.background += c == QColor(0, 128, 128) ? 1 : 0;
      census.white += c == QColor(Qt::white) ? 1 : 0;
    }
  }
  return census;
}

} // namespace

// The part alone ("3D Vew (Part Only)"): it stands in the middle, the background around it.
void RenderCommandTest::drawsTheDemoPart() {
  QTemporaryDir work;
  QVERIFY(WriteDemoScene(work, "--part-x"));
  const Run run =
      Kinora({"--render", "aprox.x", "--output", "part.png", "--size", "320,240"}, work.path());
  QCOMPARE(run.status, 0);
  QVERIFY2(!run.err.contains("kinora:"), qPrintable(run.err));
  const QImage picture(work.filePath("part.png"));
  QCOMPARE(picture.size(), QSize(320, 240));
  for (const QPoint at : {QPoint(0, 0), QPoint(319, 0), QPoint(0, 239), QPoint(319, 239)}) {
    QCOMPARE(QColor(picture.pixel(at)), QColor(0, 128, 128));
  }
  QVERIFY(IsPartColour(picture.pixel(160, 120)));
  const Census census = Count(picture);
  QVERIFY2(census.part > 320 * 240 / 100, qPrintable(QString::number(census.part)));
  QVERIFY2(census.background > 320 * 240 / 2, qPrintable(QString::number(census.background)));

  // Another preset looks from elsewhere: another picture.
  QCOMPARE(
      Kinora({"--render", "aprox.x", "--output", "end.png", "--size", "320,240", "--preset", "4"},
             work.path())
          .status,
      0);
  QVERIFY(QImage(work.filePath("end.png")) != picture);
}

// The whole scene ("3D View (All features)"): the part among the machine's white borders.
void RenderCommandTest::drawsTheDemoScene() {
  QTemporaryDir work;
  QVERIFY(WriteDemoScene(work, "--scene"));
  const Run run = Kinora({"--render", "aprox.x", "--output", "scene.png"}, work.path());
  QCOMPARE(run.status, 0);
  const QImage picture(work.filePath("scene.png"));
  QCOMPARE(picture.size(), QSize(800, 600));
  const Census census = Count(picture);
  QVERIFY2(census.part > 100, qPrintable(QString::number(census.part)));
  QVERIFY2(census.white > 1000, qPrintable(QString::number(census.white)));
  QVERIFY2(census.background > 800 * 600 / 2, qPrintable(QString::number(census.background)));
}

void RenderCommandTest::refusalsExitWithOne() {
  QTemporaryDir work;
  const struct {
    QStringList arguments;
    const char* reason;
  } rows[] = {
      {{"--render", "missing.x", "--output", "out.png"}, "D3DRMERR_FILENOTFOUND"},
      {{"--render", "missing.x"}, "--render needs --output"},
      {{"--render", "a.x", "--output", "o.png", "--size", "0,5"}, "--size needs"},
      {{"--render", "a.x", "--output", "o.png", "--preset", "9"}, "--preset needs"},
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"a.x", "b.x"}, "one scene file at a time"},
  };
  for (const auto& row : rows) {
    const Run run = Kinora(row.arguments, work.path());
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(row.reason), qPrintable(run.err));
  }
  QVERIFY(!QFile::exists(work.filePath("out.png")));
}

void RenderCommandTest::parsesTheCommandLine() {
  using kinora::app::CommandLine;
  using kinora::app::ParseCommandLine;
  const CommandLine none = ParseCommandLine({});
  QVERIFY(none.mode == CommandLine::Mode::Window && none.file.isEmpty() && none.error.isEmpty());
  const CommandLine file = ParseCommandLine({"part.x"});
  QCOMPARE(file.file, QString("part.x"));
  const CommandLine render = ParseCommandLine(
      {"--size", "640,480", "--render", "s.x", "--preset", "5", "--output", "p.png"});
  QVERIFY(render.mode == CommandLine::Mode::Render);
  QCOMPARE(render.size, QSize(640, 480));
  QCOMPARE(render.preset, 5);
  QCOMPARE(render.output, QString("p.png"));
  QVERIFY(ParseCommandLine({"--help"}).mode == CommandLine::Mode::Help);
  QVERIFY(!ParseCommandLine({"--preset", "2"}).error.isEmpty());
}
