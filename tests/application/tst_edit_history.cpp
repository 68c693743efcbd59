// The edit history over real controllers: which commands are steps, what an undo and a redo put
// back (the same records), what they leave alone, gestures, the bound, and reopening.
#include <QSignalSpy>
#include <QtTest>
#include <functional>

#include "application/controllers/layout_controller.h"
#include "application/controllers/workspace_controller.h"
#include "application/history/edit_history.h"
#include "application/history/edit_history_p.h"
#include "application/history_records.h"
#include "application/providers/edit_history_provider.h"
#include "application/providers/layout_provider.h"
#include "application/providers/provider_scope.h"
#include "application/providers/provider_scope_p.h"
#include "application/providers/workspace_provider.h"

using namespace Qt::StringLiterals;

namespace {

// One set of controllers with a history that watches them, made afresh in each test. The history
// is declared last because it is built from references to the other two, and so it is also
// destroyed before them. A new fixture holds one tab, three left panels, two right panels and no
// items; the indices in the rows below count on that.
struct Fixture {
    LayoutController layout;
    WorkspaceController workspace;
    EditHistory history{layout, workspace};

    // Refers into the state the controller holds at this moment. A command may replace that state,
    // so a test that needs the old lists copies them or keeps the state pointer instead of this
    // reference.
    const LayoutState& l() const { return *layout.state(); }
    const WorkspaceState& w() const { return *workspace.state(); }
    // Looks the id up in the present list, so the same index can name another record after a close
    // or a move. The index must exist; it is not checked.
    QString tab(size_t i) const { return (*l().tabs)[i]->id; }
    QString left(size_t i) const { return (*l().leftSidebarItems)[i]->id; }
    QString right(size_t i) const { return (*l().rightSidebarItems)[i]->id; }
    QString item(size_t i) const { return (*w().items)[i]->id; }
    void addTabs(int n) {
        for (int i = 0; i < n; ++i) {
            layout.addTab();
        }
    }
    void addItems(int n) {
        for (int i = 0; i < n; ++i) {
            workspace.addDefaultItem();
        }
    }
};

using Records = HistoryRecords;

// Copies the four lists, pointers included. The copy keeps the old records alive, so a record made
// later cannot take the address of one that went, and two equal results really mean the same
// records in the same order.
Records recordsOf(const Fixture& f) {
    return HistoryRecords::of(f.l(), f.w());
}

// For tests about order and titles, where the text shows more in a failure than record pointers
// would.
QStringList tabTitles(const Fixture& f) {
    QStringList titles;
    for (const auto& tab : *f.l().tabs) {
        titles << tab->title;
    }
    return titles;
}

// Runs a command on the fixture and names the record it acted on (for an add, the new one).
using Command = std::function<QString(Fixture&)>;
using Setup = std::function<void(Fixture&)>;

}  // namespace

// Lets the table columns carry these types. The macro has to stand at global scope, hence after
// the unnamed namespace has closed.
Q_DECLARE_METATYPE(Command)
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(EditStepKind)
Q_DECLARE_METATYPE(EditList)

class EditHistoryTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs the private slots as tests. A slot ending in _data is not a test itself: it
    // fills the table for its namesake, which then runs once per row.
    void everyChangeIsOneStep_data();
    void everyChangeIsOneStep();
    void changesThatLeaveTheListsAsTheyReadAreNoSteps_data();
    void changesThatLeaveTheListsAsTheyReadAreNoSteps();
    void undoLeavesHowTheUserLooksAtThings();
    void activeTab_data();
    void activeTab();
    void undoingAnAddTakesTheItemOffTheGrid();
    void undoingARemovalBringsTheSameRecordBackAtItsPlace();
    void undoLeavesRecordsThatItsStepDidNotChange();
    void aGestureIsOneStep();
    void aGestureThatEndsWhereItBeganIsNoStep();
    void nothingMovesDuringAGesture();
    void aGestureOverSeveralListsIsOneStep();
    void aNewStepDropsTheRedoSteps();
    void theOldestStepGoesPastTheBound();
    void reopenBringsBackTheMostRecentlyClosed();
    void reopenIsAStepOfItsOwn();
    void reopenPassesOverTabsThatAreOpen();
    void closedTabsAreBounded();
    void restoringGoesThroughTheInstallingPath();
    void theScopeMakesOneHistoryOverItsControllers();
};

// ---- Every change is one step ----------------------------------------------------------------

void EditHistoryTest::everyChangeIsOneStep_data() {
    // The values of a row are streamed in the order of these columns and must have exactly their
    // types. That is why the lambdas below are wrapped in Setup or Command: a bare lambda has a
    // type of its own and would not match the column.
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<Command>("command");
    QTest::addColumn<EditStepKind>("kind");
    QTest::addColumn<EditList>("list");
    // Whether the focus can show the change after the undo, after the redo.
    QTest::addColumn<bool>("undoShows");
    QTest::addColumn<bool>("redoShows");

    const Setup none = [](Fixture&) {};
    // Three tabs with the first one active, so that closing index 1 closes an inactive tab and
    // closing index 0 the active one.
    const Setup threeTabs = [](Fixture& f) {
        f.addTabs(2);
        f.layout.setActiveTab(f.tab(0));
    };
    const Setup twoItems = [](Fixture& f) { f.addItems(2); };

    QTest::newRow("add tab") << none << Command([](Fixture& f) {
        f.layout.addTab();
        // The id of an added record exists only after the command, so it is read last. Once the
        // add is undone the record is gone and there is nothing to focus, hence false for the undo
        // and true for the redo.
        return f.tab(1);
    }) << EditStepKind::addTab
                             << EditList::tabs << false << true;
    // A duplicate is reported as an added tab; there is no kind of its own for it here. The copy
    // stands right after its source, at index 1.
    QTest::newRow("duplicate tab") << none << Command([](Fixture& f) {
        f.layout.duplicateTab(f.tab(0));
        return f.tab(1);
    }) << EditStepKind::addTab << EditList::tabs
                                   << false << true;
    QTest::newRow("close inactive tab") << threeTabs << Command([](Fixture& f) {
        // A closed tab's id has to be read first: after the command, index 1 names the tab that
        // moved up into its place. The focus can show the tab after the undo but not after the
        // redo, the reverse of an add.
        const QString id = f.tab(1);
        f.layout.closeTab(id);
        return id;
    }) << EditStepKind::closeTab << EditList::tabs
                                        << true << false;
    QTest::newRow("close active tab") << threeTabs << Command([](Fixture& f) {
        const QString id = f.tab(0);
        f.layout.closeTab(id);
        return id;
    }) << EditStepKind::closeTab << EditList::tabs
                                      << true << false;
    QTest::newRow("rename tab") << threeTabs << Command([](Fixture& f) {
        f.layout.renameTab(f.tab(2), QStringLiteral(" 資料 "));
        return f.tab(2);
    }) << EditStepKind::renameTab
                                << EditList::tabs << true << true;
    // A tab moved either way is one step that puts back the same records in their order, the
    // focus on the tab that moved.
    QTest::newRow("move tab right") << threeTabs << Command([](Fixture& f) {
        const QString id = f.tab(0);
        f.layout.moveTab(0, 2);
        return id;
    }) << EditStepKind::moveTab << EditList::tabs
                                    << true << true;
    QTest::newRow("move tab left")
        << Setup([](Fixture& f) { f.addTabs(4); }) << Command([](Fixture& f) {
               // Of five tabs the last goes to index 1, giving 1, 5, 2, 3, 4. The three tabs it
               // passes shift by one place, yet the step has to name only the one that was moved.
               const QString id = f.tab(4);
               f.layout.moveTab(4, 1);
               return id;
           })
        << EditStepKind::moveTab << EditList::tabs << true << true;
    QTest::newRow("add left panel") << none << Command([](Fixture& f) {
        f.layout.addLeftSidebarItem(SidebarSectionType::shortcuts);
        // Three left panels are there from the start, so the new one is found at index 3.
        return f.left(3);
    }) << EditStepKind::addPanel << EditList::leftPanels
                                    << false << true;
    QTest::newRow("remove right panel") << none << Command([](Fixture& f) {
        const QString id = f.right(0);
        f.layout.removeRightSidebarItem(id);
        return id;
    }) << EditStepKind::removePanel << EditList::rightPanels
                                        << true << false;
    QTest::newRow("rename left panel") << none << Command([](Fixture& f) {
        f.layout.renameLeftSidebarItem(f.left(1), QStringLiteral("Mine"));
        return f.left(1);
    }) << EditStepKind::renamePanel << EditList::leftPanels
                                       << true << true;
    // The setup gives the panel a title first, since clearing a title that is not there would
    // change nothing. That rename is a step too, which is why the test counts from the steps
    // present before the command.
    QTest::newRow("clear a panel's title")
        << Setup([](Fixture& f) { f.layout.renameRightSidebarItem(f.right(1), u"x"_s); })
        << Command([](Fixture& f) {
               f.layout.renameRightSidebarItem(f.right(1), std::nullopt);
               return f.right(1);
           })
        << EditStepKind::renamePanel << EditList::rightPanels << true << true;
    QTest::newRow("move left panel down") << none << Command([](Fixture& f) {
        // Panels A, B, C become B, C, A. Moving A is the one single move that explains this order,
        // so the step can name A as the panel to focus.
        const QString id = f.left(0);
        f.layout.moveLeftSidebarItem(0, 2);
        return id;
    }) << EditStepKind::movePanel << EditList::leftPanels
                                          << true << true;
    // Two neighbours that swap could be either one moved; a longer move names its panel.
    QTest::newRow("move right panel up")
        << Setup([](Fixture& f) { f.layout.addRightSidebarItem(SidebarSectionType::fileTags); })
        << Command([](Fixture& f) {
               // The setup adds a third panel because a new fixture has two on the right, and
               // swapping two would not tell which of them moved.
               const QString id = f.right(2);
               f.layout.moveRightSidebarItem(2, 0);
               return id;
           })
        << EditStepKind::movePanel << EditList::rightPanels << true << true;
    QTest::newRow("add item") << twoItems << Command([](Fixture& f) {
        f.workspace.addDefaultItem();
        return f.item(2);
    }) << EditStepKind::addItem
                              << EditList::items << false << true;
    QTest::newRow("move item") << twoItems << Command([](Fixture& f) {
        // The two items stand side by side in row 0, at columns 0 and 2. Column 5, row 3 is clear
        // of both, so the move is not refused.
        f.workspace.moveItem(f.item(0), 5, 3, 12);
        return f.item(0);
    }) << EditStepKind::moveItem
                               << EditList::items << true << true;
    QTest::newRow("resize item") << twoItems << Command([](Fixture& f) {
        f.workspace.resizeItem(f.item(1), 1, 4, 12);
        return f.item(1);
    }) << EditStepKind::resizeItem
                                 << EditList::items << true << true;
    QTest::newRow("remove item") << twoItems << Command([](Fixture& f) {
        const QString id = f.item(0);
        f.workspace.removeItem(id);
        return id;
    }) << EditStepKind::removeItem
                                 << EditList::items << true << false;
    // With no other card left there is none to take over the active mark, so the removal, its undo
    // and its redo all pass through an empty grid.
    QTest::newRow("remove the only item")
        << Setup([](Fixture& f) { f.addItems(1); }) << Command([](Fixture& f) {
               const QString id = f.item(0);
               f.workspace.removeItem(id);
               return id;
           })
        << EditStepKind::removeItem << EditList::items << true << false;
}

// Takes one command through a full round trip: command, undo, redo. The lists are compared by
// record identity at both ends, so an undo that rebuilt equal copies instead of putting the old
// records back would fail.
void EditHistoryTest::everyChangeIsOneStep() {
    QFETCH(Setup, setup);
    QFETCH(Command, command);
    QFETCH(EditStepKind, kind);
    QFETCH(EditList, list);
    QFETCH(bool, undoShows);
    QFETCH(bool, redoShows);

    Fixture f;
    setup(f);
    // The setup's own commands are steps as well: the three-tab setup leaves two, one per added
    // tab. The test therefore checks the growth by one and not a fixed number.
    const size_t stepsBefore = EditHistorySteps(f.history).undoCount();
    const Records before = recordsOf(f);
    const QString target = command(f);
    const Records after = recordsOf(f);
    QCOMPARE(EditHistorySteps(f.history).undoCount(), stepsBefore + 1);
    QVERIFY(!f.history.canRedo());

    const auto undone = f.history.undo();
    QVERIFY(undone);
    QCOMPARE(undone->kind, kind);
    QCOMPARE(undone->list, list);
    // The id is given when the record is in the list after the undo, and nothing when the undo
    // took it out, so a caller has no vanished record to focus.
    QCOMPARE(undone->shownId, undoShows ? std::optional(target) : std::nullopt);
    QVERIFY(recordsOf(f) == before);
    // An undo takes the step from the undo side to the redo side; the redo below takes it back,
    // leaving both counts as they were after the command.
    QCOMPARE(EditHistorySteps(f.history).undoCount(), stepsBefore);
    QCOMPARE(EditHistorySteps(f.history).redoCount(), size_t{1});

    const auto redone = f.history.redo();
    QVERIFY(redone);
    QCOMPARE(redone->kind, kind);
    QCOMPARE(redone->list, list);
    QCOMPARE(redone->shownId, redoShows ? std::optional(target) : std::nullopt);
    QVERIFY(recordsOf(f) == after);
    QCOMPARE(EditHistorySteps(f.history).undoCount(), stepsBefore + 1);
    QVERIFY(!f.history.canRedo());
}

// ---- What is no step ---------------------------------------------------------------------------

void EditHistoryTest::changesThatLeaveTheListsAsTheyReadAreNoSteps_data() {
    // The rows use the Setup type although they are the commands under test: nothing was changed,
    // so there is no record to name. Each one runs on the board the test body prepares: one tab,
    // two items, and a first left panel titled "Mine".
    QTest::addColumn<Setup>("command");

    QTest::newRow("activate a tab") << Setup([](Fixture& f) { f.layout.setActiveTab(f.tab(0)); });
    QTest::newRow("collapse and widen the sidebars") << Setup([](Fixture& f) {
        f.layout.toggleLeftSidebar();
        f.layout.toggleRightSidebar();
        f.layout.setLeftSidebarWidth(400);
        f.layout.setRightSidebarWidth(190);
    });
    // The pane layout belongs to the layout state but not to the lists the history keeps, so
    // splitting and resetting change that state without making a step.
    QTest::newRow("pane commands") << Setup([](Fixture& f) {
        f.layout.splitVertical();
        f.layout.splitHorizontal();
        f.layout.resetSplit();
    });
    QTest::newRow("activate an item")
        << Setup([](Fixture& f) { f.workspace.setActive(f.item(0)); });
    // U+3000 is the full-width space. With the blanks at both ends left out, the title is the "Tab
    // 1" the tab already has.
    QTest::newRow("rename a tab to its title")
        << Setup([](Fixture& f) { f.layout.renameTab(f.tab(0), u" Tab 1\u3000"_s); });
    // U+FEFF, a zero-width no-break space, counts as blank here along with the plain space, so the
    // tab keeps its title.
    QTest::newRow("blank tab rename")
        << Setup([](Fixture& f) { f.layout.renameTab(f.tab(0), u"\uFEFF "_s); });
    QTest::newRow("rename a panel to its title")
        << Setup([](Fixture& f) { f.layout.renameLeftSidebarItem(f.left(0), u"Mine"_s); });
    // This panel was given no title of its own, and a blank one leaves it that way. The row above
    // needs the opposite case, a panel whose title the body has set.
    QTest::newRow("blank rename of a panel without a title")
        << Setup([](Fixture& f) { f.layout.renameRightSidebarItem(f.right(0), u"  "_s); });
    QTest::newRow("drop a panel in place")
        << Setup([](Fixture& f) { f.layout.moveLeftSidebarItem(1, 1); });
    QTest::newRow("move a tab to its place") << Setup([](Fixture& f) { f.layout.moveTab(0, 0); });
    // The body has undone its added tab, so one tab is left and index 1 is outside the list.
    QTest::newRow("move a tab past the end") << Setup([](Fixture& f) { f.layout.moveTab(0, 1); });
    // Item 1 covers columns 2 and 3 of rows 0 and 1. Item 0 moved to column 2 would lie on top of
    // it, so the move is turned down and both items stay.
    QTest::newRow("refused move onto another item")
        << Setup([](Fixture& f) { f.workspace.moveItem(f.item(0), 2, 0, 12); });
    QTest::newRow("move an item to where it is")
        << Setup([](Fixture& f) { f.workspace.moveItem(f.item(1), 2, 0, 12); });
    QTest::newRow("resize an item to its size")
        << Setup([](Fixture& f) { f.workspace.resizeItem(f.item(0), 2, 2, 12); });
    // The last tab cannot be closed, so the list keeps it and there is nothing to undo.
    QTest::newRow("close the only tab") << Setup([](Fixture& f) { f.layout.closeTab(f.tab(0)); });
}

void EditHistoryTest::changesThatLeaveTheListsAsTheyReadAreNoSteps() {
    QFETCH(Setup, command);
    Fixture f;
    f.addItems(2);
    f.layout.renameLeftSidebarItem(f.left(0), u"Mine"_s);
    f.layout.addTab();
    f.history.undo();  // a redo step waits; a change that is no step must not drop it
    const size_t steps = EditHistorySteps(f.history).undoCount();
    // Made after the preparation, so it counts the signals of the command alone.
    QSignalSpy historyChanged(&f.history, &StateNotifier::changed);

    command(f);
    QCOMPARE(EditHistorySteps(f.history).undoCount(), steps);
    QCOMPARE(EditHistorySteps(f.history).redoCount(), size_t{1});
    // Listeners of the history are not even notified, since neither what can be undone nor what
    // can be redone has changed.
    QCOMPARE(historyChanged.count(), 0);
}

// ---- What an undo leaves alone -----------------------------------------------------------------

void EditHistoryTest::undoLeavesHowTheUserLooksAtThings() {
    // Three of the commands below are steps: the added panel and the two items. The sidebar, pane
    // and activation commands between them are not, so the three undos take back the second item,
    // the first item and then the panel.
    Fixture f;
    f.layout.addLeftSidebarItem(SidebarSectionType::rootFolders);
    f.addItems(2);
    f.layout.toggleLeftSidebar();
    f.layout.setRightSidebarWidth(432);
    f.layout.splitVertical();
    f.workspace.setActive(f.item(0));
    // Holds on to the state as it was before the first undo; undo and redo install new states and
    // leave this one as it is.
    const auto view = f.layout.state();

    // A failing QCOMPARE returns from the lambda alone. The test is marked as failed, but the
    // lines after the call still run.
    const auto expectViewAsBefore = [&]() {
        QCOMPARE(f.l().isLeftSidebarVisible, view->isLeftSidebarVisible);
        QCOMPARE(f.l().isRightSidebarVisible, view->isRightSidebarVisible);
        QCOMPARE(f.l().leftSidebarWidth, view->leftSidebarWidth);
        QCOMPARE(f.l().rightSidebarWidth, view->rightSidebarWidth);
        QCOMPARE(f.l().paneRoot, view->paneRoot);
        QCOMPARE(f.l().activePaneId, view->activePaneId);
        QCOMPARE(f.l().activeTabId, view->activeTabId);
    };
    // Kept because the second undo takes this item off the grid, after which index 0 names
    // nothing.
    const QString first = f.item(0);

    f.history.undo();  // the second item goes; the first stays active
    expectViewAsBefore();
    QCOMPARE(f.w().items->size(), size_t{1});
    QCOMPARE(f.w().activeItemId, std::optional(first));
    f.history.undo();  // the active item itself goes: no item is active
    expectViewAsBefore();
    QVERIFY(f.w().items->empty());
    QCOMPARE(f.w().activeItemId, std::nullopt);
    f.history.undo();
    expectViewAsBefore();
    QCOMPARE(f.l().leftSidebarItems->size(), size_t{3});
    QVERIFY(!f.history.canUndo());
    f.history.redo();
    // The redos run in the reverse order of the undos: first the panel, then the first item. The
    // second item stays undone.
    f.history.redo();
    expectViewAsBefore();
    QCOMPARE(f.w().activeItemId, std::nullopt);  // an item brought back does not become active
}

// Each row runs steps, undos and redos on three tabs; the active tab is named by its place at
// the end.
void EditHistoryTest::activeTab_data() {
    QTest::addColumn<Setup>("run");
    QTest::addColumn<int>("expectedActive");

    // The closed tab was not the active one, and tab 0 was. Undoing the close still activates the
    // tab it brings back, at index 2.
    QTest::newRow("an undone close brings the tab back active") << Setup([](Fixture& f) {
        f.layout.setActiveTab(f.tab(0));
        f.layout.closeTab(f.tab(2));
        f.history.undo();
    }) << 2;
    // The fourth tab returns at index 3 and takes the active mark, although tab 1 was activated in
    // the meantime.
    QTest::newRow("a redone add brings the tab back active") << Setup([](Fixture& f) {
        f.layout.addTab();
        f.history.undo();
        f.layout.setActiveTab(f.tab(1));
        f.history.redo();
    }) << 3;
    // Moving the panel puts a step of another list on top, so the first undo must leave the new
    // tab active. The second undo removes that tab, and the last of the three remaining ones,
    // index 2, takes over.
    QTest::newRow("undoing the add of the active tab hands over to the last tab")
        << Setup([](Fixture& f) {
               f.layout.addTab();
               f.layout.moveLeftSidebarItem(0, 1);
               f.history.undo();
               f.history.undo();
           })
        << 2;
    // The tab that goes is not the active one, so the mark has no reason to move from index 1.
    QTest::newRow("undoing the add of another tab keeps the active one") << Setup([](Fixture& f) {
        f.layout.addTab();
        f.layout.setActiveTab(f.tab(1));
        f.history.undo();
    }) << 1;
    // The undo brings tab 1 back and the redo closes it while it is active. Two tabs remain, so
    // the last one, which was at index 2, is now found at index 1.
    QTest::newRow("a redone close of the active tab hands over to the last tab")
        << Setup([](Fixture& f) {
               f.layout.setActiveTab(f.tab(0));
               f.layout.closeTab(f.tab(1));
               f.history.undo();
               f.layout.setActiveTab(f.tab(1));
               f.history.redo();
           })
        << 1;
    QTest::newRow("undoing a rename keeps the active tab") << Setup([](Fixture& f) {
        f.layout.renameTab(f.tab(0), u"x"_s);
        f.layout.setActiveTab(f.tab(2));
        f.history.undo();
    }) << 2;
}

// The expected index is looked up after the row has run, so it counts places in the final list and
// not among the three tabs of the start.
void EditHistoryTest::activeTab() {
    QFETCH(Setup, run);
    QFETCH(int, expectedActive);
    Fixture f;
    f.addTabs(2);
    run(f);
    QCOMPARE(f.l().activeTabId, f.tab(static_cast<size_t>(expectedActive)));
}

void EditHistoryTest::undoingAnAddTakesTheItemOffTheGrid() {
    Fixture f;
    f.addItems(3);
    f.history.undo();
    QCOMPARE(f.w().items->size(), size_t{2});
    // The next title follows the count, so a number comes back.
    f.workspace.addDefaultItem();
    // Two items are left after the undo, so the next one is again called "Item 3", the title of
    // the item that was just undone.
    QCOMPARE(f.w().items->back()->title, u"Item 3"_s);
    // The new add is a step of its own and discards the undone one, which could have been redone
    // until then.
    QVERIFY(!f.history.canRedo());
}

// The record that comes back is the one that went, at its old index between the same
// neighbours, and it is the active card again, as it was when it went; a redo takes it away
// again and hands the mark to the nearest card, as the removal did.
void EditHistoryTest::undoingARemovalBringsTheSameRecordBackAtItsPlace() {
    Fixture f;
    f.addItems(3);  // columns 0, 2 and 4 of row 0
    // A copy that keeps all three records and their order, so they can still be named while the
    // middle one is off the grid.
    const std::vector<DockedItemPtr> before = *f.w().items;
    f.workspace.setActive(f.item(1));
    f.workspace.removeItem(f.item(1));
    QCOMPARE(f.w().items->size(), size_t{2});
    const QString nearest = before[0]->id;  // as near as the third; the earlier wins
    // The removed card stood at column 2, with neighbours at columns 0 and 4. Both are two columns
    // away, and the one earlier in the list gets the mark.
    QCOMPARE(f.w().activeItemId, std::optional(nearest));

    const auto undone = f.history.undo();
    QVERIFY(undone);
    QCOMPARE(undone->shownId, std::optional(before[1]->id));
    QCOMPARE(*f.w().items, before);
    QCOMPARE(f.w().activeItemId, std::optional(before[1]->id));

    const auto redone = f.history.redo();
    QVERIFY(redone);
    QCOMPARE(redone->kind, EditStepKind::removeItem);
    // The redo takes out the middle record and leaves the outer two as the same records, in the
    // same order.
    QCOMPARE(*f.w().items, (std::vector<DockedItemPtr>{before[0], before[2]}));
    QCOMPARE(f.w().activeItemId, std::optional(nearest));

    // A redone removal of a card that was not active leaves the mark where it is.
    f.history.undo();
    // The undo above has made the returned card active. The mark is moved to the third card so
    // that the redo removes a card that does not carry it.
    f.workspace.setActive(before[2]->id);
    f.history.redo();
    QCOMPARE(f.w().activeItemId, std::optional(before[2]->id));

    // Only the undo of a removal marks what it brings back: the redo of an add does not.
    f.history.undo();
    // This add discards the redo of the removal, so the undo and redo below concern the added item
    // and nothing else.
    f.workspace.addDefaultItem();
    const QString added = f.w().items->back()->id;
    f.workspace.setActive(before[2]->id);
    f.history.undo();
    f.history.redo();
    QCOMPARE(f.w().items->back()->id, added);
    QCOMPARE(f.w().activeItemId, std::optional(before[2]->id));
}

// A change that is no step still builds new records; an earlier step's undo leaves them, and
// undo then redo brings back exactly the records the undo took out.
void EditHistoryTest::undoLeavesRecordsThatItsStepDidNotChange() {
    // The tab's first record passes through three forms: "Tab 1", the renamed one, and an equal
    // one made by the second rename. The test follows which of them is in the list after each undo
    // and redo.
    Fixture f;
    f.layout.renameTab(f.tab(0), u"Docs"_s);
    const TabModelPtr renamed = f.l().tabs->front();
    f.layout.addTab();
    f.layout.renameTab(f.tab(0), u"Docs"_s);  // no step
    const TabModelPtr again = f.l().tabs->front();
    // Same title, different record: this tells apart an undo that leaves the list's other records
    // alone from one that puts back a whole saved list.
    QVERIFY(again != renamed);
    QCOMPARE(EditHistorySteps(f.history).undoCount(), size_t{2});

    // Undoes the added tab. The first tab must remain the newest record and not fall back to the
    // one it had when the tab was added.
    f.history.undo();
    QCOMPARE(f.l().tabs->front(), again);
    f.history.undo();
    QCOMPARE(f.l().tabs->front()->title, u"Tab 1"_s);
    // The step was made with the older record, yet the redo brings back the newer one, since that
    // is what the undo took out.
    f.history.redo();
    QCOMPARE(f.l().tabs->front(), again);
}

// ---- Gestures ----------------------------------------------------------------------------------

void EditHistoryTest::aGestureIsOneStep() {
    Fixture f;
    // Adding the item is the first step, so the count stays at 1 until the outer gesture ends and
    // is 2 after it.
    f.addItems(1);
    const Records before = recordsOf(f);
    f.history.beginGesture();
    f.workspace.moveItem(f.item(0), 1, 0, 12);
    f.workspace.moveItem(f.item(0), 2, 1, 12);
    f.history.beginGesture();  // nested: the outer end closes the step
    f.workspace.resizeItem(f.item(0), 3, 3, 12);
    f.history.endGesture();
    // The inner end has already been called, but one level is still open, so this move joins the
    // same step.
    f.workspace.moveItem(f.item(0), 4, 1, 12);
    QCOMPARE(EditHistorySteps(f.history).undoCount(), size_t{1});
    f.history.endGesture();
    QCOMPARE(EditHistorySteps(f.history).undoCount(), size_t{2});
    const Records after = recordsOf(f);

    const auto undone = f.history.undo();
    // The gesture both moved the item from column 0, row 0 to column 4, row 1 and resized it. Such
    // a mixed change of one item is reported as a move.
    QCOMPARE(undone->kind, EditStepKind::moveItem);
    QVERIFY(recordsOf(f) == before);
    f.history.redo();
    QVERIFY(recordsOf(f) == after);
}

// Only the ends of a gesture count. The item goes to column 3, row 2 and back to column 0, row 0,
// so the list reads as before and the single step is still the one that added the item.
void EditHistoryTest::aGestureThatEndsWhereItBeganIsNoStep() {
    Fixture f;
    f.addItems(1);
    f.history.beginGesture();
    f.workspace.moveItem(f.item(0), 3, 2, 12);
    f.workspace.moveItem(f.item(0), 0, 0, 12);
    f.history.endGesture();
    QCOMPARE(EditHistorySteps(f.history).undoCount(), size_t{1});

    // A gesture without any command, like a press and release without movement, adds nothing
    // either.
    f.history.beginGesture();
    f.history.endGesture();
    QCOMPARE(EditHistorySteps(f.history).undoCount(), size_t{1});
}

void EditHistoryTest::nothingMovesDuringAGesture() {
    Fixture f;
    // Leaves something for each of the three calls: an add and a close to undo, a second add to
    // redo, and a closed tab to reopen. When they return nothing below, it is because of the open
    // gesture and not for want of work.
    f.layout.addTab();
    f.layout.closeTab(f.tab(1));
    f.layout.addTab();
    f.history.undo();
    f.history.beginGesture();
    const auto layout = f.layout.state();
    QCOMPARE(f.history.undo(), std::nullopt);
    QCOMPARE(f.history.redo(), std::nullopt);
    QCOMPARE(f.history.reopenClosedTab(), std::nullopt);
    // Compares the state pointers, so even an equal state installed anew would be noticed.
    QCOMPARE(f.layout.state(), layout);
    f.history.endGesture();
    QVERIFY(f.history.undo());
}

void EditHistoryTest::aGestureOverSeveralListsIsOneStep() {
    Fixture f;
    f.addItems(1);
    const Records before = recordsOf(f);
    f.history.beginGesture();
    f.workspace.moveItem(f.item(0), 6, 0, 12);
    f.layout.addTab();
    f.history.endGesture();
    QCOMPARE(EditHistorySteps(f.history).undoCount(), size_t{2});
    const auto undone = f.history.undo();
    // The one step changes the items and the tabs, so no single kind or list describes it. One
    // undo still takes both changes back.
    QCOMPARE(undone->kind, EditStepKind::other);
    QVERIFY(recordsOf(f) == before);
}

// ---- The linear history and its bound ----------------------------------------------------------

void EditHistoryTest::aNewStepDropsTheRedoSteps() {
    Fixture f;
    f.layout.addTab();
    f.layout.addTab();
    f.history.undo();
    f.history.undo();
    QCOMPARE(EditHistorySteps(f.history).redoCount(), size_t{2});
    // The undone steps are about tabs and this one is about a panel. They are discarded all the
    // same, because all lists share one line of history.
    f.layout.addLeftSidebarItem(SidebarSectionType::search);
    QVERIFY(!f.history.canRedo());
    QCOMPARE(f.history.redo(), std::nullopt);
    QCOMPARE(f.l().tabs->size(), size_t{1});
}

// Makes one step more than fits. With a bound of 3, the renames to 1, 2, 3 and 4 would leave the
// last three steps; undoing them ends at "1", not at "Tab 1", and three redos lead back to "4".
void EditHistoryTest::theOldestStepGoesPastTheBound() {
    Fixture f;
    const auto steps = static_cast<int>(EditHistory::kMaxSteps);
    for (int i = 1; i <= steps + 1; ++i) {
        f.layout.renameTab(f.tab(0), QString::number(i));
    }
    QCOMPARE(EditHistorySteps(f.history).undoCount(), EditHistory::kMaxSteps);
    // Ends when undo returns nothing, so it takes back exactly the steps that were kept.
    while (f.history.undo()) {
    }
    QCOMPARE(tabTitles(f), QStringList{u"1"_s});
    for (int i = 0; i < steps; ++i) {
        QVERIFY(f.history.redo());
    }
    QCOMPARE(tabTitles(f), QStringList{QString::number(steps + 1)});
}

// ---- Reopening ---------------------------------------------------------------------------------

void EditHistoryTest::reopenBringsBackTheMostRecentlyClosed() {
    // Tabs 4, 1 and 2 are closed in that order, so they reopen as 2, 1, 4. Each returns to its
    // place among the tabs then open: Tab 2 before Tab 3, Tab 1 before both, and Tab 4 at the end.
    Fixture f;
    f.addTabs(3);  // Tab 1 .. Tab 4
    const std::vector<TabModelPtr> all = *f.l().tabs;
    f.layout.setActiveTab(f.tab(0));
    f.layout.closeTab(all[3]->id);
    f.layout.closeTab(all[0]->id);
    f.layout.closeTab(all[1]->id);
    QCOMPARE(tabTitles(f), QStringList{u"Tab 3"_s});

    for (const auto& [expected, titles] :
         {std::pair{all[1], QStringList{u"Tab 2"_s, u"Tab 3"_s}},
          std::pair{all[0], QStringList{u"Tab 1"_s, u"Tab 2"_s, u"Tab 3"_s}},
          std::pair{all[3], QStringList{u"Tab 1"_s, u"Tab 2"_s, u"Tab 3"_s, u"Tab 4"_s}}}) {
        QVERIFY(f.history.canReopen());
        const auto reopened = f.history.reopenClosedTab();
        QVERIFY(reopened);
        QCOMPARE(reopened->kind, EditStepKind::reopenTab);
        QCOMPARE(reopened->shownId, std::optional(expected->id));
        QCOMPARE(tabTitles(f), titles);
        // The reopened tab becomes the active one, whatever was active before.
        QCOMPARE(f.l().activeTabId, expected->id);
    }
    // Checks the records themselves: reopening puts back the closed tab's own record and does not
    // make a new tab with the same title.
    QVERIFY(std::vector<TabModelPtr>(*f.l().tabs) == all);
    QVERIFY(!f.history.canReopen());
    QCOMPARE(f.history.reopenClosedTab(), std::nullopt);
}

void EditHistoryTest::reopenIsAStepOfItsOwn() {
    Fixture f;
    f.addTabs(2);
    const std::vector<TabModelPtr> all = *f.l().tabs;
    f.layout.closeTab(all[1]->id);
    const Records closed = recordsOf(f);
    f.history.reopenClosedTab();
    const Records reopened = recordsOf(f);
    // Two adds, the close and the reopen. Reopening does not consume the step of the close, so
    // both can be undone in turn.
    QCOMPARE(EditHistorySteps(f.history).undoCount(), size_t{4});

    // Undoing the reopen closes the tab again, and it can be reopened again.
    const auto undone = f.history.undo();
    QCOMPARE(undone->kind, EditStepKind::reopenTab);
    // Undoing a reopen removes the tab again, so there is no record left to focus.
    QCOMPARE(undone->shownId, std::nullopt);
    QVERIFY(recordsOf(f) == closed);
    QVERIFY(f.history.canReopen());
    f.history.redo();
    QVERIFY(recordsOf(f) == reopened);
    QVERIFY(!f.history.canReopen());
    // Undoing the close too: the tab is back from the close, not from the reopen.
    f.history.undo();
    // The first undo closes the tab again by taking back the reopen, the second takes back the
    // close itself. The tab is then open, so there must be nothing to reopen.
    f.history.undo();
    QVERIFY(std::vector<TabModelPtr>(*f.l().tabs) == all);
    QVERIFY(!f.history.canReopen());
}

void EditHistoryTest::reopenPassesOverTabsThatAreOpen() {
    Fixture f;
    f.addTabs(3);
    const std::vector<TabModelPtr> all = *f.l().tabs;
    // Tab 2 is closed first and Tab 3 after it, so Tab 3 would be next to reopen. Undoing its
    // close has already opened it, and the reopen has to go on to Tab 2 instead of opening Tab 3
    // twice.
    f.layout.closeTab(all[1]->id);
    f.layout.closeTab(all[2]->id);
    f.history.undo();  // Tab 3 is open again
    const auto reopened = f.history.reopenClosedTab();
    QCOMPARE(reopened->shownId, std::optional(all[1]->id));
    QVERIFY(std::vector<TabModelPtr>(*f.l().tabs) == all);
    QVERIFY(!f.history.canReopen());
    // The reopen was a new step: the close of Tab 3 cannot be redone over it.
    QVERIFY(!f.history.canRedo());
}

void EditHistoryTest::closedTabsAreBounded() {
    Fixture f;
    const auto bound = static_cast<int>(EditHistory::kMaxClosedTabs);
    // With the tab of the start this makes two more tabs than the bound.
    f.addTabs(bound + 1);
    for (int i = 0; i <= bound; ++i) {
        // Closing index 1 again and again takes Tab 2, then Tab 3 and so on, and leaves Tab 1.
        // With a bound of 3 there are five tabs and four closes; Tab 2 drops out, Tabs 5, 4 and 3
        // can be reopened, and four tabs stand at the end.
        f.layout.closeTab(f.tab(1));
    }
    int reopened = 0;
    while (f.history.reopenClosedTab()) {
        ++reopened;
    }
    QCOMPARE(reopened, bound);
    // The first close fell off the list; the most recent ones came back in reverse order.
    QCOMPARE(f.l().tabs->size(), size_t(bound + 1));
    QCOMPARE(f.l().tabs->back()->title, QStringLiteral("Tab %1").arg(bound + 2));
}

// ---- The way back ------------------------------------------------------------------------------

void EditHistoryTest::restoringGoesThroughTheInstallingPath() {
    Fixture f;
    f.layout.addTab();
    f.workspace.addDefaultItem();
    // The spies start after the two steps are made, so the counts below are those of the undos
    // alone.
    QSignalSpy layoutChanged(&f.layout, &StateNotifier::changed);
    QSignalSpy workspaceChanged(&f.workspace, &StateNotifier::changed);
    QSignalSpy historyChanged(&f.history, &StateNotifier::changed);

    f.history.undo();
    // The item was added last, so the first undo concerns the workspace. The layout must stay
    // silent, or its listeners would rebuild for a change that is not theirs.
    QCOMPARE(workspaceChanged.count(), 1);
    QCOMPARE(layoutChanged.count(), 0);
    f.history.undo();
    QCOMPARE(layoutChanged.count(), 1);
    QCOMPARE(workspaceChanged.count(), 1);
    QCOMPARE(historyChanged.count(), 2);
    // The undo was no new step: the redo steps wait.
    QCOMPARE(EditHistorySteps(f.history).redoCount(), size_t{2});
}

void EditHistoryTest::theScopeMakesOneHistoryOverItsControllers() {
    ProviderScope scope;
    // The history is read before either controller, so the checks below show that reading it is
    // what creates them.
    EditHistory& history = scope.read(editHistoryProvider);
    QCOMPARE(&scope.read(editHistoryProvider), &history);
    QVERIFY(ProviderScopeContents(scope).isCreated(layoutControllerProvider));
    QVERIFY(ProviderScopeContents(scope).isCreated(workspaceControllerProvider));
    // These commands go to the scope's controllers and not through the history. That they arrive
    // as two steps shows that the history watches the same instances the scope hands out.
    scope.read(layoutControllerProvider).addTab();
    scope.read(workspaceControllerProvider).addDefaultItem();
    QCOMPARE(EditHistorySteps(history).undoCount(), size_t{2});
    history.undo();
    QVERIFY(scope.read(workspaceControllerProvider).state()->items->empty());
}

// Starts a core application without a window system, which is enough because no widgets are used
// here. The moc file included below is needed because the test class is declared in a source file,
// and it has to come after that class.
QTEST_GUILESS_MAIN(EditHistoryTest)
#include "tst_edit_history.moc"
