// Faults that the monkey found in the real window, each pinned to the gesture that shows it.
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "application/controllers/layout_controller.h"
#include "presentation/monkey/window_driver.h"
#include "presentation/pages/file_manager_page.h"
#include "presentation/widgets/center/tab_strip.h"
#include "presentation/widgets/center/tab_strip_p.h"
#include "presentation/widgets/sidebar/resizable_sidebar.h"
#include "presentation/widgets/sidebar/sidebar_panel.h"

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
};

QTEST_MAIN(TstWindowFaults)
#include "tst_window_faults.moc"
