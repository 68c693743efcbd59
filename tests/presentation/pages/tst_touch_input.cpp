// Touch on the real window: a finger does what the pointer does. Every touch goes through the
// window as a touch screen's input arrives (QTest::touchEvent on the window's QWindow), so Qt
// routes it, and makes mouse events of it, exactly as it does for a real screen.
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QStyleHints>
#include <QTest>
#include <QTouchEvent>
#include <memory>

#include "application/controllers/layout_controller.h"
#include "application/controllers/workspace_controller.h"
#include "presentation/kit/touch_flick.h"
#include "presentation/kit/touch_gestures.h"
#include "presentation/monkey/drag_targets.h"
#include "presentation/monkey/window_driver.h"
#include "presentation/pages/file_manager_page.h"
#include "presentation/widgets/center/tab_chip.h"
#include "presentation/widgets/center/tab_strip.h"
#include "presentation/widgets/center/tab_strip_p.h"
#include "presentation/widgets/sidebar/resizable_sidebar.h"
#include "presentation/widgets/sidebar/sidebar_panel.h"
#include "support/open_dialog.h"

namespace {

// Short, so the suite stays fast; a tap or a drag through QTest takes a few milliseconds.
constexpr int kHoldInterval = 200;
constexpr int kHoldWait = kHoldInterval + 100;

QPointingDevice* touchScreen() {
    static QPointingDevice* device =
        QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
    return device;
}

int openTabMenus() {
    int count = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMenu*>(top) && top->isVisible() &&
            top->objectName() == QLatin1String("tabContextMenu")) {
            ++count;
        }
    }
    return count;
}

}  // namespace

class TstTouchInput : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        WindowDriver::prepareApplication();
        // As the application object does at start.
        TouchGestures::install();
        QGuiApplication::styleHints()->setMousePressAndHoldInterval(kHoldInterval);
    }

    void cleanup() { driver_.reset(); }

    // Taps, double taps and holds on a tab chip that is not the active one, beside the mouse's
    // right click they stand for.
    void chipGestures_data() {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<bool>("activates");  // the chip's tab becomes the active one
        QTest::addColumn<int>("menus");       // the tab menus open afterwards
        QTest::addColumn<bool>("renames");    // the rename dialog is open afterwards
        QTest::newRow("tap activates") << "tap" << true << 0 << false;
        QTest::newRow("double tap renames without activating")
            << "double tap" << false << 0 << true;
        // Two taps farther apart than the double-click interval are two taps, however near.
        QTest::newRow("two taps apart are no double tap")
            << "tap, pause, tap" << true << 0 << false;
        QTest::newRow("hold opens the menu, and no tap follows") << "hold" << false << 1 << false;
        // The menu opens under the finger; lifting it over an entry is no choice of that entry.
        QTest::newRow("sliding onto the menu after the hold chooses nothing")
            << "hold, then slide onto the menu" << false << 1 << false;
        // A finger moved as far as a drag drags the chip, and a drag is no tap.
        QTest::newRow("hold moved as far as a drag opens nothing")
            << "moved hold" << false << 0 << false;
        // The first finger still taps, as Qt makes a mouse of it; two fingers are no hold.
        QTest::newRow("two fingers held open nothing") << "two-finger hold" << true << 0 << false;
        // Windows makes a held finger a right click when it lifts: it must not open a second
        // menu, nor one of its own.
        QTest::newRow("the platform's right click after a hold adds no menu")
            << "hold, then platform right click" << false << 1 << false;
        QTest::newRow("the platform's right click alone opens nothing")
            << "platform right click" << false << 0 << false;
        QTest::newRow("a mouse right click still opens one menu")
            << "mouse right click" << false << 1 << false;
    }

    void chipGestures() {
        QFETCH(QString, gesture);
        QFETCH(bool, activates);
        QFETCH(int, menus);
        QFETCH(bool, renames);
        WindowDriver& driver = makeWindow();
        const QString before = driver.layout().state()->activeTabId;
        const QString target = driver.layout().state()->tabs->front()->id;
        QVERIFY(target != before);
        TabChip* chip = TabStripChips(driver.tabStrip()).chipFor(target);
        QVERIFY(chip);
        const QPoint at = chip->mapTo(&driver.page(), QPoint(12, chip->height() / 2));

        perform(gesture, at);
        // Whatever a tap would do has happened by then.
        QTest::qWait(WindowDriver::kDoubleClickInterval + 30);
        QCoreApplication::processEvents();

        QCOMPARE(driver.layout().state()->activeTabId, activates ? target : before);
        QCOMPARE(openTabMenus(), menus);
        QCOMPARE(TestSupport::openDialog() != nullptr, renames);
    }

    // One finger drags what the pointer drags: a card by whole cells, its grip, a panel row
    // and the sidebar's handle. A finger that rests before it moves still drags where no
    // context menu is to be had (a card's body has one: holdOnACardOpensItsMenu).
    void dragsLikeThePointer_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("restFirst");
        for (const char* target : {"card", "grip", "sidebar handle"}) {
            QTest::addRow("%s", target) << QString::fromLatin1(target) << false;
        }
        // A panel list scrolls under a finger that moves at once (flicks_data); a row is
        // dragged by a finger that rests on it first.
        QTest::newRow("panel row, after a rest") << QStringLiteral("panel row") << true;
        QTest::newRow("grip, after a rest") << QStringLiteral("grip") << true;
        QTest::newRow("sidebar handle, after a rest") << QStringLiteral("sidebar handle") << true;
    }

    // A finger held on a card's body opens the card's menu, as a right click does, and moves
    // nothing, however the finger goes on; the menu's entry takes the card away.
    void holdOnACardOpensItsMenu() {
        WindowDriver& driver = makeWindow();
        driver.workspace().addDefaultItem();  // the second card is the active one
        driver.settle();
        const std::vector<DockedItemPtr> before = *driver.workspace().state()->items;
        const Gesture gesture = gestureFor(driver, QStringLiteral("card"));
        QWindow* window = driver.handle();

        QTest::touchEvent(window, touchScreen()).press(0, gesture.from);
        QTest::qWait(kHoldWait);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(menu->objectName(), QStringLiteral("cardContextMenu"));
        slide(gesture.from, gesture.first);
        QTest::touchEvent(window, touchScreen()).release(0, gesture.from + gesture.first);
        driver.settle();
        QCOMPARE(QApplication::activePopupWidget(), menu);
        QVERIFY(*driver.workspace().state()->items == before);
        QCOMPARE(driver.workspace().state()->activeItemId, std::optional(before[0]->id));

        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {},
                          menu->actionGeometry(menu->actions().front()).center());
        driver.settle();
        QVERIFY(*driver.workspace().state()->items == std::vector<DockedItemPtr>{before[1]});
        const auto problem = driver.check();
        QVERIFY2(!problem, problem ? qPrintable(*problem) : "");
    }

    void dragsLikeThePointer() {
        QFETCH(QString, target);
        QFETCH(bool, restFirst);
        WindowDriver& driver = makeWindow();
        const Snapshot start = snapshot(driver);
        const Gesture gesture = gestureFor(driver, target);

        touchDrag(gesture, restFirst ? kHoldWait : 0);
        driver.settle();

        QVERIFY(!QApplication::activePopupWidget());
        verifyTravel(driver, target, start, 1);
    }

    // A cancelled touch sequence (the platform took the finger away mid-drag) ends the drag
    // where it stands: the value reached stays, and the next drag starts afresh from there.
    void cancelMidDragKeepsTheValueReached_data() {
        QTest::addColumn<QString>("target");
        for (const char* target : {"card", "grip", "panel row", "sidebar handle"}) {
            QTest::addRow("%s", target) << QString::fromLatin1(target);
        }
    }

    void cancelMidDragKeepsTheValueReached() {
        QFETCH(QString, target);
        WindowDriver& driver = makeWindow();
        const Snapshot start = snapshot(driver);
        const Gesture gesture = gestureFor(driver, target);
        QWindow* window = driver.handle();

        QTest::touchEvent(window, touchScreen()).press(0, gesture.from);
        QTest::qWait(restBefore(target));
        slide(gesture.from, gesture.first);
        cancelTouch(window);
        driver.settle();
        if (target == QLatin1String("panel row")) {
            // A reorder lands only at its drop: nothing moved, and nothing stays lifted.
            QVERIFY(DragTargets::panelReorderAtRest(driver));
            QCOMPARE(driver.layout().state()->leftSidebarItems, start.layout->leftSidebarItems);
        } else {
            verifyTravel(driver, target, start, 1);
        }

        // A fresh drag from where the element now stands.
        touchDrag(gestureFor(driver, target), restBefore(target));
        driver.settle();
        verifyTravel(driver, target, start, target == QLatin1String("panel row") ? 1 : 2);
        const auto problem = driver.check();
        QVERIFY2(!problem, problem ? qPrintable(*problem) : "");
    }

    // A finger that moves at once flicks the tab strip or a panel list, with kinetic scrolling,
    // and presses nothing under it; one that rests first drags the chip or the row it rests on,
    // and scrolls nothing; a tap still activates.
    void flicks_data() {
        QTest::addColumn<QString>("target");   // "strip" or "panel list"
        QTest::addColumn<QString>("gesture");  // "flick", "rest, then drag" or "tap"
        QTest::addColumn<bool>("scrolls");
        QTest::addColumn<bool>("moves");      // the chip's tab or the row's panel changes place
        QTest::addColumn<bool>("activates");  // the chip's tab becomes the active one
        QTest::newRow("a flick on a chip scrolls the strip and moves no chip")
            << "strip"
            << "flick" << true << false << false;
        QTest::newRow("a chip rested on, then dragged, moves and scrolls nothing")
            << "strip"
            << "rest, then drag" << false << true << false;
        QTest::newRow("a tap on a chip still activates its tab") << "strip"
                                                                 << "tap" << false << false << true;
        QTest::newRow("a flick on a row scrolls the panel list and moves no row")
            << "panel list"
            << "flick" << true << false << false;
        QTest::newRow("a row rested on, then dragged, moves and scrolls nothing")
            << "panel list"
            << "rest, then drag" << false << true << false;
    }

    void flicks() {
        QFETCH(QString, target);
        QFETCH(QString, gesture);
        QFETCH(bool, scrolls);
        QFETCH(bool, moves);
        QFETCH(bool, activates);
        const bool strip = target == QLatin1String("strip");
        // A rest well apart from the hold that opens a menu, so a busy machine cannot mistake
        // one for the other.
        QStyleHints* hints = QGuiApplication::styleHints();
        const int dragTime = hints->startDragTime();
        hints->setStartDragTime(100);
        hints->setMousePressAndHoldInterval(1000);
        const auto restore = qScopeGuard([hints, dragTime] {
            hints->setStartDragTime(dragTime);
            hints->setMousePressAndHoldInterval(kHoldInterval);
        });
        WindowDriver& driver = makeCrowdedWindow();
        const LayoutStatePtr before = driver.layout().state();
        QScrollBar* bar = strip ? TabStripChips(driver.tabStrip()).scrollBar()
                                : panelScrollArea(driver)->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        // The strip stands in the middle of its range (the active tab, the last, put it at the
        // end); the list at its top, where its first rows are.
        if (strip) {
            bar->setValue(bar->maximum() / 2);
        }
        const int scrolledTo = bar->value();

        // A chip in the middle of the strip, whose tab is not the active one; the top row of
        // the list in view, dragged past the middle of the one below it.
        QPoint from;
        QPoint to;
        QString chipTab;
        if (strip) {
            const QList<QWidget*> chips = TabStripChips(driver.tabStrip()).visibleChips();
            auto* chip = static_cast<TabChip*>(chips.at(chips.size() / 2));
            chipTab = chip->tab()->id;
            QVERIFY(chipTab != before->activeTabId);
            from = chip->mapTo(&driver.page(), QPoint(12, chip->height() / 2));
            to = from + QPoint(chip->width() * 3 / 2, 0);
        } else {
            const DragTargets::RowSwap rows = DragTargets::topPanelRows(driver);
            from = rows.from;
            to = rows.past;
        }

        QWindow* window = driver.handle();
        auto touch = [window]() { return QTest::touchEvent(window, touchScreen()); };
        touch().press(0, from);
        if (gesture == QLatin1String("tap")) {
            touch().release(0, from);
        } else {
            if (gesture == QLatin1String("rest, then drag")) {
                QTest::qWait(TouchFlick::restInterval() + 200);
            } else {
                // Quick and far: the direction the finger goes, wherever the row can go.
                to = from + (strip ? QPoint(-200, 0) : QPoint(0, -150));
            }
            for (int step = 1; step <= 6; ++step) {
                QTest::qWait(8);
                touch().move(0, from + (to - from) * step / 6);
            }
            touch().release(0, to);
        }
        // The row glides to a stop after a flick.
        QTRY_COMPARE(QScroller::scroller(strip ? static_cast<QWidget*>(&driver.tabStrip())
                                               : panelScrollArea(driver)->viewport())
                         ->state(),
                     QScroller::Inactive);
        QTest::qWait(WindowDriver::kDoubleClickInterval + 30);
        driver.settle();

        QVERIFY(!QApplication::activePopupWidget());
        if (scrolls) {
            QVERIFY2(bar->value() > scrolledTo,
                     qPrintable(QStringLiteral("%1 -> %2").arg(scrolledTo).arg(bar->value())));
        } else {
            QCOMPARE(bar->value(), scrolledTo);
        }
        const LayoutState& after = *driver.layout().state();
        if (strip) {
            QCOMPARE(after.tabs != before->tabs, moves);
            QCOMPARE(after.activeTabId == chipTab, activates);
        } else {
            QCOMPARE(after.leftSidebarItems != before->leftSidebarItems, moves);
        }
        const auto problem = driver.check();
        QVERIFY2(!problem, problem ? qPrintable(*problem) : "");
    }

private:
    // How long a finger rests before it drags this element: a panel row is dragged by a finger
    // that rested on it, since one that moves at once flicks the list.
    static int restBefore(const QString& target) {
        return target == QLatin1String("panel row") ? kHoldWait : 0;
    }

    // A window whose tab strip and left panel list both hold more than they show.
    WindowDriver& makeCrowdedWindow() {
        driver_ = std::make_unique<WindowDriver>(QSize(1200, 500));
        WindowDriver& driver = *driver_;
        while (driver.layout().state()->tabs->size() < 40) {
            driver.layout().addTab();
        }
        driver.layout().toggleLeftSidebar();
        while (driver.layout().state()->leftSidebarItems->size() < 24) {
            driver.layout().addLeftSidebarItem(SidebarSectionType::search);
        }
        driver.settle();
        return driver;
    }

    static QScrollArea* panelScrollArea(const WindowDriver& driver) {
        return driver.sidebar(true).panel()->findChild<QScrollArea*>(
            QStringLiteral("panelScrollArea"));
    }

    // Where a drag starts in window coordinates, and how far it goes.
    struct Gesture {
        QPoint from;
        QPoint first;
    };

    struct Snapshot {
        LayoutStatePtr layout;
        DockedItem item;
    };

    WindowDriver& makeWindow() {
        // Wide enough that the card has room for several cells of travel.
        driver_ = std::make_unique<WindowDriver>(QSize(1900, 700));
        WindowDriver& driver = *driver_;
        // Two tabs, the second active; three panels to reorder; one card.
        driver.layout().addTab();
        driver.layout().toggleLeftSidebar();
        while (driver.layout().state()->leftSidebarItems->size() < 3) {
            driver.layout().addLeftSidebarItem(SidebarSectionType::search);
        }
        driver.workspace().addDefaultItem();
        driver.settle();
        return driver;
    }

    static Snapshot snapshot(WindowDriver& driver) {
        return {driver.layout().state(), *driver.workspace().state()->items->front()};
    }

    static Gesture gestureFor(WindowDriver& driver, const QString& target) {
        if (target == QLatin1String("sidebar handle")) {
            return {DragTargets::leftSidebarHandle(driver), QPoint(40, 0)};
        }
        if (target == QLatin1String("panel row")) {
            const DragTargets::RowSwap rows = DragTargets::topPanelRows(driver);
            return {rows.from, QPoint(0, rows.past.y() - rows.from.y())};
        }
        const QSize cell = DragTargets::cellStep(driver);
        if (target == QLatin1String("grip")) {
            // One cell wider and one taller.
            return {DragTargets::firstCardGrip(driver), QPoint(cell.width(), cell.height())};
        }
        // Two cells right and one down.
        return {DragTargets::firstCardCell(driver), QPoint(2 * cell.width(), cell.height())};
    }

    // What `times` such drags from the start leave.
    static void verifyTravel(WindowDriver& driver, const QString& target, const Snapshot& start,
                             int times) {
        const LayoutState& after = *driver.layout().state();
        const DockedItem& item = *driver.workspace().state()->items->front();
        if (target == QLatin1String("sidebar handle")) {
            QCOMPARE(after.leftSidebarWidth, start.layout->leftSidebarWidth + 40.0 * times);
        } else if (target == QLatin1String("panel row")) {
            const SidebarItemList& before = start.layout->leftSidebarItems;
            QCOMPARE((*after.leftSidebarItems)[0], (*before)[1]);
            QCOMPARE((*after.leftSidebarItems)[1], (*before)[0]);
            QCOMPARE((*after.leftSidebarItems)[2], (*before)[2]);
        } else if (target == QLatin1String("grip")) {
            QCOMPARE(item.x, start.item.x);
            QCOMPARE(item.y, start.item.y);
            QCOMPARE(item.w, start.item.w + times);
            QCOMPARE(item.h, start.item.h + times);
        } else {
            QCOMPARE(item.x, start.item.x + 2 * times);
            QCOMPARE(item.y, start.item.y + times);
            QCOMPARE(item.w, start.item.w);
        }
    }

    // A finger comes down, rests for `restMs`, slides and lifts.
    void touchDrag(const Gesture& gesture, int restMs = 0) {
        QTest::touchEvent(driver_->handle(), touchScreen()).press(0, gesture.from);
        if (restMs > 0) {
            QTest::qWait(restMs);
        }
        slide(gesture.from, gesture.first);
        QTest::touchEvent(driver_->handle(), touchScreen())
            .release(0, gesture.from + gesture.first);
    }

    // The finger, already down at `from`, moves by `delta` in four steps.
    void slide(QPoint from, QPoint delta) {
        for (int step = 1; step <= 4; ++step) {
            QTest::touchEvent(driver_->handle(), touchScreen()).move(0, from + delta * step / 4);
        }
    }

    // The cancel a platform sends when it takes a touch sequence away, as a window gets it.
    // QTest has no cancel of its own; this is the harder case of the two a platform brings:
    // no mouse release follows it (as where the platform, not Qt, made the mouse events).
    static void cancelTouch(QWindow* window) {
        QTouchEvent cancel(QEvent::TouchCancel, touchScreen());
        QCoreApplication::sendEvent(window, &cancel);
    }

    // A right button press and release that a touch screen made, as the platform sends them.
    static void platformRightClick(QWindow* window, QPoint at) {
        const QPointF global = window->mapToGlobal(QPointF(at));
        for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const Qt::MouseButtons buttons =
                type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton;
            QMouseEvent event(type, QPointF(at), QPointF(at), global, Qt::RightButton, buttons,
                              Qt::NoModifier, touchScreen());
            QCoreApplication::sendEvent(window, &event);
        }
    }

    void perform(const QString& gesture, QPoint at) {
        QWindow* window = driver_->handle();
        auto touch = [window]() { return QTest::touchEvent(window, touchScreen()); };
        if (gesture == QLatin1String("tap")) {
            touch().press(0, at);
            touch().release(0, at);
        } else if (gesture == QLatin1String("tap, pause, tap")) {
            for (int i = 0; i < 2; ++i) {
                touch().press(0, at);
                touch().release(0, at);
                QTest::qWait(WindowDriver::kDoubleClickInterval + 30);
            }
        } else if (gesture == QLatin1String("double tap")) {
            for (int i = 0; i < 2; ++i) {
                touch().press(0, at);
                touch().release(0, at);
            }
        } else if (gesture == QLatin1String("hold") ||
                   gesture == QLatin1String("hold, then platform right click")) {
            touch().press(0, at);
            QTest::qWait(kHoldWait);
            // The menu opens while the finger is still down.
            QCOMPARE(openTabMenus(), 1);
            touch().release(0, at);
            if (gesture != QLatin1String("hold")) {
                platformRightClick(window, at);
            }
        } else if (gesture == QLatin1String("hold, then slide onto the menu")) {
            touch().press(0, at);
            QTest::qWait(kHoldWait);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            // The rename entry, which would open the rename dialog.
            const QRect entry = menu->actionGeometry(menu->actions().at(1));
            const QPoint onEntry = window->mapFromGlobal(menu->mapToGlobal(entry.center()));
            touch().move(0, (at + onEntry) / 2);
            touch().move(0, onEntry);
            touch().release(0, onEntry);
        } else if (gesture == QLatin1String("moved hold")) {
            const QPoint away = at + QPoint(QApplication::startDragDistance() + 2, 0);
            touch().press(0, at);
            touch().move(0, away);
            QTest::qWait(kHoldWait);
            touch().release(0, away);
        } else if (gesture == QLatin1String("two-finger hold")) {
            touch().press(0, at).press(1, at + QPoint(4, 0));
            QTest::qWait(kHoldWait);
            touch().release(0, at).release(1, at + QPoint(4, 0));
        } else if (gesture == QLatin1String("platform right click")) {
            platformRightClick(window, at);
        } else {
            QTest::mouseClick(window, Qt::RightButton, {}, at);
        }
    }

    std::unique_ptr<WindowDriver> driver_;
};

QTEST_MAIN(TstTouchInput)
#include "tst_touch_input.moc"
