/*
 * Runs the whole application window under synthetic clicks and keys and compares the controllers'
 * state, the widgets and the keyboard focus with what each command should give. Every test
 * function, and every data row of one, gets its own PageWindow from init() and loses it in
 * cleanup(), so a test starts from the app's opening state. Most tests keep the state pointer from
 * before an input and compare it with the one after: a different pointer means a command took
 * effect, the same pointer means nothing happened. settle() stands between an input and checks on
 * widgets, which follow the state later.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <limits>
#include <memory>
#include <optional>

#include "application/providers/layout_provider.h"
#include "application/providers/provider_scope.h"
#include "application/providers/provider_scope_p.h"
#include "application/providers/workspace_provider.h"
#include "presentation/accessibility/install_accessibility.h"
#include "presentation/kit/material_dialog.h"
#include "presentation/pages/accessible_factories.h"
#include "presentation/pages/file_manager_app.h"
#include "presentation/pages/file_manager_page.h"
#include "presentation/pages/file_manager_page_p.h"
#include "presentation/theme/theme.h"
#include "presentation/widgets/center/center_area.h"
#include "presentation/widgets/center/tab_strip.h"
#include "presentation/widgets/center/tab_strip_p.h"
#include "presentation/widgets/sidebar/resizable_sidebar.h"
#include "support/open_dialog.h"
#include "support/page_window.h"
#include "support/settle.h"

class TstFileManagerPage : public QObject {
    Q_OBJECT

private:
    // Optional so that init() can build a new window and cleanup() can destroy it around each data
    // row. The helpers below dereference it unchecked, so they may only be called between those
    // two.
    std::optional<TestSupport::PageWindow> window_;

    FileManagerPage& page() { return window_->page(); }
    LayoutController& layout() { return window_->layout(); }
    WorkspaceController& workspace() { return window_->workspace(); }

    static void settle() { TestSupport::settle(); }

    // The order matters to the callers: buttonsCallTheirCommands() indexes this list by position,
    // and commandsWaitWhileADialogIsOpen() takes index 1 for the new tab button.
    QList<QToolButton*> barButtons() { return window_->barButtons(); }

    // Reads the titles from the layout state, not from the chips on the screen, so it needs no
    // settle() first.
    QStringList tabTitles() {
        QStringList titles;
        for (const TabModelPtr& tab : *layout().state()->tabs) {
            titles << tab->title;
        }
        return titles;
    }

    void key(const QKeySequence& sequence) { window_->key(sequence); }

private slots:
    // Runs once, before the first init() builds a window.
    void initTestCase() { TestSupport::PageWindow::prepare(); }

    void init() {
        window_.emplace();
        // This has to come before show(): frameAndPage() expects the controller to exist
        // afterwards, and the pair of checks shows that building the window alone does not create
        // it.
        QVERIFY(!ProviderScopeContents(window_->scope()).isCreated(layoutControllerProvider));
        QVERIFY(window_->show(QSize(1000, 600)));
    }

    void cleanup() { window_.reset(); }

    void frameAndPage() {
        QCOMPARE(QApplication::applicationName(), QStringLiteral("File Manager"));
        QCOMPARE(page().windowTitle(), QStringLiteral("File Manager"));
        QCOMPARE(FileManagerPageParts(page()).title(), QStringLiteral("File Manager"));
        // The page's first build made both controllers.
        QVERIFY(ProviderScopeContents(window_->scope()).isCreated(layoutControllerProvider));
        QVERIFY(ProviderScopeContents(window_->scope()).isCreated(workspaceControllerProvider));

        auto* heading = page().findChild<QLabel*>(QStringLiteral("pageTitle"));
        QVERIFY(heading);
        QCOMPARE(heading->text(), QStringLiteral("File Manager"));
        QVERIFY(heading->x() < barButtons().front()->x());
    }

    void bodyRowPlacesTheCenterBetweenTheSidebars() {
        auto* left = page().findChild<QWidget*>(QStringLiteral("leftSidebar"));
        auto* right = page().findChild<QWidget*>(QStringLiteral("rightSidebar"));
        CenterArea* center = FileManagerPageParts(page()).centerArea();
        // Both sidebars start closed, at 44 pixels; opening one takes it to 264, as
        // sidebarsAreBoundToTheirOwnSide() checks.
        QCOMPARE(left->width(), 44);
        QCOMPARE(right->width(), 44);
        // QRect::right() is the last column inside the rectangle, hence the + 1. A sidebar at x 0
        // and 44 wide has right() 43, so the center has to start at 44, with neither a gap nor an
        // overlap.
        QCOMPARE(center->x(), left->geometry().right() + 1);
        QCOMPARE(right->x(), center->geometry().right() + 1);
        QCOMPARE(right->geometry().right() + 1, page().width());
        QCOMPARE(TabStripChips(*center->tabStrip()).visibleChips().size(), 1);
        QCOMPARE(TabStripChips(*center->tabStrip()).tabs()->front()->title,
                 QStringLiteral("Tab 1"));
    }

    // Each sidebar is bound to its own side's commands: opening, resizing and adding on one side
    // never reaches the other.
    void sidebarsAreBoundToTheirOwnSide_data() {
        QTest::addColumn<QString>("openTooltip");
        QTest::addColumn<bool>("left");
        QTest::newRow("left") << QStringLiteral("左サイドバーを開く") << true;
        QTest::newRow("right") << QStringLiteral("右サイドバーを開く") << false;
    }

    void sidebarsAreBoundToTheirOwnSide() {
        QFETCH(QString, openTooltip);
        QFETCH(bool, left);
        auto* sidebar = page().findChild<QWidget*>(left ? QStringLiteral("leftSidebar")
                                                        : QStringLiteral("rightSidebar"));
        QToolButton* open = nullptr;
        // The button is found by its tooltip, which names the side, so a sidebar showing the other
        // side's text fails the check below.
        for (QToolButton* button : sidebar->findChildren<QToolButton*>()) {
            if (button->toolTip() == openTooltip) {
                open = button;
            }
        }
        QVERIFY(open != nullptr);
        QTest::mouseClick(open, Qt::LeftButton);
        settle();

        // A snapshot from before the removal. The references mine and other point into it, so it
        // has to stay alive until the last comparison.
        const LayoutStatePtr opened = layout().state();
        QCOMPARE(opened->isLeftSidebarVisible, left);
        QCOMPARE(opened->isRightSidebarVisible, !left);
        // The width grows in an animation that may still be running after settle(), so this polls
        // until the final width is reached.
        QTRY_COMPARE(sidebar->width(), 264);

        // The panel list shows this side's panels, and a removal goes to this side's list.
        const SidebarItemList& mine = left ? opened->leftSidebarItems : opened->rightSidebarItems;
        const SidebarItemList& other = left ? opened->rightSidebarItems : opened->leftSidebarItems;
        QToolButton* remove = nullptr;
        for (QToolButton* button : sidebar->findChildren<QToolButton*>()) {
            // Hidden buttons with the same tooltip are passed over, since a person could not press
            // them. The first visible one will do: the test counts panels and does not ask which
            // one went.
            if (button->toolTip() == QStringLiteral("削除") && button->isVisible()) {
                remove = button;
                break;
            }
        }
        QVERIFY(remove != nullptr);
        QTest::mouseClick(remove, Qt::LeftButton);
        settle();
        const LayoutStatePtr after = layout().state();
        QCOMPARE((left ? after->leftSidebarItems : after->rightSidebarItems)->size(),
                 mine->size() - 1);
        // Compares the list handles, not their contents: the other side must still hold the very
        // list it had, not a rebuilt copy.
        QCOMPARE(left ? after->rightSidebarItems : after->leftSidebarItems, other);
    }

    // A drop reports indices into the list the panel showed; the page checks them against the
    // current list, so a stale or bogus pair is dropped instead of throwing out of the handler.
    void panelMovesCheckTheirIndices_data() {
        QTest::addColumn<bool>("left");
        // Indices by name, since the starting lists' length is the controller's to choose:
        // "last" is the last panel, "end" one past it, "max" the largest index there is.
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("moves");
        const QString first = QStringLiteral("0");
        const QString last = QStringLiteral("last");
        const QString end = QStringLiteral("end");
        // Five cases for each side give ten rows, named like "left: first to last". Only the first
        // case is a valid move.
        for (const bool left : {true, false}) {
            const char* side = left ? "left" : "right";
            QTest::addRow("%s: first to last", side) << left << first << last << true;
            QTest::addRow("%s: from past the end", side) << left << end << first << false;
            QTest::addRow("%s: to past the end", side) << left << first << end << false;
            QTest::addRow("%s: negative", side) << left << QStringLiteral("-1") << first << false;
            QTest::addRow("%s: extreme", side) << left << QStringLiteral("max") << first << false;
        }
    }

    void panelMovesCheckTheirIndices() {
        QFETCH(bool, left);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, moves);
        // Both sides get one more panel so that each list has at least two. With a single panel,
        // "first to last" would be a move from 0 to 0 and would show nothing.
        layout().addLeftSidebarItem(SidebarSectionType::search);
        layout().addRightSidebarItem(SidebarSectionType::search);
        settle();
        const LayoutStatePtr before = layout().state();
        const SidebarItemList& items = left ? before->leftSidebarItems : before->rightSidebarItems;
        const auto count = static_cast<qsizetype>(items->size());
        QVERIFY(count >= 2);
        // Turns a name from the data table into an index for the current length. With three
        // panels, "last" is 2 and "end" is 3, the first invalid index; "0" and "-1" are parsed as
        // numbers.
        const auto index = [count](const QString& name) -> qsizetype {
            if (name == QLatin1String("last")) {
                return count - 1;
            }
            if (name == QLatin1String("end")) {
                return count;
            }
            if (name == QLatin1String("max")) {
                return std::numeric_limits<qsizetype>::max();
            }
            return name.toLongLong();
        };
        auto* sidebar = page().findChild<ResizableSidebar*>(left ? QStringLiteral("leftSidebar")
                                                                 : QStringLiteral("rightSidebar"));
        // Emits the signal a drop would cause, without simulating the drag, because a real drag
        // could not produce the bogus indices. The state is read straight after, so the handler
        // has to do its work within the emit.
        emit sidebar->moveRequested(index(from), index(to));
        const LayoutStatePtr after = layout().state();
        if (!moves) {
            // A refused move must leave the same state object in place, not merely an equal one,
            // so nothing is rebuilt for it.
            QCOMPARE(after, before);
            return;
        }
        const SidebarItemList& moved = left ? after->leftSidebarItems : after->rightSidebarItems;
        // The panel that was first is now last. Comparing the elements themselves shows that the
        // panel was moved and not replaced by a new one.
        QCOMPARE(moved->back(), items->front());
        QCOMPARE(left ? after->rightSidebarItems : after->leftSidebarItems,
                 left ? before->rightSidebarItems : before->leftSidebarItems);
    }

    // The position is the button's place in the bar, and the icon name is also the tail of its
    // object name, as in "command_add". The last column tells which controller must change: the
    // layout if true, the workspace if false.
    void buttonsCallTheirCommands_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<bool>("changesLayout");
        QTest::newRow("add content") << 0 << QStringLiteral("コンテンツ追加（2x2）")
                                     << QStringLiteral("add_box_outlined") << false;
        QTest::newRow("new tab") << 1 << QStringLiteral("新規タブ") << QStringLiteral("add")
                                 << true;
        QTest::newRow("vertical split")
            << 2 << QStringLiteral("縦分割") << QStringLiteral("view_column") << true;
        QTest::newRow("horizontal split")
            << 3 << QStringLiteral("横分割") << QStringLiteral("view_stream") << true;
        QTest::newRow("reset split")
            << 4 << QStringLiteral("分割解除（1画面へ）") << QStringLiteral("crop_free") << true;
    }

    void buttonsCallTheirCommands() {
        QFETCH(int, position);
        QFETCH(QString, tooltip);
        QFETCH(QString, icon);
        QFETCH(bool, changesLayout);
        const QList<QToolButton*> buttons = barButtons();
        QCOMPARE(buttons.size(), 5);
        QToolButton* button = buttons[position];
        QCOMPARE(button->toolTip(), tooltip);
        QCOMPARE(button->accessibleName(), tooltip);
        QCOMPARE(button->objectName(), QStringLiteral("command_") + icon);
        QCOMPARE(button->size(), QSize(40, 40));
        QCOMPARE(button->iconSize(), QSize(24, 24));
        QVERIFY(button->isEnabled());

        const LayoutStatePtr layoutBefore = layout().state();
        const WorkspaceStatePtr workspaceBefore = workspace().state();
        // The click goes to the window at the button's position, not to the button itself, so Qt
        // has to find the widget under the point. Something lying over the button would make the
        // test fail.
        QTest::mouseClick(page().windowHandle(), Qt::LeftButton, {},
                          button->mapTo(&page(), button->rect().center()));
        settle();

        // One press, one command: exactly one new state in the store it belongs to.
        QCOMPARE(layout().state() != layoutBefore, changesLayout);
        // The other store must keep its state object: adding content leaves the layout alone, and
        // the four layout commands leave the workspace alone.
        QCOMPARE(workspace().state() != workspaceBefore, !changesLayout);
        if (icon == QLatin1String("add")) {
            QCOMPARE(tabTitles(), (QStringList{QStringLiteral("Tab 1"), QStringLiteral("Tab 2")}));
            // The new tab goes to the end of the list and becomes the active one.
            QCOMPARE(layout().state()->activeTabId, layout().state()->tabs->back()->id);
        }
        if (icon == QLatin1String("add_box_outlined")) {
            QCOMPARE(workspace().state()->items->size(), size_t{1});
        }
        if (icon == QLatin1String("view_column") || icon == QLatin1String("view_stream")) {
            QVERIFY(layout().state()->paneRoot != layoutBefore->paneRoot);
        }
    }

    void keyboardShortcuts_data() {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<int>("tabs");
        QTest::addColumn<int>("activeBefore");
        QTest::addColumn<int>("activeAfter");  // -1: a dialog opens instead
        QTest::addColumn<QString>("dialogTitle");
        const auto ctrlTab = QKeySequence(Qt::CTRL | Qt::Key_Tab);
        // Qt reports Tab with Shift held as Key_Backtab, so the sequence is written with that key
        // and still carries the Shift modifier.
        const auto ctrlShiftTab = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab);
        const auto ctrlW = QKeySequence(Qt::CTRL | Qt::Key_W);
        QTest::newRow("next") << ctrlTab << 3 << 0 << 1 << QString();
        QTest::newRow("next wraps") << ctrlTab << 3 << 2 << 0 << QString();
        QTest::newRow("previous") << ctrlShiftTab << 3 << 2 << 1 << QString();
        QTest::newRow("previous wraps") << ctrlShiftTab << 3 << 0 << 2 << QString();
        QTest::newRow("close") << ctrlW << 3 << 1 << -1 << QStringLiteral("タブを閉じますか？");
        QTest::newRow("rename") << QKeySequence(Qt::Key_F2) << 3 << 1 << -1
                                << QStringLiteral("タブ名を変更");
        QTest::newRow("new tab") << QKeySequence(Qt::CTRL | Qt::Key_T) << 1 << 0 << 1 << QString();
        QTest::newRow("close with one tab does nothing") << ctrlW << 1 << 0 << 0 << QString();
    }

    // The expected index picks the checks. Equal to the one before means nothing may change,
    // negative means a dialog opens and the tabs wait for its answer, an index below the tab count
    // means a switch, and an index equal to the count means a new tab.
    void keyboardShortcuts() {
        QFETCH(QKeySequence, keys);
        QFETCH(int, tabs);
        QFETCH(int, activeBefore);
        QFETCH(int, activeAfter);
        QFETCH(QString, dialogTitle);
        // A new window already has one tab, so counting starts at 1: for three tabs this adds two.
        for (int added = 1; added < tabs; ++added) {
            layout().addTab();
        }
        const TabList before = layout().state()->tabs;
        // Adding tabs can move the active mark, so the starting tab is set after all of them
        // exist.
        layout().setActiveTab((*before)[static_cast<size_t>(activeBefore)]->id);
        settle();
        const LayoutStatePtr stateBefore = layout().state();
        key(keys);
        MaterialDialog* dialog = TestSupport::openDialog();
        // No dialog counts as an empty title. Rows that expect one thus fail here, before the code
        // below uses the pointer.
        QCOMPARE(dialog ? dialog->windowTitle() : QString(), dialogTitle);
        if (activeAfter == activeBefore) {
            QCOMPARE(layout().state(), stateBefore);
            return;
        }
        if (activeAfter < 0) {
            QCOMPARE(layout().state()->tabs, before);
            // Only the rename dialog has a text field, and it has to start with the current name
            // of the active tab.
            if (auto* field = dialog->findChild<QLineEdit*>()) {
                QCOMPARE(field->text(), (*before)[static_cast<size_t>(activeBefore)]->title);
            }
            return;
        }
        const TabList& after = layout().state()->tabs;
        QCOMPARE(layout().state()->activeTabId, (*after)[static_cast<size_t>(activeAfter)]->id);
        // Switching between existing tabs keeps the same list. In the "new tab" row there was 1
        // tab and the active index becomes 1, which is not below 1, so that row goes on to the
        // titles.
        if (activeAfter < tabs) {
            QCOMPARE(after, before);
            return;
        }
        // A new tab, after the others, named by its place.
        QStringList expected;
        for (int number = 1; number <= activeAfter + 1; ++number) {
            expected << QStringLiteral("Tab %1").arg(number);
        }
        QCOMPARE(tabTitles(), expected);
    }

    // The dialogs the keys open are overlays inside this window: no other window appears.
    void dialogsOpenInsideTheWindow_data() {
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("close") << QKeySequence(Qt::CTRL | Qt::Key_W);
        QTest::newRow("rename") << QKeySequence(Qt::Key_F2);
    }

    void dialogsOpenInsideTheWindow() {
        QFETCH(QKeySequence, keys);
        // A second tab is needed because Ctrl+W opens no dialog when only one is left.
        layout().addTab();
        settle();
        key(keys);
        MaterialDialog* dialog = TestSupport::openDialog();
        QVERIFY(dialog);
        QVERIFY(!dialog->isWindow());
        QCOMPARE(dialog->window(), &page());
        // The only window shown is the page (the menus, made once, wait hidden).
        QWidgetList shown = QApplication::topLevelWidgets();
        shown.removeIf([](const QWidget* widget) { return !widget->isVisible(); });
        QCOMPARE(shown, QWidgetList{&page()});
        // The overlay covers the whole page, which is why a press anywhere in the window lands on
        // it while it is open.
        QCOMPARE(dialog->geometry(), page().rect());
    }

    // While a dialog is open, the window's keys and buttons do nothing; once it ends they work.
    void commandsWaitWhileADialogIsOpen_data() {
        // The expected values hold for the second press of the keys, after the dialog is gone. The
        // test starts with two tabs and the second active, so the next tab wraps from index 1 to
        // 0, and the previous one is 0 too.
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<int>("tabsAfter");
        QTest::addColumn<int>("activeAfter");
        QTest::newRow("new tab") << QKeySequence(Qt::CTRL | Qt::Key_T) << 3 << 2;
        QTest::newRow("next tab") << QKeySequence(Qt::CTRL | Qt::Key_Tab) << 2 << 0;
        QTest::newRow("previous tab")
            << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab) << 2 << 0;
        QTest::newRow("rename") << QKeySequence(Qt::Key_F2) << 2 << 1;
    }

    void commandsWaitWhileADialogIsOpen() {
        QFETCH(QKeySequence, keys);
        QFETCH(int, tabsAfter);
        QFETCH(int, activeAfter);
        layout().addTab();
        settle();
        key(QKeySequence(Qt::CTRL | Qt::Key_W));
        MaterialDialog* dialog = TestSupport::openDialog();
        QVERIFY(dialog);
        const LayoutStatePtr during = layout().state();
        key(keys);
        QCOMPARE(layout().state(), during);
        // It must also be the same dialog, so that F2 has not put a rename dialog in place of the
        // close dialog.
        QCOMPARE(TestSupport::openDialog(), dialog);
        // A press on a command button lands on the scrim, which ends the dialog and nothing else.
        QToolButton* newTab = barButtons()[1];
        QTest::mouseClick(page().windowHandle(), Qt::LeftButton, {},
                          newTab->mapTo(&page(), newTab->rect().center()));
        settle();
        QCOMPARE(layout().state(), during);
        QVERIFY(!TestSupport::openDialog());

        // The same keys again, now with no dialog in the way, prove that they were only held back
        // and that the earlier press was not queued.
        key(keys);
        // Only F2 opens a dialog here. Rejecting it leaves the tabs as they were, so its row
        // expects two tabs with index 1 active.
        if (MaterialDialog* renaming = TestSupport::openDialog()) {
            renaming->reject();
            settle();
        }
        const auto& tabs = *layout().state()->tabs;
        QCOMPARE(static_cast<int>(tabs.size()), tabsAfter);
        QCOMPARE(layout().state()->activeTabId, tabs[static_cast<size_t>(activeAfter)]->id);
    }

    // The keyboard goes into the dialog and, when it ends, back to the button it came from.
    void focusReturnsFromTheDialog_data() {
        // The text of the dialog button to press; an empty one stands for the Escape key.
        QTest::addColumn<QString>("answer");
        QTest::newRow("escape") << QString();
        QTest::newRow("cancel") << QStringLiteral("キャンセル");
        QTest::newRow("close without saving") << QStringLiteral("保存せず閉じる");
        QTest::newRow("save and close") << QStringLiteral("保存して閉じる");
    }

    void focusReturnsFromTheDialog() {
        QFETCH(QString, answer);
        layout().addTab();
        settle();
        // A widget has the keyboard focus only while its window is active, and activation arrives
        // later from the window system, so the test waits for it before setting the focus.
        page().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page()));
        QToolButton* first = barButtons().front();
        first->setFocus(Qt::TabFocusReason);
        key(QKeySequence(Qt::CTRL | Qt::Key_W));
        MaterialDialog* dialog = TestSupport::openDialog();
        QVERIFY(dialog);
        QVERIFY(dialog->isAncestorOf(QApplication::focusWidget()));
        // The focus starts on the button that saves and closes, so Enter or Space would act on
        // that answer.
        QCOMPARE(qobject_cast<QPushButton*>(QApplication::focusWidget())->text(),
                 QStringLiteral("保存して閉じる"));
        if (answer.isEmpty()) {
            key(QKeySequence(Qt::Key_Escape));
        } else {
            QPushButton* button = nullptr;
            for (QPushButton* candidate : dialog->findChildren<QPushButton*>()) {
                button = candidate->text() == answer ? candidate : button;
            }
            QTest::mouseClick(page().windowHandle(), Qt::LeftButton, {},
                              button->mapTo(&page(), button->rect().center()));
            settle();
        }
        QVERIFY(!TestSupport::openDialog());
        // The focus returns for every answer, including the two that close the tab.
        QCOMPARE(QApplication::focusWidget(), first);
        // The keys work again at once, without a click to wake the window.
        const qsizetype tabs = static_cast<qsizetype>(layout().state()->tabs->size());
        // The count is taken after the dialog ended, since a closing answer changes it. Whatever
        // is left, Ctrl+T has to add exactly one.
        key(QKeySequence(Qt::CTRL | Qt::Key_T));
        QCOMPARE(static_cast<qsizetype>(layout().state()->tabs->size()), tabs + 1);
    }

    void focusReachesTheButtonsAndShows() {
        QToolButton* first = barButtons().front();
        page().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page()));
        // No ring before the keyboard is used; Tab reaches the first button.
        QVERIFY(!first->hasFocus());
        // Sent to the window, not to a widget, so that Qt's own focus handling chooses the first
        // stop.
        QTest::keyClick(page().windowHandle(), Qt::Key_Tab);
        QVERIFY(first->hasFocus());
        // The ring is drawn beside the button, in the bar, so the bar is what shows it.
        QWidget* bar = first->parentWidget();
        // Four pixels more on each side: for a 40 by 40 button the picture is 48 by 48 and takes
        // in the ring outside the button's edge.
        const QRect around = first->geometry().adjusted(-4, -4, 4, 4);
        const QImage focused = bar->grab(around).toImage();
        // The second picture shows the same area with only the focus taken away, so a difference
        // between the two comes from how the focus is drawn.
        first->clearFocus();
        const QImage plain = bar->grab(around).toImage();
        QVERIFY(focused != plain);
    }

    // Tab walks the regions in reading order and comes round to the start: command bar, left
    // sidebar, tab strip and grid, right sidebar; Shift+Tab walks them backwards.
    void tabOrderFollowsTheRegions_data() {
        QTest::addColumn<bool>("forward");
        QTest::newRow("tab") << true;
        QTest::newRow("shift+tab") << false;
    }

    void tabOrderFollowsTheRegions() {
        QFETCH(bool, forward);
        // Both sidebars are opened and a tab and a card are added so that the walk passes through
        // regions with content in them.
        layout().toggleLeftSidebar();
        layout().toggleRightSidebar();
        layout().addTab();
        workspace().addDefaultItem();
        settle();
        page().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page()));
        // The order of this list gives the region numbers, 0 for the command bar to 4 for the
        // right sidebar, that the expected runs at the end are written in.
        const QList<QWidget*> regions = {
            page().findChild<QWidget*>(QStringLiteral("topBar")),
            page().findChild<QWidget*>(QStringLiteral("leftSidebar")),
            FileManagerPageParts(page()).centerArea()->tabStrip(),
            FileManagerPageParts(page()).centerArea()->workspaceView(),
            page().findChild<QWidget*>(QStringLiteral("rightSidebar")),
        };
        // Gives the number of the region that holds a widget, or -1 if none does. The region
        // itself is compared too, because isAncestorOf() is false for the widget itself and a
        // strip or grid can hold the focus directly.
        const auto regionOf = [&regions](const QWidget* widget) {
            for (qsizetype i = 0; i < regions.size(); ++i) {
                if (regions[i] == widget || regions[i]->isAncestorOf(widget)) {
                    return i;
                }
            }
            return qsizetype{-1};
        };
        QList<qsizetype> visited;
        QWidget* start = nullptr;
        // The walk ends when the focus is back on the widget the first press reached. The limit of
        // 200 presses keeps a walk that never returns there from running forever.
        for (int press = 0; press < 200; ++press) {
            QTest::keyClick(page().windowHandle(), forward ? Qt::Key_Tab : Qt::Key_Backtab,
                            forward ? Qt::NoModifier : Qt::ShiftModifier);
            QWidget* now = QApplication::focusWidget();
            QVERIFY2(now && now->window() == &page(), "the focus left the window");
            if (now == start) {
                break;
            }
            start = start ? start : now;
            const qsizetype region = regionOf(now);
            QVERIFY2(region >= 0, now->metaObject()->className());
            visited << region;
        }
        // The closing widget is not added again, so a complete round has fewer than 200 entries;
        // exactly 200 means that the limit ended the loop.
        QVERIFY2(visited.size() < 200, "Tab never came round to where it started");
        // Each region once, in order, as one run per region.
        QList<qsizetype> runs;
        // Folds neighbours in the same region into one entry: 0, 0, 1, 2, 2, 3, 4 becomes 0, 1, 2,
        // 3, 4. A region left and entered again appears twice and fails the comparison, as does a
        // walk that starts in the middle of a region.
        for (const qsizetype region : visited) {
            if (runs.isEmpty() || runs.back() != region) {
                runs << region;
            }
        }
        const QList<qsizetype> expected =
            forward ? QList<qsizetype>{0, 1, 2, 3, 4} : QList<qsizetype>{4, 3, 2, 1, 0};
        QCOMPARE(runs, expected);
    }
};

// Provides main() with a QApplication and runs the private slots. The class is declared in a
// source file, so the moc output has to be included after it.
QTEST_MAIN(TstFileManagerPage)
#include "tst_file_manager_page.moc"
