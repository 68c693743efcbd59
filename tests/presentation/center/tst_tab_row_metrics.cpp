/*
 * Checks how a row of tab chips is measured: label widths, chip positions, total width, and the
 * way from an x back to a chip. Rows are built either by row(), from a fixed set of shared
 * records, or by titled(), from free titles, and measured() lays them out from nothing. The
 * remeasure tests then compare an incremental update with such a fresh layout. The geometry tests
 * derive their expectations from the metrics and the font, so no pixel width is written down.
 */
#include <QFont>
#include <QFontMetricsF>
#include <QtTest>
#include <cmath>
#include <limits>
#include <map>

#include "presentation/widgets/center/tab_row_metrics.h"

namespace {

// One record per letter; an upper-case letter is the lower-case one renamed (a new record with
// the same id and another title). The titles differ in width.
const std::map<QChar, TabModelPtr>& records() {
    // Built once, so a letter gives the same record pointer in each row() call. Two rows of "abc"
    // are then different lists of identical records, which the remeasure cases depend on.
    static const std::map<QChar, TabModelPtr> all = [] {
        const std::pair<char, const char*> titles[] = {
            {'a', "i"}, {'b', "WWWWWW"}, {'c', "Tab 3"},         {'d', "mmmmmmmmmmmm"},
            {'e', "x"}, {'f', "Notes"},  {'A', "iiiiiiiiiiiii"}, {'B', "W"},
        };
        std::map<QChar, TabModelPtr> made;
        for (const auto& [letter, title] : titles) {
            const QChar key = QLatin1Char(letter);
            // 'B' gets the id "b" and the title "W", so going from 'b' to 'B' looks like a rename.
            made[key] = std::make_shared<const TabModel>(
                TabModel{QString(key.toLower()), QString::fromUtf8(title)});
        }
        return made;
    }();
    return all;
}

// "abc" is a list of those records; "-" is no list at all.
TabList row(const QString& letters) {
    // A null list and the empty list made from "" are separate inputs, and both must measure as a
    // row of no tabs.
    if (letters == QLatin1String("-")) {
        return nullptr;
    }
    std::vector<TabModelPtr> tabs;
    for (const QChar letter : letters) {
        // at() throws for a letter without a record, so a new letter in a test row needs an entry
        // in the table first.
        tabs.push_back(records().at(letter));
    }
    return makeSharedList(std::move(tabs));
}

TabRowMetrics measured(const TabList& tabs) {
    TabRowMetrics metrics{QFont()};
    metrics.remeasure(nullptr, tabs);
    return metrics;
}

// The title doubles as the id, so repeated titles give separate records with equal ids.
TabList titled(const QStringList& titles) {
    std::vector<TabModelPtr> tabs;
    for (const QString& title : titles) {
        tabs.push_back(std::make_shared<const TabModel>(TabModel{title, title}));
    }
    return makeSharedList(std::move(tabs));
}

}  // namespace

class TabRowMetricsTest : public QObject {
    Q_OBJECT

private slots:
    void remeasureMeasuresOnlyWhatChanged_data();
    void remeasureMeasuresOnlyWhatChanged();
    void chipsStandInARowAfterTheirLabels_data();
    void chipsStandInARowAfterTheirLabels();
    void aLoneTabHasNoCloseTarget();
    void indexAt_data();
    void indexAt();
    void indexAtFindsEveryChipOfALongRow();
};

void TabRowMetricsTest::remeasureMeasuresOnlyWhatChanged_data() {
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("current");
    QTest::addColumn<qsizetype>("first");
    QTest::addColumn<qsizetype>("removed");
    QTest::addColumn<qsizetype>("added");
    // The expected change is what remains after the common start and common end are set aside.
    // From "abcd" to "acbd", "a" and "d" stay, so first is 1 with 2 removed and 2 added.
    const auto change = [](const char* name, const char* previous, const char* current,
                           qsizetype first, qsizetype removed, qsizetype added) {
        QTest::newRow(name) << QString::fromLatin1(previous) << QString::fromLatin1(current)
                            << first << removed << added;
    };
    change("the first row", "-", "abc", 0, 0, 3);
    // With nothing changed, first is the tab count, one past the last kept tab.
    change("the same records in a new list", "abc", "abc", 3, 0, 0);
    change("one added at the end", "abc", "abcd", 3, 0, 1);
    change("one added at the front", "abc", "dabc", 0, 0, 1);
    change("one inserted", "abc", "abdc", 2, 0, 1);
    change("the first closed", "abc", "bc", 0, 1, 0);
    change("one in the middle closed", "abcd", "abd", 2, 1, 0);
    change("the last closed", "abc", "ab", 2, 1, 0);
    change("one renamed", "abc", "aBc", 1, 1, 1);
    change("the first renamed", "abc", "Abc", 0, 1, 1);
    change("two swapped", "abcd", "acbd", 1, 2, 2);
    // A move is not recognised as such: "abcd" and "dabc" share neither start nor end, so all four
    // are measured again.
    change("the last moved to the front", "abcd", "dabc", 0, 4, 4);
    change("every record new", "ab", "cdef", 0, 2, 4);
    change("all closed", "abc", "", 0, 3, 0);
    change("no list any more", "abc", "-", 0, 3, 0);
    change("from nothing to nothing", "-", "-", 0, 0, 0);
}

void TabRowMetricsTest::remeasureMeasuresOnlyWhatChanged() {
    QFETCH(QString, previous);
    QFETCH(QString, current);
    QFETCH(qsizetype, first);
    QFETCH(qsizetype, removed);
    QFETCH(qsizetype, added);

    TabRowMetrics metrics = measured(row(previous));
    // The first argument must describe the row that metrics already holds; here it is a new list
    // of the same records.
    const auto change = metrics.remeasure(row(previous), row(current));
    QCOMPARE(change.first, first);
    QCOMPARE(change.removed, removed);
    QCOMPARE(change.added, added);

    // What was kept and what was measured again make the row that measuring afresh makes.
    const TabRowMetrics fresh = measured(row(current));
    QCOMPARE(metrics.count(), fresh.count());
    QCOMPARE(metrics.canClose(), fresh.canClose());
    QCOMPARE(metrics.contentWidth(), fresh.contentWidth());
    // Kept chips are compared too, because a change shifts those after it: in "abc" to "aBc", the
    // label of "c" is kept but its left edge moves as "WWWWWW" becomes "W".
    for (qsizetype i = 0; i < fresh.count(); ++i) {
        QCOMPARE(metrics.labelWidth(i), fresh.labelWidth(i));
        QCOMPARE(metrics.chipLeft(i), fresh.chipLeft(i));
        QCOMPARE(metrics.chipWidth(i), fresh.chipWidth(i));
    }
}

void TabRowMetricsTest::chipsStandInARowAfterTheirLabels_data() {
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("two") << QStringList{QStringLiteral("Tab 1"), QStringLiteral("Tab 2")};
    QTest::newRow("narrow and wide")
        << QStringList{QStringLiteral("i"), QStringLiteral("WWWWWWWWWW"), QStringLiteral("i")};
    QTest::newRow("Japanese") << QStringList{QStringLiteral("作業"), QStringLiteral("ドキュメント"),
                                             QStringLiteral("タブ")};
}

void TabRowMetricsTest::chipsStandInARowAfterTheirLabels() {
    QFETCH(QStringList, titles);
    const TabRowMetrics metrics = measured(titled(titles));
    const QFontMetricsF font{QFont()};
    QCOMPARE(metrics.count(), titles.size());
    QCOMPARE(metrics.chipLeft(0), qint64{0});

    // Chrome is the part of a chip beside its label. It and the gap are read from the first two
    // chips and then required of the rest, so each data row needs at least two titles.
    const int chrome = metrics.chipWidth(0) - metrics.labelWidth(0);
    const qint64 gap = metrics.chipLeft(1) - (metrics.chipLeft(0) + metrics.chipWidth(0));
    QVERIFY(chrome > 0);
    QVERIFY(gap > 0);
    for (qsizetype i = 0; i < titles.size(); ++i) {
        // A label holds its whole title, to the next whole pixel.
        const qreal advance = font.horizontalAdvance(titles[i]);
        // For whole-pixel labels exactly one width passes: an advance of 30.2 needs 31, and an
        // advance of exactly 30 needs 30.
        QVERIFY2(metrics.labelWidth(i) >= advance && metrics.labelWidth(i) < advance + 1,
                 qPrintable(titles[i]));
        QCOMPARE(metrics.chipWidth(i) - metrics.labelWidth(i), chrome);
        if (i > 0) {
            QCOMPARE(metrics.chipLeft(i) - (metrics.chipLeft(i - 1) + metrics.chipWidth(i - 1)),
                     gap);
        }
    }
    const qsizetype last = titles.size() - 1;
    // The row ends at the last chip's right edge, with no gap after it.
    QCOMPARE(metrics.contentWidth(), metrics.chipLeft(last) + metrics.chipWidth(last));
}

void TabRowMetricsTest::aLoneTabHasNoCloseTarget() {
    TabRowMetrics metrics = measured(row(QStringLiteral("ab")));
    QVERIFY(metrics.canClose());
    const int closable = metrics.chipWidth(0) - metrics.labelWidth(0);

    // Closing "b" leaves the record of "a" untouched, yet its chip must shrink, since chrome
    // depends on whether the row can close tabs. Reusing the old chip width would fail here.
    metrics.remeasure(row(QStringLiteral("ab")), row(QStringLiteral("a")));
    QVERIFY(!metrics.canClose());
    QVERIFY(metrics.chipWidth(0) - metrics.labelWidth(0) < closable);
    QCOMPARE(metrics.contentWidth(), qint64{metrics.chipWidth(0)});

    metrics.remeasure(row(QStringLiteral("a")), row(QString()));
    QVERIFY(!metrics.canClose());
    QCOMPARE(metrics.count(), qsizetype{0});
    QCOMPARE(metrics.contentWidth(), qint64{0});
}

void TabRowMetricsTest::indexAt_data() {
    QTest::addColumn<QString>("tabs");
    QTest::addColumn<qsizetype>("chip");  // x is measured from this chip's left edge; from the
                                          // row's right end when it is the count
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<qsizetype>("expected");
    const auto at = [](const char* name, const char* tabs, qsizetype chip, qint64 offset,
                       qsizetype expected) {
        QTest::newRow(name) << QString::fromLatin1(tabs) << chip << offset << expected;
    };
    // Half the range leaves room to add a chip's left edge or the row's width without overflowing
    // qint64, which would be undefined behaviour.
    constexpr qint64 kMin = std::numeric_limits<qint64>::min() / 2;
    constexpr qint64 kMax = std::numeric_limits<qint64>::max() / 2;
    at("far left of the row", "abcd", 0, kMin, 0);
    at("left of the row", "abcd", 0, -1, 0);
    at("the first chip's left edge", "abcd", 0, 0, 0);
    at("inside the first chip", "abcd", 0, 1, 0);
    // A gap belongs to the chip on its left, so one pixel before chip 1 still answers 0.
    at("the gap before the second chip", "abcd", 1, -1, 0);
    at("the second chip's left edge", "abcd", 1, 0, 1);
    at("the gap before the last chip", "abcd", 3, -1, 2);
    at("the last chip's left edge", "abcd", 3, 0, 3);
    // The right end is one past the last chip's last pixel, and the answer is held at the last
    // index.
    at("the row's right end", "abcd", 4, 0, 3);
    at("far right of the row", "abcd", 4, kMax, 3);
    at("a lone tab", "a", 1, 5, 0);
    // An empty row answers 0 although no chip has that index, so a caller has to check count()
    // before using it.
    at("an empty row", "", 0, 0, 0);
    at("an empty row, anywhere", "", 0, 1000, 0);
}

void TabRowMetricsTest::indexAt() {
    QFETCH(QString, tabs);
    QFETCH(qsizetype, chip);
    QFETCH(qint64, offset);
    QFETCH(qsizetype, expected);
    const TabRowMetrics metrics = measured(row(tabs));
    // A chip equal to the count selects the right end: for the lone tab, chip 1 and offset 5 give
    // x = contentWidth + 5.
    const qint64 from = chip < metrics.count() ? metrics.chipLeft(chip) : metrics.contentWidth();
    QCOMPARE(metrics.indexAt(from + offset), expected);
}

void TabRowMetricsTest::indexAtFindsEveryChipOfALongRow() {
    QStringList titles;
    for (int i = 0; i < 1000; ++i) {
        // Lengths cycle through 1 to 7 while the letter alternates between narrow and wide ("i",
        // "WW", "iii"), so an index cannot be had by dividing x by one chip width.
        titles.append(QString(1 + i % 7, QLatin1Char(i % 2 ? 'W' : 'i')));
    }
    const TabRowMetrics metrics = measured(titled(titles));
    for (qsizetype i = 0; i < metrics.count(); ++i) {
        QCOMPARE(metrics.indexAt(metrics.chipLeft(i)), i);
        // A chip covers its left edge up to, but not including, left + width, so its last pixel is
        // one less.
        QCOMPARE(metrics.indexAt(metrics.chipLeft(i) + metrics.chipWidth(i) - 1), i);
        // The pixel before a chip lies in the gap owned by its predecessor; chip 0 has none, hence
        // the floor of 0.
        QCOMPARE(metrics.indexAt(metrics.chipLeft(i) - 1), std::max<qsizetype>(0, i - 1));
    }
}

// Creates the application object before the tests run, which measuring with fonts relies on.
QTEST_MAIN(TabRowMetricsTest)
#include "tst_tab_row_metrics.moc"
