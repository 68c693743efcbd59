// Closing the window in the middle of things, and an ordinary start and close of the
// application; under the sanitizer build, LeakSanitizer checks what is left when it exits.
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "application/controllers/layout_controller.h"
#include "application/controllers/workspace_controller.h"
#include "application/providers/provider_scope.h"
#include "presentation/monkey/window_driver.h"
#include "presentation/pages/file_manager_app.h"
#include "presentation/pages/file_manager_page.h"
#include "presentation/widgets/center/tab_strip.h"
#include "presentation/widgets/center/tab_strip_p.h"
#include "presentation/widgets/sidebar/resizable_sidebar.h"
#include "presentation/widgets/sidebar/sidebar_panel.h"
#include "presentation/widgets/workspace/grid_workspace_view.h"
#include "presentation/widgets/workspace/grid_workspace_view_p.h"
#include "support/open_dialog.h"

// Both tests finish in the same way: the owner is destroyed, the deferred deletes are delivered,
// and no top-level widget may be left. The first closes the window in the middle of a menu,
// dialog, edit or drag, the second goes through a plain start and close.
class TstWindowTeardown : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { WindowDriver::prepareApplication(); }

    // Each name selects a branch in closeWhileBusy. The last one, "row drag", has no comparison of
    // its own there and is what the final else handles, so a new name needs its own branch.
    void closeWhileBusy_data() {
        QTest::addColumn<QString>("busy");
        for (const char* busy :
             {"tab menu", "add menu", "rename dialog", "close dialog", "inline edit", "card drag",
              "grip drag", "handle drag", "row drag"}) {
            QTest::newRow(busy) << QString::fromLatin1(busy);
        }
    }

    void closeWhileBusy() {
        QFETCH(QString, busy);
        // Held by pointer so that the test can destroy the window halfway and then look at what
        // remains.
        auto driver = std::make_unique<WindowDriver>();
        // Prepares something for every case: a second tab for the close dialog to ask about, an
        // expanded left sidebar with rows and a handle, and one card in the grid.
        driver->layout().addTab();
        driver->layout().toggleLeftSidebar();
        driver->workspace().addDefaultItem();
        driver->settle();
        QWindow* window = driver->handle();
        const auto pointIn = [&driver](QWidget* widget, QPoint local) {
            return widget->mapTo(&driver->page(), local);
        };
        SidebarPanel* panel = driver->sidebar(true).panel();
        // front() needs at least one row, which is there only because the sidebar was expanded and
        // settled above.
        QWidget* row = panel->findChildren<QWidget*>(QStringLiteral("panelRow")).front();
        GridWorkspaceView& grid = driver->grid();

        if (busy == QLatin1String("tab menu")) {
            QWidget* chip = TabStripChips(driver->tabStrip()).visibleChips().front();
            // Only the press is sent, because the menu opens on it; the window is then closed with
            // the button still down.
            QTest::mousePress(window, Qt::RightButton, {}, pointIn(chip, QPoint(10, 10)));
            QVERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        } else if (busy == QLatin1String("add menu")) {
            driver->click(
                driver->sidebar(true).findChild<QToolButton*>(QStringLiteral("addButton")));
            QVERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        } else if (busy == QLatin1String("rename dialog") ||
                   busy == QLatin1String("close dialog")) {
            driver->pressKey(
                busy == QLatin1String("rename dialog") ? Qt::Key_F2 : Qt::Key_W,
                busy == QLatin1String("rename dialog") ? Qt::NoModifier : Qt::ControlModifier);
            QVERIFY(TestSupport::openDialog());
        } else if (busy == QLatin1String("inline edit")) {
            driver->click(row->findChild<QToolButton*>(QStringLiteral("editButton")));
            driver->settle();
            QVERIFY(panel->editingId());
            // commitText returns false when the focused object takes no text, so this also checks
            // that the row's editor has the keyboard.
            QVERIFY(WindowDriver::commitText(QStringLiteral("途中")));
        } else {
            // A drag left hanging: pressed and moved, never released.
            QPoint from;
            if (busy == QLatin1String("card drag")) {
                from = pointIn(&grid, GridWorkspaceCards(grid).cardRect(0).center().toPoint());
            } else if (busy == QLatin1String("grip drag")) {
                // The middle of the grip is 13 px in from the card's corner: a 4 px margin and
                // half of its 18 px side, 4 + 9.
                from = pointIn(
                    &grid, (GridWorkspaceCards(grid).cardRect(0).bottomRight() - QPointF(13, 13))
                               .toPoint());
            } else if (busy == QLatin1String("handle drag")) {
                QWidget* handle =
                    driver->sidebar(true).findChild<QWidget*>(QStringLiteral("resizeHandle"));
                from = pointIn(handle, handle->rect().center());
            } else {
                from = pointIn(row, QPoint(20, row->height() / 2));
            }
            QTest::mousePress(window, Qt::LeftButton, {}, from);
            // The first move, 140 right and 90 down, is far beyond the usual drag distance, so the
            // second one reaches a drag that is already under way.
            QTest::mouseMove(window, from + QPoint(140, 90));
            QTest::mouseMove(window, from + QPoint(300, 200));
        }
        // Taken after the busy state has been set up, so the comparisons below see only what
        // closing changed.
        const LayoutStatePtr layoutBefore = driver->layout().state();

        // As the desktop's close button does: the window gets a close request.
        QVERIFY(driver->page().close());
        driver->settle();
        QVERIFY(!driver->page().isVisible());
        // Closing ends the edit without renaming and runs no command of its own.
        QCOMPARE(driver->layout().state()->leftSidebarItems, layoutBefore->leftSidebarItems);
        QCOMPARE(driver->layout().state()->tabs, layoutBefore->tabs);
        // The button of a drag left hanging comes up outside any window.
        QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(1, 1));
        driver.reset();
        // Objects passed to deleteLater() are not freed by plain event processing outside an event
        // loop. Without this call, widgets already on their way out would still be counted as
        // top-level widgets below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!QApplication::activePopupWidget());
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!TestSupport::openDialog());
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    // What main does: the frame, shown, and the event loop until the window is closed.
    void startAndClose() {
        // Declared before the shell that refers to it, so it is destroyed after it.
        ProviderScope scope;
        auto shell = std::make_unique<FileManagerApp>(scope);
        shell->page().resize(1280, 720);
        shell->show();
        // The page is the timer's context, so the callback is dropped if the page goes first. The
        // timer can fire only once exec() runs, so the close happens inside the event loop.
        QTimer::singleShot(200, &shell->page(), [&shell]() { shell->page().close(); });
        // exec() returns when the last window has closed, and 0 is the code of an ordinary quit. A
        // window left open would keep this line from returning.
        QCOMPARE(QApplication::exec(), 0);
        shell.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }
};

QTEST_MAIN(TstWindowTeardown)
#include "tst_window_teardown.moc"
