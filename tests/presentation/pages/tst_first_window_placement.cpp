// Where the first window opens on the screens people have: laptops at 100 % and 150 %, a large
// monitor at 175 %, a screen smaller than the window's minimum, a second screen. Sizes are in
// logical pixels, as Qt gives them at each scale: a 1920 × 1080 screen at 150 % is 1280 × 720.
#include <QTest>

#include "presentation/pages/first_window_placement.h"

namespace {

const QSize kPreferred(1280, 720);
const QSize kMinimum(900, 500);
// A title bar and thin borders, as a desktop frames a window.
const QMargins kFrame(4, 30, 4, 4);

}  // namespace

class TstFirstWindowPlacement : public QObject {
    Q_OBJECT

private slots:
    void placement_data() {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("client");
        // Everything but a 40-pixel taskbar at the bottom.
        QTest::newRow("1366 x 768 at 100 %: as tall as the area allows")
            << QRect(0, 0, 1366, 728) << QRect(43, 30, 1280, 694);
        QTest::newRow("1920 x 1080 at 150 %: the largest size that fits")
            << QRect(0, 0, 1280, 688) << QRect(4, 30, 1272, 654);
        QTest::newRow("2560 x 1440 at 175 %: the preferred size, centred")
            << QRect(0, 0, 1463, 800) << QRect(91, 53, 1280, 720);
        QTest::newRow("1920 x 1080 at 100 %: the preferred size, centred")
            << QRect(0, 0, 1920, 1040) << QRect(320, 173, 1280, 720);
        QTest::newRow("a second screen to the right, with a panel on top")
            << QRect(1920, 32, 1920, 1048) << QRect(2240, 209, 1280, 720);
        QTest::newRow("smaller than the minimum: the minimum, its frame's corner on the screen")
            << QRect(0, 0, 800, 480) << QRect(4, 30, 900, 500);
    }

    void placement() {
        QFETCH(QRect, available);
        QFETCH(QRect, client);
        const QRect placed =
            FirstWindowPlacement::clientGeometry(available, kFrame, kPreferred, kMinimum);
        QCOMPARE(placed, client);
        const QRect outer = placed.marginsAdded(kFrame);
        const bool minimumFits = available.width() >= kMinimum.width() + 8 &&
                                 available.height() >= kMinimum.height() + 34;
        if (minimumFits) {
            // The whole frame on the screen, nothing behind the taskbar.
            QVERIFY(available.contains(outer));
        } else {
            QVERIFY(available.contains(outer.topLeft()));
        }
        QVERIFY(placed.width() >= kMinimum.width() && placed.height() >= kMinimum.height());
    }
};

QTEST_APPLESS_MAIN(TstFirstWindowPlacement)
#include "tst_first_window_placement.moc"
