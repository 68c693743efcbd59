// The window's keys for the tab row as every tabbed program has them: Ctrl+1 … Ctrl+9,
// Ctrl+PageUp and Ctrl+PageDown to jump, Ctrl+Shift+PageUp and Ctrl+Shift+PageDown to move the
// active tab; a chip dragged in the whole window; each move one step of the edit history.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <optional>

#include "application/history/edit_history.h"
#include "application/history/edit_history_p.h"
#include "presentation/accessibility/install_accessibility.h"
#include "presentation/kit/material_dialog.h"
#include "presentation/pages/accessible_factories.h"
#include "presentation/pages/file_manager_page.h"
#include "presentation/pages/file_manager_page_p.h"
#include "presentation/theme/theme.h"
#include "presentation/widgets/center/center_area.h"
#include "presentation/widgets/center/tab_strip.h"
#include "presentation/widgets/center/tab_strip_p.h"
#include "presentation/widgets/sidebar/panel_row.h"
#include "presentation/widgets/sidebar/resizable_sidebar.h"
#include "support/open_dialog.h"
#include "support/page_suite.h"
#include "support/page_window.h"
#include "support/settle.h"

namespace {

const QKeySequence kUndo(Qt::CTRL | Qt::Key_Z);
const QKeySequence kRedo(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
const QKeySequence kMoveLeft(Qt::CTRL | Qt::SHIFT | Qt::Key_PageUp);
const QKeySequence kMoveRight(Qt::CTRL | Qt::SHIFT | Qt::Key_PageDown);
const QKeySequence kPrevious(Qt::CTRL | Qt::Key_PageUp);
const QKeySequence kNext(Qt::CTRL | Qt::Key_PageDown);

// Qt numbers Key_0 to Key_9 in a row, so adding 5 to Key_0 gives Key_5. Only 0 to 9 are valid
// here.
QKeySequence ctrlDigit(int digit) {
    return QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + digit));
}

}  // namespace

// The tests press keys or drag through window_, then read the result from the layout state and
// from the number of undo steps. Adding a tab is itself a step, so the setup leaves some in the
// history; tests that count moves first note the count and compare the difference.
class TstTabKeys : public TestSupport::PageSuite {
    Q_OBJECT

private:
    FileManagerPage& page() { return window_->page(); }
    LayoutController& layout() { return window_->layout(); }
    EditHistory& history() { return window_->history(); }
    TabStrip* strip() { return &window_->tabStrip(); }
    void key(const QKeySequence& keys) { window_->key(keys); }

    // Opens the window with this many tabs, the one at `active` active.
    void withTabs(int count, int active) {
        // The window starts with one tab, so four tabs take three adds, and those leave three undo
        // steps.
        for (int i = 1; i < count; ++i) {
            layout().addTab();
        }
        layout().setActiveTab((*layout().state()->tabs)[static_cast<size_t>(active)]->id);
        TestSupport::settle();
    }

    int activeIndex() {
        const auto& tabs = *layout().state()->tabs;
        for (size_t i = 0; i < tabs.size(); ++i) {
            if (tabs[i]->id == layout().state()->activeTabId) {
                return static_cast<int>(i);
            }
        }
        // If the active id belongs to no tab, -1 fails a comparison with any real position.
        return -1;
    }

    // The tabs by their titles' numbers, in the order the state holds them.
    QList<int> order() {
        // Skips the four characters of "Tab ", so "Tab 12" gives 12. The tabs must keep their
        // default titles, as a title without a number there would give 0.
        QList<int> numbers;
        for (const TabModelPtr& tab : *layout().state()->tabs) {
            numbers << tab->title.mid(4).toInt();
        }
        return numbers;
    }

    // chipRect() is in the strip's coordinates, while the mouse events are sent to the page's
    // window, so the point is mapped to the page.
    QPoint chipMiddle(qsizetype index) {
        const QRect box = TabStripChips(*strip()).chipRect(index);
        return strip()->mapTo(&page(), box.center());
    }

private slots:
    // Ctrl+N is the Nth tab and nothing when there is none; Ctrl+9 the last however many there
    // are; Ctrl+PageUp and Ctrl+PageDown step and wrap as Ctrl+Shift+Tab and Ctrl+Tab do.
    void jumpKeys_data() {
        QTest::addColumn<int>("tabs");
        QTest::addColumn<int>("activeBefore");
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<int>("activeAfter");  // -1: nothing happens
        QTest::newRow("1 tab: Ctrl+1") << 1 << 0 << ctrlDigit(1) << 0;
        // -1 and 0 differ here: -1 asks that the state is untouched, 0 that the first tab is
        // active afterwards, even if it was before.
        QTest::newRow("1 tab: Ctrl+2 has no tab") << 1 << 0 << ctrlDigit(2) << -1;
        QTest::newRow("1 tab: Ctrl+9") << 1 << 0 << ctrlDigit(9) << 0;
        QTest::newRow("1 tab: Ctrl+PageDown") << 1 << 0 << kNext << 0;
        QTest::newRow("3 tabs: Ctrl+1") << 3 << 1 << ctrlDigit(1) << 0;
        QTest::newRow("3 tabs: Ctrl+3") << 3 << 1 << ctrlDigit(3) << 2;
        QTest::newRow("3 tabs: Ctrl+4 has no tab") << 3 << 1 << ctrlDigit(4) << -1;
        QTest::newRow("3 tabs: Ctrl+8 has no tab") << 3 << 1 << ctrlDigit(8) << -1;
        QTest::newRow("3 tabs: Ctrl+9") << 3 << 0 << ctrlDigit(9) << 2;
        QTest::newRow("3 tabs: Ctrl+PageUp") << 3 << 1 << kPrevious << 0;
        QTest::newRow("3 tabs: Ctrl+PageUp wraps") << 3 << 0 << kPrevious << 2;
        QTest::newRow("3 tabs: Ctrl+PageDown") << 3 << 1 << kNext << 2;
        QTest::newRow("3 tabs: Ctrl+PageDown wraps") << 3 << 2 << kNext << 0;
        QTest::newRow("12 tabs: Ctrl+1") << 12 << 11 << ctrlDigit(1) << 0;
        QTest::newRow("12 tabs: Ctrl+5") << 12 << 11 << ctrlDigit(5) << 4;
        QTest::newRow("12 tabs: Ctrl+8") << 12 << 0 << ctrlDigit(8) << 7;
        // The ninth tab would be index 8; the last of twelve is index 11.
        QTest::newRow("12 tabs: Ctrl+9 is the last, not the ninth")
            << 12 << 0 << ctrlDigit(9) << 11;
        QTest::newRow("12 tabs: Ctrl+PageDown wraps") << 12 << 11 << kNext << 0;
        QTest::newRow("12 tabs: Ctrl+PageUp") << 12 << 11 << kPrevious << 10;
    }

    void jumpKeys() {
        QFETCH(int, tabs);
        QFETCH(int, activeBefore);
        QFETCH(QKeySequence, keys);
        QFETCH(int, activeAfter);
        withTabs(tabs, activeBefore);
        const LayoutStatePtr before = layout().state();
        key(keys);
        // Comparing the state pointers is stricter than comparing the active tab: a key with no
        // tab to go to must not produce a new state.
        if (activeAfter < 0) {
            QCOMPARE(layout().state(), before);
            return;
        }
        QCOMPARE(activeIndex(), activeAfter);
        QCOMPARE(layout().state()->tabs, before->tabs);
        // The only steps are the adds from withTabs, 11 for twelve tabs, so jumping to a tab must
        // not be recorded as an edit.
        QCOMPARE(EditHistorySteps(history()).undoCount(), size_t{static_cast<size_t>(tabs - 1)});
    }

    // Ctrl+Shift+PageUp and Ctrl+Shift+PageDown move the active tab one place, never past an end;
    // it stays active, each move is one step, and undo and redo walk back and forth through the
    // same records.
    void moveKeys_data() {
        QTest::addColumn<int>("activeBefore");
        QTest::addColumn<QList<QKeySequence>>("keys");
        QTest::addColumn<QList<int>>("expected");
        // The tab at index 2 is "Tab 3", which passes "Tab 2". The next row reaches the same order
        // from the other side, with "Tab 2" passing "Tab 3".
        QTest::newRow("left") << 2 << QList<QKeySequence>{kMoveLeft} << QList<int>{1, 3, 2, 4};
        QTest::newRow("right") << 1 << QList<QKeySequence>{kMoveRight} << QList<int>{1, 3, 2, 4};
        // The order goes 1 2 3 4, then 2 1 3 4, then 2 3 1 4.
        QTest::newRow("twice right from the first")
            << 0 << QList<QKeySequence>{kMoveRight, kMoveRight} << QList<int>{2, 3, 1, 4};
        QTest::newRow("not before the first")
            << 0 << QList<QKeySequence>{kMoveLeft} << QList<int>{1, 2, 3, 4};
        QTest::newRow("not after the last")
            << 3 << QList<QKeySequence>{kMoveRight} << QList<int>{1, 2, 3, 4};
        // The order passes through 1 2 4 3 and ends where it began, yet it took two moves and so
        // must leave two steps.
        QTest::newRow("there and back")
            << 3 << QList<QKeySequence>{kMoveLeft, kMoveRight} << QList<int>{1, 2, 3, 4};
    }

    void moveKeys() {
        QFETCH(int, activeBefore);
        QFETCH(QList<QKeySequence>, keys);
        QFETCH(QList<int>, expected);
        withTabs(4, activeBefore);
        // A copy of the pointers, so the later comparisons tell whether undo brings back the same
        // records and not just equal ones.
        const std::vector<TabModelPtr> before = *layout().state()->tabs;
        const QString active = layout().state()->activeTabId;
        const size_t stepsBefore = EditHistorySteps(history()).undoCount();
        for (const QKeySequence& press : keys) {
            key(press);
        }
        QCOMPARE(order(), expected);
        QCOMPARE(layout().state()->activeTabId, active);
        const size_t moves = EditHistorySteps(history()).undoCount() - stepsBefore;
        // An unchanged order after a single key means the move was stopped at an end, and that
        // must leave no step. The size check keeps "there and back" out, as its order is also
        // unchanged but both of its moves count.
        if (expected == QList<int>{1, 2, 3, 4} && keys.size() == 1) {
            QCOMPARE(moves, size_t{0});
            return;
        }
        QCOMPARE(moves, static_cast<size_t>(keys.size()));
        const std::vector<TabModelPtr> after = *layout().state()->tabs;
        // Undoes exactly as many steps as the keys made; one more would start taking away the tabs
        // that withTabs added.
        for (size_t undone = 0; undone < moves; ++undone) {
            key(kUndo);
        }
        QVERIFY(*layout().state()->tabs == before);
        QCOMPARE(layout().state()->activeTabId, active);
        for (size_t redone = 0; redone < moves; ++redone) {
            key(kRedo);
        }
        QVERIFY(*layout().state()->tabs == after);
        QCOMPARE(layout().state()->activeTabId, active);
    }

    // A chip dragged in the window is one step; undo puts back the same records in their order,
    // with the keyboard on the tab that moved, and redo moves it again.
    void dragIsOneStepAndUndoes() {
        // The last tab is active and the first is dragged, so the test can tell the tab that moved
        // from the active one.
        withTabs(4, 3);
        const std::vector<TabModelPtr> before = *layout().state()->tabs;
        const size_t stepsBefore = EditHistorySteps(history()).undoCount();
        QWindow* window = page().windowHandle();
        const QPoint from = chipMiddle(0);
        // Ten pixels past the middle of the third chip, so the dragged chip lands after it: 1 2 3
        // 4 becomes 2 3 1 4.
        const QPoint to = chipMiddle(2) + QPoint(10, 0);
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        // The pointer travels in six parts, as a real drag does, instead of jumping; the sixth
        // lands exactly on the target. However many moves there are, the release must make a
        // single step.
        for (int step = 1; step <= 6; ++step) {
            QTest::mouseMove(window, from + (to - from) * step / 6);
        }
        // The keys wait while the button is held.
        key(kMoveLeft);
        key(ctrlDigit(1));
        // This also shows that the drag leaves the order in the state alone until the button is
        // released.
        QVERIFY(*layout().state()->tabs == before);
        QTest::mouseRelease(window, Qt::LeftButton, {}, to);
        TestSupport::settle();
        QCOMPARE(order(), (QList<int>{2, 3, 1, 4}));
        QCOMPARE(layout().state()->activeTabId, before[3]->id);
        QCOMPARE(EditHistorySteps(history()).undoCount(), stepsBefore + 1);
        const std::vector<TabModelPtr> after = *layout().state()->tabs;

        key(kUndo);
        QVERIFY(*layout().state()->tabs == before);
        QCOMPARE(layout().state()->activeTabId, before[3]->id);
        // The focus goes to the dragged tab, while the check above it shows that the active tab is
        // still another one.
        QCOMPARE(TabStripChips(*strip()).focusedTabId(), before[0]->id);
        key(kRedo);
        QVERIFY(*layout().state()->tabs == after);
    }

    // While a dialog or a text field has the keys, the jumps and moves wait.
    void keysWaitForADialogOrATextField_data() {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QKeySequence>("keys");
        // Each key is tried against both owners, which makes twelve rows.
        for (const QString& owner : {QStringLiteral("dialog"), QStringLiteral("text field")}) {
            const QByteArray name = owner.toUtf8();
            QTest::newRow((name + ": Ctrl+1").constData()) << owner << ctrlDigit(1);
            QTest::newRow((name + ": Ctrl+9").constData()) << owner << ctrlDigit(9);
            QTest::newRow((name + ": Ctrl+PageUp").constData()) << owner << kPrevious;
            QTest::newRow((name + ": Ctrl+PageDown").constData()) << owner << kNext;
            QTest::newRow((name + ": Ctrl+Shift+PageUp").constData()) << owner << kMoveLeft;
            QTest::newRow((name + ": Ctrl+Shift+PageDown").constData()) << owner << kMoveRight;
        }
    }

    void keysWaitForADialogOrATextField() {
        QFETCH(QString, owner);
        QFETCH(QKeySequence, keys);
        // With the middle one of three tabs active, every key in the table would change something
        // if it got through: both jumps, both steps and both moves have somewhere to go.
        withTabs(3, 1);
        if (owner == QLatin1String("dialog")) {
            key(QKeySequence(Qt::CTRL | Qt::Key_W));
            QVERIFY(TestSupport::openDialog());
        } else {
            // The sidebar is opened so that it has a visible panel row, whose name can then be
            // edited in a text field.
            layout().toggleLeftSidebar();
            TestSupport::settle();
            const QString panel = (*layout().state()->leftSidebarItems)[0]->id;
            PanelRow* row = nullptr;
            // The visibility check matters because a row with the right id may exist without being
            // shown, and a hidden one could not take the focus.
            for (PanelRow* candidate : window_->sidebar(true).findChildren<PanelRow*>()) {
                if (candidate->id() == panel && candidate->isVisible()) {
                    row = candidate;
                }
            }
            QVERIFY(row);
            row->setFocus(Qt::TabFocusReason);
            key(QKeySequence(Qt::Key_F2));
            // Makes sure a text field really has the focus; otherwise the row would say nothing
            // about keys waiting for one.
            QVERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        }
        // Taken only now, because opening the sidebar changes the layout state as well.
        const LayoutStatePtr before = layout().state();
        key(keys);
        QCOMPARE(layout().state(), before);
    }
};

QTEST_MAIN(TstTabKeys)
#include "tst_tab_keys.moc"
