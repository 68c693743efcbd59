// The window's undo, redo and reopen keys: their actions and enabled rules, who else owns the
// keys (a dialog, a menu, a text field, a drag), and where the focus goes or what is spoken
// after an undo or a redo.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyleHints>
#include <QTest>
#include <algorithm>
#include <memory>
#include <optional>

#include "application/history/edit_history.h"
#include "application/history/edit_history_p.h"
#include "application/providers/edit_history_provider.h"
#include "application/providers/layout_provider.h"
#include "application/providers/provider_scope.h"
#include "application/providers/workspace_provider.h"
#include "presentation/accessibility/accessible_announcer.h"
#include "presentation/accessibility/install_accessibility.h"
#include "presentation/kit/material_dialog.h"
#include "presentation/pages/accessible_factories.h"
#include "presentation/pages/file_manager_app.h"
#include "presentation/pages/file_manager_page.h"
#include "presentation/pages/file_manager_page_p.h"
#include "presentation/pages/history_commands.h"
#include "presentation/pages/page_texts.h"
#include "presentation/theme/theme.h"
#include "presentation/widgets/center/center_area.h"
#include "presentation/widgets/center/tab_chip.h"
#include "presentation/widgets/center/tab_strip.h"
#include "presentation/widgets/center/tab_strip_p.h"
#include "presentation/widgets/sidebar/panel_row.h"
#include "presentation/widgets/sidebar/resizable_sidebar.h"
#include "presentation/widgets/sidebar/sidebar_panel.h"
#include "presentation/widgets/workspace/grid_workspace_view.h"
#include "presentation/widgets/workspace/grid_workspace_view_p.h"
#include "support/open_dialog.h"
#include "support/page_suite.h"
#include "support/page_window.h"
#include "support/settle.h"

// Drives a real window with key and mouse events and checks how its undo, redo and reopen actions
// behave. The tests change the layout or the workspace through their controllers, send keys
// through the window, then read the state, the step counts, the focus and the announcer. Where a
// key must do nothing, the state pointer taken before it is compared with the one after it. The
// data-driven tests store lambdas that receive the test object, prepare a situation and often
// press the undo or redo key themselves. The tests count on a window that starts with one tab and
// an empty history.
class TstHistoryKeys;

namespace {

const QKeySequence kUndo(Qt::CTRL | Qt::Key_Z);
const QKeySequence kRedo(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
const QKeySequence kRedoY(Qt::CTRL | Qt::Key_Y);
const QKeySequence kReopen(Qt::CTRL | Qt::SHIFT | Qt::Key_T);

// Where the focus is expected after a step is undone or redone.
enum class Shown { tabChip, panelRow, grid, spoken };

// Runs steps and an undo or redo; names the record the focus should be on, if any.
using Scenario = std::function<QString(TstHistoryKeys&)>;

}  // namespace

// Lets a Shown travel through a QTest data column, which stores its values as QVariant. The macro
// has to stand outside any namespace, so it comes after the closing brace above.
Q_DECLARE_METATYPE(Shown)

class TstHistoryKeys : public TestSupport::PageSuite {
    Q_OBJECT

public:
    // QTest takes its tests from the private slots, so helpers belong up here. The scenario
    // lambdas reach the window through these as well.
    FileManagerPage& page() { return window_->page(); }
    LayoutController& layout() { return window_->layout(); }
    WorkspaceController& workspace() { return window_->workspace(); }
    EditHistory& history() { return window_->history(); }
    GridWorkspaceView& grid() { return window_->grid(); }
    QAction* action(const QString& name) { return window_->action(name); }

    // A null window leaves the target to window_->key. The menu test passes the popup's own window
    // instead.
    void key(const QKeySequence& keys, QWindow* window = nullptr) { window_->key(keys, window); }

    // True picks the left sidebar, false the right one. Callers that go on to use the row check it
    // for null first.
    PanelRow* row(bool left, const QString& id) { return window_->panelRow(left, id); }

    // The card's rectangle is in the grid's coordinates. It is mapped to the page because the drag
    // sends its mouse events to page().windowHandle(), which counts from the page's corner.
    QPoint cardCenter(qsizetype index) {
        const QRectF box = GridWorkspaceCards(grid()).cardRect(index);
        return grid().mapTo(&page(), box.center().toPoint());
    }

    // Tests read two things from it: whether it is visible, which stands for something having been
    // spoken, and its accessible name, which is the spoken line.
    AccessibleAnnouncer* announcer() { return FileManagerPageParts(page()).historyAnnouncer(); }

private slots:
    // Each action carries its keys and is enabled exactly while it has something to do.
    void actionsFollowTheirOwnRule() {
        QAction* undo = action(QStringLiteral("undo"));
        QAction* redo = action(QStringLiteral("redo"));
        QAction* reopen = action(QStringLiteral("reopen"));
        QVERIFY(undo && redo && reopen);
        QCOMPARE(undo->text(), PageTexts::undo());
        QCOMPARE(redo->text(), PageTexts::redo());
        QCOMPARE(reopen->text(), PageTexts::reopen());
        QCOMPARE(undo->shortcuts(), QList<QKeySequence>{kUndo});
        // The comparison depends on order: Ctrl+Shift+Z has to come first, Ctrl+Y second.
        QCOMPARE(redo->shortcuts(), (QList<QKeySequence>{kRedo, kRedoY}));
        QCOMPARE(reopen->shortcuts(), QList<QKeySequence>{kReopen});
        // The order is undo, redo, reopen, so {true, false, true} means that only redo has nothing
        // to do.
        const auto states = [&]() {
            return QList<bool>{undo->isEnabled(), redo->isEnabled(), reopen->isEnabled()};
        };
        QCOMPARE(states(), (QList<bool>{false, false, false}));

        // Ctrl+T adds a tab, which gives undo its first step. Undoing it goes back to one tab and
        // enables redo instead. The two redo keys are then tried in turn, with an undo between
        // them, and each has to bring back the second tab.
        key(QKeySequence(Qt::CTRL | Qt::Key_T));
        QCOMPARE(states(), (QList<bool>{true, false, false}));
        key(kUndo);
        QCOMPARE(layout().state()->tabs->size(), size_t{1});
        QCOMPARE(states(), (QList<bool>{false, true, false}));
        key(kRedoY);
        QCOMPARE(layout().state()->tabs->size(), size_t{2});
        key(kUndo);
        key(kRedo);
        QCOMPARE(layout().state()->tabs->size(), size_t{2});
        // The states are read right after this call with no settle between, so the actions have to
        // follow the controller at once. A close is a step and also leaves a tab to reopen.
        layout().closeTab(layout().state()->tabs->back()->id);
        QCOMPARE(states(), (QList<bool>{true, false, true}));
        // Reopening is itself a step, so undo stays enabled. The only closed tab is back, so
        // reopen has nothing left and turns off.
        key(kReopen);
        QCOMPARE(layout().state()->tabs->size(), size_t{2});
        QCOMPARE(states(), (QList<bool>{true, false, false}));
    }

    // A dialog turns the actions off; when it ends, each follows its own rule again.
    void aDialogTurnsThemOffUntilItEnds() {
        // Two adds and a close leave steps to undo and a tab to reopen. Undo and reopen would
        // therefore be enabled now, and finding them off below can only come from the dialog.
        layout().addTab();
        layout().addTab();
        layout().closeTab(layout().state()->tabs->back()->id);
        TestSupport::settle();
        // Ctrl+W asks in a dialog first, whereas closeTab() on the controller closes the tab
        // without a question.
        key(QKeySequence(Qt::CTRL | Qt::Key_W));
        QVERIFY(TestSupport::openDialog());
        for (const QString& name :
             {QStringLiteral("undo"), QStringLiteral("redo"), QStringLiteral("reopen")}) {
            QVERIFY2(!action(name)->isEnabled(), qPrintable(name));
        }
        const LayoutStatePtr during = layout().state();
        key(kUndo);
        key(kReopen);
        QCOMPARE(layout().state(), during);

        // Escape cancels the close, so the history is as it was before the dialog: steps to undo,
        // nothing to redo, one tab to reopen.
        key(QKeySequence(Qt::Key_Escape));
        QVERIFY(!TestSupport::openDialog());
        QVERIFY(action(QStringLiteral("undo"))->isEnabled());
        QVERIFY(!action(QStringLiteral("redo"))->isEnabled());
        QVERIFY(action(QStringLiteral("reopen"))->isEnabled());
    }

    // An open menu has the keyboard: none of the keys reaches the history.
    void anOpenMenuKeepsTheKeys() {
        // This one step gives undo something to take back, so a key that got past the menu would
        // change both the state and the count checked at the end.
        layout().addTab();
        TestSupport::settle();
        TabStrip* strip = &window_->tabStrip();
        const QRect chip = TabStripChips(*strip).chipRect(0);
        QTest::mouseClick(page().windowHandle(), Qt::RightButton, {},
                          strip->mapTo(&page(), chip.center()));
        TestSupport::settle();
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        const LayoutStatePtr during = layout().state();
        // The key is tried on both routes: sent to the popup's own window, then to the default
        // target.
        key(kUndo, menu->windowHandle());
        key(kUndo);
        QCOMPARE(layout().state(), during);
        QCOMPARE(EditHistorySteps(history()).undoCount(), size_t{1});
    }

    // A tap on a chip takes effect only after the double-click interval. A step of the history
    // that takes the tapped tab away within that interval leaves the tap nothing to select: the
    // window keeps an active tab that exists, shown by the strip and the grid alike.
    void aWaitingTapWhoseTabWentSelectsNothing_data() {
        // Each scenario returns the id of a tab that exists when it ends and that the step in the
        // second column takes away. A new row has to keep to this, or the check that the chip is
        // gone fails.
        QTest::addColumn<Scenario>("tapped");
        QTest::addColumn<QKeySequence>("step");
        QTest::newRow("the undo of its add") << Scenario([](TstHistoryKeys& t) {
            t.layout().addTab();
            return t.layout().state()->tabs->back()->id;
        }) << kUndo;
        // The copy is placed right after its original, so with one tab at the start it is at index
        // 1.
        QTest::newRow("the undo of its duplicate") << Scenario([](TstHistoryKeys& t) {
            t.layout().duplicateTab(t.layout().state()->tabs->front()->id);
            return t.layout().state()->tabs->at(1)->id;
        }) << kUndo;
        // The undo inside the scenario brings the closed tab back so that it can be tapped. The
        // redo under test then closes it again.
        QTest::newRow("the redo of its close") << Scenario([](TstHistoryKeys& t) {
            t.layout().addTab();
            const QString id = t.layout().state()->tabs->back()->id;
            t.layout().setActiveTab(t.layout().state()->tabs->front()->id);
            t.layout().closeTab(id);
            t.key(kUndo);
            return id;
        }) << kRedo;
    }

    void aWaitingTapWhoseTabWentSelectsNothing() {
        QFETCH(Scenario, tapped);
        QFETCH(QKeySequence, step);
        // Settling comes before the chip is looked up, so that the strip has caught up with the
        // new tab. After the step the chip is searched for by id again, since the old pointer may
        // no longer be valid.
        const QString id = tapped(*this);
        TestSupport::settle();
        TabStrip* strip = &window_->tabStrip();
        TabChip* chip = TabStripChips(*strip).chipFor(id);
        QVERIFY(chip);
        QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
        key(step);
        QVERIFY(!TabStripChips(*strip).chipFor(id));
        // Past the interval, when a tap left waiting would have fired.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
        TestSupport::settle();
        const LayoutStatePtr state = layout().state();
        const auto& tabs = *state->tabs;
        // First the active id has to belong to a tab that still exists, then the strip has to name
        // the same one. A late tap that selected the missing tab would fail here.
        QVERIFY(std::any_of(tabs.begin(), tabs.end(),
                            [&](const TabModelPtr& tab) { return tab->id == state->activeTabId; }));
        QCOMPARE(strip->activeTabId(), state->activeTabId);
    }

    // While a text field has the focus, the keys are the field's: Ctrl+Z undoes typing there,
    // and none of the four reaches the history.
    void aTextFieldKeepsTheKeys_data() {
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("undo") << kUndo;
        QTest::newRow("redo") << kRedo;
        QTest::newRow("redo by Y") << kRedoY;
        QTest::newRow("reopen") << kReopen;
    }

    void aTextFieldKeepsTheKeys() {
        QFETCH(QKeySequence, keys);
        // Gives each of the four keys work in the history, so that a leak would show. Add, add,
        // close and add make four steps, and opening the sidebar makes none. The undo below takes
        // back the last add, which leaves three steps to undo, one to redo and a closed tab to
        // reopen. The undo has to come last, because a new step would clear the redo.
        layout().addTab();
        layout().addTab();
        layout().closeTab(layout().state()->tabs->back()->id);
        layout().addTab();
        layout().toggleLeftSidebar();
        TestSupport::settle();
        history().undo();
        TestSupport::settle();
        const QString panel = (*layout().state()->leftSidebarItems)[0]->id;
        PanelRow* target = row(true, panel);
        QVERIFY(target);
        target->setFocus(Qt::TabFocusReason);
        // F2 on the focused row opens its name for editing, and the field takes the focus. The
        // cast gives null if anything else has it.
        key(QKeySequence(Qt::Key_F2));
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(field);
        QTest::keyClicks(field, QStringLiteral("abc"));
        // Both counts are kept because an undo or redo moves a step from one side to the other.
        const auto steps = std::pair(EditHistorySteps(history()).undoCount(),
                                     EditHistorySteps(history()).redoCount());
        const LayoutStatePtr before = layout().state();

        key(keys);
        QCOMPARE(layout().state(), before);
        QCOMPARE(std::pair(EditHistorySteps(history()).undoCount(),
                           EditHistorySteps(history()).redoCount()),
                 steps);
        QCOMPARE(QApplication::focusWidget(), field);
        // Only undo has to change the text, since the field has typing to take back. The other
        // keys just have to leave the state, the counts and the focus alone.
        if (keys == kUndo) {
            QVERIFY(field->text() != QStringLiteral("abc"));
        }
    }

    // During a drag the keys wait; the drag is then one step.
    void keysWaitDuringADrag() {
        workspace().addDefaultItem();
        TestSupport::settle();
        const DockedItemPtr before = workspace().state()->items->front();
        const QPoint from = cardCenter(0);
        // One cell to the right, cut to whole pixels. The drag is made of multiples of this step.
        const QPoint step(static_cast<int>(GridWorkspaceCards(grid()).cellWidth()), 0);
        QWindow* window = page().windowHandle();
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        QTest::mouseMove(window, from + step);
        QTest::mouseMove(window, from + 2 * step);
        TestSupport::settle();
        // The item moves in the state while the button is still down: two cells to the right
        // already give x = 2. An undo let through here would act on a half-finished drag.
        const DockedItemPtr during = workspace().state()->items->front();
        QCOMPARE(during->x, 2);
        key(kUndo);
        key(kReopen);
        QCOMPARE(workspace().state()->items->front(), during);
        QTest::mouseMove(window, from + 3 * step);
        QTest::mouseRelease(window, Qt::LeftButton, {}, from + 3 * step);
        TestSupport::settle();
        // One step for the add and one for the whole drag, not one for each cell crossed. That is
        // why a single undo below returns the item to where it was before the press.
        QCOMPARE(EditHistorySteps(history()).undoCount(), size_t{2});

        key(kUndo);
        QCOMPARE(workspace().state()->items->front(), before);
    }

    // A panel row dragged for a reorder runs no command until the drop; the keys wait all the
    // same, and the drop is one step.
    void keysWaitDuringAPanelDrag() {
        // Gives undo a step to act on, so that its silence during the drag means something.
        layout().addTab();
        layout().toggleLeftSidebar();
        TestSupport::settle();
        // A copy of the list, so it still holds the old order after the state has moved on. The
        // test needs at least three panels on the left.
        const std::vector<SidebarItemPtr> before = *layout().state()->leftSidebarItems;
        PanelRow* first = row(true, before[0]->id);
        PanelRow* last = row(true, before[2]->id);
        QVERIFY(first && last);
        const QPoint from = first->mapTo(&page(), first->rect().center());
        // Two pixels above the lower edge of the third row, so the drop lands behind that row and
        // not before it.
        const QPoint to = last->mapTo(&page(), QPoint(last->width() / 2, last->height() - 2));
        QWindow* window = page().windowHandle();
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        // A first short move of 12 pixels, more than Qt's default drag distance of 10, comes
        // before the long one to the target.
        QTest::mouseMove(window, from + QPoint(0, 12));
        QTest::mouseMove(window, to);
        TestSupport::settle();
        const LayoutStatePtr during = layout().state();
        key(kUndo);
        key(kRedo);
        QCOMPARE(layout().state(), during);
        QTest::mouseRelease(window, Qt::LeftButton, {}, to);
        TestSupport::settle();
        QCOMPARE(layout().state()->leftSidebarItems->back(), before[0]);
        // The added tab and the reorder. Opening the sidebar is not counted as a step.
        QCOMPARE(EditHistorySteps(history()).undoCount(), size_t{2});
        key(kUndo);
        QVERIFY(*layout().state()->leftSidebarItems == before);
    }

    // Undoing a close answered with "保存して閉じる" brings the tab back and saves nothing again.
    void anUndoneCloseWritesNoSaveLine() {
        // The message handler is a plain function pointer, so its lambda can capture nothing and
        // has to count in a static. The count is reset because a static keeps its value between
        // runs.
        static int saveLines = 0;
        saveLines = 0;
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext& context, const QString&) {
                // Only messages of this category count. The rest are swallowed while the handler
                // is installed.
                saveLines += qstrcmp(context.category, "fm.workspace.save") == 0 ? 1 : 0;
            });
        layout().addTab();
        TestSupport::settle();
        key(QKeySequence(Qt::CTRL | Qt::Key_W));
        MaterialDialog* dialog = TestSupport::openDialog();
        QVERIFY(dialog);
        // The button is found by its text, "save and close". If none matched, nothing would be
        // clicked and the tab count below would still be 2.
        for (auto* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("保存して閉じる")) {
                button->click();
            }
        }
        TestSupport::settle();
        QCOMPARE(layout().state()->tabs->size(), size_t{1});
        // The count after the close is kept apart so that the two checks below tell the cases
        // apart: the close wrote one line, and undo, redo and undo added none. The redo closes the
        // tab again without saving it again.
        const int afterClose = saveLines;
        key(kUndo);
        key(kRedo);
        key(kUndo);
        // Put back before the comparisons, because a failed QCOMPARE returns at once and would
        // leave this handler installed for later tests.
        qInstallMessageHandler(previous);
        QCOMPARE(afterClose, 1);
        QCOMPARE(saveLines, 1);
        QCOMPARE(layout().state()->tabs->size(), size_t{2});
    }

    // After an undo or redo the focus shows what changed; a step that took something away, or
    // whose change does not show, is spoken.
    void theChangeIsShownOrSpoken_data() {
        // The scenario returns the id of the tab or row that should have the focus, and an empty
        // string for the grid and for spoken lines. The last column is empty where nothing may be
        // spoken.
        QTest::addColumn<Scenario>("scenario");
        QTest::addColumn<Shown>("shown");
        QTest::addColumn<QString>("spoken");

        // Closes the middle one of three tabs, so the focus has to find the tab that came back and
        // not just the first or last one.
        QTest::newRow("undo a close: its tab") << Scenario([](TstHistoryKeys& t) {
            t.layout().addTab();
            t.layout().addTab();
            const QString closed = (*t.layout().state()->tabs)[1]->id;
            t.layout().closeTab(closed);
            t.key(kUndo);
            return closed;
        }) << Shown::tabChip << QString();
        QTest::newRow("undo a rename: its tab, not made active") << Scenario([](TstHistoryKeys& t) {
            t.layout().addTab();
            const QString renamed = t.layout().state()->tabs->front()->id;
            t.layout().renameTab(renamed, QStringLiteral("資料"));
            t.key(kUndo);
            return renamed;
        }) << Shown::tabChip << QString();
        // The tab is gone, so no chip can show the change. The line reads "Undo: add tab"; redo
        // lines begin with "やり直し" instead.
        QTest::newRow("undo an add: spoken") << Scenario([](TstHistoryKeys& t) {
            t.layout().addTab();
            t.key(kUndo);
            return QString();
        }) << Shown::spoken << QStringLiteral("元に戻す: タブの追加");
        QTest::newRow("undo a panel rename: its row") << Scenario([](TstHistoryKeys& t) {
            t.layout().toggleRightSidebar();
            const QString panel = (*t.layout().state()->rightSidebarItems)[1]->id;
            t.layout().renameRightSidebarItem(panel, QStringLiteral("Mine"));
            t.key(kUndo);
            return panel;
        }) << Shown::panelRow << QString();
        // No sidebar is opened here, unlike in the row above, so the panel that comes back has no
        // visible row to focus.
        QTest::newRow("undo a panel delete in a closed sidebar: spoken")
            << Scenario([](TstHistoryKeys& t) {
                   t.layout().removeLeftSidebarItem(
                       t.layout().state()->leftSidebarItems->front()->id);
                   t.key(kUndo);
                   return QString();
               })
            << Shown::spoken << QStringLiteral("元に戻す: パネルの削除");
        QTest::newRow("redo a panel delete: spoken") << Scenario([](TstHistoryKeys& t) {
            t.layout().toggleLeftSidebar();
            t.layout().removeLeftSidebarItem(t.layout().state()->leftSidebarItems->front()->id);
            t.key(kUndo);
            t.key(kRedo);
            return QString();
        }) << Shown::spoken << QStringLiteral("やり直し: パネルの削除");
        QTest::newRow("undo a move of the active item: the grid")
            << Scenario([](TstHistoryKeys& t) {
                   t.workspace().addDefaultItem();
                   t.workspace().moveItem(t.workspace().state()->items->front()->id, 3, 1, 5);
                   t.key(kUndo);
                   return QString();
               })
            << Shown::grid << QString();
        // The other item is made active after the move and before the undo. The spoken line still
        // names the move, so changing the active item is not a step of its own.
        QTest::newRow("undo a move of another item: spoken") << Scenario([](TstHistoryKeys& t) {
            t.workspace().addDefaultItem();
            t.workspace().addDefaultItem();
            t.workspace().moveItem(t.workspace().state()->items->front()->id, 0, 3, 5);
            t.workspace().setActive(t.workspace().state()->items->back()->id);
            t.key(kUndo);
            return QString();
        }) << Shown::spoken << QStringLiteral("元に戻す: アイテムの移動");
    }

    void theChangeIsShownOrSpoken() {
        QFETCH(Scenario, scenario);
        QFETCH(Shown, shown);
        QFETCH(QString, spoken);
        // The focus starts on the tab strip, so finding it on a panel row or on the grid proves
        // that the undo moved it there.
        FileManagerPageParts(page()).centerArea()->tabStrip()->setFocus(Qt::OtherFocusReason);
        const QString expected = scenario(*this);
        TestSupport::settle();

        QWidget* focus = QApplication::focusWidget();
        // Holds for spoken changes too: a step that takes something away must not leave the window
        // without a focus.
        QVERIFY(focus);
        switch (shown) {
            case Shown::tabChip: {
                const TabStripChips chips(*FileManagerPageParts(page()).centerArea()->tabStrip());
                QVERIFY(chips.focusedChip());
                QCOMPARE(chips.focusedChip()->tab()->id, expected);
                QVERIFY(chips.showsFocusRing());
                break;
            }
            case Shown::panelRow:
                QVERIFY(qobject_cast<PanelRow*>(focus));
                QCOMPARE(qobject_cast<PanelRow*>(focus)->id(), expected);
                break;
            case Shown::grid:
                QCOMPARE(focus, &grid());
                QVERIFY(GridWorkspaceCards(grid()).showsFocusRing());
                break;
            case Shown::spoken:
                break;
        }
        // Checked in both directions. A spoken change has to make the announcer visible, and a
        // change shown by the focus has to leave it hidden, so nothing is reported twice.
        const bool said = announcer()->isVisible();
        QCOMPARE(said, shown == Shown::spoken);
        if (said) {
            QCOMPARE(announcer()->accessibleName(), spoken);
        }
    }

    // A redo that takes away the focused row hands the focus to the row that takes its place,
    // as the row's own delete does, and says what happened.
    void aRowTakenAwayHandsTheFocusOn() {
        layout().toggleLeftSidebar();
        TestSupport::settle();
        // A copy, so the ids of the first two panels stay at hand after the delete has changed the
        // state's own list.
        const std::vector<SidebarItemPtr> panels = *layout().state()->leftSidebarItems;
        row(true, panels[0]->id)->setFocus(Qt::TabFocusReason);
        key(QKeySequence(Qt::Key_Delete));
        QCOMPARE(qobject_cast<PanelRow*>(QApplication::focusWidget()), row(true, panels[1]->id));
        key(kUndo);
        QCOMPARE(qobject_cast<PanelRow*>(QApplication::focusWidget()), row(true, panels[0]->id));
        // The row has the focus again after the undo, so this redo removes it from under the
        // focus. The next row takes over, just as after the Delete key.
        key(kRedo);
        QCOMPARE(qobject_cast<PanelRow*>(QApplication::focusWidget()), row(true, panels[1]->id));
        QCOMPARE(announcer()->accessibleName(), QStringLiteral("やり直し: パネルの削除"));
    }

    // What a screen reader is told is a notification named by the line, which appears anew
    // for each line (tst_accessible_announcer hears it), so each is spoken, also the same line
    // twice.
    void eachLineIsAnnouncedAnew() {
        // The left sidebar stays closed, so the redo has no row to focus and has to speak as well.
        // The lines are undo, redo, then the first line once more.
        layout().addLeftSidebarItem(SidebarSectionType::search);
        key(kUndo);
        AccessibleAnnouncer* said = announcer();
        QVERIFY(said->isVisible());
        // Fetched once and read again after each key, so the same interface has to give the
        // current line each time.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(said);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Notification);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("元に戻す: パネルの追加"));
        key(kRedo);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("やり直し: パネルの追加"));
        key(kUndo);
        QVERIFY(said->isVisible());
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("元に戻す: パネルの追加"));
    }
};

// This variant creates a QApplication, which the widgets, focus and popups used here need.
QTEST_MAIN(TstHistoryKeys)
#include "tst_history_keys.moc"
