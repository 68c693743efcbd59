// The tab list: its filter over the titles, and the whole window's use of it: the key and the
// strip's button that open it, typing, the arrows, Enter, a click and Escape.
#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QToolButton>
#include <optional>

#include "application/controllers/layout_controller.h"
#include "presentation/accessibility/accessible_announcer.h"
#include "presentation/accessibility/install_accessibility.h"
#include "presentation/kit/material_dialog.h"
#include "presentation/pages/accessible_factories.h"
#include "presentation/pages/file_manager_page.h"
#include "presentation/pages/file_manager_page_p.h"
#include "presentation/theme/theme.h"
#include "presentation/widgets/center/center_area.h"
#include "presentation/widgets/center/tab_finder_model.h"
#include "presentation/widgets/center/tab_strip.h"
#include "presentation/widgets/center/tab_strip_texts.h"
#include "support/open_dialog.h"
#include "support/page_suite.h"
#include "support/page_window.h"
#include "support/settle.h"

namespace {

// The tests that expect the list to open and those that expect it to stay shut press this one
// sequence, so they cannot drift apart.
const QKeySequence kFind(Qt::CTRL | Qt::SHIFT | Qt::Key_A);

// Ids are the 1-based positions as text, so the first title always has the id "1"; the filter test
// relies on that when it names the active tab.
TabList tabsTitled(const QStringList& titles) {
    std::vector<TabModelPtr> tabs;
    for (qsizetype i = 0; i < titles.size(); ++i) {
        tabs.push_back(
            std::make_shared<const TabModel>(TabModel{QString::number(i + 1), titles[i]}));
    }
    return makeSharedList(std::move(tabs));
}

// Reads the display role of column 0 in row order, which is the text the view shows. An empty
// model gives an empty list, so cases without a match can be compared the same way.
QStringList shownTitles(const QAbstractItemModel& model) {
    QStringList titles;
    for (int row = 0; row < model.rowCount(); ++row) {
        titles << model.index(row, 0).data().toString();
    }
    return titles;
}

// The rows that say they are the active tab.
QList<int> markedRows(const QAbstractItemModel& model) {
    // Every marked row is collected instead of stopping at the first, so a second mark, or a
    // missing one, shows up as a failed comparison.
    QList<int> rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.index(row, 0).data(TabFinderModel::ActiveRole).toBool()) {
            rows << row;
        }
    }
    return rows;
}

}  // namespace

// Each test drives a real window through window_ and then checks two sides: the layout state held
// by the controller, and the widgets of the open list, looked up by object name. The usual order
// is makeTabs, the opening key, a check that finder() is not null, then typing or keys sent to
// field(). The helpers keep no state of their own and read the window afresh at each call, so they
// stay right after the list closes or the layout changes.
class TstTabFinder : public TestSupport::PageSuite {
    Q_OBJECT

    FileManagerPage& page() { return window_->page(); }
    LayoutController& layout() { return window_->layout(); }
    CenterArea& center() { return window_->centerArea(); }
    void key(const QKeySequence& keys) { window_->key(keys); }

    // Makes the window's tabs these titles, the one at `active` active.
    void makeTabs(const QStringList& titles, qsizetype active) {
        // Starts at 1 because the window must already hold one tab: twelve titles need eleven
        // more. On a window with more tabs than that, the extra ones would keep their old titles
        // at the end.
        for (qsizetype i = 1; i < titles.size(); ++i) {
            layout().addTab();
        }
        // Taken after the adds, so it holds an id for each title. Renaming keeps a tab's id, which
        // is why this earlier list can still name the active tab below.
        const TabList tabs = layout().state()->tabs;
        for (qsizetype i = 0; i < titles.size(); ++i) {
            layout().renameTab((*tabs)[static_cast<size_t>(i)]->id, titles[i]);
        }
        layout().setActiveTab((*tabs)[static_cast<size_t>(active)]->id);
        TestSupport::settle();
    }

    // An id that no tab has gives an empty string, so a comparison with an expected title fails
    // instead of the test crashing.
    QString titleOf(const QString& id) {
        for (const TabModelPtr& tab : *layout().state()->tabs) {
            if (tab->id == id) {
                return tab->title;
            }
        }
        return {};
    }

    // Titles count from 1 while rows count from 0, so the title at row 4 is "Tab 5".
    static QStringList numbered(int count) {
        QStringList titles;
        for (int i = 1; i <= count; ++i) {
            titles << TabModel::defaultTitle(i);
        }
        return titles;
    }

    // The open tab list, or null when none is open.
    static MaterialDialog* finder() {
        // The object name is checked because another dialog may be the open one. That counts as
        // null here, which lets a test show that the key did not open the list over it.
        MaterialDialog* dialog = TestSupport::openDialog();
        return dialog && dialog->objectName() == QStringLiteral("tabFinderDialog") ? dialog
                                                                                   : nullptr;
    }
    // The list must be open, as finder() is used without a null check; the same holds for list()
    // and chosenRow(). Looking the field up at each call avoids holding a pointer to a dialog that
    // has ended.
    static QLineEdit* field() {
        return finder()->findChild<QLineEdit*>(QStringLiteral("tabFinderField"));
    }
    static QListView* list() {
        return finder()->findChild<QListView*>(QStringLiteral("tabFinderList"));
    }
    // This is -1 when no row is chosen, as an invalid index has that row.
    static int chosenRow() { return list()->currentIndex().row(); }

    // Types each character as a key that carries it, as a keyboard layout would; QTest's own
    // typing knows only Latin-1.
    static void type(const QString& text) {
        // The key code is 0, so only the text of the event can put the character in the field.
        // Each press goes through the field's own handling, so "Tab" filters by "T", "Ta" and
        // "Tab" in turn. The loop goes by UTF-16 units, so a character outside the basic plane
        // would arrive as two halves. Empty text sends nothing and only settles.
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(field(), &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(field(), &release);
        }
        TestSupport::settle();
    }

private slots:
    // ---- the filter

    // Each filter typed in turn; what is shown after the last. A longer filter looks only
    // through the last matches, so the order of filters matters as much as the last one.
    void filterKeepsTitlesThatHoldTheText_data() {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("filters");
        QTest::addColumn<QStringList>("shown");
        // Shared by the rows about a changing filter. "ab" comes first and so is the active tab;
        // where the last filter drops it, the row also checks that no tab is marked.
        const QStringList abc = {QStringLiteral("ab"), QStringLiteral("abc"),
                                 QStringLiteral("xbc")};
        QTest::newRow("anywhere in the title")
            << QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma"),
                           QStringLiteral("Delta")}
            << QStringList{QStringLiteral("lt")} << QStringList{QStringLiteral("Delta")};
        // "Tab" stands at the start, at the end and inside the longer word "Table", so nothing may
        // be dropped.
        QTest::newRow("at the start and the end")
            << QStringList{QStringLiteral("Tab 1"), QStringLiteral("Tab 10"),
                           QStringLiteral("My Tab"), QStringLiteral("Table")}
            << QStringList{QStringLiteral("Tab")}
            << QStringList{QStringLiteral("Tab 1"), QStringLiteral("Tab 10"),
                           QStringLiteral("My Tab"), QStringLiteral("Table")};
        QTest::newRow("without regard to case")
            << QStringList{QStringLiteral("Report"), QStringLiteral("report draft"),
                           QStringLiteral("REPORTS"), QStringLiteral("Rapport")}
            << QStringList{QStringLiteral("rEpOrT")}
            << QStringList{QStringLiteral("Report"), QStringLiteral("report draft"),
                           QStringLiteral("REPORTS")};
        QTest::newRow("no match") << abc << QStringList{QStringLiteral("zz")} << QStringList{};
        QTest::newRow("no match, then cleared")
            << abc << QStringList{QStringLiteral("zz"), QString()} << abc;
        QTest::newRow("Japanese") << QStringList{QStringLiteral("会議資料"),
                                                 QStringLiteral("資料室"), QStringLiteral("Tab 3"),
                                                 QStringLiteral("議事録")}
                                  << QStringList{QStringLiteral("資料")}
                                  << QStringList{QStringLiteral("会議資料"),
                                                 QStringLiteral("資料室")};
        // Both titles sound the same but are written in different scripts. Ignoring case must not
        // go as far as treating the two as equal.
        QTest::newRow("katakana is not hiragana")
            << QStringList{QStringLiteral("ファイル"), QStringLiteral("ふぁいる")}
            << QStringList{QStringLiteral("ファイル")} << QStringList{QStringLiteral("ファイル")};
        // "b" keeps all three and "bc" then drops "ab", which leaves the active tab hidden.
        QTest::newRow("typed on, narrowing")
            << abc << QStringList{QStringLiteral("b"), QStringLiteral("bc")}
            << QStringList{QStringLiteral("abc"), QStringLiteral("xbc")};
        // "TAB 1" continues "tab" only when case is ignored. The first filter keeps all three
        // titles and the second drops "Tab 2".
        QTest::newRow("narrowed without regard to case")
            << QStringList{QStringLiteral("TAB 12"), QStringLiteral("tab 1"),
                           QStringLiteral("Tab 2")}
            << QStringList{QStringLiteral("tab"), QStringLiteral("TAB 1")}
            << QStringList{QStringLiteral("TAB 12"), QStringLiteral("tab 1")};
        // "abc" leaves a single match. "bc" is the shorter text, so searching only that match
        // would lose "xbc".
        QTest::newRow("erased back, widening")
            << abc << QStringList{QStringLiteral("abc"), QStringLiteral("bc")}
            << QStringList{QStringLiteral("abc"), QStringLiteral("xbc")};
        // "a" keeps "ab" and "abc", and "x" is found in neither. The right answer comes only from
        // searching all the tabs again.
        QTest::newRow("changed to another text")
            << abc << QStringList{QStringLiteral("a"), QStringLiteral("x")}
            << QStringList{QStringLiteral("xbc")};
        QTest::newRow("typed on from no match")
            << abc << QStringList{QStringLiteral("q"), QStringLiteral("qa")} << QStringList{};
    }

    void filterKeepsTitlesThatHoldTheText() {
        QFETCH(QStringList, titles);
        QFETCH(QStringList, filters);
        QFETCH(QStringList, shown);
        TabFinderModel model;
        model.setTabs(tabsTitled(titles), QStringLiteral("1"));
        for (const QString& text : filters) {
            // One model takes all the filters, so what an earlier one left behind can affect a
            // later one. Only the result after the last is compared.
            model.setFilter(text);
        }
        QCOMPARE(shownTitles(model), shown);
        // The total ignores the filter; the window shows it beside the number of matches.
        QCOMPARE(model.totalCount(), titles.size());
        // The active tab stays marked wherever it is shown, and is found by its id.
        const int active = model.rowOf(QStringLiteral("1"));
        // Both sides are -1 when the active tab is filtered out. This needs the first title of
        // each row to be unique among its titles.
        QCOMPARE(active, shown.indexOf(titles[0]));
        QCOMPARE(markedRows(model), active >= 0 ? QList<int>{active} : QList<int>{});
        // One past the last row and one before the first must both give no tab, also when the
        // model shows no rows.
        QVERIFY(!model.tabAt(model.rowCount()));
        QVERIFY(!model.tabAt(-1));
    }

    // ---- the window

    // The key opens the list inside the window: every tab in order, the active one marked and
    // chosen, the field taking the typing, the count said.
    void theKeyOpensEveryTabWithTheActiveChosen_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("active");
        QTest::newRow("one tab") << 1 << 0;
        QTest::newRow("three, the first active") << 3 << 0;
        QTest::newRow("twelve, one in the middle active") << 12 << 6;
        QTest::newRow("twelve, the last active") << 12 << 11;
    }

    void theKeyOpensEveryTabWithTheActiveChosen() {
        QFETCH(int, count);
        QFETCH(int, active);
        makeTabs(numbered(count), active);
        key(kFind);
        MaterialDialog* dialog = finder();
        QVERIFY(dialog);
        // The dialog is a child inside the page, not a top-level window of its own, and the next
        // check ties it to this very page.
        QVERIFY(!dialog->isWindow());
        QCOMPARE(dialog->window(), &page());
        QCOMPARE(shownTitles(*list()->model()), numbered(count));
        QCOMPARE(markedRows(*list()->model()), QList<int>{active});
        // The mark must reach assistive tools too, so the active row also says it in its
        // accessible description.
        QCOMPARE(list()->model()->index(active, 0).data(Qt::AccessibleDescriptionRole).toString(),
                 TabStripTexts::currentTab());
        QCOMPARE(chosenRow(), active);
        QCOMPARE(QApplication::focusWidget(), field());
        // Nothing is typed yet, so the number of matches equals the number of tabs. The same text
        // must stand in the dialog's message and in the description of the field, which has the
        // focus.
        const QString counted = TabStripTexts::matchCount(count, count);
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("dialogMessage"))->text(), counted);
        QCOMPARE(field()->accessibleDescription(), counted);
        // The window's own keys wait while the list is open.
        QVERIFY(!page().centralWidget()->isEnabled());
    }

    // Typed text filters at once; Up and Down move the chosen row from the field; Enter
    // activates it and ends the list.
    void enterActivatesTheChosenTab_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("activated");
        // Plain ints because the column holds QList<int>; the test casts them back to Qt::Key.
        const int down = Qt::Key_Down;
        const int up = Qt::Key_Up;
        QTest::newRow("nothing typed: the active tab")
            << QString() << QList<int>{} << QStringLiteral("Tab 3");
        QTest::newRow("nothing typed, one down")
            << QString() << QList<int>{down} << QStringLiteral("会議資料");
        // The active tab, "Tab 3", does not hold the text, so the choice has to move to the first
        // row that is left.
        QTest::newRow("typed: the first match")
            << QStringLiteral("資料") << QList<int>{} << QStringLiteral("会議資料");
        QTest::newRow("typed, one down")
            << QStringLiteral("資料") << QList<int>{down} << QStringLiteral("資料室");
        // Two titles match, so the chosen row goes 0, 1, 1, 1: it stops at the end and does not
        // wrap.
        QTest::newRow("down past the end stays on the last")
            << QStringLiteral("資料") << QList<int>{down, down, down} << QStringLiteral("資料室");
        QTest::newRow("up past the start stays on the first")
            << QStringLiteral("tab") << QList<int>{up, up} << QStringLiteral("Tab 1");
        // The result is row 1 from whichever of the three matches the choice starts: 0, 1, 2, 1
        // from the first, or 2, 2, 2, 1 from the last, as Down stops at the end.
        QTest::newRow("down, down, up")
            << QStringLiteral("TAB") << QList<int>{down, down, up} << QStringLiteral("Tab 2");
        // All six rows lie within one page, so a single key reaches the end from row 2.
        QTest::newRow("page down goes to the last")
            << QString() << QList<int>{Qt::Key_PageDown} << QStringLiteral("議事録");
        QTest::newRow("page up goes to the first")
            << QString() << QList<int>{Qt::Key_PageUp} << QStringLiteral("Tab 1");
    }

    void enterActivatesTheChosenTab() {
        QFETCH(QString, typed);
        QFETCH(QList<int>, keys);
        QFETCH(QString, activated);
        makeTabs({QStringLiteral("Tab 1"), QStringLiteral("Tab 2"), QStringLiteral("Tab 3"),
                  QStringLiteral("会議資料"), QStringLiteral("資料室"), QStringLiteral("議事録")},
                 2);
        // Kept from before the list opens, to compare with the state's tabs after Enter.
        const TabList tabs = layout().state()->tabs;
        key(kFind);
        QVERIFY(finder());
        type(typed);
        for (const int pressed : keys) {
            // The keys go to the field and not to the list, because the focus stays in the field
            // while the choice moves.
            QTest::keyClick(field(), static_cast<Qt::Key>(pressed));
        }
        QTest::keyClick(field(), Qt::Key_Return);
        TestSupport::settle();
        QVERIFY(!TestSupport::openDialog());
        QCOMPARE(titleOf(layout().state()->activeTabId), activated);
        // Only the active tab changed.
        QCOMPARE(layout().state()->tabs, tabs);
        QVERIFY(page().centralWidget()->isEnabled());
    }

    // Escape ends the list and nothing changes, whatever was typed and chosen; the keyboard
    // goes back where it was.
    void escapeChangesNothing_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("downs");
        QTest::newRow("at once") << QString() << 0;
        QTest::newRow("after typing and moving") << QStringLiteral("Tab") << 2;
        // The one Down is pressed while the list has no rows, so moving the choice must also cope
        // with an empty list.
        QTest::newRow("filtered to nothing") << QStringLiteral("zzz") << 1;
    }

    void escapeChangesNothing() {
        QFETCH(QString, typed);
        QFETCH(int, downs);
        makeTabs(numbered(5), 1);
        QWidget* strip = center().tabStrip();
        // The strip gets the focus first, so there is a known place for the keyboard to return to
        // when the list ends.
        strip->setFocus(Qt::TabFocusReason);
        // Taken after makeTabs, so the setup itself does not count as a change.
        const LayoutStatePtr before = layout().state();
        key(kFind);
        QVERIFY(finder());
        type(typed);
        for (int i = 0; i < downs; ++i) {
            QTest::keyClick(field(), Qt::Key_Down);
        }
        QTest::keyClick(field(), Qt::Key_Escape);
        TestSupport::settle();
        QVERIFY(!TestSupport::openDialog());
        QCOMPARE(layout().state(), before);
        QCOMPARE(QApplication::focusWidget(), strip);
    }

    // Filtered to nothing, the list is empty, says so, and Enter does nothing; erased, every
    // tab is back with the active one chosen.
    void filteredToNothingAndBack() {
        makeTabs(numbered(4), 2);
        const LayoutStatePtr before = layout().state();
        key(kFind);
        type(QStringLiteral("xyz"));
        QCOMPARE(list()->model()->rowCount(), 0);
        QCOMPARE(field()->accessibleDescription(), TabStripTexts::matchCount(0, 4));
        // The announcer's accessible name holds what was last said. The pointer stays good through
        // the erasing below because the same dialog remains open.
        auto* announcer = finder()->findChild<AccessibleAnnouncer*>();
        QVERIFY(announcer);
        QCOMPARE(announcer->accessibleName(), TabStripTexts::matchCount(0, 4));
        QTest::keyClick(field(), Qt::Key_Return);
        TestSupport::settle();
        QVERIFY(finder());
        QCOMPARE(layout().state(), before);

        // One Backspace for each letter of "xyz". The filters "xy" and "x" still match nothing, so
        // the tabs come back only with the last one.
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(field(), Qt::Key_Backspace);
        }
        TestSupport::settle();
        QCOMPARE(shownTitles(*list()->model()), numbered(4));
        // The choice returns to the active tab at row 2, not to the first row, once the filter is
        // gone.
        QCOMPARE(chosenRow(), 2);
        QCOMPARE(announcer->accessibleName(), TabStripTexts::matchCount(4, 4));
    }

    // A word being composed by an input method filters nothing until it is committed.
    void onlyCommittedTextFilters() {
        makeTabs({QStringLiteral("会議資料"), QStringLiteral("資料室"), QStringLiteral("Tab 3")},
                 2);
        key(kFind);
        // The composed text is shown in the field but is not part of its text yet, so all three
        // tabs must stay.
        QInputMethodEvent composing(QStringLiteral("しりょう"), {});
        QApplication::sendEvent(field(), &composing);
        TestSupport::settle();
        QCOMPARE(list()->model()->rowCount(), 3);
        QCOMPARE(field()->accessibleDescription(), TabStripTexts::matchCount(3, 3));

        // An event with no composed text ends the composition, and its commit string becomes the
        // field's real text, which then filters.
        QInputMethodEvent committed;
        committed.setCommitString(QStringLiteral("資料"));
        QApplication::sendEvent(field(), &committed);
        TestSupport::settle();
        QCOMPARE(shownTitles(*list()->model()),
                 (QStringList{QStringLiteral("会議資料"), QStringLiteral("資料室")}));
        QCOMPARE(field()->accessibleDescription(), TabStripTexts::matchCount(2, 3));
    }

    // A click on a row activates its tab and ends the list.
    void aClickOnARowActivatesIt() {
        makeTabs(numbered(6), 0);
        key(kFind);
        // All six titles hold "Tab", so rows still match tab positions and row 4 is the fifth tab.
        type(QStringLiteral("Tab"));
        const QRect row = list()->visualRect(list()->model()->index(4, 0));
        // A click on a row scrolled out of view would hit nothing, so this fails first and points
        // at the cause.
        QVERIFY(list()->viewport()->rect().contains(row.center()));
        // visualRect() is in the viewport's coordinates, and item views take their mouse events
        // there, so the click goes to the viewport and not to the list.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, row.center());
        TestSupport::settle();
        QVERIFY(!TestSupport::openDialog());
        QCOMPARE(titleOf(layout().state()->activeTabId), QStringLiteral("Tab 5"));
    }

    // The strip's button shows only while not every chip fits, and opens the same list.
    void theButtonShowsOnlyWhenChipsOverflow_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("shown");
        QTest::newRow("one tab") << 1 << 1200 << false;
        QTest::newRow("a few tabs that fit") << 5 << 1200 << false;
        QTest::newRow("many tabs") << 60 << 1200 << true;
        QTest::newRow("a few tabs in a narrow window") << 8 << 700 << true;
    }

    void theButtonShowsOnlyWhenChipsOverflow() {
        QFETCH(int, count);
        QFETCH(int, width);
        QFETCH(bool, shown);
        page().resize(width, 700);
        makeTabs(numbered(count), count - 1);
        auto* button =
            center().tabStrip()->findChild<QToolButton*>(QStringLiteral("tabStripFindButton"));
        // findChild also finds hidden widgets: the button must exist in every row of data, and
        // only its visibility differs.
        QVERIFY(button);
        QCOMPARE(button->isVisible(), shown);
        QCOMPARE(button->toolTip(), TabStripTexts::findTab());
        if (!shown) {
            return;
        }
        // The chips stop before the button.
        const QRect strip = center().tabStrip()->rect();
        // geometry() is in the parent's coordinates, so this check and the next one hold only
        // while the button and the viewport sit directly in the strip.
        QVERIFY(strip.contains(button->geometry()));
        auto* row = center().tabStrip()->findChild<QWidget*>(QStringLiteral("tabStripViewport"));
        // right() is the last pixel column inside the rectangle. A row at x 0 and 100 wide ends at
        // 99, so a button at x 100 may touch it but not overlap.
        QVERIFY(row->geometry().right() < button->x());
        QTest::mouseClick(button, Qt::LeftButton);
        TestSupport::settle();
        QVERIFY(finder());
        QCOMPARE(list()->model()->rowCount(), count);
        QCOMPARE(chosenRow(), count - 1);
        // As tabs close until all fit, the button goes.
        QTest::keyClick(field(), Qt::Key_Escape);
        // The state is read again on each pass because closing a tab changes the list. The front
        // tab is closed each time and the last one is active, so the active tab stays: 60 tabs
        // take 58 closes.
        while (layout().state()->tabs->size() > 2) {
            layout().closeTab(layout().state()->tabs->front()->id);
        }
        TestSupport::settle();
        QVERIFY(!button->isVisible());
    }

    // The key waits while a dialog or a text field has the keys.
    void theKeyWaitsForADialogAndATextField() {
        makeTabs(numbered(3), 0);
        // With no text field focused, this key opens a dialog other than the tab list, which is
        // what should hold the find key back.
        key(QKeySequence(Qt::Key_F2));
        QVERIFY(TestSupport::openDialog());
        key(kFind);
        QVERIFY(!finder());
        key(QKeySequence(Qt::Key_Escape));
        QVERIFY(!TestSupport::openDialog());

        auto* someField = new QLineEdit(page().centralWidget());
        someField->show();
        someField->setFocus(Qt::OtherFocusReason);
        key(kFind);
        QVERIFY(!finder());
        QCOMPARE(QApplication::focusWidget(), someField);
        // Deleting the field takes the focus away from it. The last press then opens the list,
        // which shows that the earlier presses were held back and that the key works in this
        // window.
        delete someField;
        key(kFind);
        QVERIFY(finder());
    }
};

// Q_OBJECT is used in a source file here, so the .moc file has to be included after the class, or
// its meta-object code would be missing at link time.
QTEST_MAIN(TstTabFinder)
#include "tst_tab_finder.moc"
