// Faults that the monkey found in the real window, each pinned to the gesture that shows it.
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "application/controllers/layout_controller.h"
#include "application/controllers/workspace_controller.h"
#include "presentation/monkey/drag_targets.h"
#include "presentation/monkey/window_driver.h"
#include "presentation/pages/file_manager_page.h"
#include "presentation/widgets/center/tab_strip.h"
#include "presentation/widgets/center/tab_strip_p.h"
#include "presentation/widgets/sidebar/resizable_sidebar.h"
#include "presentation/widgets/sidebar/sidebar_panel.h"
#include "support/open_dialog.h"

class TstWindowFaults : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { WindowDriver::prepareApplication(); }

    // A right press on a scroll bar opened Qt's stock scroll bar menu with exec(): a nested event
    // loop that blocked the window until answered, and English entries in a Japanese window.
    void rightPressOnScrollBarOpensNothing_data() {
        QTest::addColumn<bool>("inPanelList");
        QTest::newRow("tab strip") << false;
        QTest::newRow("panel list") << true;
    }

    void rightPressOnScrollBarOpensNothing() {
        QFETCH(bool, inPanelList);
        WindowDriver driver(QSize(900, 360));
        for (int i = 0; i < 30; ++i) {
            driver.layout().addTab();
            driver.layout().addLeftSidebarItem(SidebarSectionType::search);
        }
        driver.layout().toggleLeftSidebar();
        driver.settle();
        QScrollBar* bar =
            inPanelList
                ? driver.sidebar(true).panel()->findChild<QScrollArea*>()->verticalScrollBar()
                : TabStripChips(driver.tabStrip()).scrollBar();
        QVERIFY(bar->isVisible());
        const QPoint at = bar->mapTo(&driver.page(), bar->rect().center());
        QTest::mousePress(driver.handle(), Qt::RightButton, {}, at);
        QTest::mouseRelease(driver.handle(), Qt::RightButton, {}, at);
        driver.settle();
        QVERIFY(!QApplication::activePopupWidget());
        const auto problem = driver.check();
        QVERIFY2(!problem, problem ? qPrintable(*problem) : "");
    }

    // A drag whose release never comes ends where it stands, and the next press starts a
    // fresh one from there: the value reached so far plus the fresh drag. Through the window,
    // like real input: press, drag part way, something takes the pointer away before the
    // release (a dialog opening mid-drag and dismissed, or the window unmapped and mapped
    // again), then a whole new drag.
    void dragSurvivesALostRelease_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("interruption");
        for (const char* target : {"sidebar handle", "panel reorder", "grid card"}) {
            for (const char* interruption : {"dialog", "window hidden"}) {
                QTest::addRow("%s, %s", target, interruption)
                    << QString::fromLatin1(target) << QString::fromLatin1(interruption);
            }
        }
    }

    void dragSurvivesALostRelease() {
        QFETCH(QString, target);
        QFETCH(QString, interruption);
        // Wide enough that the card has room for three cells of travel.
        WindowDriver driver(QSize(1900, 700));
        // Two tabs, so Ctrl+W asks before closing; three panels to reorder; one card.
        driver.layout().addTab();
        driver.layout().toggleLeftSidebar();
        while (driver.layout().state()->leftSidebarItems->size() < 3) {
            driver.layout().addLeftSidebarItem(SidebarSectionType::search);
        }
        driver.workspace().addDefaultItem();
        driver.settle();
        const LayoutStatePtr start = driver.layout().state();
        QCOMPARE(start->leftSidebarWidth, LayoutState::kInitialSidebarWidth);

        const Gesture gesture = gestureFor(driver, target);
        QWindow* window = driver.handle();
        QTest::mousePress(window, Qt::LeftButton, {}, gesture.from);
        for (int step = 1; step <= 4; ++step) {
            QTest::mouseMove(window, gesture.from + gesture.first * step / 4);
        }
        interrupt(driver, interruption);
        QVERIFY(!TestSupport::openDialog());
        QCOMPARE(driver.layout().state()->tabs, start->tabs);
        if (target == QLatin1String("panel reorder")) {
            // A reorder lands only at its drop; the lifted row and the drop line are gone.
            QVERIFY(DragTargets::panelReorderAtRest(driver));
            QCOMPARE(driver.layout().state()->leftSidebarItems, start->leftSidebarItems);
        }

        // The button comes down again without having come up: a fresh drag from where the
        // element now stands.
        const Gesture fresh = gestureFor(driver, target);
        QTest::mousePress(window, Qt::LeftButton, {}, fresh.from);
        for (int step = 1; step <= 4; ++step) {
            QTest::mouseMove(window, fresh.from + fresh.second * step / 4);
        }
        QTest::mouseRelease(window, Qt::LeftButton, {}, fresh.from + fresh.second);
        driver.settle();

        const LayoutState& after = *driver.layout().state();
        if (target == QLatin1String("sidebar handle")) {
            QCOMPARE(after.leftSidebarWidth, LayoutState::kInitialSidebarWidth + 50 + 10);
        } else if (target == QLatin1String("panel reorder")) {
            const SidebarItemList& before = start->leftSidebarItems;
            QCOMPARE((*after.leftSidebarItems)[0], (*before)[1]);
            QCOMPARE((*after.leftSidebarItems)[1], (*before)[0]);
            QCOMPARE((*after.leftSidebarItems)[2], (*before)[2]);
        } else {
            const DockedItem& item = *driver.workspace().state()->items->front();
            QCOMPARE(item.x, 2 + 1);
            QCOMPARE(item.y, 0);
        }
        const auto problem = driver.check();
        QVERIFY2(!problem, problem ? qPrintable(*problem) : "");
    }

private:
    // Where a drag starts in window coordinates, how far its interrupted part goes, and how
    // far the fresh one goes.
    struct Gesture {
        QPoint from;
        QPoint first;
        QPoint second;
    };

    static Gesture gestureFor(WindowDriver& driver, const QString& target) {
        if (target == QLatin1String("sidebar handle")) {
            return {DragTargets::leftSidebarHandle(driver), QPoint(50, 0), QPoint(10, 0)};
        }
        if (target == QLatin1String("panel reorder")) {
            // The first row dragged past the middle of the second row.
            const DragTargets::RowSwap rows = DragTargets::topPanelRows(driver);
            const QPoint down(0, rows.past.y() - rows.from.y());
            return {rows.from, down, down};
        }
        // The card by the middle of its first cell: two cells right, then one more.
        const int width = DragTargets::cellStep(driver).width();
        return {DragTargets::firstCardCell(driver), QPoint(2 * width, 0), QPoint(width, 0)};
    }

    static void interrupt(WindowDriver& driver, const QString& how) {
        QWindow* window = driver.handle();
        if (how == QLatin1String("dialog")) {
            // The close confirmation opens over the drag and takes the pointer.
            QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
            QVERIFY(TestSupport::openDialog());
            QTest::keyClick(window, Qt::Key_Escape);
        } else {
            driver.page().hide();
            driver.page().show();
            QVERIFY(QTest::qWaitForWindowExposed(&driver.page()));
            driver.page().activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&driver.page()));
        }
        driver.settle();
    }
};

QTEST_MAIN(TstWindowFaults)
#include "tst_window_faults.moc"
