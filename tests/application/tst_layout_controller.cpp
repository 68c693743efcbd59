/*
 * Runs the tab, sidebar and pane commands of LayoutController and compares the state read before a
 * command with the one read after it. States, lists, records and pane nodes are held by pointer,
 * so equality of two pointers means that an object was shared, and inequality that a new one was
 * built. Older states are kept in locals and read again later to show that a command replaces a
 * state instead of editing it. A QSignalSpy on StateNotifier::changed counts the installs, and
 * expectUntouched checks the parts of the state that a command must leave alone. Data rows
 * describe tabs by index, which resolve turns into ids, and the sidebar tests reach either side
 * through SideAccess.
 */
#include <QSignalSpy>
#include <QtTest>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "application/controllers/layout_controller.h"
#include "application/seedable_layout_controller.h"

using namespace Qt::StringLiterals;

namespace {

// Groups of fields a command may change; every other field must be the same value, and every
// list and tree the same object, after the command.
enum Group : unsigned { kTabs = 1, kLeft = 2, kRight = 4, kPanes = 8 };

// `changed` is a mask of Group bits, and a group whose bit is set is skipped entirely, so the
// caller must check those fields itself. A mask of 0 demands that all four groups stay as they
// were. A failing QCOMPARE normally returns from this helper, not from the test that called it;
// the test is still marked as failed.
void expectUntouched(const LayoutState& before, const LayoutState& after, unsigned changed) {
    if (!(changed & kTabs)) {
        // Compares the list pointers, not their contents: a new list holding the same records
        // would fail here.
        QCOMPARE(after.tabs, before.tabs);
        QCOMPARE(after.activeTabId, before.activeTabId);
    }
    if (!(changed & kLeft)) {
        QCOMPARE(after.isLeftSidebarVisible, before.isLeftSidebarVisible);
        QCOMPARE(after.leftSidebarWidth, before.leftSidebarWidth);
        QCOMPARE(after.leftSidebarItems, before.leftSidebarItems);
    }
    if (!(changed & kRight)) {
        QCOMPARE(after.isRightSidebarVisible, before.isRightSidebarVisible);
        QCOMPARE(after.rightSidebarWidth, before.rightSidebarWidth);
        QCOMPARE(after.rightSidebarItems, before.rightSidebarItems);
    }
    if (!(changed & kPanes)) {
        QCOMPARE(after.paneRoot, before.paneRoot);
        QCOMPARE(after.activePaneId, before.activePaneId);
    }
    // The width limits belong to no group and are checked whatever the mask says. The setWidth
    // rows take their expected values from the same 180 and 500.
    QCOMPARE(after.leftSidebarMinWidth, 180.0);
    QCOMPARE(after.leftSidebarMaxWidth, 500.0);
    QCOMPARE(after.rightSidebarMinWidth, 180.0);
    QCOMPARE(after.rightSidebarMaxWidth, 500.0);
}

QStringList titles(const TabList& tabs) {
    QStringList result;
    for (const auto& tab : *tabs) {
        result.append(tab->title);
    }
    return result;
}

// Sixteen characters long, as the generated ids are, so a command finds it unknown because nothing
// bears it and not because of its length.
const QString kBogus = QStringLiteral("9999999999999999");

// "0", "1", .. name the tab at that index of `tabs`; anything else is an id no tab bears.
QString resolve(const TabList& tabs, const QString& token) {
    // "2" parses and gives the id of the third tab; "x" does not parse and gives kBogus. The index
    // is not checked against the size, so a row must stay within the list it is resolved against.
    bool isIndex = false;
    const int index = token.toInt(&isIndex);
    return isIndex ? (*tabs)[static_cast<size_t>(index)]->id : kBogus;
}

// The side that a data row acts on, with the commands and fields of that side.
struct SideAccess {
    // True selects the left sidebar and false the right one. The methods below branch on it, which
    // lets one test body run unchanged for both sides.
    bool left;
    void toggle(LayoutController& c) const {
        left ? c.toggleLeftSidebar() : c.toggleRightSidebar();
    }
    void setWidth(LayoutController& c, double w) const {
        left ? c.setLeftSidebarWidth(w) : c.setRightSidebarWidth(w);
    }
    void add(LayoutController& c, SidebarSectionType t) const {
        left ? c.addLeftSidebarItem(t) : c.addRightSidebarItem(t);
    }
    void remove(LayoutController& c, const QString& id) const {
        left ? c.removeLeftSidebarItem(id) : c.removeRightSidebarItem(id);
    }
    void rename(LayoutController& c, const QString& id, const std::optional<QString>& t) const {
        left ? c.renameLeftSidebarItem(id, t) : c.renameRightSidebarItem(id, t);
    }
    void move(LayoutController& c, qsizetype from, qsizetype to) const {
        left ? c.moveLeftSidebarItem(from, to) : c.moveRightSidebarItem(from, to);
    }
    bool visible(const LayoutState& s) const {
        return left ? s.isLeftSidebarVisible : s.isRightSidebarVisible;
    }
    double width(const LayoutState& s) const {
        return left ? s.leftSidebarWidth : s.rightSidebarWidth;
    }
    // The result is a reference into `s`. A caller that keeps it must keep the state too, which is
    // why the tests hold states in locals such as `before` and `after`.
    const SidebarItemList& items(const LayoutState& s) const {
        return left ? s.leftSidebarItems : s.rightSidebarItems;
    }
    unsigned group() const { return left ? kLeft : kRight; }
};

// The column name and type must match QFETCH(bool, left) in the tests that use it, and the column
// must exist before the first row is added.
void addSides() {
    QTest::addColumn<bool>("left");
}

// Gives the side four panels, A B C D.
void fillToFour(LayoutController& c, const SideAccess& side) {
    // Panels that the side already has count towards the four, and a side with four or more is
    // left as it is. The added ones share a type, so the tests tell panels apart by record or id.
    while (side.items(*c.state())->size() < 4) {
        side.add(c, SidebarSectionType::shortcuts);
    }
}

QStringList idsOf(const SidebarItemList& items) {
    QStringList result;
    for (const auto& item : *items) {
        result.append(item->id);
    }
    return result;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr qsizetype kHuge = std::numeric_limits<qsizetype>::max();

}  // namespace

// Lets QTest columns hold an optional title, as renamePanel needs. The macro specialises a Qt
// template and so has to stand at global scope, after the unnamed namespace is closed.
Q_DECLARE_METATYPE(std::optional<QString>)

class LayoutControllerTest : public QObject {
    Q_OBJECT

private slots:
    // Tabs.
    void addTabAppendsAnActiveTabTitledByCount();
    // QTest pairs the two by name: it runs the slot ending in _data first, then the test once per
    // row. Renaming one without the other breaks the pair.
    void closeTab_data();
    void closeTab();
    void renameTab_data();
    void renameTab();
    void duplicateTab_data();
    void duplicateTab();
    void moveTab_data();
    void moveTab();
    void setActiveTabAlwaysInstalls();

    // Sidebars, each case on both sides.
    void toggleTwiceGivesBackTheFirstValue_data() {
        addSides();
        rowsForSides();
    }
    void toggleTwiceGivesBackTheFirstValue();
    void setWidth_data();
    void setWidth();
    void addPanelAppendsAFreshUntitledPanel_data() {
        addSides();
        rowsForSides();
    }
    void addPanelAppendsAFreshUntitledPanel();
    void removePanel_data() {
        addSides();
        rowsForSides();
    }
    void removePanel();
    void renamePanel_data();
    void renamePanel();
    void movePanel_data();
    void movePanel();
    void movePanelOutOfRangeThrowsAndInstallsNothing_data();
    void movePanelOutOfRangeThrowsAndInstallsNothing();

    // Panes.
    void splitsBuildTheTreeAlongTheActiveLeaf();
    void splitCopiesOnlyThePathToTheActiveLeaf();
    void splitWithNoActiveLeafKeepsTheTree();
    void resetGivesANewSingleLeaf();

private:
    // A plain private function and not a slot, because QTest would run a private slot as a test of
    // its own.
    static void rowsForSides() {
        QTest::newRow("left") << true;
        QTest::newRow("right") << false;
    }
};

// ---- Tabs -----------------------------------------------------------------------------------

void LayoutControllerTest::addTabAppendsAnActiveTabTitledByCount() {
    LayoutController c;
    QSignalSpy changed(&c, &StateNotifier::changed);
    const auto s0 = c.state();
    c.addTab();
    const auto s1 = c.state();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(titles(s1->tabs), (QStringList{QStringLiteral("Tab 1"), QStringLiteral("Tab 2")}));
    QCOMPARE((*s1->tabs)[0], (*s0->tabs)[0]);
    QCOMPARE(s1->activeTabId, (*s1->tabs)[1]->id);
    // Ids are compared as strings here: the later tab must have the greater id, not merely a
    // different one.
    QVERIFY((*s1->tabs)[1]->id > (*s1->tabs)[0]->id);
    expectUntouched(*s0, *s1, kTabs);
    // The state taken before the command still has its single tab, so the list was replaced and
    // not appended to in place.
    QCOMPARE(s0->tabs->size(), size_t{1});

    // The number is the count, not a counter: closing the first and adding repeats "Tab 2".
    c.closeTab((*s1->tabs)[0]->id);
    c.addTab();
    QCOMPARE(titles(c.state()->tabs),
             (QStringList{QStringLiteral("Tab 2"), QStringLiteral("Tab 2")}));
    QCOMPARE(c.state()->activeTabId, c.state()->tabs->back()->id);
    // The two tabs now share a title, so the id is what tells them apart.
    QVERIFY(c.state()->tabs->front()->id != c.state()->tabs->back()->id);
}

void LayoutControllerTest::closeTab_data() {
    QTest::addColumn<int>("tabCount");
    QTest::addColumn<QString>("active");
    QTest::addColumn<QString>("close");
    // Both `remaining` and `expectedActive` use indices into the list as it was before the close.
    // Closing tab 1 of three leaves {0, 2}, and the survivor at new index 1 is still called 2.
    QTest::addColumn<QList<int>>("remaining");
    QTest::addColumn<QString>("expectedActive");
    QTest::addColumn<bool>("installs");
    // With a single tab the close is refused outright: no new state and no signal. The next row
    // shows the same for an unknown id.
    QTest::newRow("the last tab stays") << 1 << "0"
                                        << "0" << QList<int>{0} << "0" << false;
    QTest::newRow("one tab, unknown id") << 1 << "0"
                                         << "x" << QList<int>{0} << "0" << false;
    QTest::newRow("active middle: rightmost becomes active")
        << 3 << "1"
        << "1" << QList<int>{0, 2} << "2" << true;
    QTest::newRow("inactive first: active stays") << 3 << "1"
                                                  << "0" << QList<int>{1, 2} << "1" << true;
    QTest::newRow("active last: new last becomes active") << 3 << "2"
                                                          << "2" << QList<int>{0, 1} << "1" << true;
    QTest::newRow("inactive last") << 3 << "0"
                                   << "2" << QList<int>{0, 1} << "0" << true;
    // With several tabs, an id that matches none removes nothing but still installs a new state,
    // unlike the single tab case above.
    QTest::newRow("unknown id still installs") << 3 << "1"
                                               << "x" << QList<int>{0, 1, 2} << "1" << true;
    // The stale active id is not repaired when some other tab is closed; it changes only if it
    // equals the id being closed.
    QTest::newRow("active names no tab, other closed") << 2 << "x"
                                                       << "0" << QList<int>{1} << "x" << true;
    // Both tokens resolve to kBogus, so the closed id equals the active one although no tab goes.
    // The active mark then falls to the last tab, index 2.
    QTest::newRow("active names no tab, that id closed")
        << 3 << "x"
        << "x" << QList<int>{0, 1, 2} << "2" << true;
}

void LayoutControllerTest::closeTab() {
    QFETCH(int, tabCount);
    QFETCH(QString, active);
    QFETCH(QString, close);
    QFETCH(QList<int>, remaining);
    QFETCH(QString, expectedActive);
    QFETCH(bool, installs);

    LayoutController c;
    // Starts at 1 because a new controller already has one tab.
    for (int i = 1; i < tabCount; ++i) {
        c.addTab();
    }
    // Relies on setActiveTab storing an id that no tab bears, which is how the "x" rows get a
    // state whose active tab does not exist.
    c.setActiveTab(resolve(c.state()->tabs, active));
    const auto before = c.state();
    // Created after the setup so that the count covers closeTab alone; the other tests place their
    // spy by the same rule.
    QSignalSpy changed(&c, &StateNotifier::changed);
    c.closeTab(resolve(before->tabs, close));
    const auto after = c.state();

    QCOMPARE(changed.count(), installs ? 1 : 0);
    QCOMPARE(after == before, !installs);
    QCOMPARE(after->tabs->size(), static_cast<size_t>(remaining.size()));
    for (qsizetype i = 0; i < remaining.size(); ++i) {
        QCOMPARE((*after->tabs)[static_cast<size_t>(i)],
                 (*before->tabs)[static_cast<size_t>(remaining[i])]);
    }
    // Resolved against the old list, since the rows count in old indices; the new list may have
    // shifted them.
    QCOMPARE(after->activeTabId, resolve(before->tabs, expectedActive));
    expectUntouched(*before, *after, kTabs);
    QCOMPARE(before->tabs->size(), static_cast<size_t>(tabCount));
}

void LayoutControllerTest::renameTab_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("knownId");
    QTest::addColumn<QString>("expected");  // empty: nothing is installed
    QTest::newRow("plain") << "Docs" << true << "Docs";
    QTest::newRow("spaces around") << "  Docs  " << true << "Docs";
    // U+3000 counts as a space for QChar::isSpace but U+FEFF does not, so a plain
    // QString::trimmed() would leave the byte order mark and fail this row.
    QTest::newRow("ideographic and BOM around")
        << "\u3000\uFEFFドキュメント\u3000" << true << "ドキュメント";
    QTest::newRow("inner spaces kept") << " a  b " << true << "a  b";
    QTest::newRow("empty") << "" << true << "";
    QTest::newRow("white space only") << " \t\u3000\u3000\uFEFF\u00A0" << true << "";
    // U+200B has no width but is not treated as white space, so a title made of it alone is
    // accepted and kept.
    QTest::newRow("zero width space is not blank") << "\u200B" << true << "\u200B";
    QTest::newRow("same title still installs") << "Tab 2" << true << "Tab 2";
    // The expected text is the title that the tab at index 1 already has: a state is installed,
    // but no record changes. With a blank title, as in the next row, nothing is installed at all.
    QTest::newRow("unknown id installs the same tabs") << "Docs" << false << "Tab 2";
    QTest::newRow("unknown id, blank title") << "  " << false << "";
}

void LayoutControllerTest::renameTab() {
    QFETCH(QString, title);
    QFETCH(bool, knownId);
    QFETCH(QString, expected);
    LayoutController c;
    c.addTab();
    c.addTab();
    // Makes a tab other than the renamed one active, so the test also shows that a rename does not
    // move the active mark.
    c.setActiveTab(c.state()->tabs->front()->id);
    const auto before = c.state();
    const auto& target = (*before->tabs)[1];
    QSignalSpy changed(&c, &StateNotifier::changed);
    c.renameTab(knownId ? target->id : kBogus, title);
    const auto after = c.state();
    if (expected.isEmpty()) {
        QCOMPARE(after, before);
        QCOMPARE(changed.count(), 0);
        return;
    }
    QCOMPARE(changed.count(), 1);
    QVERIFY(after != before);
    QCOMPARE(after->tabs->size(), size_t{3});
    QCOMPARE((*after->tabs)[0], (*before->tabs)[0]);
    QCOMPARE((*after->tabs)[2], (*before->tabs)[2]);
    QCOMPARE((*after->tabs)[1]->id, target->id);
    QCOMPARE((*after->tabs)[1]->title, expected);
    // Compares records: a known id gives a new record, even when the title is the same, while an
    // unknown id leaves the old one shared.
    QCOMPARE((*after->tabs)[1] == target, !knownId);
    QCOMPARE(target->title, QStringLiteral("Tab 2"));
    QCOMPARE(after->activeTabId, before->activeTabId);
    expectUntouched(*before, *after, kTabs);
}

void LayoutControllerTest::moveTab_data() {
    QTest::addColumn<int>("tabCount");
    QTest::addColumn<int>("active");
    QTest::addColumn<qsizetype>("from");
    QTest::addColumn<qsizetype>("to");
    // The old indices in their new order; empty: nothing is installed.
    QTest::addColumn<QList<int>>("order");
    const qsizetype huge = std::numeric_limits<qsizetype>::max();
    const qsizetype lowest = std::numeric_limits<qsizetype>::min();
    // The tab is taken out first and then inserted at the target: without 0 the list is 1 2 3 4,
    // and place 4 is its end, giving 1 2 3 4 0.
    QTest::newRow("first to last")
        << 5 << 0 << qsizetype{0} << qsizetype{4} << QList<int>{1, 2, 3, 4, 0};
    QTest::newRow("last to first")
        << 5 << 2 << qsizetype{4} << qsizetype{0} << QList<int>{4, 0, 1, 2, 3};
    QTest::newRow("one right") << 5 << 4 << qsizetype{1} << qsizetype{2}
                               << QList<int>{0, 2, 1, 3, 4};
    // Taking 3 out leaves 0 1 2 4; inserting it at place 1 gives 0 3 1 2 4.
    QTest::newRow("middle left") << 5 << 3 << qsizetype{3} << qsizetype{1}
                                 << QList<int>{0, 3, 1, 2, 4};
    QTest::newRow("two tabs swap") << 2 << 1 << qsizetype{1} << qsizetype{0} << QList<int>{1, 0};
    // A move to the same place installs nothing, whereas movePanel installs a new state for it.
    QTest::newRow("same index") << 5 << 0 << qsizetype{2} << qsizetype{2} << QList<int>{};
    QTest::newRow("one tab") << 1 << 0 << qsizetype{0} << qsizetype{0} << QList<int>{};
    QTest::newRow("from below range") << 3 << 0 << qsizetype{-1} << qsizetype{0} << QList<int>{};
    QTest::newRow("from past the end") << 3 << 0 << qsizetype{3} << qsizetype{0} << QList<int>{};
    QTest::newRow("to below range") << 3 << 0 << qsizetype{1} << qsizetype{-1} << QList<int>{};
    // The target counts places without the moved tab: n - 1 is the last one.
    QTest::newRow("to one past the last place")
        << 3 << 0 << qsizetype{0} << qsizetype{3} << QList<int>{};
    // The difference of these two does not fit in qsizetype, so the range has to be checked before
    // any arithmetic on the indices.
    QTest::newRow("extreme indices") << 3 << 0 << lowest << huge << QList<int>{};
    QTest::newRow("extreme target") << 3 << 0 << qsizetype{1} << huge << QList<int>{};
}

// A move shares every record, keeps the active tab and installs one state; what it refuses
// installs nothing and throws nothing.
void LayoutControllerTest::moveTab() {
    QFETCH(int, tabCount);
    QFETCH(int, active);
    QFETCH(qsizetype, from);
    QFETCH(qsizetype, to);
    QFETCH(QList<int>, order);
    LayoutController c;
    for (int i = 1; i < tabCount; ++i) {
        c.addTab();
    }
    c.setActiveTab((*c.state()->tabs)[static_cast<size_t>(active)]->id);
    const auto before = c.state();
    QSignalSpy changed(&c, &StateNotifier::changed);
    c.moveTab(from, to);
    const auto after = c.state();
    if (order.isEmpty()) {
        QCOMPARE(after, before);
        QCOMPARE(changed.count(), 0);
        return;
    }
    QCOMPARE(changed.count(), 1);
    QCOMPARE(after->tabs->size(), before->tabs->size());
    for (qsizetype i = 0; i < order.size(); ++i) {
        QCOMPARE((*after->tabs)[static_cast<size_t>(i)],
                 (*before->tabs)[static_cast<size_t>(order[i])]);
    }
    QCOMPARE(after->activeTabId, before->activeTabId);
    QCOMPARE(before->tabs->size(), static_cast<size_t>(tabCount));
    // The setup titles tabs by position, so the old list must still hold "Tab 5" at index 4 after
    // a move from there.
    QCOMPARE((*before->tabs)[static_cast<size_t>(from)]->title,
             QStringLiteral("Tab %1").arg(from + 1));
    expectUntouched(*before, *after, kTabs);
}

void LayoutControllerTest::duplicateTab_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("expected");  // empty: nothing is installed
    QTest::newRow("first") << "0"
                           << QStringList{u"Tab 1"_s, u"Tab 2"_s, u"Tab 3"_s, u"Tab 1 (copy)"_s};
    QTest::newRow("middle goes to the end")
        << "1" << QStringList{u"Tab 1"_s, u"Tab 2"_s, u"Tab 3"_s, u"Tab 2 (copy)"_s};
    // Duplicating an unknown id installs nothing, while renaming one to a title that is not blank
    // does install a state.
    QTest::newRow("unknown id") << "x" << QStringList{};
}

void LayoutControllerTest::duplicateTab() {
    QFETCH(QString, source);
    QFETCH(QStringList, expected);
    LayoutController c;
    c.addTab();
    c.addTab();
    const auto before = c.state();
    QSignalSpy changed(&c, &StateNotifier::changed);
    c.duplicateTab(resolve(before->tabs, source));
    const auto after = c.state();
    if (expected.isEmpty()) {
        QCOMPARE(after, before);
        QCOMPARE(changed.count(), 0);
        return;
    }
    QCOMPARE(changed.count(), 1);
    QCOMPARE(titles(after->tabs), expected);
    for (size_t i = 0; i < before->tabs->size(); ++i) {
        QCOMPARE((*after->tabs)[i], (*before->tabs)[i]);
    }
    // Refers into the list held by `after`. That local keeps the record alive when the second
    // duplicateTab below replaces the controller's state.
    const auto& copy = after->tabs->back();
    QCOMPARE(after->activeTabId, copy->id);
    for (const auto& tab : *before->tabs) {
        QVERIFY(tab->id != copy->id);
    }
    expectUntouched(*before, *after, kTabs);

    // A copy of the copy adds the suffix once more.
    c.duplicateTab(copy->id);
    QCOMPARE(c.state()->tabs->back()->title, expected.back() + QStringLiteral(" (copy)"));
}

// Setting the tab that is already active still builds a new state and signals once. An id that no
// tab bears is stored as given, and the tab list stays the same object.
void LayoutControllerTest::setActiveTabAlwaysInstalls() {
    LayoutController c;
    QSignalSpy changed(&c, &StateNotifier::changed);
    const auto s0 = c.state();
    c.setActiveTab(s0->activeTabId);
    QCOMPARE(changed.count(), 1);
    QVERIFY(c.state() != s0);
    expectUntouched(*s0, *c.state(), 0);
    c.setActiveTab(kBogus);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(c.state()->activeTabId, kBogus);
    QCOMPARE(c.state()->tabs, s0->tabs);
    QCOMPARE(s0->activeTabId, s0->tabs->front()->id);
}

// ---- Sidebars -------------------------------------------------------------------------------

void LayoutControllerTest::toggleTwiceGivesBackTheFirstValue() {
    QFETCH(bool, left);
    const SideAccess side{left};
    LayoutController c;
    QSignalSpy changed(&c, &StateNotifier::changed);
    const auto s0 = c.state();
    side.toggle(c);
    const auto s1 = c.state();
    QCOMPARE(side.visible(*s1), true);
    // Items and width lie in the side's own group, which expectUntouched skips, so they are
    // checked here: a toggle may change visibility and nothing else on that side.
    QCOMPARE(side.items(*s1), side.items(*s0));
    QCOMPARE(side.width(*s1), side.width(*s0));
    expectUntouched(*s0, *s1, side.group());
    side.toggle(c);
    QCOMPARE(side.visible(*c.state()), false);
    QCOMPARE(changed.count(), 2);
    QVERIFY(c.state() != s0 && c.state() != s1);
    QCOMPARE(side.visible(*s0), false);
}

void LayoutControllerTest::setWidth_data() {
    QTest::addColumn<bool>("left");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("expected");
    // Adds the full set of widths for one side. The side's name goes into the row name, so a
    // failure tells which sidebar it came from.
    const auto rows = [](bool left) {
        const char* name = left ? "left" : "right";
        const auto row = [&](const char* what, double width, double expected) {
            QTest::addRow("%s %s", name, what) << left << width << expected;
        };
        row("below the minimum", 100.0, 180.0);
        row("above the maximum", 1000.0, 500.0);
        row("the minimum", 180.0, 180.0);
        row("the maximum", 500.0, 500.0);
        row("fractional", 250.5, 250.5);
        row("just below the minimum", 179.999, 180.0);
        row("just above the maximum", 500.0001, 500.0);
        row("negative", -1e300, 180.0);
        row("minus infinity", -kInf, 180.0);
        row("infinity", kInf, 500.0);
        // NaN compares false with both limits, so a plain clamp would let it through. The expected
        // 300 is the width that the test sets beforehand.
        row("not a number keeps the width", kNaN, 300.0);
    };
    rows(true);
    rows(false);
}

void LayoutControllerTest::setWidth() {
    QFETCH(bool, left);
    QFETCH(double, width);
    QFETCH(double, expected);
    const SideAccess side{left};
    LayoutController c;
    side.setWidth(c, 300.0);
    const auto before = c.state();
    QSignalSpy changed(&c, &StateNotifier::changed);
    side.setWidth(c, width);
    // One install is expected in all rows, also where the width ends as it began, as with NaN.
    QCOMPARE(changed.count(), 1);
    QVERIFY(c.state() != before);
    QCOMPARE(side.width(*c.state()), expected);
    QCOMPARE(side.width(*before), 300.0);
    QCOMPARE(side.items(*c.state()), side.items(*before));
    QCOMPARE(side.visible(*c.state()), side.visible(*before));
    expectUntouched(*before, *c.state(), side.group());
}

void LayoutControllerTest::addPanelAppendsAFreshUntitledPanel() {
    QFETCH(bool, left);
    const SideAccess side{left};
    LayoutController c;
    QSignalSpy changed(&c, &StateNotifier::changed);
    // All types go into the same controller, so the list grows by one a round and `before` is
    // taken afresh each time.
    for (const SidebarSectionType type : kAllSidebarSectionTypes) {
        const auto before = c.state();
        side.add(c, type);
        const auto after = c.state();
        const auto& items = *side.items(*after);
        QCOMPARE(items.size(), side.items(*before)->size() + 1);
        // Stops before the last item, which is the new panel: the older records must be shared in
        // their old order, and none may have the new id.
        for (size_t i = 0; i + 1 < items.size(); ++i) {
            QCOMPARE(items[i], (*side.items(*before))[i]);
            QVERIFY(items[i]->id != items.back()->id);
        }
        QCOMPARE(items.back()->type, type);
        QVERIFY(!items.back()->title);
        QVERIFY(items.back()->settings.isEmpty());
        QCOMPARE(items.back()->id.size(), 16);
        expectUntouched(*before, *after, side.group());
        QCOMPARE(side.width(*after), side.width(*before));
    }
    // One install per section type. The number follows the length of kAllSidebarSectionTypes and
    // must change with it.
    QCOMPARE(changed.count(), 12);
}

void LayoutControllerTest::removePanel() {
    QFETCH(bool, left);
    const SideAccess side{left};
    LayoutController c;
    fillToFour(c, side);
    QSignalSpy changed(&c, &StateNotifier::changed);

    const auto s0 = c.state();
    const QStringList ids = idsOf(side.items(*s0));
    side.remove(c, ids[1]);
    QCOMPARE(idsOf(side.items(*c.state())), (QStringList{ids[0], ids[2], ids[3]}));
    // The third panel moved up to index 1 as the same record; removal does not copy the panels
    // that stay.
    QCOMPARE((*side.items(*c.state()))[1], (*side.items(*s0))[2]);
    expectUntouched(*s0, *c.state(), side.group());

    // An unknown id installs a new list of the same records.
    const auto s1 = c.state();
    side.remove(c, kBogus);
    QVERIFY(c.state() != s1);
    // The list is a new object, yet the next check dereferences both lists and finds equal record
    // pointers in them.
    QVERIFY(side.items(*c.state()) != side.items(*s1));
    QCOMPARE(*side.items(*c.state()), *side.items(*s1));

    // A sidebar may be emptied completely, whereas closeTab keeps the last tab.
    for (const QString& id : {ids[0], ids[2], ids[3]}) {
        side.remove(c, id);
    }
    QVERIFY(side.items(*c.state())->empty());
    // One removal, one with an unknown id and three more make five: the unknown id counts as an
    // install too.
    QCOMPARE(changed.count(), 5);
    QCOMPARE(idsOf(side.items(*s0)), ids);
    expectUntouched(*s0, *c.state(), side.group());
}

void LayoutControllerTest::renamePanel_data() {
    QTest::addColumn<bool>("left");
    // `previous` is the title the panel gets before the measured rename, `text` is what the
    // command is given, and `expected` is the title after it. No value means that the panel is
    // untitled.
    QTest::addColumn<std::optional<QString>>("previous");
    QTest::addColumn<std::optional<QString>>("text");
    QTest::addColumn<std::optional<QString>>("expected");
    const std::optional<QString> none;
    const std::optional<QString> mine = QStringLiteral("Mine");
    for (const bool left : {true, false}) {
        const char* name = left ? "left" : "right";
        const auto row = [&](const char* what, std::optional<QString> previous,
                             std::optional<QString> text, std::optional<QString> expected) {
            QTest::addRow("%s %s", name, what) << left << previous << text << expected;
        };
        row("word with spaces", none, QStringLiteral("  word \t"), QStringLiteral("word"));
        row("ideographic spaces", none, QStringLiteral("\u3000名前\u3000"), QStringLiteral("名前"));
        // A present but empty text, unlike the absent one two rows below; both must end in no
        // title and not in an empty one.
        row("empty clears", mine, QString(), none);
        row("white space only clears", mine, QStringLiteral("\u3000 \uFEFF\u2003"), none);
        row("absent clears", mine, none, none);
        row("absent on untitled", none, none, none);
        row("zero width space kept", none, QStringLiteral("\u200B"), QStringLiteral("\u200B"));
        row("same title", mine, mine, mine);
    }
}

void LayoutControllerTest::renamePanel() {
    QFETCH(bool, left);
    QFETCH(std::optional<QString>, previous);
    QFETCH(std::optional<QString>, text);
    QFETCH(std::optional<QString>, expected);
    const SideAccess side{left};
    LayoutController c;
    // Uses the second panel, so a new controller must start with at least two panels on either
    // side.
    const QString id = (*side.items(*c.state()))[1]->id;
    side.rename(c, id, previous);
    const auto before = c.state();
    const auto& target = (*side.items(*before))[1];
    QSignalSpy changed(&c, &StateNotifier::changed);

    side.rename(c, id, text);
    const auto after = c.state();
    QCOMPARE(changed.count(), 1);
    const auto& items = *side.items(*after);
    QCOMPARE(items.size(), side.items(*before)->size());
    QCOMPARE(items[1]->id, id);
    QCOMPARE(items[1]->type, target->type);
    QCOMPARE(items[1]->title, expected);
    // The renamed panel is a new record in all rows, even where the title stays the same or stays
    // absent.
    QVERIFY(items[1] != target);
    QCOMPARE(target->title, previous);
    for (size_t i = 0; i < items.size(); ++i) {
        if (i != 1) {
            QCOMPARE(items[i], (*side.items(*before))[i]);
        }
    }
    expectUntouched(*before, *after, side.group());

    // An unknown id still installs, with the same records.
    side.rename(c, kBogus, text);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(*side.items(*c.state()), items);
}

void LayoutControllerTest::movePanel_data() {
    QTest::addColumn<bool>("left");
    QTest::addColumn<qsizetype>("from");
    QTest::addColumn<qsizetype>("to");
    QTest::addColumn<QString>("expected");
    for (const bool left : {true, false}) {
        const char* name = left ? "left" : "right";
        const auto row = [&](qsizetype from, qsizetype to, const char* expected) {
            QTest::addRow("%s (%lld, %lld)", name, static_cast<long long>(from),
                          static_cast<long long>(to))
                << left << from << to << QString::fromLatin1(expected);
        };
        // The letters are the old panels in their new order. Taking A from 0 leaves BCD, and
        // inserting it at 2 gives BCAD.
        row(0, 2, "BCAD");
        row(3, 0, "DABC");
        row(0, 3, "BCDA");
        row(1, 1, "ABCD");
        row(2, 1, "ACBD");
        row(3, 3, "ABCD");
    }
}

void LayoutControllerTest::movePanel() {
    QFETCH(bool, left);
    QFETCH(qsizetype, from);
    QFETCH(qsizetype, to);
    QFETCH(QString, expected);
    const SideAccess side{left};
    LayoutController c;
    fillToFour(c, side);
    const auto before = c.state();
    const auto& items = *side.items(*before);
    QSignalSpy changed(&c, &StateNotifier::changed);
    side.move(c, from, to);
    // Also holds for (1, 1) and (3, 3): the order stays, but a new state is installed.
    QCOMPARE(changed.count(), 1);
    QVERIFY(c.state() != before);
    const auto& moved = *side.items(*c.state());
    QCOMPARE(moved.size(), size_t{4});
    for (size_t i = 0; i < 4; ++i) {
        // Turns a letter into an old index, with A as 0. For "BCAD" the place 2 holds A, so
        // moved[2] must be the record items[0].
        const auto letter =
            static_cast<size_t>(expected.at(static_cast<qsizetype>(i)).unicode() - u'A');
        QCOMPARE(moved[i], items[letter]);
    }
    expectUntouched(*before, *c.state(), side.group());
}

void LayoutControllerTest::movePanelOutOfRangeThrowsAndInstallsNothing_data() {
    QTest::addColumn<bool>("left");
    QTest::addColumn<int>("size");
    QTest::addColumn<qsizetype>("from");
    QTest::addColumn<qsizetype>("to");
    for (const bool left : {true, false}) {
        const char* name = left ? "left" : "right";
        const auto row = [&](const char* what, int size, qsizetype from, qsizetype to) {
            QTest::addRow("%s %s", name, what) << left << size << from << to;
        };
        row("old index equal to the length", 4, 4, 0);
        row("old index negative", 4, -1, 0);
        row("new index equal to the length", 4, 0, 4);
        row("new index negative", 4, 0, -1);
        row("both huge", 4, kHuge, kHuge);
        row("most negative", 4, std::numeric_limits<qsizetype>::min(), 0);
        // An empty list has no valid index, so even a move from 0 to 0 must throw.
        row("empty list", 0, 0, 0);
        // The target must be below the length, as the source must: with one panel, 0 is the last
        // place.
        row("one panel, new index 1", 1, 0, 1);
    }
}

void LayoutControllerTest::movePanelOutOfRangeThrowsAndInstallsNothing() {
    QFETCH(bool, left);
    QFETCH(int, size);
    QFETCH(qsizetype, from);
    QFETCH(qsizetype, to);
    const SideAccess side{left};
    LayoutController c;
    fillToFour(c, side);
    // Fills to four first and then removes from the back, so sizes 0, 1 and 4 are reached however
    // many panels the side began with.
    while (side.items(*c.state())->size() > static_cast<size_t>(size)) {
        side.remove(c, side.items(*c.state())->back()->id);
    }
    const auto before = c.state();
    QSignalSpy changed(&c, &StateNotifier::changed);
    // Sidebar moves report a bad index by throwing, where moveTab ignores it. The checks after it
    // show that the throw comes before any state is installed.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, side.move(c, from, to));
    QCOMPARE(c.state(), before);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(side.items(*before)->size(), static_cast<size_t>(size));
}

// ---- Panes ----------------------------------------------------------------------------------

void LayoutControllerTest::splitsBuildTheTreeAlongTheActiveLeaf() {
    LayoutController c;
    QSignalSpy changed(&c, &StateNotifier::changed);
    const auto s0 = c.state();
    const PaneNodePtr p = s0->paneRoot;

    c.splitVertical();
    const auto s1 = c.state();
    const auto* root1 = dynamic_cast<const PaneSplit*>(s1->paneRoot.get());
    QVERIFY(root1 != nullptr);
    QCOMPARE(root1->axis, SplitAxis::vertical);
    QCOMPARE(root1->ratio, 0.5);
    // The old leaf itself becomes the first child; the new leaf goes second and becomes active, so
    // the next split works on it.
    QCOMPARE(root1->first, p);
    const auto* n1 = dynamic_cast<const PaneLeaf*>(root1->second.get());
    QVERIFY(n1 != nullptr);
    QCOMPARE(s1->activePaneId, n1->id);
    QVERIFY(n1->id != s0->activePaneId);
    expectUntouched(*s0, *s1, kPanes);

    c.splitHorizontal();
    const auto s2 = c.state();
    const auto* root2 = dynamic_cast<const PaneSplit*>(s2->paneRoot.get());
    // The tree goes from (p, n1) to (p, (n1, n2)). The root must be a new node although its axis
    // and ratio are unchanged, because the earlier state still uses the old one.
    QVERIFY(root2 != nullptr && root2 != root1);
    QCOMPARE(root2->axis, SplitAxis::vertical);
    QCOMPARE(root2->ratio, 0.5);
    QCOMPARE(root2->first, p);
    const auto* inner = dynamic_cast<const PaneSplit*>(root2->second.get());
    QVERIFY(inner != nullptr);
    QCOMPARE(inner->axis, SplitAxis::horizontal);
    QCOMPARE(inner->ratio, 0.5);
    QCOMPARE(inner->first, root1->second);
    const auto* n2 = dynamic_cast<const PaneLeaf*>(inner->second.get());
    QVERIFY(n2 != nullptr);
    QCOMPARE(s2->activePaneId, n2->id);
    expectUntouched(*s1, *s2, kPanes);
    QCOMPARE(changed.count(), 2);
    // The earlier trees are as they were.
    QCOMPARE(s0->paneRoot, p);
    QCOMPARE(root1->second.get(), static_cast<const PaneNode*>(n1));
}

void LayoutControllerTest::splitCopiesOnlyThePathToTheActiveLeaf() {
    LayoutController c;
    // Each split divides the leaf made by the one before, so six of them give a chain six levels
    // deep down the second children.
    for (int i = 0; i < 6; ++i) {
        i % 2 == 0 ? c.splitVertical() : c.splitHorizontal();
    }
    const auto before = c.state();
    c.splitVertical();
    const auto after = c.state();
    // Walk both trees down the second children: the splits are new, the first children shared.
    const PaneNode* a = before->paneRoot.get();
    const PaneNode* b = after->paneRoot.get();
    int depth = 0;
    // Ends when `a` reaches the leaf that was active before the seventh split. By then `b` stands
    // at the split that took its place, with that leaf as its first child.
    while (const auto* splitA = dynamic_cast<const PaneSplit*>(a)) {
        const auto* splitB = dynamic_cast<const PaneSplit*>(b);
        QVERIFY(splitB != nullptr && splitB != splitA);
        QCOMPARE(splitB->axis, splitA->axis);
        QCOMPARE(splitB->ratio, 0.5);
        QCOMPARE(splitB->first, splitA->first);
        a = splitA->second.get();
        b = splitB->second.get();
        ++depth;
    }
    QCOMPARE(depth, 6);
    const auto* last = dynamic_cast<const PaneSplit*>(b);
    QVERIFY(last != nullptr);
    QCOMPARE(last->first.get(), a);
    QCOMPARE(dynamic_cast<const PaneLeaf*>(last->second.get())->id, after->activePaneId);
}

void LayoutControllerTest::splitWithNoActiveLeafKeepsTheTree() {
    SeedableLayoutController c;
    c.splitVertical();
    // Seeds a state whose active pane id matches no leaf. This needs the seedable controller,
    // since the split and reset commands set the active id themselves.
    c.install(c.state()->copyWith({.activePaneId = kBogus}));
    const auto before = c.state();
    QSignalSpy changed(&c, &StateNotifier::changed);
    c.splitHorizontal();
    QCOMPARE(changed.count(), 1);
    // With no leaf to divide, the tree stays the same object, but a state is still installed and
    // the active id is replaced by a different one.
    QCOMPARE(c.state()->paneRoot, before->paneRoot);
    QVERIFY(c.state()->activePaneId != kBogus);
    QCOMPARE(c.state()->activePaneId.size(), 16);
}

void LayoutControllerTest::resetGivesANewSingleLeaf() {
    LayoutController c;
    c.splitVertical();
    c.splitHorizontal();
    QSignalSpy changed(&c, &StateNotifier::changed);
    const auto before = c.state();
    c.resetSplit();
    const auto first = c.state();
    c.resetSplit();
    const auto second = c.state();
    QCOMPARE(changed.count(), 2);
    const auto* leaf1 = dynamic_cast<const PaneLeaf*>(first->paneRoot.get());
    const auto* leaf2 = dynamic_cast<const PaneLeaf*>(second->paneRoot.get());
    // The second reset starts from a tree that is already a single leaf and still makes a new leaf
    // with a new id.
    QVERIFY(leaf1 != nullptr && leaf2 != nullptr && leaf1 != leaf2);
    QCOMPARE(first->activePaneId, leaf1->id);
    QCOMPARE(second->activePaneId, leaf2->id);
    QVERIFY(leaf1->id != leaf2->id);
    QVERIFY(leaf1->id != before->activePaneId);
    expectUntouched(*before, *first, kPanes);
    QVERIFY(dynamic_cast<const PaneSplit*>(before->paneRoot.get()) != nullptr);
}

// Supplies a main() with a QCoreApplication, so no display is needed. The .moc include below it is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(LayoutControllerTest)
#include "tst_layout_controller.moc"
