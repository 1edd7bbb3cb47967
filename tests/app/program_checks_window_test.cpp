// The program checks window on the crash demo job: Make > Program checks (Ctrl+K) lists the
// three findings as turnsim-batch prints them, and the selected one is marked on the view with a
// cross in the cut colour at its motion's end.
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "tests/app/app_test_registry.h"
#include "tests/app/window_fixture.h"
#include "turnsim/app/profile_image.h"
#include "turnsim/app/program_checks_form.h"
#include "turnsim/view/colors.h"
#include "turnsim/view/fill_shape.h"

namespace turnsim {

namespace {

using testing::WindowFixture;

bool Is(const QImage& image, QPoint p, std::int32_t tcolor) {
  return (image.pixel(p) | 0xFF000000u) == ToQColor(tcolor).rgb();
}

// The pixel of model point (X, Z) in the full view.
QPoint FullPixel(TFTornis& w, XZPoint at) {
  const XZPoint r = FillShape::ReferencePoint(w.Sim().CurrentProfile);
  const ViewPoint v = ToViewPoint(at, r);
  const float s = w.View().ViewScale;
  return {static_cast<int>(230.0f + v.h * s), static_cast<int>(260.0f + v.v * s)};
}

} // namespace

class ProgramChecksWindowTest : public QObject {
  Q_OBJECT

private slots:
  void onTheMakeMenuWithCtrlK() {
    WindowFixture f("crash");
    QAction* action = f.window->Menu().Programchecks1;
    QCOMPARE(action->text(), QStringLiteral("Program checks"));
    QCOMPARE(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_K));
    QVERIFY(action->isEnabled());
    auto* make = f.window->menuBar()->findChild<QMenu*>(QStringLiteral("Make1"));
    QVERIFY(make);
    QVERIFY(make->actions().contains(action));
  }

  void listsTheFindingsAndMarksTheSelectedOne() {
    WindowFixture f("crash");
    TFTornis& w = *f.window;
    f.Open();
    w.Menu().Programchecks1->trigger();
    QVERIFY(w.Checks());
    QListWidget* list = w.Checks()->ListChecks;
    QCOMPARE(list->count(), 0);
    while (f.StepToMotion()) {
    }
    // The window follows the run.
    const QStringList expected = {
        "command 6: rapid into the part at Z -20 X 24 (37.30 mm2), tool 010",
        "command 10: holder collision at Z -40 X 20 (27.41 mm2), tool 010",
        "command 14: jaw collision at Z -105 X 30 (20.77 mm2), tool 010"};
    QCOMPARE(list->count(), expected.size());
    for (int i = 0; i < list->count(); ++i) {
      QCOMPARE(list->item(i)->text(), expected[i]);
    }

    // The jaw collision's end, X 30 Z -105, lies on the jaw, far from the tool at the end.
    const QPoint centre = FullPixel(w, {30, -105});
    const QImage& image = w.ImageXZR->Image();
    QVERIFY(!Is(image, centre, w.Colors.CutColor));
    list->setCurrentRow(2);
    QCOMPARE(w.Mark()->Z, -105.0f);
    for (const QPoint p :
         {centre, centre + QPoint(3, 3), centre + QPoint(-3, 3), centre + QPoint(4, -4)}) {
      QVERIFY2(Is(w.ImageXZR->Image(), p, w.Colors.CutColor),
               qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
    }
    // Another zoom keeps the mark where the finding is.
    w.ZoomIn1Click();
    QVERIFY(Is(w.ImageXZR->Image(), FullPixel(w, {30, -105}), w.Colors.CutColor));

    list->clearSelection();
    QVERIFY(!w.Mark());
    QVERIFY(!Is(w.ImageXZR->Image(), FullPixel(w, {30, -105}), w.Colors.CutColor));

    // Opening the model again starts a new run with nothing found.
    f.Open();
    QCOMPARE(list->count(), 0);
  }
};

static testing::AppTestRegistration<ProgramChecksWindowTest> registration;

} // namespace turnsim

#include "program_checks_window_test.moc"
