// The splash: "Loading ..." from 0.6 s to 1.7 s after showing, closing at 5 s or on a key or a
// click. The timers are driven by hand: each timeout is sent when the test says so.
#include <cmath>

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "tests/app/app_test_registry.h"
#include "turnsim/app/splash.h"

namespace turnsim {

namespace {

// Fires a timer's timeout as if its interval had passed.
void Fire(QTimer* timer) {
  QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
}

void ProcessDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class SplashTest : public QObject {
  Q_OBJECT

private slots:
  // "Loading ..." was black on the dark navy picture. Its text colour must stand out from the
  // picture behind it by the contrast ratio of readable text (4.5, as in WCAG).
  void loadingLabelIsReadableOnThePicture() {
    const QImage picture = TFLog::LoadPicture();
    QVERIFY(!picture.isNull());
    TFLog splash(picture);
    auto* label = splash.findChild<QLabel*>("Label1");
    const QImage shown =
        picture.scaled(splash.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const auto luminance = [](QColor c) {
      const auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
      };
      return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
    };
    const double text = luminance(label->palette().color(QPalette::WindowText));
    // The worst place: the brightest pixel of the picture under the label.
    double background = 0.0;
    const QRect under = label->geometry().intersected(shown.rect());
    QVERIFY(!under.isEmpty());
    for (int y = under.top(); y <= under.bottom(); ++y) {
      for (int x = under.left(); x <= under.right(); ++x) {
        background = std::max(background, luminance(shown.pixelColor(x, y)));
      }
    }
    const double ratio = (std::max(text, background) + 0.05) / (std::min(text, background) + 0.05);
    QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio)));
  }

  void loadingLabelBlinksOnceThenTheSplashCloses() {
    QPointer<TFLog> splash = new TFLog(QImage());
    auto* timer1 = splash->findChild<QTimer*>("Timer1");
    auto* timer2 = splash->findChild<QTimer*>("Timer2");
    auto* label = splash->findChild<QLabel*>("Label1");
    QCOMPARE(label->text(), QString("Loading ..."));
    QVERIFY(!timer1->isActive()); // the times count from the showing
    splash->show();
    QCOMPARE(splash->size(), QSize(404, 254));
    QVERIFY(timer1->isActive() && timer2->isActive());
    QCOMPARE(timer1->interval(), 5000);
    QCOMPARE(timer2->interval(), 600);
    QVERIFY(!label->isVisible());

    Fire(timer2); // 0.6 s
    QVERIFY(label->isVisible());
    QVERIFY(timer2->isActive());
    QCOMPARE(timer2->interval(), 1100);

    Fire(timer2); // 1.7 s
    QVERIFY(!label->isVisible());
    QVERIFY(!timer2->isActive());

    QVERIFY(splash->isVisible());
    Fire(timer1); // 5 s
    QVERIFY(!splash->isVisible());
    ProcessDeletes();
    QVERIFY(splash.isNull());
  }

  void keyOrClickClosesAtOnce() {
    for (const bool key : {true, false}) {
      QPointer<TFLog> splash = new TFLog(QImage());
      splash->show();
      if (key) {
        QTest::keyClick(splash, Qt::Key_Space);
      } else {
        QTest::mouseClick(splash->findChild<QLabel*>("Image1"), Qt::LeftButton);
      }
      ProcessDeletes();
      QVERIFY2(splash.isNull(), key ? "key" : "click");
    }
  }

  // The picture is part of the program, decoded from its resources.
  void pictureComesWithTheProgram() {
    const QImage picture = TFLog::LoadPicture();
    QCOMPARE(picture.size(), QSize(404, 254));
  }
};

namespace {
const testing::AppTestRegistration<SplashTest> registration;
} // namespace

} // namespace turnsim

#include "dialogs_splash_test.moc"
