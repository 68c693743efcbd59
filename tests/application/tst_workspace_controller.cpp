/*
 * Tests the commands of the workspace controller: adding, moving, resizing, activating and
 * removing items on a grid. Tests that need a given board seed it with install, run commands on
 * it, and compare the state pointer, the change signals and the item records with those before. A
 * refused command must leave the very same state in place, while an accepted one installs a new
 * state that shares the untouched records. Move and resize run through one checker, which takes
 * the command as a function and its cases from data rows.
 */
#include <QSignalSpy>
#include <QtTest>
#include <functional>
#include <limits>

#include "application/board_builder.h"
#include "application/seedable_workspace_controller.h"
#include "support/item_rect.h"

namespace {

// The ends of the range bring out overflow in sums such as y + h and differences such as columns -
// w.
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

// The title follows from the id, for example "Item a" for "a". Records are shared and const, so
// comparing pointers tells a kept record from a rebuilt one.
DockedItemPtr makeItem(const char* id, qint64 x, qint64 y, qint64 w, qint64 h) {
    return std::make_shared<const DockedItem>(DockedItem{
        QString::fromLatin1(id), x, y, w, h, QStringLiteral("Item ") + QLatin1String(id)});
}

using TestSupport::Rect;
using TestSupport::rectOf;

}  // namespace

// Qt Test carries column values by their metatype, so these types must be declared before
// addColumn and QFETCH use them.
Q_DECLARE_METATYPE(std::vector<DockedItemPtr>)
Q_DECLARE_METATYPE(std::optional<QString>)

class WorkspaceControllerTest : public QObject {
    Q_OBJECT

private slots:
    void initialState();
    void copyWithSetsExactlyTheActiveIdGiven();
    void firstAddsGoAlongRowZero();
    void addSkipsAGapTooNarrow();
    void addOnAFullBoardInstallsNothing();
    void move_data();
    void move();
    void resize_data();
    void resize();
    void moveOrResizeOfAnUnknownIdInstallsNothing();
    void setActive();
    void clashingIdsActOnTheFirstAndLeaveAllOut();
    void remove_data();
    void remove();

private:
    // Helpers, kept out of the slots section because Qt Test runs private slots as tests.
    static void targetColumns();
    static void checkCommand(const std::function<void(WorkspaceController&, const QString&, qint64,
                                                      qint64, qint64)>& command);
};

void WorkspaceControllerTest::initialState() {
    WorkspaceController c;
    const auto& s = *c.state();
    QVERIFY(s.items->empty());
    QVERIFY(!s.activeItemId);
    QCOMPARE(s.grid.cellWidth, 220.0);
    QCOMPARE(s.grid.cellHeight, 160.0);
    // The empty list is one shared constant.
    QCOMPARE(WorkspaceController().state()->items, s.items);
}

void WorkspaceControllerTest::copyWithSetsExactlyTheActiveIdGiven() {
    const auto s = BoardBuilder::state(BoardBuilder::tiled(3), QStringLiteral("5"));
    // Absent means two things here: no list keeps the old list, but no active id clears the id.
    const auto cleared = s->copyWith(std::nullopt, std::nullopt);
    QVERIFY(!cleared->activeItemId);
    QCOMPARE(cleared->items, s->items);
    const auto list = makeSharedList<DockedItem>({});
    const auto other = s->copyWith(list, QStringLiteral("x"));
    QCOMPARE(other->items, list);
    QCOMPARE(other->activeItemId, std::optional<QString>(QStringLiteral("x")));
    QCOMPARE(other->grid.cellWidth, 220.0);
    QCOMPARE(s->activeItemId, std::optional<QString>(QStringLiteral("5")));
}

void WorkspaceControllerTest::firstAddsGoAlongRowZero() {
    WorkspaceController c;
    QSignalSpy changed(&c, &StateNotifier::changed);
    QStringList ids;
    for (int i = 0; i < 3; ++i) {
        const auto before = c.state();
        c.addDefaultItem();
        const auto& items = *c.state()->items;
        QCOMPARE(items.size(), size_t(i + 1));
        const auto& added = *items.back();
        // New items are 2 × 2 and go side by side: x is 0, 2 and 4 in the three rounds.
        QCOMPARE(rectOf(added), (Rect{2 * i, 0, 2, 2}));
        QCOMPARE(added.title, QStringLiteral("Item %1").arg(i + 1));
        QCOMPARE(added.id.size(), 16);
        QVERIFY(!ids.contains(added.id));
        QCOMPARE(c.state()->activeItemId, std::optional<QString>(added.id));
        for (size_t k = 0; k < before->items->size(); ++k) {
            QCOMPARE(items[k], (*before->items)[k]);
        }
        ids.append(added.id);
    }
    QCOMPARE(changed.count(), 3);
}

void WorkspaceControllerTest::addSkipsAGapTooNarrow() {
    WorkspaceController c;
    c.addDefaultItem();
    // QCOMPARE returns from the test on failure, so front() below is not reached with an empty
    // list.
    QCOMPARE(c.state()->items->size(), size_t{1});
    const QString id = c.state()->items->front()->id;
    c.moveItem(id, 1, 0, 20);  // covers columns 1 and 2; column 0 alone is too narrow
    c.addDefaultItem();
    // A place at 0 would need columns 0 and 1, and places at 1 and 2 also meet the moved item; 3
    // is the first with two free columns.
    QCOMPARE(rectOf(*c.state()->items->back()), (Rect{3, 0, 2, 2}));
    QCOMPARE(c.state()->items->back()->title, QStringLiteral("Item 2"));
}

void WorkspaceControllerTest::addOnAFullBoardInstallsNothing() {
    SeedableWorkspaceController c;
    // One item over every place of the scan, and the active id it had stays.
    c.install(BoardBuilder::state({makeItem("1", 0, 0, 1000, 1000)}, QStringLiteral("1")));
    const auto before = c.state();
    QSignalSpy changed(&c, &StateNotifier::changed);
    c.addDefaultItem();
    QCOMPARE(c.state(), before);
    QCOMPARE(changed.count(), 0);
    // Narrower by one column: the last place of row 0 is free.
    c.install(BoardBuilder::state({makeItem("1", 0, 0, 998, 1000)}));
    // Places up to 997 still meet the item, whose right edge is at 998. At 998 the new item only
    // touches that edge, which is no overlap, and takes columns 998 and 999.
    c.addDefaultItem();
    QCOMPARE(rectOf(*c.state()->items->back()), (Rect{998, 0, 2, 2}));
}

// Board for move and resize: "a" at (0, 0) 2 × 2, "b" at (4, 5) 2 × 2, "b" active.
void WorkspaceControllerTest::targetColumns() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<qint64>("first");   // x, or w for a resize
    QTest::addColumn<qint64>("second");  // y, or h for a resize
    QTest::addColumn<qint64>("columns");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<Rect>("expected");
}

// Runs one data row on the board of a and b. The function argument hides whether first and second
// are a place or a size, so the same checks serve both commands.
void WorkspaceControllerTest::checkCommand(
    const std::function<void(WorkspaceController&, const QString&, qint64, qint64, qint64)>&
        command) {
    QFETCH(QString, target);
    QFETCH(qint64, first);
    QFETCH(qint64, second);
    QFETCH(qint64, columns);
    QFETCH(bool, accepted);
    QFETCH(Rect, expected);

    SeedableWorkspaceController c;
    const auto a = makeItem("a", 0, 0, 2, 2);
    const auto b = makeItem("b", 4, 5, 2, 2);
    const auto before = BoardBuilder::state({a, b}, QStringLiteral("b"));
    // Seeding comes before the spy is made, so the count below is for the command alone.
    c.install(before);
    QSignalSpy changed(&c, &StateNotifier::changed);
    command(c, target, first, second, columns);
    const auto& after = c.state();
    if (!accepted) {
        // Compares pointers: a refused command must not install even an equal copy.
        QCOMPARE(after, before);
        QCOMPARE(changed.count(), 0);
        return;
    }
    QCOMPARE(changed.count(), 1);
    // Holds also for rows that change nothing, such as a move onto its own place: an accepted
    // command installs a new list.
    QVERIFY(after->items != before->items);
    QCOMPARE(after->items->size(), size_t{2});
    const size_t index = target == QLatin1String("a") ? 0 : 1;
    const auto& moved = *(*after->items)[index];
    const auto& original = *(*before->items)[index];
    QCOMPARE(rectOf(moved), expected);
    QCOMPARE(moved.id, original.id);
    QCOMPARE(moved.title, original.title);
    QCOMPARE((*after->items)[1 - index], (*before->items)[1 - index]);
    // b is active at first, so the rows that target a show that the command also makes its item
    // active.
    QCOMPARE(after->activeItemId, std::optional<QString>(target));
    QCOMPARE(rectOf(*a), (Rect{0, 0, 2, 2}));
    QCOMPARE(rectOf(*b), (Rect{4, 5, 2, 2}));
}

void WorkspaceControllerTest::move_data() {
    targetColumns();
    const auto row = [](const char* name, const char* target, qint64 x, qint64 y, qint64 columns,
                        bool accepted, Rect expected) {
        QTest::newRow(name) << QString::fromLatin1(target) << x << y << columns << accepted
                            << expected;
    };
    // One rule gives the expected place: x is held between 0 and columns - w, or at 0 when that is
    // negative, and y is raised to at least 0. Only then are the overlap and the bottom edge
    // tested.
    row("plain", "a", 1, 3, 10, true, {1, 3, 2, 2});
    row("onto its own place", "a", 0, 0, 10, true, {0, 0, 2, 2});
    row("column below 0", "a", -5, 3, 10, true, {0, 3, 2, 2});
    row("row below 0", "a", 8, -7, 10, true, {8, 0, 2, 2});
    row("beyond the right edge", "a", 100, 9, 10, true, {8, 9, 2, 2});
    // 1 - 2 gives -1, so the upper limit for x becomes 0 and the item sticks out on the right.
    row("fewer columns than its width", "a", 5, 9, 1, true, {0, 9, 2, 2});
    row("no columns at all", "a", 5, 9, 0, true, {0, 9, 2, 2});
    // Plainly subtracting the width from kMin would overflow, yet the result must be the same as
    // for no columns.
    row("most negative columns", "a", 5, 9, kMin, true, {0, 9, 2, 2});
    row("touching the other", "a", 2, 5, 10, true, {2, 5, 2, 2});
    // Covers columns 3 and 4 and rows 4 and 5, so it shares cell (4, 5) with b.
    row("one cell onto the other", "a", 3, 4, 10, false, {});
    // The clamp comes before the overlap test: 100 becomes 6 - 2 = 4, which is the very place of
    // b.
    row("clamped onto the other", "a", 100, 5, 6, false, {});
    row("rows have no upper bound", "a", 0, 1'000'000'000'000, 10, true,
        {0, 1'000'000'000'000, 2, 2});
    row("column at the far end", "a", kMax, 0, kMax, true, {kMax - 2, 0, 2, 2});
    row("most negative column and row", "a", kMin, kMin, 10, true, {0, 0, 2, 2});
    // y + h is exactly kMax here. One row further the sum no longer fits, and the move is refused
    // instead of clamped.
    row("last row whose edge fits", "a", 0, kMax - 2, 10, true, {0, kMax - 2, 2, 2});
    row("edge past the largest row", "a", 0, kMax - 1, 10, false, {});
    row("largest row", "a", 0, kMax, 10, false, {});
    row("the other item", "b", 0, 2, 10, true, {0, 2, 2, 2});
    row("the other onto the first", "b", 1, 1, 10, false, {});
}

void WorkspaceControllerTest::move() {
    checkCommand([](WorkspaceController& c, const QString& id, qint64 x, qint64 y, qint64 cols) {
        c.moveItem(id, x, y, cols);
    });
}

void WorkspaceControllerTest::resize_data() {
    targetColumns();
    const auto row = [](const char* name, const char* target, qint64 w, qint64 h, qint64 columns,
                        bool accepted, Rect expected) {
        QTest::newRow(name) << QString::fromLatin1(target) << w << h << columns << accepted
                            << expected;
    };
    // For a resize, w is held between 1 and columns - x, or at 1 when that is smaller, and h is
    // raised to at least 1. The place stays.
    row("plain", "a", 3, 4, 10, true, {0, 0, 3, 4});
    row("to its own size", "a", 2, 2, 10, true, {0, 0, 2, 2});
    row("zero gives one", "a", 0, 0, 10, true, {0, 0, 1, 1});
    row("most negative gives one", "a", kMin, kMin, 10, true, {0, 0, 1, 1});
    row("beyond the right edge", "a", 100, 2, 10, true, {0, 0, 10, 2});
    row("right edge at the other's column", "b", 100, 1, 7, true, {4, 5, 3, 1});
    // columns - x is 0 here and -2 in the next row; the width is 1 in both.
    row("x at the column count gives one", "b", 5, 3, 4, true, {4, 5, 1, 3});
    row("x past the column count gives one", "b", 5, 3, 2, true, {4, 5, 1, 3});
    // Rows 0 to 4 end just above b, and the next case stops at column 3, just left of it. At 5 × 6
    // the item reaches cell (4, 5) and is refused.
    row("touching the other below", "a", 5, 5, 10, true, {0, 0, 5, 5});
    row("touching the other beside", "a", 4, 6, 10, true, {0, 0, 4, 6});
    row("onto the other", "a", 5, 6, 10, false, {});
    row("heights have no upper bound", "a", 1, kMax, 10, true, {0, 0, 1, kMax});
    // b starts at row 5, so a height of kMax - 5 puts its bottom edge exactly at kMax; one more is
    // refused.
    row("tallest whose edge fits", "b", 1, kMax - 5, 10, true, {4, 5, 1, kMax - 5});
    row("edge past the largest row", "b", 1, kMax - 4, 10, false, {});
    row("largest height", "b", 1, kMax, 10, false, {});
    row("widest whose edge fits", "b", kMax, 1, kMax, true, {4, 5, kMax - 4, 1});
}

void WorkspaceControllerTest::resize() {
    checkCommand([](WorkspaceController& c, const QString& id, qint64 w, qint64 h, qint64 cols) {
        c.resizeItem(id, w, h, cols);
    });
}

void WorkspaceControllerTest::moveOrResizeOfAnUnknownIdInstallsNothing() {
    SeedableWorkspaceController c;
    const auto before = BoardBuilder::state({makeItem("a", 0, 0, 2, 2)}, QStringLiteral("a"));
    c.install(before);
    QSignalSpy changed(&c, &StateNotifier::changed);
    c.moveItem(QStringLiteral("b"), 5, 5, 10);
    c.resizeItem(QStringLiteral("b"), 5, 5, 10);
    c.moveItem(QString(), 5, 5, 10);
    QCOMPARE(c.state(), before);
    QCOMPARE(changed.count(), 0);
}

void WorkspaceControllerTest::setActive() {
    SeedableWorkspaceController c;
    c.install(BoardBuilder::state(BoardBuilder::tiled(3)));
    const auto s0 = c.state();
    QSignalSpy changed(&c, &StateNotifier::changed);
    const QString id = (*s0->items)[1]->id;
    c.setActive(id);
    const auto s1 = c.state();
    // Setting the id that is already active still installs a state, and so does an id that names
    // no item; hence three changes.
    c.setActive(id);
    const auto s2 = c.state();
    c.setActive(QStringLiteral("no such item"));
    QCOMPARE(changed.count(), 3);
    QVERIFY(s1 != s0 && s2 != s1);
    QCOMPARE(s1->activeItemId, std::optional<QString>(id));
    QCOMPARE(s2->activeItemId, std::optional<QString>(id));
    QCOMPARE(c.state()->activeItemId, std::optional<QString>(QStringLiteral("no such item")));
    QCOMPARE(c.state()->items, s0->items);
    QVERIFY(!s0->activeItemId);

    // A refused move keeps the active id, whatever it names.
    const auto s3 = c.state();
    c.moveItem(id, 0, 0, 10);
    QCOMPARE(c.state(), s3);
}

void WorkspaceControllerTest::clashingIdsActOnTheFirstAndLeaveAllOut() {
    SeedableWorkspaceController c;
    c.install(BoardBuilder::state(
        {makeItem("d", 0, 0, 2, 2), makeItem("e", 9, 9, 1, 1), makeItem("d", 4, 0, 2, 2)}));
    // Onto the second "d": it is left out of the test like the first.
    c.moveItem(QStringLiteral("d"), 3, 0, 10);
    const auto& items = *c.state()->items;
    // The first d now covers columns 3 and 4 and the second 4 and 5. They share column 4, which is
    // accepted because both carry the moved id.
    QCOMPARE(rectOf(*items[0]), (Rect{3, 0, 2, 2}));
    QCOMPARE(rectOf(*items[2]), (Rect{4, 0, 2, 2}));
}

// Board for removals, in list order, centres in brackets:
//   a (0, 0) 2 × 2 [1, 1]    b (3, 0) 2 × 2 [4, 1]    c (0, 3) 2 × 2 [1, 4]    d (6, 0) 1 × 1 [6.5,
//   0.5]
// From a, b and c lie 3 cells away (a tie); from b, d lies nearest though a comes first.
void WorkspaceControllerTest::remove_data() {
    QTest::addColumn<std::vector<DockedItemPtr>>("board");
    QTest::addColumn<std::optional<QString>>("active");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("remaining");  // the ids left, in order
    QTest::addColumn<std::optional<QString>>("expectedActive");

    const std::vector<DockedItemPtr> board = {makeItem("a", 0, 0, 2, 2), makeItem("b", 3, 0, 2, 2),
                                              makeItem("c", 0, 3, 2, 2), makeItem("d", 6, 0, 1, 1)};
    const auto id = [](const char* text) { return std::optional(QString::fromLatin1(text)); };
    const std::optional<QString> none;
    const auto row = [](const char* name, const std::vector<DockedItemPtr>& items,
                        std::optional<QString> active, const char* target, bool accepted,
                        const char* remaining, std::optional<QString> expectedActive) {
        QTest::newRow(name) << items << active << QString::fromLatin1(target) << accepted
                            << QString::fromLatin1(remaining) << expectedActive;
    };
    // Squared distances from b at [4, 1]: d 2.5² + 0.5² = 6.5, a 9, c 18.
    row("the active item: the nearest takes over", board, id("b"), "b", true, "acd", id("d"));
    // From a, both b and c lie at 9 and d at 30.5; b stands before c in the list.
    row("a tie goes to the earlier in the list", board, id("a"), "a", true, "bcd", id("b"));
    row("the last in the list, active", board, id("d"), "d", true, "abc", id("b"));
    row("another item: the active stays", board, id("a"), "c", true, "abd", id("a"));
    row("with no active item none comes", board, none, "b", true, "acd", none);
    // Removing some other item does not tidy up an active id that names nothing.
    row("an active id that names nothing stays", board, id("gone"), "a", true, "bcd", id("gone"));
    row("the only item", {board[1]}, id("b"), "b", true, "", none);
    row("an unknown id", board, id("a"), "x", false, "abcd", id("a"));
    row("an empty id", board, id("a"), "", false, "abcd", id("a"));
    row("on an empty grid", {}, none, "a", false, "", none);
    // The item left has the same id, so the active id reads e after the removal as before.
    row("clashing ids: the first goes", {makeItem("e", 0, 0, 1, 1), makeItem("e", 5, 5, 1, 1)},
        id("e"), "e", true, "e", id("e"));
}

void WorkspaceControllerTest::remove() {
    QFETCH(std::vector<DockedItemPtr>, board);
    QFETCH(std::optional<QString>, active);
    QFETCH(QString, target);
    QFETCH(bool, accepted);
    QFETCH(QString, remaining);
    QFETCH(std::optional<QString>, expectedActive);

    SeedableWorkspaceController c;
    const auto before = BoardBuilder::state(board, active);
    c.install(before);
    QSignalSpy changed(&c, &StateNotifier::changed);
    c.removeItem(target);

    if (!accepted) {
        QCOMPARE(c.state(), before);
        QCOMPARE(changed.count(), 0);
        return;
    }
    QCOMPARE(changed.count(), 1);
    const auto& after = *c.state();
    QString ids;
    for (const auto& item : *after.items) {
        // Ids have one letter here, so joining them shows both which items are left and their
        // order.
        ids += item->id;
        // Every item left is the very record it was, and only one record went.
        QVERIFY(std::find(board.begin(), board.end(), item) != board.end());
    }
    QCOMPARE(ids, remaining);
    QCOMPARE(after.items->size(), board.size() - 1);
    QCOMPARE(after.activeItemId, expectedActive);
    // The state removed from is untouched.
    QCOMPARE(*before->items, board);
    QCOMPARE(before->activeItemId, active);
}

QTEST_GUILESS_MAIN(WorkspaceControllerTest)
#include "tst_workspace_controller.moc"
