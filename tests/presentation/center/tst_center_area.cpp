/*
 * Drives the center area with pointer, keyboard and assistive requests, and checks the layout
 * state, dialogs, painted pixels and save messages that follow. Before each test or data row
 * init() builds a fresh window and points the message capture at its controller; cleanup() ends
 * open menus and dialogs before that window goes. Pointer helpers send input through the native
 * window, so Qt picks the receiving widget. The state can be read right after a command, but tests
 * let events settle before they read rebuilt chips. A tap waits for the double-click interval, so
 * checks that nothing was activated wait longer than that.
 */
#include <QtTest/qtestspontaneevent.h>
#include <QAccessible>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <memory>
#include <optional>

#include "application/providers/layout_provider.h"
#include "application/providers/provider_scope.h"
#include "presentation/accessibility/install_accessibility.h"
#include "presentation/center/center_area_window.h"
#include "presentation/kit/drag_end_guard.h"
#include "presentation/theme/theme.h"
#include "presentation/widgets/center/center_area.h"
#include "presentation/widgets/center/tab_chip.h"
#include "presentation/widgets/center/tab_chip_measures.h"
#include "presentation/widgets/center/tab_strip.h"
#include "presentation/widgets/center/tab_strip_accessibility.h"
#include "presentation/widgets/center/tab_strip_p.h"
#include "presentation/widgets/center/workspace_save_log.h"
#include "presentation/widgets/workspace/grid_workspace_accessibility.h"
#include "support/open_dialog.h"
#include "support/settle.h"

namespace {

// Messages of the save-workspace category, with the number of tabs open when each was written.
struct LoggedLine {
    QtMsgType type;
    QString text;
    qsizetype tabsWhenWritten;
};
// At file scope because a Qt message handler is a plain function and can carry no object. init()
// empties it, so the counts in a test start from zero.
std::vector<LoggedLine> loggedLines;
// The controller of the window under test, set by init() and null between tests; captureMessage()
// then records -1 as the number of tabs.
LayoutController* loggingController = nullptr;
// What qInstallMessageHandler() returned in initTestCase(). Messages of other categories are
// handed on to it, so they are still reported as before.
QtMessageHandler previousHandler = nullptr;

// Keeps the messages of one category and passes the rest on. The category is compared as a C
// string, after a check for null, because a message context need not carry one.
void captureMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (context.category && qstrcmp(context.category, "fm.workspace.save") == 0) {
        // Counted while the message is being written, not when a test looks at it. This is how
        // closeDialog() tells saving before closing (3 tabs) from the reverse order (2 tabs).
        const qsizetype tabs =
            loggingController ? static_cast<qsizetype>(loggingController->state()->tabs->size())
                              : -1;
        // A captured line stops here and does not reach the previous handler.
        loggedLines.push_back({type, text, tabs});
        return;
    }
    previousHandler(type, context, text);
}

// The whole message expected for a tab id, so the tests compare exact text rather than a part of
// it.
QString logLine(const QString& id) {
    return QStringLiteral("[TODO] save workspace for tab=") + id;
}

// Short, as in the other suites that tap: a tap takes effect once this interval has passed, and
// the platform's own interval would only make every tap test wait longer.
constexpr int kDoubleClickInterval = 40;

// Read from the style hints, so waits follow the interval in force. With the 40 ms set in
// initTestCase(), a wait of tapInterval() + 100 lasts 140 ms.
int tapInterval() {
    return QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

}  // namespace

class TstCenterArea : public QObject {
    Q_OBJECT

private:
    // Optional so that it can stay empty until prepare() has run, and be built and destroyed
    // around every test and data row.
    std::optional<CenterAreaWindow> center_;

    LayoutController& layout() { return center_->layout(); }
    // Refers into the snapshot the controller holds at the moment. A test that compares before and
    // after keeps a LayoutStatePtr instead, which keeps the old snapshot alive and makes "nothing
    // was installed" a comparison of pointers.
    const LayoutState& state() { return *layout().state(); }
    TabStrip* strip() { return &center_->strip(); }
    QString tabId(qsizetype index) { return center_->tabId(index); }

    // The active tab's title after each state the controller installs.
    QStringList activations_;
    // Starts a new record from the next change on; the tab active at the time of the call is not
    // noted. The window is the context object of the connection, so it ends with the window.
    void recordActivations() {
        activations_.clear();
        QObject::connect(&layout(), &StateNotifier::changed, &center_->window(), [this]() {
            const LayoutState& now = state();
            for (const TabModelPtr& tab : *now.tabs) {
                // The same title twice in a row is noted once. With Tab 3 active, a tap on Tab 1
                // followed by the next-tab command gives Tab 1, Tab 2.
                if (tab->id == now.activeTabId &&
                    (activations_.isEmpty() || activations_.back() != tab->title)) {
                    activations_ << tab->title;
                }
            }
        });
    }

    // Qt caches the interface it makes for an object, so asking again gives the same one, and the
    // caller must not delete it.
    QAccessibleInterface* stripInterface() {
        return QAccessible::queryAccessibleInterface(strip());
    }
    // Tabs come first among the strip's children, in state order, so a tab's index is also its
    // child index.
    QAccessibleInterface* pageTab(int index) { return stripInterface()->child(index); }

    void addTabs(int count) { center_->addTabs(count); }

    // Holds only the chips in view, from left to right. Scrolling or a rebuild can change the set,
    // so tests fetch it again instead of keeping it.
    QList<QWidget*> visibleChips() { return TabStripChips(*strip()).visibleChips(); }

    // Looks a chip up by the title it shows. A tab that is scrolled out of view gives null, as
    // does a title nobody bears; of two equal titles the first in the row wins.
    QWidget* chip(const QString& title) {
        for (QWidget* widget : visibleChips()) {
            if (static_cast<TabChip*>(widget)->tab()->title == title) {
                return widget;
            }
        }
        return nullptr;
    }

    // Found by object name whether it shows or not: with a single tab the icon is still there,
    // just hidden.
    QToolButton* closeIcon(QWidget* chipWidget) {
        return chipWidget->findChild<QToolButton*>(QStringLiteral("tabChipClose"));
    }

    // Window coordinates of a point of a widget, for the input that routes like a real pointer.
    QPoint inWindow(QWidget* widget, QPoint local) {
        return widget->mapTo(&center_->window(), local);
    }
    QPoint inWindow(QWidget* widget) { return inWindow(widget, widget->rect().center()); }
    // A widget has a native window only once it has been created for the screen, which init()
    // makes sure of by waiting until the window is exposed.
    QWindow* handle() { return center_->window().windowHandle(); }

    // Leaves the button down. The caller sends the release, or tests what happens without one.
    void press(QWidget* widget, Qt::MouseButton button) {
        QTest::mousePress(handle(), button, {}, inWindow(widget));
    }
    // Goes to the window rather than to the widget, so whatever lies under the widget's centre
    // takes the click. A chip covered by something else would not get it.
    void click(QWidget* widget) {
        QTest::mouseClick(handle(), Qt::LeftButton, {}, inWindow(widget));
    }

    // Opens a chip's context menu with a right press in its centre. Gives null when no such chip
    // is in view or when the press opened no menu, so callers check before they go on.
    QMenu* openMenu(const QString& title) {
        QWidget* target = chip(title);
        if (!target) {
            return nullptr;
        }
        press(target, Qt::RightButton);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu) {
            // The menu is already open at this point; the release ends the press so that later
            // input does not start with the right button still down.
            QTest::mouseRelease(handle(), Qt::RightButton, {}, inWindow(target));
        }
        return menu;
    }

    // Clicks the entry with the given text at its place in the menu, then settles so that a dialog
    // or a state change it leads to is there on return. The menu must not be null.
    void choose(QMenu* menu, const QString& entry) {
        for (QAction* action : menu->actions()) {
            if (action->text() == entry) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                TestSupport::settle();
                return;
            }
        }
        // QFAIL leaves this helper only. The test is marked as failed, but the caller goes on with
        // its next statement.
        QFAIL("menu entry missing");
    }

    static MaterialDialog* openDialog() { return TestSupport::openDialog(); }

    // Sorted by position, because findChildren() gives the order of the object tree and not the
    // one on screen. x() is relative to the parent, so this holds for buttons that share one.
    static QList<QPushButton*> buttons(MaterialDialog* dialog) {
        QList<QPushButton*> found = dialog->findChildren<QPushButton*>();
        std::sort(found.begin(), found.end(),
                  [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
        return found;
    }

    static QStringList texts(const QList<QPushButton*>& list) {
        QStringList result;
        for (QPushButton* button : list) {
            result << button->text();
        }
        return result;
    }

    // Null when no button bears the text; answer() turns that into a failure naming the missing
    // label.
    static QPushButton* button(MaterialDialog* dialog, const QString& text) {
        for (QPushButton* candidate : buttons(dialog)) {
            if (candidate->text() == text) {
                return candidate;
            }
        }
        return nullptr;
    }

    // Answers a dialog the way a person would: a button, Enter, Escape or a press on the scrim.
    void answer(MaterialDialog* dialog, const QString& how) {
        if (how == QLatin1String("<enter>")) {
            // Keys go to the child that has the dialog's focus, as from a keyboard. Enter in the
            // name field therefore has to reach the default button by way of the dialog.
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
        } else if (how == QLatin1String("<escape>")) {
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
        } else if (how == QLatin1String("<outside>")) {
            // The dialog widget includes its scrim, so a point 3 px in from its top left corner is
            // inside the widget but outside the panel with the buttons.
            QWidget* window = dialog->window();
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                              dialog->mapTo(window, QPoint(3, 3)));
        } else {
            QPushButton* target = button(dialog, how);
            QVERIFY2(target, qPrintable(how));
            QTest::mouseClick(target, Qt::LeftButton);
        }
        // The answer may change the state and removes the dialog; both must be done before a
        // caller checks them.
        TestSupport::settle();
    }

    // Makes sure a test's own dialog does not outlive it.
    void closeLeftovers() {
        // Closing one popup can leave another beneath it as the active one, so this repeats until
        // none is left.
        while (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
        // Rejecting counts as cancelling, so cleaning up changes no tab.
        if (MaterialDialog* dialog = openDialog()) {
            dialog->reject();
        }
        TestSupport::settle();
    }

private slots:
    // The theme and the accessibility factories must be in place before the first area exists, so
    // prepare() runs here and not in init().
    void initTestCase() {
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(kDoubleClickInterval);
        CenterAreaWindow::prepare();
        // Installed once for the whole run; init() and cleanup() only change which controller it
        // counts tabs on.
        previousHandler = qInstallMessageHandler(captureMessage);
    }

    void init() {
        // Built anew each time, so every test and data row starts with a single tab named Tab 1.
        center_.emplace();
        QVERIFY(center_->exposed());
        loggingController = &layout();
        // Cleared after the window is up, so anything logged while building it does not count.
        loggedLines.clear();
    }

    void cleanup() {
        // Menus and dialogs go first, while the window and the controller that their answers act
        // on still exist.
        closeLeftovers();
        center_.reset();
        loggingController = nullptr;
    }

    // The three parts fill the area without gaps or overlap. In the default 800 by 400 window the
    // strip takes rows 0 to 39, the divider row 40, and the workspace the 359 rows from 41 on.
    void layoutStacksStripDividerAndWorkspace() {
        QCOMPARE(strip()->height(), 40);
        QCOMPARE(strip()->width(), center_->area().width());
        auto* divider = center_->area().findChild<QWidget*>(QStringLiteral("centerDivider"));
        QVERIFY(divider);
        QCOMPARE(divider->geometry(), QRect(0, 40, center_->area().width(), 1));
        QCOMPARE(center_->area().workspaceView()->geometry(),
                 QRect(0, 41, center_->area().width(), center_->area().height() - 41));
    }

    void chipsShowTheState_data() {
        // The state starts with one tab, so the number added is one less than the number of
        // titles.
        QTest::addColumn<int>("added");
        QTest::addColumn<int>("activeIndex");  // -1: an id that no tab bears
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("one tab") << 0 << 0 << QStringList{QStringLiteral("Tab 1")};
        QTest::newRow("three tabs, last active")
            << 2 << 2
            << QStringList{QStringLiteral("Tab 1"), QStringLiteral("Tab 2"),
                           QStringLiteral("Tab 3")};
        QTest::newRow("three tabs, first active")
            << 2 << 0
            << QStringList{QStringLiteral("Tab 1"), QStringLiteral("Tab 2"),
                           QStringLiteral("Tab 3")};
        // With an active id that matches no tab, the chips still show, and none is painted as
        // active.
        QTest::newRow("unknown active id")
            << 1 << -1 << QStringList{QStringLiteral("Tab 1"), QStringLiteral("Tab 2")};
    }

    void chipsShowTheState() {
        QFETCH(int, added);
        QFETCH(int, activeIndex);
        QFETCH(QStringList, titles);
        addTabs(added);
        layout().setActiveTab(activeIndex < 0 ? QStringLiteral("nope") : tabId(activeIndex));
        TestSupport::settle();

        const QList<QWidget*> chips = visibleChips();
        QCOMPARE(chips.size(), titles.size());
        // The last remaining tab cannot be closed, so its icon is hidden.
        const bool canClose = titles.size() > 1;
        // One picture serves all chips. Window coordinates index it directly, which holds at a
        // device pixel ratio of 1.
        const QImage picture = center_->window().grab().toImage();
        const QColor surface = Theme::color(ColorRole::surface);
        for (int i = 0; i < chips.size(); ++i) {
            QWidget* widget = chips[i];
            QCOMPARE(static_cast<TabChip*>(widget)->tab()->title, titles[i]);
            QCOMPARE(closeIcon(widget)->isVisible(), canClose);
            if (i > 0) {
                // QRect::right() is the last column inside the rectangle, hence the + 1: a chip at
                // 0 with width 90 ends at 89, and the next one starts at 90 plus the gap.
                QCOMPARE(widget->x(), chips[i - 1]->geometry().right() + 1 + TabChipMeasures::kGap);
            }
            // The label is never cut: the chip is wider than the text.
            QVERIFY(widget->width() > QFontMetrics(Theme::tabLabel()).horizontalAdvance(titles[i]));

            // What a person sees: the fill in the middle of the chip's left padding, and the
            // border at its top edge.
            const bool active = i == activeIndex;
            // Both fills are translucent, so neither colour can be compared with the screen until
            // it is blended over the surface.
            const QColor fill = active ? Theme::color(ColorRole::primary, 0.25)
                                       : Theme::color(ColorRole::surfaceContainerHighest, 0.15);
            // Blends a translucent colour over the opaque surface, channel by channel. A channel
            // of 200 at alpha 0.25 over 20 gives 200 * 0.25 + 20 * 0.75 = 65.
            const auto over = [&surface](const QColor& c) {
                const double a = c.alphaF();
                return QColor(qRound(c.red() * a + surface.red() * (1 - a)),
                              qRound(c.green() * a + surface.green() * (1 - a)),
                              qRound(c.blue() * a + surface.blue() * (1 - a)));
            };
            const QColor seenFill =
                picture.pixelColor(inWindow(widget, QPoint(5, widget->height() / 2)));
            const QColor expectedFill = over(fill);
            // Two steps per channel are allowed, since painting and this calculation may round
            // differently.
            QVERIFY2(std::abs(seenFill.red() - expectedFill.red()) <= 2 &&
                         std::abs(seenFill.blue() - expectedFill.blue()) <= 2,
                     qPrintable(seenFill.name() + QStringLiteral(" vs ") + expectedFill.name()));
            const QColor seenBorder =
                picture.pixelColor(inWindow(widget, QPoint(widget->width() / 2, 0)));
            // The inactive border is transparent: only the fill's soft edge shows there.
            QVERIFY2(active
                         ? std::abs(seenBorder.red() - Theme::color(ColorRole::primary).red()) < 40
                         : seenBorder.red() < surface.red() + 16,
                     qPrintable(seenBorder.name()));
        }
    }

    // A newly added tab is the active one, so Tab 1 is measured inactive first and then active. If
    // the width differed, the chips after it would shift on each activation.
    void chipKeepsItsSizeWhenActivated() {
        addTabs(1);
        const int before = chip(QStringLiteral("Tab 1"))->width();
        layout().setActiveTab(tabId(0));
        TestSupport::settle();
        QCOMPARE(chip(QStringLiteral("Tab 1"))->width(), before);
    }

    void tapActivatesOnlyAfterTheDoubleTapInterval() {
        addTabs(1);
        const QString first = tabId(0);
        click(chip(QStringLiteral("Tab 1")));
        TestSupport::settle();
        // Adding Tab 2 made it active, so Tab 1 becoming active can come only from the tap.
        QVERIFY(state().activeTabId != first);
        // Polls until the tap takes effect; the added second is an upper limit for slow machines
        // and not a fixed wait.
        QTRY_COMPARE_WITH_TIMEOUT(state().activeTabId, first, tapInterval() + 1000);
        QVERIFY(!openDialog());
    }

    // The active id cannot show a tap on the tab that is already active. What shows it is a new
    // state object: selecting installs one even when the id stays the same.
    void tapOnTheActiveChipStillSelects() {
        const LayoutStatePtr before = layout().state();
        click(chip(QStringLiteral("Tab 1")));
        QTRY_VERIFY_WITH_TIMEOUT(layout().state() != before, tapInterval() + 1000);
        QCOMPARE(state().activeTabId, before->activeTabId);
    }

    // The chip must cope with both forms: presses and releases arriving through the window, and a
    // double-click event delivered to the chip alone.
    void doubleTapRenamesWithoutActivating_data() {
        QTest::addColumn<bool>("throughWindow");
        QTest::newRow("pointer input") << true;
        QTest::newRow("double-click event only") << false;
    }

    void doubleTapRenamesWithoutActivating() {
        QFETCH(bool, throughWindow);
        addTabs(1);
        const QString active = state().activeTabId;
        QWidget* target = chip(QStringLiteral("Tab 1"));
        if (throughWindow) {
            QTest::mouseDClick(handle(), Qt::LeftButton, {}, inWindow(target));
        } else {
            QTest::mouseDClick(target, Qt::LeftButton);
        }
        MaterialDialog* dialog = openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("タブ名を変更"));
        QCOMPARE(dialog->findChild<QLineEdit*>()->text(), QStringLiteral("Tab 1"));
        // Waits past the interval to show that neither tap of the pair is still pending and about
        // to activate the tab.
        QTest::qWait(tapInterval() + 100);
        QCOMPARE(state().activeTabId, active);
        // Still the same dialog, so the second tap did not open another one on top.
        QCOMPARE(openDialog(), dialog);
    }

    void rightPressOpensTheMenuAtThePointer() {
        addTabs(1);
        const LayoutStatePtr before = layout().state();
        QWidget* target = chip(QStringLiteral("Tab 1"));
        press(target, Qt::RightButton);
        // Open on the press, before any release.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        // The menu's top left corner lies at the pointer, in screen coordinates, since a popup is
        // a window of its own.
        QCOMPARE(menu->pos(), target->mapToGlobal(target->rect().center()));
        QStringList entries;
        for (QAction* action : menu->actions()) {
            entries << action->text();
            QVERIFY(action->isEnabled());
            QCOMPARE(menu->actionGeometry(action).height(), 48);
        }
        QCOMPARE(
            entries,
            (QStringList{QStringLiteral("タブを閉じる"), QStringLiteral("タブのリネーム"),
                         QStringLiteral("ワークスペースの保存"), QStringLiteral("タブの複製")}));
        // No entry starts out highlighted, although the menu opens with its corner under the
        // pointer.
        QVERIFY(!menu->activeAction());

        // Dismissed: nothing follows, not even the tap that a left press would have been.
        QTest::keyClick(menu, Qt::Key_Escape);
        QTest::qWait(tapInterval() + 100);
        QVERIFY(!QApplication::activePopupWidget());
        QVERIFY(!openDialog());
        // The same state object as before: neither the menu nor a late tap installed anything.
        QCOMPARE(layout().state(), before);
    }

    void menuStaysInsideTheWindow() {
        addTabs(1);
        center_->window().resize(260, 260);
        TestSupport::settle();
        QMenu* menu = openMenu(QStringLiteral("Tab 2"));
        QVERIFY(menu);
        // The menu's geometry is in screen coordinates, so the window's rectangle is mapped there
        // before the two are compared.
        const QRect area(center_->window().mapToGlobal(QPoint(0, 0)), center_->window().size());
        QVERIFY2(area.contains(menu->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                 .arg(menu->x())
                                                                 .arg(menu->y())
                                                                 .arg(menu->width())
                                                                 .arg(menu->height())));
    }

    // The icon lies on the chip, but a click on it must not count as a tap on the chip as well.
    // Tab 3 is active before and has to stay so after the interval has passed.
    void closeIconClosesWithoutActivating() {
        addTabs(2);
        const QString first = tabId(0);
        const QString last = tabId(2);
        click(closeIcon(chip(QStringLiteral("Tab 1"))));
        MaterialDialog* dialog = openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("タブを閉じますか？"));
        answer(dialog, QStringLiteral("保存せず閉じる"));
        QCOMPARE(state().tabs->size(), size_t{2});
        QVERIFY(state().tabs->front()->id != first);
        QTest::qWait(tapInterval() + 100);
        QCOMPARE(state().activeTabId, last);
    }

    void menuEntriesLeadWhereTheySay_data() {
        QTest::addColumn<int>("added");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("dialogTitle");  // empty: no dialog
        QTest::addColumn<QStringList>("titlesAfter");
        QTest::addColumn<int>("activeAfter");
        QTest::addColumn<bool>("logged");
        const QString tab1 = QStringLiteral("Tab 1");
        const QString tab2 = QStringLiteral("Tab 2");
        // Closing the only tab does nothing: no question is asked and the tab stays, although the
        // menu entry is enabled.
        QTest::newRow("close, only tab")
            << 0 << QStringLiteral("タブを閉じる") << QString() << QStringList{tab1} << 0 << false;
        QTest::newRow("close, two tabs")
            << 1 << QStringLiteral("タブを閉じる") << QStringLiteral("タブを閉じますか？")
            << QStringList{tab1, tab2} << 1 << false;
        QTest::newRow("rename") << 1 << QStringLiteral("タブのリネーム")
                                << QStringLiteral("タブ名を変更") << QStringList{tab1, tab2} << 1
                                << false;
        QTest::newRow("save workspace") << 1 << QStringLiteral("ワークスペースの保存") << QString()
                                        << QStringList{tab1, tab2} << 1 << true;
        // The copy goes to the end of the row and becomes active, so the active index is 2
        // although the tab was copied from index 0.
        QTest::newRow("duplicate")
            << 1 << QStringLiteral("タブの複製") << QString()
            << QStringList{tab1, tab2, QStringLiteral("Tab 1 (copy)")} << 2 << false;
    }

    void menuEntriesLeadWhereTheySay() {
        QFETCH(int, added);
        QFETCH(QString, entry);
        QFETCH(QString, dialogTitle);
        QFETCH(QStringList, titlesAfter);
        QFETCH(int, activeAfter);
        QFETCH(bool, logged);
        addTabs(added);
        // In the rows that add a tab, the chosen tab is not the active one. The id in the log line
        // then shows that the menu acts on the tab under the pointer.
        const QString chosen = tabId(0);
        QMenu* menu = openMenu(QStringLiteral("Tab 1"));
        QVERIFY(menu);
        choose(menu, entry);

        MaterialDialog* dialog = openDialog();
        QCOMPARE(dialog ? dialog->windowTitle() : QString(), dialogTitle);
        QStringList titles;
        for (const TabModelPtr& tab : *state().tabs) {
            titles << tab->title;
        }
        // Compared while a dialog may still be open: asking for a new name or whether to close
        // must not change anything by itself.
        QCOMPARE(titles, titlesAfter);
        QCOMPARE(state().activeTabId, tabId(activeAfter));
        QCOMPARE(loggedLines.size(), size_t{logged ? 1u : 0u});
        if (logged) {
            QCOMPARE(loggedLines.front().text, logLine(chosen));
        }
    }

    // Equal requests are not merged, and saving leaves the state object alone.
    void saveRequestLogsEveryTime() {
        const LayoutStatePtr before = layout().state();
        for (int i = 0; i < 2; ++i) {
            choose(openMenu(QStringLiteral("Tab 1")), QStringLiteral("ワークスペースの保存"));
        }
        QCOMPARE(loggedLines.size(), size_t{2});
        QCOMPARE(loggedLines[1].text, logLine(before->activeTabId));
        QCOMPARE(layout().state(), before);
    }

    // The hook is static and only writes its argument, so the id need not belong to an open tab
    // and no strip is involved.
    void saveHookWritesOneExactInfoLine() {
        CenterArea::saveWorkspace(QStringLiteral("1734230000000001"));
        QCOMPARE(loggedLines.size(), size_t{1});
        QCOMPARE(loggedLines.front().type, QtInfoMsg);
        QCOMPARE(loggedLines.front().text,
                 QStringLiteral("[TODO] save workspace for tab=1734230000000001"));
        // A category with info messages turned off would drop the line without a trace.
        QVERIFY(workspaceSaveLog().isInfoEnabled());
    }

    void renameDialog_data() {
        QTest::addColumn<QString>("typed");  // replaces the field's text; "<keep>" leaves it
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("titleAfter");
        // Kept apart from the title, because confirming an unedited name also installs a new state
        // while the title stays as it was.
        QTest::addColumn<bool>("renamed");  // renameTab ran (a new state was installed)
        const QString tab1 = QStringLiteral("Tab 1");
        QTest::newRow("change, unedited")
            << QStringLiteral("<keep>") << QStringLiteral("変更") << tab1 << true;
        QTest::newRow("enter, unedited")
            << QStringLiteral("<keep>") << QStringLiteral("<enter>") << tab1 << true;
        // Ideographic spaces (U+3000) are trimmed like plain ones, at both ends.
        QTest::newRow("change, trimmed")
            << QStringLiteral(" \u3000資料\u3000 ") << QStringLiteral("変更")
            << QStringLiteral("資料") << true;
        QTest::newRow("enter, new name") << QStringLiteral("Docs") << QStringLiteral("<enter>")
                                         << QStringLiteral("Docs") << true;
        // Nothing is left after trimming, so the dialog closes as usual but the tab keeps its
        // name.
        QTest::newRow("blank") << QStringLiteral("\u3000 \u3000") << QStringLiteral("変更") << tab1
                               << false;
        QTest::newRow("empty") << QString() << QStringLiteral("<enter>") << tab1 << false;
        QTest::newRow("cancel after editing")
            << QStringLiteral("Docs") << QStringLiteral("キャンセル") << tab1 << false;
        QTest::newRow("escape after editing")
            << QStringLiteral("Docs") << QStringLiteral("<escape>") << tab1 << false;
        QTest::newRow("press outside after editing")
            << QStringLiteral("Docs") << QStringLiteral("<outside>") << tab1 << false;
    }

    void renameDialog() {
        QFETCH(QString, typed);
        QFETCH(QString, how);
        QFETCH(QString, titleAfter);
        QFETCH(bool, renamed);
        choose(openMenu(QStringLiteral("Tab 1")), QStringLiteral("タブのリネーム"));
        MaterialDialog* dialog = openDialog();
        QVERIFY(dialog);
        auto* field = dialog->findChild<QLineEdit*>();
        QCOMPARE(field->placeholderText(), QStringLiteral("タブ名"));
        QCOMPARE(field->text(), QStringLiteral("Tab 1"));
        QCOMPARE(dialog->focusWidget(), field);
        // The cursor waits at the end with nothing selected, so typing extends the old name
        // instead of replacing it.
        QVERIFY(!field->hasSelectedText());
        QCOMPARE(field->cursorPosition(), field->text().size());
        const QList<QPushButton*> row = buttons(dialog);
        QCOMPARE(texts(row), (QStringList{QStringLiteral("キャンセル"), QStringLiteral("変更")}));
        // The default button is what makes Enter in the field equal to pressing it.
        QVERIFY(row[1]->isDefault());
        QCOMPARE(row[1]->property("buttonStyle").toString(), QStringLiteral("filled"));
        QCOMPARE(row[0]->property("buttonStyle").toString(), QStringLiteral("text"));

        if (typed != QLatin1String("<keep>")) {
            // Empties the field first, since the committed text is inserted at the cursor. In the
            // "empty" row nothing is inserted, and the field stays empty.
            field->selectAll();
            QTest::keyClick(field, Qt::Key_Backspace);
            // Typed through the input method, as Japanese text arrives.
            QInputMethodEvent commit;
            commit.setCommitString(typed);
            QApplication::sendEvent(field, &commit);
        }
        // Taken after the typing, so a new state can only come from the answer.
        const LayoutStatePtr before = layout().state();
        answer(dialog, how);
        QVERIFY(!openDialog());
        QCOMPARE(state().tabs->front()->title, titleAfter);
        QCOMPARE(layout().state() != before, renamed);
    }

    // Two of the answers close the tab, and just one of those saves it first. Every way of
    // cancelling must do neither.
    void closeDialog_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("logged");
        QTest::newRow("save and close") << QStringLiteral("保存して閉じる") << true << true;
        QTest::newRow("close without saving") << QStringLiteral("保存せず閉じる") << true << false;
        QTest::newRow("cancel") << QStringLiteral("キャンセル") << false << false;
        QTest::newRow("escape") << QStringLiteral("<escape>") << false << false;
        QTest::newRow("press outside") << QStringLiteral("<outside>") << false << false;
    }

    void closeDialog() {
        QFETCH(QString, how);
        QFETCH(bool, closed);
        QFETCH(bool, logged);
        addTabs(2);
        // The middle tab is closed while the third is active, so closing must leave the active tab
        // alone, and the log line must name the tab asked about.
        const QString middle = tabId(1);
        const QString active = state().activeTabId;
        choose(openMenu(QStringLiteral("Tab 2")), QStringLiteral("タブを閉じる"));
        MaterialDialog* dialog = openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("タブを閉じますか？"));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("dialogMessage"))->text(),
                 QStringLiteral("このタブに紐づくワークスペース状態を保存しますか？"));
        const QList<QPushButton*> row = buttons(dialog);
        QCOMPARE(texts(row),
                 (QStringList{QStringLiteral("キャンセル"), QStringLiteral("保存せず閉じる"),
                              QStringLiteral("保存して閉じる")}));
        QCOMPARE(row[2]->property("buttonStyle").toString(), QStringLiteral("filled"));
        QVERIFY(row[2]->isDefault());

        answer(dialog, how);
        QVERIFY(!openDialog());
        QCOMPARE(state().tabs->size(), size_t{closed ? 2u : 3u});
        // The number of tabs does not say which one went, so the id is looked for as well.
        const bool stillThere =
            std::any_of(state().tabs->begin(), state().tabs->end(),
                        [&middle](const TabModelPtr& t) { return t->id == middle; });
        QCOMPARE(stillThere, !closed);
        QCOMPARE(state().activeTabId, active);
        QCOMPARE(loggedLines.size(), size_t{logged ? 1u : 0u});
        if (logged) {
            QCOMPARE(loggedLines.front().text, logLine(middle));
            // Written before the close: the tab was still open then.
            QCOMPARE(loggedLines.front().tabsWhenWritten, qsizetype{3});
        }
    }

    // The last tab takes over, not the neighbour: with three tabs and the first one active,
    // closing it activates Tab 3 and skips Tab 2.
    void closingTheActiveTabActivatesTheLast() {
        addTabs(2);
        layout().setActiveTab(tabId(0));
        TestSupport::settle();
        const QString last = tabId(2);
        QCOMPARE(state().activeTabId, tabId(0));
        click(closeIcon(chip(QStringLiteral("Tab 1"))));
        answer(openDialog(), QStringLiteral("保存せず閉じる"));
        QCOMPARE(state().activeTabId, last);
        QCOMPARE(visibleChips().size(), 2);
    }

    // The flows act on what the strip showed, and survive the tab or the strip going away.
    void flowsSurviveTheTabGoing_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("how");
        QTest::newRow("rename") << QStringLiteral("タブのリネーム") << QStringLiteral("変更");
        QTest::newRow("close") << QStringLiteral("タブを閉じる")
                               << QStringLiteral("保存して閉じる");
    }

    void flowsSurviveTheTabGoing() {
        QFETCH(QString, entry);
        QFETCH(QString, how);
        addTabs(1);
        const QString gone = tabId(1);
        choose(openMenu(QStringLiteral("Tab 2")), entry);
        MaterialDialog* dialog = openDialog();
        QVERIFY(dialog);
        // The tab goes by a command while its dialog is still asking, so the answer arrives for an
        // id that no longer exists. It must not fall on the remaining tab instead.
        layout().closeTab(gone);
        TestSupport::settle();
        QCOMPARE(visibleChips().size(), 1);
        answer(dialog, how);
        QCOMPARE(state().tabs->size(), size_t{1});
        QCOMPARE(state().tabs->front()->title, QStringLiteral("Tab 1"));
    }

    void dialogOutlivesTheStrip() {
        addTabs(1);
        choose(openMenu(QStringLiteral("Tab 2")), QStringLiteral("タブを閉じる"));
        // A guarded pointer becomes null if the dialog goes away with something else, so the check
        // would fail rather than touch freed memory.
        QPointer<MaterialDialog> dialog = openDialog();
        QVERIFY(dialog);
        // Only the area goes; the window that holds the dialog and the scope with the state
        // remain. From here on strip() must not be called, as the area pointer is null.
        center_->deleteArea();
        answer(dialog, QStringLiteral("保存して閉じる"));
        // With the strip gone the answer has no effect: nothing is saved and both tabs stay.
        QVERIFY(loggedLines.empty());
        QCOMPARE(state().tabs->size(), size_t{2});
    }

    void menuActsOnTheTabItWasOpenedFor() {
        QMenu* menu = openMenu(QStringLiteral("Tab 1"));
        const QString first = tabId(0);
        // The tab is renamed and the row rebuilt while the menu is open, so the menu cannot depend
        // on the chip it was opened from.
        layout().renameTab(first, QStringLiteral("Renamed"));
        layout().addTab();
        TestSupport::settle();
        choose(menu, QStringLiteral("タブのリネーム"));
        // Prefilled with the title that the chip showed when the menu opened.
        QCOMPARE(openDialog()->findChild<QLineEdit*>()->text(), QStringLiteral("Tab 1"));
    }

    void onlyChipsInViewExist() {
        // Starts at 1 because the first tab is already there, which makes 10000 in all.
        for (int i = 1; i < 10000; ++i) {
            layout().addTab();
        }
        TestSupport::settle();
        const QList<QWidget*> chips = visibleChips();
        // Chips are made for the part of the row in view, so their number depends on the width of
        // the window and not on the number of tabs.
        QVERIFY2(chips.size() < 40, qPrintable(QString::number(chips.size())));
        // findChildren() also counts hidden chips, so this bounds those kept aside and not just
        // those on screen.
        QVERIFY(strip()->findChildren<QWidget*>(QStringLiteral("tabChip")).size() < 80);
        // The new, active tab is scrolled into view at the end of the row.
        QCOMPARE(static_cast<TabChip*>(chips.back())->tab()->title, QStringLiteral("Tab 10000"));
        QVERIFY(TabStripChips::showsActive(*static_cast<TabChip*>(chips.back())));
        QCOMPARE(TabStripChips(*strip()).scrollBar()->value(),
                 TabStripChips(*strip()).scrollBar()->maximum());
        QVERIFY(TabStripChips(*strip()).scrollBar()->isVisible());

        // Wheel: a plain vertical wheel scrolls sideways.
        const int before = TabStripChips(*strip()).scrollBar()->value();
        // Marked as coming from the window system, as QTest does for its own mouse events,
        // so it travels up from the chip under the pointer like a real wheel turn.
        QWheelEvent wheel(QPointF(5, 5), chips.front()->mapToGlobal(QPointF(5, 5)), QPoint(),
                          QPoint(0, 120 * 5), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(chips.front(), &wheel);
        // A positive angle delta, here five notches of 120, moves the row back towards its start.
        QVERIFY(TabStripChips(*strip()).scrollBar()->value() < before);

        TabStripChips(*strip()).scrollBar()->setValue(0);
        // Fetched again, since scrolling changes which tabs the chips show.
        const QList<QWidget*> atStart = visibleChips();
        QCOMPARE(static_cast<TabChip*>(atStart.front())->tab()->title, QStringLiteral("Tab 1"));
        QCOMPARE(atStart.front()->x(), 0);
        // Going from one end of the row to the other must not pile up chips.
        QVERIFY(strip()->findChildren<QWidget*>(QStringLiteral("tabChip")).size() < 80);

        // Tapping a chip in view still activates that tab.
        click(atStart[1]);
        QTRY_COMPARE_WITH_TIMEOUT(state().activeTabId, tabId(1), tapInterval() + 1000);
    }

    // A tap waits for the double-click interval; whatever the user does next on the strip
    // lets it take effect first, so it is never lost.
    void tapBeforeACloseClickOnAnotherChipIsKept() {
        addTabs(1);
        const QString first = tabId(0);
        click(chip(QStringLiteral("Tab 1")));
        // Comes before the interval of the first tap has run out. The close icon belongs to
        // another chip, so the two clicks are no double tap.
        click(closeIcon(chip(QStringLiteral("Tab 2"))));
        MaterialDialog* dialog = openDialog();
        QVERIFY(dialog);
        answer(dialog, QStringLiteral("<escape>"));
        QTest::qWait(tapInterval() + 100);
        // Tab 2 was active before, so this can only be the first tap, kept although a dialog
        // opened right after it.
        QCOMPARE(state().activeTabId, first);
        QCOMPARE(state().tabs->size(), size_t{2});
    }

    void waitingTapFiresBeforeOtherGestures_data() {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QStringList>("activations");  // right after the gesture
        QTest::addColumn<QString>("dialogTitle");      // empty: none
        QTest::addColumn<QString>("prefilled");        // the rename field, when it opens
        const QString tab1 = QStringLiteral("Tab 1");
        QTest::newRow("press on another chip")
            << QStringLiteral("press") << QStringList{tab1} << QString() << QString();
        QTest::newRow("right press on another chip")
            << QStringLiteral("menu") << QStringList{tab1} << QString() << QString();
        QTest::newRow("close icon of another chip")
            << QStringLiteral("close") << QStringList{tab1} << QStringLiteral("タブを閉じますか？")
            << QString();
        // The command steps on from the tab that was just tapped: Tab 1 first, then Tab 2. Without
        // the tap it would have gone from Tab 3 round to Tab 1.
        QTest::newRow("Ctrl+Tab") << QStringLiteral("next")
                                  << QStringList{tab1, QStringLiteral("Tab 2")} << QString()
                                  << QString();
        // Going back from Tab 1 wraps to the last tab.
        QTest::newRow("Ctrl+Shift+Tab")
            << QStringLiteral("previous") << QStringList{tab1, QStringLiteral("Tab 3")} << QString()
            << QString();
        QTest::newRow("Ctrl+W") << QStringLiteral("closeActive") << QStringList{tab1}
                                << QStringLiteral("タブを閉じますか？") << QString();
        // The field holds Tab 1: the rename acts on the tab the waiting tap activated, not on Tab
        // 3, which was active until then.
        QTest::newRow("F2") << QStringLiteral("renameActive") << QStringList{tab1}
                            << QStringLiteral("タブ名を変更") << tab1;
        // Tab 3 was active at the start, yet it appears in the record because the tap on Tab 1
        // comes in between.
        QTest::newRow("Enter on another chip")
            << QStringLiteral("enter") << QStringList{tab1, QStringLiteral("Tab 3")} << QString()
            << QString();
    }

    void waitingTapFiresBeforeOtherGestures() {
        QFETCH(QString, gesture);
        QFETCH(QStringList, activations);
        QFETCH(QString, dialogTitle);
        QFETCH(QString, prefilled);
        addTabs(2);  // Tab 3 is active
        recordActivations();
        if (gesture == QLatin1String("enter")) {
            strip()->setFocus(Qt::TabFocusReason);  // on the active tab, Tab 3
        }
        click(chip(QStringLiteral("Tab 1")));
        // The click alone has installed nothing yet; the tap is still waiting.
        QVERIFY(activations_.isEmpty());
        if (gesture == QLatin1String("press")) {
            // This press starts a tap of its own, which waits in turn. That is why Tab 2 is
            // missing from the activations expected right after it.
            press(chip(QStringLiteral("Tab 2")), Qt::LeftButton);
            QTest::mouseRelease(handle(), Qt::LeftButton, {},
                                inWindow(chip(QStringLiteral("Tab 2"))));
        } else if (gesture == QLatin1String("menu")) {
            press(chip(QStringLiteral("Tab 2")), Qt::RightButton);
            QVERIFY(QApplication::activePopupWidget());
        } else if (gesture == QLatin1String("close")) {
            click(closeIcon(chip(QStringLiteral("Tab 2"))));
        } else if (gesture == QLatin1String("next")) {
            strip()->activateNext();
        } else if (gesture == QLatin1String("previous")) {
            strip()->activatePrevious();
        } else if (gesture == QLatin1String("closeActive")) {
            strip()->closeActiveTab();
        } else if (gesture == QLatin1String("renameActive")) {
            strip()->renameActiveTab();
        } else if (gesture == QLatin1String("enter")) {
            QTest::keyClick(strip(), Qt::Key_Return);
        }
        // Checked at once, without settling or waiting, so the tap must have taken effect within
        // the gesture itself and not by its timer.
        QCOMPARE(activations_, activations);
        MaterialDialog* dialog = openDialog();
        QCOMPARE(dialog ? dialog->windowTitle() : QString(), dialogTitle);
        if (!prefilled.isEmpty()) {
            QCOMPARE(dialog->findChild<QLineEdit*>()->text(), prefilled);
        }
    }

    // A press whose release never reaches the strip in time is forgotten: a release arriving
    // after the interruption is no tap, and the next press starts afresh.
    void pressCutShortMakesNoTap_data() {
        QTest::addColumn<QString>("interruption");
        QTest::newRow("a dialog opens") << QStringLiteral("dialog");
        QTest::newRow("the window hides") << QStringLiteral("hide");
        QTest::newRow("every drag is interrupted") << QStringLiteral("interrupt");
    }

    void pressCutShortMakesNoTap() {
        QFETCH(QString, interruption);
        addTabs(1);
        const QString first = tabId(0);
        const QString second = tabId(1);
        QWidget* target = chip(QStringLiteral("Tab 1"));
        // Only the press; its release follows after the interruption.
        press(target, Qt::LeftButton);
        if (interruption == QLatin1String("dialog")) {
            // The dialog is opened by a command and cancelled again, so what remains is a strip
            // that was blocked while the button was down.
            strip()->closeActiveTab();
            MaterialDialog* dialog = openDialog();
            QVERIFY(dialog);
            dialog->reject();
        } else if (interruption == QLatin1String("hide")) {
            center_->window().hide();
            center_->window().show();
            // The release below goes through the native window, so the window has to be on screen
            // again first.
            QVERIFY(QTest::qWaitForWindowExposed(&center_->window()));
        } else {
            DragEndGuard::interruptAll();
        }
        TestSupport::settle();
        // The late release lands on the same chip as the press. Were the press still remembered,
        // the two would make a tap on Tab 1.
        QTest::mouseRelease(handle(), Qt::LeftButton, {}, inWindow(target));
        QTest::qWait(tapInterval() + 100);
        QCOMPARE(state().activeTabId, second);
        // A complete click afterwards must work, so forgetting the press left nothing behind that
        // blocks the next one.
        click(chip(QStringLiteral("Tab 1")));
        QTRY_COMPARE_WITH_TIMEOUT(state().activeTabId, first, tapInterval() + 1000);
    }

    // ---- Keyboard ----------------------------------------------------------------------------

    void tabCommandsWrap_data() {
        QTest::addColumn<int>("activeIndex");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("expected");
        // The columns are indexes among three tabs: from 1 forward to 2, from 2 round to 0, and
        // from 0 backward to 2.
        QTest::newRow("Ctrl+Tab in the middle") << 1 << true << 2;
        QTest::newRow("Ctrl+Tab on the last") << 2 << true << 0;
        QTest::newRow("Ctrl+Shift+Tab in the middle") << 1 << false << 0;
        QTest::newRow("Ctrl+Shift+Tab on the first") << 0 << false << 2;
    }

    void tabCommandsWrap() {
        QFETCH(int, activeIndex);
        QFETCH(bool, forward);
        QFETCH(int, expected);
        addTabs(2);
        layout().setActiveTab(tabId(activeIndex));
        TestSupport::settle();
        forward ? strip()->activateNext() : strip()->activatePrevious();
        QCOMPARE(state().activeTabId, tabId(expected));
        // Twice before the strip rebuilds: the second step goes on from the first.
        forward ? strip()->activateNext() : strip()->activatePrevious();
        // One step back among three tabs is written as two steps forward, which keeps the index
        // from going negative. Back from the middle: 1 to 0, then (0 + 2) % 3 = 2.
        QCOMPARE(state().activeTabId, tabId((expected + (forward ? 1 : 2)) % 3));
    }

    // The title of the tab the keyboard is on; empty while the strip has no focus.
    QString focusedTitle() {
        // Without focus the id matches no tab, and the loop falls through to the empty title.
        const QString id = TabStripChips(*strip()).focusedTabId();
        for (const TabModelPtr& tab : *state().tabs) {
            if (tab->id == id) {
                return tab->title;
            }
        }
        return {};
    }

    // Not run as a test although it stands among the slots: Qt Test calls only those that return
    // void.
    QString activeTitle() {
        for (const TabModelPtr& tab : *state().tabs) {
            if (tab->id == state().activeTabId) {
                return tab->title;
            }
        }
        return {};
    }

    void keysOnTheFocusedTab_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("activeAfter");  // at once, no double-tap wait
        QTest::addColumn<QString>("focusedAfter");
        const QString tab1 = QStringLiteral("Tab 1");
        const QString tab2 = QStringLiteral("Tab 2");
        const QString tab3 = QStringLiteral("Tab 3");
        // Enter and Space activate the tab the keyboard is on; the rows below move the keyboard
        // and leave the active tab alone.
        QTest::newRow("Enter") << int(Qt::Key_Return) << tab1 << tab1;
        QTest::newRow("Space") << int(Qt::Key_Space) << tab1 << tab1;
        // Left on the first tab stays there. The arrow keys do not wrap, unlike the next and
        // previous tab commands.
        QTest::newRow("Left") << int(Qt::Key_Left) << tab2 << tab1;
        QTest::newRow("Right") << int(Qt::Key_Right) << tab2 << tab2;
        QTest::newRow("Home") << int(Qt::Key_Home) << tab2 << tab1;
        QTest::newRow("End") << int(Qt::Key_End) << tab2 << tab3;
    }

    // Tab enters the row on the active tab (Tab 2); Left puts the keyboard on Tab 1, then the key.
    void keysOnTheFocusedTab() {
        QFETCH(int, key);
        QFETCH(QString, activeAfter);
        QFETCH(QString, focusedAfter);
        addTabs(2);
        layout().setActiveTab(tabId(1));
        TestSupport::settle();
        // A widget reports focus only in an active window, so the window is activated before the
        // focus is set.
        QVERIFY(center_->active());
        strip()->setFocus(Qt::TabFocusReason);
        QCOMPARE(focusedTitle(), QStringLiteral("Tab 2"));
        QTest::keyClick(strip(), Qt::Key_Left);
        QCOMPARE(focusedTitle(), QStringLiteral("Tab 1"));
        QTest::keyClick(strip(), static_cast<Qt::Key>(key));
        // Read before settling, since a key needs no interval to tell it from a double tap.
        QCOMPARE(activeTitle(), activeAfter);
        TestSupport::settle();
        QVERIFY(strip()->hasFocus());
        QCOMPARE(focusedTitle(), focusedAfter);
    }

    // The row is one Tab stop: the strip holds the focus for its tabs, the chips take none.
    void theRowIsOneTabStop() {
        addTabs(2);
        // Qt::TabFocus leaves out focus by click, so tapping a chip does not move the keyboard
        // into the row.
        QCOMPARE(strip()->focusPolicy(), Qt::TabFocus);
        for (QWidget* widget : visibleChips()) {
            QCOMPARE(widget->focusPolicy(), Qt::NoFocus);
        }
    }

    void keyboardFollowsTheActiveTab_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Ctrl+W on the focused active tab") << QStringLiteral("ctrlW");
        QTest::newRow("the focused tab closes by command") << QStringLiteral("command");
        QTest::newRow("next tab by keys") << QStringLiteral("next");
    }

    // When the active tab changes or the focused tab goes, the keyboard is on the active tab.
    void keyboardFollowsTheActiveTab() {
        QFETCH(QString, how);
        QVERIFY(center_->active());
        addTabs(2);
        strip()->clearFocus();  // the window's activation may have given it the focus already
        // Setting the focus on a widget that already has it sends no focus event, so without
        // clearing it first the strip would not learn that it came by the Tab key.
        strip()->setFocus(Qt::TabFocusReason);
        if (how == QLatin1String("ctrlW")) {
            // Closes Tab 3, the active tab. Tab 2, now the last, becomes active and must receive
            // the keyboard once the dialog has gone.
            strip()->closeActiveTab();
            answer(openDialog(), QStringLiteral("保存せず閉じる"));
        } else if (how == QLatin1String("command")) {
            QTest::keyClick(strip(), Qt::Key_Left);
            QCOMPARE(focusedTitle(), QStringLiteral("Tab 2"));
            // The focused tab is not the active one here. When it goes, the keyboard returns to
            // Tab 3, which stayed active throughout.
            layout().closeTab(tabId(1));
        } else {
            strip()->activateNext();
        }
        TestSupport::settle();
        QVERIFY(strip()->hasFocus());
        QCOMPARE(focusedTitle(), activeTitle());
        // The focus came from the keyboard, so the ring must still show after the move.
        QVERIFY(TabStripChips(*strip()).showsFocusRing());
    }

    // Scrolled away, the focused tab keeps the keyboard; the next key brings the row back to it.
    void focusedTabScrolledAway() {
        for (int i = 0; i < 60; ++i) {
            layout().addTab();
        }
        TestSupport::settle();
        QVERIFY(center_->active());
        strip()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(strip(), Qt::Key_Home);
        QCOMPARE(focusedTitle(), QStringLiteral("Tab 1"));
        QScrollBar* bar = TabStripChips(*strip()).scrollBar();
        // Halfway along 61 tabs the first one has no chip any more, so the focused tab has to be
        // remembered by id and not by widget.
        bar->setValue(bar->maximum() / 2);
        QVERIFY(!chip(QStringLiteral("Tab 1")));
        QCOMPARE(focusedTitle(), QStringLiteral("Tab 1"));
        // Right counts from the focused tab, Tab 1, and not from the chips now in view.
        QTest::keyClick(strip(), Qt::Key_Right);
        QCOMPARE(focusedTitle(), QStringLiteral("Tab 2"));
        QVERIFY(chip(QStringLiteral("Tab 2")));
    }

    // A 2 px ring in the secondary colour just outside the focused chip, only while the focus
    // came from the keyboard; the chip's own border stays the active border.
    void focusRingShowsForKeyboardFocusOnly_data() {
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("ring");
        QTest::newRow("Tab") << int(Qt::TabFocusReason) << true;
        QTest::newRow("Shift+Tab") << int(Qt::BacktabFocusReason) << true;
        QTest::newRow("shortcut") << int(Qt::ShortcutFocusReason) << true;
        QTest::newRow("mouse") << int(Qt::MouseFocusReason) << false;
    }

    void focusRingShowsForKeyboardFocusOnly() {
        QFETCH(int, reason);
        QFETCH(bool, ring);
        addTabs(1);
        QVERIFY(center_->active());
        QWidget* target = chip(QStringLiteral("Tab 2"));
        strip()->clearFocus();  // the window's activation may have given it the focus already
        strip()->setFocus(static_cast<Qt::FocusReason>(reason));
        TestSupport::settle();
        // Asked of the strip first and then looked for in the picture, so a ring that is recorded
        // but not painted also fails.
        QCOMPARE(TabStripChips(*strip()).showsFocusRing(), ring);
        const QImage picture = center_->window().grab().toImage();
        const QColor secondary = Theme::color(ColorRole::secondary);
        // Close means that the differences of the three channels add up to less than 60: 10, 20
        // and 25 make 55 and pass. This leaves room for smoothed edges.
        const auto near = [](const QColor& a, const QColor& b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                       std::abs(a.blue() - b.blue()) <
                   60;
        };
        // Three pixels above the chip's top edge, in its middle: inside the ring's 2 px.
        const QColor outside =
            picture.pixelColor(inWindow(target, QPoint(target->width() / 2, -3)));
        // Works both ways: the colour must be there with keyboard focus and absent with mouse
        // focus.
        QCOMPARE(near(outside, secondary), ring);
        // Tab 2 is the active tab, so its border must be in the primary colour whether or not the
        // ring is drawn around it.
        const QColor border = picture.pixelColor(inWindow(target, QPoint(target->width() / 2, 0)));
        QVERIFY2(std::abs(border.red() - Theme::color(ColorRole::primary).red()) < 40,
                 qPrintable(border.name()));
    }

    // ---- Accessibility -----------------------------------------------------------------------

    void accessibleTree_data() {
        QTest::addColumn<int>("added");
        QTest::newRow("one tab") << 0;
        QTest::newRow("three tabs") << 2;
    }

    void accessibleTree() {
        QFETCH(int, added);
        addTabs(added);
        // Makes the first tab active, which is what the check of the selected state in the loop
        // counts on.
        layout().setActiveTab(tabId(0));
        TestSupport::settle();
        QAccessibleInterface* list = stripInterface();
        QCOMPARE(list->role(), QAccessible::PageTabList);
        // One child for each tab and nothing more, since a row this short does not overflow and
        // has no find button.
        QCOMPARE(list->childCount(), added + 1);
        for (int i = 0; i <= added; ++i) {
            QAccessibleInterface* tab = list->child(i);
            QVERIFY(tab && tab->isValid());
            const QString title = QStringLiteral("Tab %1").arg(i + 1);
            QCOMPARE(tab->role(), QAccessible::PageTab);
            QCOMPARE(tab->text(QAccessible::Name), title);
            QCOMPARE(tab->parent(), list);
            QCOMPARE(list->indexOfChild(tab), i);
            QCOMPARE(list->child(i), tab);  // the same object when asked again
            QCOMPARE(tab->state().selected, i == 0);
            QVERIFY(tab->state().selectable);
            QVERIFY(tab->state().focusable);
            QVERIFY(!tab->state().invisible);
            // Accessible rectangles are in screen coordinates, so the chip's corner is mapped
            // there.
            QCOMPARE(tab->rect(),
                     QRect(chip(title)->mapToGlobal(QPoint(0, 0)), chip(title)->size()));
            QVERIFY(tab->actionInterface());
            QVERIFY(tab->actionInterface()->actionNames().contains(
                QAccessibleActionInterface::pressAction()));
            // The close button is a child of its tab and is left out while a single tab remains,
            // just as the icon is hidden.
            QCOMPARE(tab->childCount(), added > 0 ? 1 : 0);
            if (added > 0) {
                QAccessibleInterface* close = tab->child(0);
                QCOMPARE(close->role(), QAccessible::PushButton);
                // The name carries the tab's title so that a listener can tell the close buttons
                // apart; the tooltip, seen next to its tab, does without it.
                QCOMPARE(close->text(QAccessible::Name), QStringLiteral("タブを閉じる ") + title);
                QCOMPARE(close->parent(), tab);
                QCOMPARE(
                    close->rect().center(),
                    closeIcon(chip(title))->mapToGlobal(closeIcon(chip(title))->rect().center()));
                QCOMPARE(closeIcon(chip(title))->toolTip(), QStringLiteral("タブを閉じる"));
            }
        }
        // The strip names the tab the keyboard is on, and only while it has the focus.
        strip()->clearFocus();  // the window's activation may have given it the focus
        QVERIFY(!pageTab(0)->state().focused);
        QVERIFY(!list->focusChild());
        QVERIFY(center_->active());
        strip()->setFocus(Qt::TabFocusReason);
        QVERIFY(pageTab(0)->state().focused);
        QCOMPARE(list->focusChild(), pageTab(0));
    }

    void accessibleActionsGoThroughTheCommands() {
        addTabs(2);
        const QString first = tabId(0);
        // Activates at once: a press by an assistive client is no tap and waits for no interval.
        pageTab(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(state().activeTabId, first);
        // Leads to the same question as the close icon, so a tab cannot be closed this way without
        // an answer.
        pageTab(1)->child(0)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
        MaterialDialog* dialog = openDialog();
        QVERIFY(dialog);
        answer(dialog, QStringLiteral("保存せず閉じる"));
        QCOMPARE(state().tabs->size(), size_t{2});
        QCOMPARE(stripInterface()->childCount(), 2);
        // Tab 2 has gone, so index 1 now belongs to Tab 3; the child indexes follow the state.
        QCOMPARE(pageTab(1)->text(QAccessible::Name), QStringLiteral("Tab 3"));
    }

    // While a dialog is open, nothing below it takes a request: not the pointer, not the keys,
    // and not an assistive client's press or focus request either; and no second dialog opens.
    void nothingReachesPastAnOpenDialog() {
        addTabs(2);
        QVERIFY(center_->active());
        const QString active = state().activeTabId;
        strip()->renameActiveTab();
        MaterialDialog* dialog = openDialog();
        QVERIFY(dialog);
        // The area below is disabled as a whole while the dialog, which lies in the same window,
        // stays enabled.
        QVERIFY(!center_->area().isEnabled());
        QVERIFY(dialog->isEnabled());

        pageTab(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        pageTab(0)->child(0)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
        strip()->setFocus(Qt::OtherFocusReason);
        // Would ask about closing the active tab if no dialog were open.
        strip()->closeActiveTab();  // a second question over the first one
        TestSupport::settle();
        QCOMPARE(state().activeTabId, active);
        QCOMPARE(openDialog(), dialog);
        // Counted as well, because openDialog() gives a single dialog and would not reveal a
        // second one.
        QCOMPARE(center_->window().findChildren<MaterialDialog*>().size(), 1);
        QVERIFY(dialog->isAncestorOf(QApplication::focusWidget()));

        // Once it ends, the window takes requests again and the keyboard is back in the row.
        answer(dialog, QStringLiteral("キャンセル"));
        QVERIFY(center_->area().isEnabled());
        // The same request that was ignored above now works, which shows that it was the open
        // dialog that held it back.
        pageTab(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(state().activeTabId, tabId(0));
    }

    void everyTabIsAChildEvenOutOfView() {
        for (int i = 1; i < 10000; ++i) {
            layout().addTab();
        }
        TestSupport::settle();
        QAccessibleInterface* list = stripInterface();
        // Every tab, then the find button that the overflowing row shows.
        QCOMPARE(list->childCount(), 10001);
        // Child 10000 comes after the last tab, whose index is 9999.
        QCOMPARE(list->child(10000)->role(), QAccessible::PushButton);
        QAccessibleInterface* first = list->child(0);
        QCOMPARE(first->text(QAccessible::Name), QStringLiteral("Tab 1"));
        // A tab out of view has no chip, yet its interface exists and reports itself, and its
        // close button, as invisible.
        QVERIFY(first->state().invisible);
        QVERIFY(first->state().offscreen);
        QVERIFY(first->child(0)->state().invisible);
        QAccessibleInterface* last = list->child(9999);
        QVERIFY(!last->state().invisible);
        QVERIFY(last->state().selected);
        // A tab in the middle that never came into view must still find its own index.
        QCOMPARE(list->indexOfChild(list->child(5000)), 5000);
        // Scrolled into view, it shows.
        TabStripChips(*strip()).scrollBar()->setValue(0);
        // The interfaces fetched before scrolling are asked again: their state is worked out on
        // request and follows the scroll position.
        QVERIFY(!first->state().invisible);
        QVERIFY(last->state().invisible);
    }

    void rowScrollsOnlyWhenTooWide() {
        QVERIFY(!TabStripChips(*strip()).scrollBar()->isVisible());
        // A maximum of 0 means there is nothing to scroll, so a wheel turn over a short row has no
        // effect.
        QCOMPARE(TabStripChips(*strip()).scrollBar()->maximum(), 0);
        // A single tab is enough to overflow the row, since titles are shown in full.
        layout().renameTab(tabId(0), QString(200, QLatin1Char('W')));
        TestSupport::settle();
        QVERIFY(TabStripChips(*strip()).contentWidth() > strip()->width());
        QVERIFY(TabStripChips(*strip()).scrollBar()->isVisible());
        QWidget* only = visibleChips().front();
        // The chip grows past the width of the window rather than cutting its title; the row
        // scrolls instead.
        QVERIFY(only->width() >
                QFontMetrics(Theme::tabLabel()).horizontalAdvance(QString(200, QLatin1Char('W'))));
    }
};

QTEST_MAIN(TstCenterArea)
#include "tst_center_area.moc"
