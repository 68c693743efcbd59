/*
 * Builds a real window holding a column of plain widgets and checks how the layout places, orders
 * and measures them. The helper class owns the window, adds the rows in sequence and names them by
 * letter, so an order can be written as a string such as "bcda". A test constructs the column,
 * changes it if needed, then has the pending layout pass run before it reads positions. Size hints
 * are also read straight after a change, with no pass in between, because a stale stored size
 * would show up there.
 */
#include <QPointer>
#include <QWidget>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "presentation/widgets/sidebar/panel_column_layout.h"

namespace {

using Ints = QList<int>;

constexpr int kWidth = 200;

// A panel list on screen: rows "a", "b", … of fixed heights and minimum widths, in a list
// widget inside a window, as in a sidebar.
class Column {
public:
    // The host is a child of the window and the rows are children of the host, so destroying the
    // window frees them all. The raw pointers own nothing.
    Column(const Ints& heights, const Ints& minimumWidths, int spacing, QMargins margins = {})
        : host_(new QWidget(&window_)) {
        window_.resize(kWidth, 1000);
        host_->setGeometry(0, 0, kWidth, 1000);
        layout_ = new PanelColumnLayout(host_, spacing);
        layout_->setContentsMargins(margins);
        for (qsizetype i = 0; i < heights.size(); ++i) {
            auto* row = new QWidget(host_);
            row->setFixedHeight(heights[i]);
            // A list that is too short yields 0 here, so an empty list means no minimum widths.
            // Surplus entries are ignored.
            row->setMinimumWidth(minimumWidths.value(i));
            rows_.push_back(row);
            layout_->addWidget(row);
        }
        window_.show();
    }

    // Geometry can be read only after this returns true. The layout pass is forced because a
    // posted one might not have run yet.
    bool settled() {
        if (!QTest::qWaitForWindowExposed(&window_)) {
            return false;
        }
        layout_->activate();
        return true;
    }

    PanelColumnLayout& layout() { return *layout_; }
    QWidget& host() { return *host_; }
    // Accepts 'a' up to the letter of the last row. There is no bounds check, so 'c' needs at
    // least three rows.
    QWidget* row(QChar letter) const { return rows_[static_cast<size_t>(letter.unicode() - u'a')]; }
    QWidget* row(qsizetype index) const { return rows_[static_cast<size_t>(index)]; }

    // The rows in the layout's order, as letters.
    QString order() const {
        QString letters;
        for (int i = 0; i < layout_->count(); ++i) {
            // A widget that the constructor did not create is not found and comes out as the
            // letter after the last row, so a stray item changes the string.
            const auto at = std::find(rows_.begin(), rows_.end(), layout_->itemAt(i)->widget());
            letters.append(QLatin1Char(static_cast<char>('a' + (at - rows_.begin()))));
        }
        return letters;
    }

private:
    // Declared before the host, since members are initialised in this order and the host takes the
    // window as its parent.
    QWidget window_;
    QWidget* host_;
    PanelColumnLayout* layout_;
    std::vector<QWidget*> rows_;
};

}  // namespace

class PanelColumnLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void rowsStackFromTheTop_data();
    void rowsStackFromTheTop();
    void setOrder_data();
    void setOrder();
    void sizeFollowsTheRows();
    void indexOutOfRange();
};

void PanelColumnLayoutTest::rowsStackFromTheTop_data() {
    QTest::addColumn<Ints>("heights");
    QTest::addColumn<Ints>("hidden");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<QMargins>("margins");
    QTest::addColumn<Ints>("tops");  // -1: the row takes no place
    QTest::addColumn<QSize>("size");
    const Ints three{20, 30, 40};
    // The tops are 0, 20 + 4 = 24 and 24 + 30 + 4 = 58, and the last row ends at 98. The width is
    // the largest minimum, 120.
    QTest::newRow("spaced") << three << Ints{} << 4 << QMargins() << Ints{0, 24, 58}
                            << QSize(120, 98);
    QTest::newRow("no spacing") << three << Ints{} << 0 << QMargins() << Ints{0, 20, 50}
                                << QSize(120, 90);
    // Margins add to both sizes: 1 + 120 + 3 = 124 wide and 2 + 98 + 4 = 104 high.
    QTest::newRow("margins") << three << Ints{} << 4 << QMargins(1, 2, 3, 4) << Ints{2, 26, 60}
                             << QSize(124, 104);
    // The hidden row takes its spacing and its minimum width of 120 with it, which leaves 20 + 4 +
    // 40 = 64 and the next widest, 80.
    QTest::newRow("a hidden row takes no place")
        << three << Ints{1} << 4 << QMargins() << Ints{0, -1, 24} << QSize(80, 64);
    QTest::newRow("a hidden first row")
        << three << Ints{0} << 4 << QMargins() << Ints{-1, 0, 34} << QSize(120, 74);
    // With nothing to show, the margins alone remain: 1 + 3 by 2 + 4, without spacing.
    QTest::newRow("every row hidden")
        << three << Ints{0, 1, 2} << 4 << QMargins(1, 2, 3, 4) << Ints{-1, -1, -1} << QSize(4, 6);
    QTest::newRow("one row") << Ints{20} << Ints{} << 4 << QMargins() << Ints{0} << QSize(50, 20);
    QTest::newRow("no rows") << Ints{} << Ints{} << 4 << QMargins() << Ints{} << QSize(0, 0);
}

void PanelColumnLayoutTest::rowsStackFromTheTop() {
    QFETCH(Ints, heights);
    QFETCH(Ints, hidden);
    QFETCH(int, spacing);
    QFETCH(QMargins, margins);
    QFETCH(Ints, tops);
    QFETCH(QSize, size);

    // Three minimum widths serve all the cases; the one with a single row uses just the 50.
    Column column(heights, {50, 120, 80}, spacing, margins);
    for (const int index : hidden) {
        column.row(index)->hide();
    }
    QVERIFY(column.settled());
    QCOMPARE(column.layout().sizeHint(), size);
    QCOMPARE(column.layout().minimumSize(), size);
    for (qsizetype i = 0; i < heights.size(); ++i) {
        if (tops[i] < 0) {
            continue;
        }
        // Every row is as wide as the list, whatever its own minimum.
        QCOMPARE(
            column.row(i)->geometry(),
            QRect(margins.left(), tops[i], kWidth - margins.left() - margins.right(), heights[i]));
    }
}

void PanelColumnLayoutTest::setOrder_data() {
    QTest::addColumn<QString>("order");
    QTest::addColumn<int>("firstChanged");  // -1: nothing changed
    const auto reorder = [](const char* name, const char* order, int firstChanged) {
        QTest::newRow(name) << QString::fromLatin1(order) << firstChanged;
    };
    reorder("the same order", "abcd", -1);
    reorder("the last two swapped", "abdc", 2);
    reorder("the first to the end", "bcda", 0);
    reorder("the last to the front", "dabc", 0);
    // The result is the first position that differs from "abcd". Here that is 2, where d now
    // stands in place of c.
    reorder("one dropped", "abd", 2);
    // No remaining row moved, so the first difference is position 3, one past the end of the new
    // order.
    reorder("the last dropped", "abc", 3);
    reorder("dropped and reordered", "db", 0);
    reorder("every row dropped", "", 0);
}

void PanelColumnLayoutTest::setOrder() {
    QFETCH(QString, order);
    QFETCH(int, firstChanged);

    constexpr int kSpacing = 2;
    const Ints heights{10, 20, 30, 40};
    Column column(heights, {}, kSpacing);
    QVERIFY(column.settled());
    std::vector<QWidget*> wanted;
    for (const QChar letter : order) {
        wanted.push_back(column.row(letter));
    }
    // These pointers turn null if a widget is destroyed, so a deleted row is noticed without
    // touching freed memory.
    std::vector<QPointer<QWidget>> all;
    for (qsizetype i = 0; i < heights.size(); ++i) {
        all.emplace_back(column.row(i));
    }

    const std::optional<std::size_t> changed = column.layout().setOrder(wanted);
    QCOMPARE(changed ? static_cast<int>(*changed) : -1, firstChanged);
    QCOMPARE(column.order(), order);
    // A dropped row leaves the layout, not the window: its owner deletes it.
    for (const auto& row : all) {
        QVERIFY(row);
    }

    column.layout().activate();
    int top = 0;
    int height = 0;
    for (const QChar letter : order) {
        QCOMPARE(column.row(letter)->y(), top);
        top += column.row(letter)->height() + kSpacing;
        height += column.row(letter)->height();
    }
    // Spacing counts between rows only: "abd" gives 10 + 20 + 40 + 2 * 2 = 74. The lower limit of
    // 0 keeps an empty order from subtracting a gap.
    QCOMPARE(column.layout().sizeHint().height(),
             height + kSpacing * std::max<int>(0, static_cast<int>(order.size()) - 1));
}

// The stacked size is kept between passes; every change of a row must reach it.
void PanelColumnLayoutTest::sizeFollowsTheRows() {
    Column column({20, 30}, {50, 60}, 4);
    QVERIFY(column.settled());
    QCOMPARE(column.layout().sizeHint(), QSize(60, 54));

    column.row(qsizetype{0})->setFixedHeight(25);
    QCOMPARE(column.layout().sizeHint(), QSize(60, 59));

    column.row(qsizetype{1})->setMinimumWidth(90);
    QCOMPARE(column.layout().sizeHint(), QSize(90, 59));

    column.row(qsizetype{1})->hide();
    QCOMPARE(column.layout().sizeHint(), QSize(50, 25));

    column.row(qsizetype{1})->show();
    QCOMPARE(column.layout().sizeHint(), QSize(90, 59));

    auto* added = new QWidget(&column.host());
    added->setFixedHeight(11);
    column.layout().addWidget(added);
    // A child added to a parent that is already visible stays hidden until shown, and a hidden row
    // would add nothing. Shown, it adds 4 + 11 to 59.
    added->show();
    QCOMPARE(column.layout().sizeHint(), QSize(90, 74));

    // The caller owns the item it takes out. Deleting it leaves the widget alive in the host, yet
    // the size drops to 30 + 4 + 11 = 45.
    delete column.layout().takeAt(0);
    QCOMPARE(column.layout().sizeHint(), QSize(90, 45));
}

void PanelColumnLayoutTest::indexOutOfRange() {
    Column column({20, 30}, {}, 4);
    QCOMPARE(column.layout().itemAt(-1), nullptr);
    // With two rows, 2 is the first index past the end. Qt walks a layout's items until it gets
    // null, so this must not fail in another way.
    QCOMPARE(column.layout().itemAt(2), nullptr);
    QCOMPARE(column.layout().takeAt(-1), nullptr);
    QCOMPARE(column.layout().takeAt(2), nullptr);
    QCOMPARE(column.layout().count(), 2);
}

QTEST_MAIN(PanelColumnLayoutTest)
#include "tst_panel_column_layout.moc"
