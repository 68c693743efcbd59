/*
 * Checks CellHitIndex, which answers which card is topmost at a visible cell and which cards touch
 * a block of cells. Cards are known by their position in the item list, and a later position
 * stands above an earlier one. Most tests load the same small board through reset and then query
 * it. The replacement test changes one card with remove and insert and compares the result with an
 * index built afresh from the changed list.
 */
#include <QtTest>
#include <limits>
#include <optional>
#include <vector>

#include "presentation/widgets/workspace/cell_hit_index.h"

namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

// A card's first column and row with its width and height in cells. The size is exclusive: x = 1
// with w = 2 covers columns 1 and 2.
struct Rect {
    qint64 x, y, w, h;
};

// A block of visible cells, both corners included.
struct Cells {
    qint64 left, top, right, bottom;
};

using Indices = QList<qsizetype>;

DockedItemPtr itemAt(qsizetype index, Rect r) {
    return std::make_shared<const DockedItem>(
        DockedItem{QString::number(index), r.x, r.y, r.w, r.h, QString()});
}

// The position in the list becomes both the card's id and its place in the stack, so the order of
// the rectangles matters.
std::vector<DockedItemPtr> board(const QList<Rect>& rects) {
    std::vector<DockedItemPtr> items;
    for (qsizetype i = 0; i < rects.size(); ++i) {
        items.push_back(itemAt(i, rects[i]));
    }
    return items;
}

// A view of 4 × 3 visible cells:
//
//     columns  0 1 2 3            0: (0, 0) 2 × 2
//     row 0    3 0 . .            1: (1, 1) 2 × 2, above 0 where they meet
//     row 1    0 1 1 .            2: (3, 2) 5 × 5, mostly right of and below the view
//     row 2    . 1 1 2            3: (-3, -3) 4 × 4, only its last cell in view, above 0
//                                 4: far right of the view
//                                 5: at the far end of the integer range
const QList<Rect> kBoard = {
    {0, 0, 2, 2},   {1, 1, 2, 2},   {3, 2, 5, 5},
    {-3, -3, 4, 4}, {100, 0, 1, 1}, {kMax - 1, kMax - 1, 1, 1},
};
constexpr qint64 kColumns = 4;
constexpr qint64 kRows = 3;

// Turns the result into the same QList type as the expected column, so that QCOMPARE can compare
// the two directly.
Indices asList(const std::vector<qsizetype>& indices) {
    return Indices(indices.begin(), indices.end());
}

// Every query the index answers, over every visible cell and every rectangle of them.
void compareEverywhere(const CellHitIndex& got, const CellHitIndex& expected) {
    // A failing QCOMPARE returns only from this helper, so a caller that has more to do must check
    // for failure itself.
    QCOMPARE(got.columns(), expected.columns());
    QCOMPARE(got.rows(), expected.rows());
    for (qint64 row = 0; row < expected.rows(); ++row) {
        for (qint64 column = 0; column < expected.columns(); ++column) {
            QCOMPARE(got.topmostAt(column, row), expected.topmostAt(column, row));
            // Each cell serves first as the top left corner of a block reaching to the view's last
            // cell, then as the bottom right corner of one starting at (0, 0).
            QCOMPARE(
                asList(got.cardsIn(column, row, expected.columns() - 1, expected.rows() - 1)),
                asList(expected.cardsIn(column, row, expected.columns() - 1, expected.rows() - 1)));
            QCOMPARE(asList(got.cardsIn(0, 0, column, row)),
                     asList(expected.cardsIn(0, 0, column, row)));
        }
    }
}

}  // namespace

// Lets these types be used as test data columns. The macro has to stand outside any namespace and
// after the types are complete.
Q_DECLARE_METATYPE(Rect)
Q_DECLARE_METATYPE(Cells)

class CellHitIndexTest : public QObject {
    Q_OBJECT

private slots:
    void topmostAt_data();
    void topmostAt();
    void cardsIn_data();
    void cardsIn();
    void replacingOneItemMatchesAFreshIndex_data();
    void replacingOneItemMatchesAFreshIndex();
    void resetForgetsTheOldGrid();
};

void CellHitIndexTest::topmostAt_data() {
    QTest::addColumn<qint64>("column");
    QTest::addColumn<qint64>("row");
    QTest::addColumn<qsizetype>("expected");  // -1: no card
    // The typed parameters turn plain literals into the exact column types. Test data checks the
    // type of each value, so an int streamed into a qint64 column would be refused.
    const auto row = [](const char* name, qint64 column, qint64 r, qsizetype expected) {
        QTest::newRow(name) << column << r << expected;
    };
    row("a cell of one card", 0, 1, 0);
    row("a later card stands above an earlier one", 1, 1, 1);
    // Card 3 covers columns and rows -3 to 0, so (0, 0) is its one visible cell, and there it
    // hides card 0.
    row("a card reaching in from above and left", 0, 0, 3);
    row("a card reaching out to the right and below", 3, 2, 2);
    row("an empty cell", 3, 0, -1);
    row("left of the view", -1, 0, -1);
    row("above the view", 0, -1, -1);
    // Card 2 covers columns 3 to 7 and rows 2 to 6, so it does stand on (4, 2) and (3, 3), but
    // cells outside the view have no answer.
    row("right of the view, where a card stands", 4, 2, -1);
    row("below the view, where a card stands", 3, 3, -1);
    row("far right, where an item stands", 100, 0, -1);
    row("the most negative cell", kMin, kMin, -1);
    row("the largest cell", kMax, kMax, -1);
}

void CellHitIndexTest::topmostAt() {
    QFETCH(qint64, column);
    QFETCH(qint64, row);
    QFETCH(qsizetype, expected);
    CellHitIndex index;
    index.reset(kColumns, kRows, board(kBoard));
    const auto found = index.topmostAt(column, row);
    // No list position is negative, so -1 can stand for "no card" without clashing with a real
    // result.
    QCOMPARE(found.value_or(-1), expected);
}

void CellHitIndexTest::cardsIn_data() {
    QTest::addColumn<Cells>("cells");
    QTest::addColumn<Indices>("expected");
    // Each card is listed once, in ascending order, however many cells it covers: card 1 fills
    // four of them.
    QTest::newRow("the whole view") << Cells{0, 0, 3, 2} << Indices{0, 1, 2, 3};
    QTest::newRow("one cell under two cards") << Cells{1, 1, 1, 1} << Indices{0, 1};
    QTest::newRow("an empty cell") << Cells{3, 0, 3, 0} << Indices{};
    QTest::newRow("one row") << Cells{0, 2, 3, 2} << Indices{1, 2};
    QTest::newRow("one column") << Cells{0, 0, 0, 2} << Indices{0, 3};
    // Card 4 at column 100 lies inside the requested block but is left out, because the block is
    // first cut to columns 0 to 3 and rows 0 to 2.
    QTest::newRow("beyond every edge is cut to the view")
        << Cells{-10, -10, 1000, 1000} << Indices{0, 1, 2, 3};
    // Limits this large leave no room for arithmetic such as right + 1 before the cut, as it would
    // overflow.
    QTest::newRow("the integer range is cut to the view")
        << Cells{kMin, kMin, kMax, kMax} << Indices{0, 1, 2, 3};
    QTest::newRow("right of the view") << Cells{4, 0, 200, 2} << Indices{};
    QTest::newRow("below the view") << Cells{0, 3, 3, 200} << Indices{};
    // A block whose left column exceeds its right one is empty; the two are not swapped.
    QTest::newRow("left after right") << Cells{2, 0, 1, 2} << Indices{};
}

void CellHitIndexTest::cardsIn() {
    QFETCH(Cells, cells);
    QFETCH(Indices, expected);
    CellHitIndex index;
    index.reset(kColumns, kRows, board(kBoard));
    QCOMPARE(asList(index.cardsIn(cells.left, cells.top, cells.right, cells.bottom)), expected);
}

// The view keeps the index up to date one changed record at a time (its old cells out, its new
// cells in); whatever the change, the index must answer as one built afresh from the new list.
void CellHitIndexTest::replacingOneItemMatchesAFreshIndex_data() {
    QTest::addColumn<qsizetype>("replaced");
    QTest::addColumn<Rect>("to");
    QTest::newRow("moved one cell") << qsizetype{0} << Rect{0, 1, 2, 2};
    // Card 0 now shares (1, 1) and (2, 1) with card 1. It is inserted last, yet card 1 must stay
    // on top: the list position decides, not the order of insertion.
    QTest::newRow("moved under a later card") << qsizetype{0} << Rect{1, 0, 2, 2};
    // Leaving (1, 1) must bring card 0 back as the topmost card there.
    QTest::newRow("a later card moved off an earlier one") << qsizetype{1} << Rect{2, 0, 2, 1};
    QTest::newRow("grown over the whole view") << qsizetype{1} << Rect{0, 0, 9, 9};
    QTest::newRow("moved out of view") << qsizetype{2} << Rect{50, 50, 2, 2};
    QTest::newRow("moved into view") << qsizetype{4} << Rect{2, 0, 1, 1};
    QTest::newRow("from the far end into view") << qsizetype{5} << Rect{3, 0, 1, 3};
    // Starting at kMax - 1 with a width of 1, the card's exclusive end is exactly kMax, the
    // largest value that still fits.
    QTest::newRow("to the far end") << qsizetype{3} << Rect{kMax - 1, 0, 1, 1};
}

void CellHitIndexTest::replacingOneItemMatchesAFreshIndex() {
    QFETCH(qsizetype, replaced);
    QFETCH(Rect, to);
    auto items = board(kBoard);
    CellHitIndex index;
    index.reset(kColumns, kRows, items);

    // Holds on to the old record after its slot in the list is overwritten. Its rectangle is
    // needed to find the cells the card has to leave.
    const auto old = items[static_cast<size_t>(replaced)];
    items[static_cast<size_t>(replaced)] = itemAt(replaced, to);
    // Remove takes the old record and insert the new one, under the same position. Removing with
    // the new rectangle would leave the card behind in cells it no longer covers.
    index.remove(replaced, *old);
    index.insert(replaced, *items[static_cast<size_t>(replaced)]);

    CellHitIndex fresh;
    fresh.reset(kColumns, kRows, items);
    compareEverywhere(index, fresh);
    // Without this, a mismatch would be followed by a second comparison that starts from an index
    // already known to differ.
    if (QTest::currentTestFailed()) {
        return;
    }

    // Removing an index that no cell holds takes no other card with it.
    index.remove(kBoard.size(), *itemAt(kBoard.size(), {0, 0, kColumns, kRows}));
    // The removed position, 6, is one past the last card, and its rectangle covers the whole view,
    // so every visible cell is tried and none may change.
    compareEverywhere(index, fresh);
}

void CellHitIndexTest::resetForgetsTheOldGrid() {
    CellHitIndex index;
    index.reset(kColumns, kRows, board(kBoard));
    index.reset(2, 1, board({{1, 0, 1, 1}}));
    QCOMPARE(index.columns(), qint64{2});
    QCOMPARE(index.rows(), qint64{1});
    // Card 3 stood here in the first grid, so an answer would be left over from before the second
    // reset.
    QCOMPARE(index.topmostAt(0, 0), std::nullopt);
    QCOMPARE(index.topmostAt(1, 0), std::optional<qsizetype>(0));
    QCOMPARE(index.topmostAt(1, 1), std::nullopt);
    // The block is larger than the new 2 x 1 grid and must be cut to the new size, not the old
    // one.
    QCOMPARE(asList(index.cardsIn(0, 0, 3, 2)), Indices{0});

    // A grid without cells is allowed. It answers nothing, although the board it is given has
    // cards.
    index.reset(0, 0, board(kBoard));
    QCOMPARE(index.topmostAt(0, 0), std::nullopt);
    QCOMPARE(asList(index.cardsIn(0, 0, 3, 2)), Indices{});
}

// The index needs no window system, so this test runs with a plain QCoreApplication.
QTEST_GUILESS_MAIN(CellHitIndexTest)
#include "tst_cell_hit_index.moc"
