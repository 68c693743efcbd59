/*
 * Tests the plain record types of the domain and the helpers beside them: identifiers, section
 * titles, copies of records, text trimming and item overlap. Slots ending in _data supply rows of
 * input and expected value, and the slot of the same name without that ending runs once for each
 * row. The copy tests pin which fields a copy keeps, resets or replaces, since that differs
 * between the types. Ids come from one running sequence, so the id tests compare them with each
 * other and the clock, not with fixed values.
 */
#include <QtTest>
#include <chrono>
#include <limits>
#include <set>

#include "domain/models/docked_item.h"
#include "domain/models/identifier_generator.h"
#include "domain/models/pane_node.h"
#include "domain/models/sidebar_item.h"
#include "domain/models/sidebar_section.h"
#include "domain/models/text_trimming.h"

namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();

// Wall-clock time in microseconds since the epoch, to compare with the ids. A value such as
// 1'700'000'000'000'000 has 16 digits, just as an id has.
qint64 nowMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// Accepts the ASCII digits only; QChar::isDigit would also let digits of other scripts through.
// Empty text is not decimal.
bool isDecimal(const QString& text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
}

DockedItem item(qint64 x, qint64 y, qint64 w, qint64 h) {
    return DockedItem{QStringLiteral("1"), x, y, w, h, QStringLiteral("Item 1")};
}

}  // namespace

Q_DECLARE_METATYPE(SidebarSectionType)
Q_DECLARE_METATYPE(SplitAxis)
Q_DECLARE_METATYPE(std::optional<QString>)

class RecordsTest : public QObject {
    Q_OBJECT

private slots:
    void idsAreSixteenDigitsAndStrictlyIncreasing();
    void idsOfEveryKindComeFromOneSequence();
    void nextValue_data();
    void nextValue();

    void sectionTitles_data();
    void sectionTitles();
    void sectionOrderIsTheOrdinalOrder();

    void sidebarItemCopySetsExactlyTheTitleGiven_data();
    void sidebarItemCopySetsExactlyTheTitleGiven();
    void paneSplitCopyKeepsAxisAndEvensTheRatio_data();
    void paneSplitCopyKeepsAxisAndEvensTheRatio();

    void trim_data();
    void trim();
    void trimmableSetIsExactlyTheListedOne();

    void dockedItemCopyKeepsIdAndTitle();
    void overlapRule_data();
    void overlapRule();
};

void RecordsTest::idsAreSixteenDigitsAndStrictlyIncreasing() {
    const qint64 before = nowMicros();
    qint64 previous = 0;
    // Far more ids than microseconds pass, so many are made within one microsecond.
    for (int i = 0; i < 5000; ++i) {
        const QString id = SidebarItemIds::newId();
        QVERIFY2(isDecimal(id), qPrintable(id));
        QCOMPARE(id.size(), 16);
        // Without a leading zero, the 16 characters are also 16 significant digits, so the number
        // loses nothing of the text.
        QVERIFY(id.front() != QLatin1Char('0'));
        const qint64 value = id.toLongLong();
        QVERIFY2(value > previous, qPrintable(id));
        previous = value;
    }
    QVERIFY(previous >= before);
    // Running ahead of the clock stays within a few milliseconds of it.
    QVERIFY(previous - nowMicros() < 1'000'000);
}

void RecordsTest::idsOfEveryKindComeFromOneSequence() {
    std::set<QString> seen;
    QString last;
    for (int i = 0; i < 200; ++i) {
        // The two kinds take turns, so separate sequences would soon give a repeated or a smaller
        // id.
        const QString id = i % 2 == 0 ? SidebarItemIds::newId() : DockedItemIds::newId();
        QVERIFY(id > last);  // same length, so string order is numeric order
        QVERIFY(seen.insert(id).second);
        last = id;
    }
}

void RecordsTest::nextValue_data() {
    QTest::addColumn<qint64>("clock");
    QTest::addColumn<qint64>("last");
    QTest::addColumn<qint64>("expected");
    // The result is the larger of clock and last + 1: here last + 1 is 6, so the clock wins.
    QTest::newRow("clock ahead") << qint64{1'700'000'000'000'000} << qint64{5}
                                 << qint64{1'700'000'000'000'000};
    QTest::newRow("same microsecond")
        << qint64{1'700'000'000'000'000} << qint64{1'700'000'000'000'000}
        << qint64{1'700'000'000'000'001};
    // A clock set back must not lead to smaller ids, so counting goes on from last until the clock
    // has caught up.
    QTest::newRow("clock behind (set back)")
        << qint64{1'600'000'000'000'000} << qint64{1'700'000'000'000'000}
        << qint64{1'700'000'000'000'001};
    QTest::newRow("first id") << qint64{1'700'000'000'000'000} << qint64{0}
                              << qint64{1'700'000'000'000'000};
    // Here last + 1 is kMax and still fits. In the row after it there is no room left, so kMax is
    // given again and the ids stop increasing.
    QTest::newRow("last below the largest") << kMax << kMax - 1 << kMax;
    // At the end of the range there is no larger value; it must not overflow.
    QTest::newRow("last is the largest") << qint64{0} << kMax << kMax;
}

void RecordsTest::nextValue() {
    QFETCH(qint64, clock);
    QFETCH(qint64, last);
    QFETCH(qint64, expected);
    QCOMPARE(IdentifierGenerator::nextValue(clock, last), expected);
}

void RecordsTest::sectionTitles_data() {
    QTest::addColumn<SidebarSectionType>("type");
    QTest::addColumn<QString>("title");
    // The rows are written out by hand, so a new section type needs one here. This test does not
    // notice a missing row, but the count in sectionOrderIsTheOrdinalOrder fails once the list
    // yields a thirteenth title.
    QTest::newRow("openedItems") << SidebarSectionType::openedItems
                                 << QStringLiteral("開いている項目");
    QTest::newRow("rootFolders") << SidebarSectionType::rootFolders << QStringLiteral("管理ルート");
    QTest::newRow("folderHistory")
        << SidebarSectionType::folderHistory << QStringLiteral("フォルダ履歴");
    QTest::newRow("fileHistory") << SidebarSectionType::fileHistory
                                 << QStringLiteral("ファイル履歴");
    QTest::newRow("activeFolderInfo")
        << SidebarSectionType::activeFolderInfo << QStringLiteral("アクティブフォルダ情報");
    QTest::newRow("activeFileInfo")
        << SidebarSectionType::activeFileInfo << QStringLiteral("アクティブファイル情報");
    QTest::newRow("workspaceTags")
        << SidebarSectionType::workspaceTags << QStringLiteral("ワークスペースタグ");
    QTest::newRow("folderTags") << SidebarSectionType::folderTags << QStringLiteral("フォルダタグ");
    QTest::newRow("fileTags") << SidebarSectionType::fileTags << QStringLiteral("ファイルタグ");
    QTest::newRow("tagList") << SidebarSectionType::tagList << QStringLiteral("タグ一覧");
    QTest::newRow("search") << SidebarSectionType::search << QStringLiteral("検索");
    QTest::newRow("shortcuts") << SidebarSectionType::shortcuts << QStringLiteral("ショートカット");
}

void RecordsTest::sectionTitles() {
    QFETCH(SidebarSectionType, type);
    QFETCH(QString, title);
    QCOMPARE(SidebarSectionTypeLabel::title(type), title);
}

void RecordsTest::sectionOrderIsTheOrdinalOrder() {
    std::set<QString> titles;
    for (size_t i = 0; i < kAllSidebarSectionTypes.size(); ++i) {
        // The list position equals the enum value, so the value of a type can serve as its index
        // in the list.
        QCOMPARE(static_cast<size_t>(kAllSidebarSectionTypes[i]), i);
        titles.insert(SidebarSectionTypeLabel::title(kAllSidebarSectionTypes[i]));
    }
    // A set drops repeats, so two of the twelve types with the same title would leave 11.
    QCOMPARE(titles.size(), size_t{12});
}

void RecordsTest::sidebarItemCopySetsExactlyTheTitleGiven_data() {
    QTest::addColumn<std::optional<QString>>("before");
    QTest::addColumn<std::optional<QString>>("given");
    // Absent means clear, not keep, unlike the absent arguments of DockedItem::copyWith.
    QTest::newRow("absent clears a custom title")
        << std::optional<QString>(QStringLiteral("Mine")) << std::optional<QString>();
    QTest::newRow("absent on absent") << std::optional<QString>() << std::optional<QString>();
    QTest::newRow("text replaces") << std::optional<QString>(QStringLiteral("Old"))
                                   << std::optional<QString>(QStringLiteral("New"));
    QTest::newRow("text is stored untrimmed")
        << std::optional<QString>() << std::optional<QString>(QStringLiteral("  spaced  "));
}

void RecordsTest::sidebarItemCopySetsExactlyTheTitleGiven() {
    QFETCH(std::optional<QString>, before);
    QFETCH(std::optional<QString>, given);
    QVariantMap settings;
    // One entry is put in so that the empty settings of the copy show a reset; with an empty map
    // both would look alike.
    settings.insert(QStringLiteral("k"), 1);
    const SidebarItem original{QStringLiteral("1700000000000000"), SidebarSectionType::fileTags,
                               before, settings};
    const SidebarItemPtr copy = original.copyWith(given);
    QVERIFY(copy.get() != &original);
    QCOMPARE(copy->id, original.id);
    QCOMPARE(copy->type, SidebarSectionType::fileTags);
    QCOMPARE(copy->title, given);
    QVERIFY(copy->settings.isEmpty());
    QCOMPARE(original.title, before);
}

void RecordsTest::paneSplitCopyKeepsAxisAndEvensTheRatio_data() {
    QTest::addColumn<SplitAxis>("axis");
    QTest::newRow("vertical") << SplitAxis::vertical;
    QTest::newRow("horizontal") << SplitAxis::horizontal;
}

void RecordsTest::paneSplitCopyKeepsAxisAndEvensTheRatio() {
    QFETCH(SplitAxis, axis);
    auto a = std::make_shared<const PaneLeaf>(QStringLiteral("1"));
    auto b = std::make_shared<const PaneLeaf>(QStringLiteral("2"));
    auto c = std::make_shared<const PaneLeaf>(QStringLiteral("3"));
    // 0.25 differs from the 0.5 expected of a copy, so a ratio taken over would be noticed.
    const PaneSplit original(axis, a, b, 0.25);
    // a moves from first to second, so a copy that kept an old child or swapped the two would be
    // noticed.
    const auto copy = original.copyWith(c, a);
    QCOMPARE(copy->axis, axis);
    QCOMPARE(copy->ratio, 0.5);
    // QCOMPARE wants the same type on both sides, so the leaf pointer is turned into a
    // PaneNodePtr; the test is for the same node, not an equal one.
    QCOMPARE(copy->first, PaneNodePtr(c));
    QCOMPARE(copy->second, PaneNodePtr(a));
    QCOMPARE(original.first, PaneNodePtr(a));
    QCOMPARE(original.ratio, 0.25);
}

void RecordsTest::trim_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    // Every member of the set, alone on each side of a word.
    const char16_t spaces[] = {0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x0020, 0x0085,
                               0x00A0, 0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004,
                               0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x2028,
                               0x2029, 0x202F, 0x205F, 0x3000, 0xFEFF};
    for (const char16_t c : spaces) {
        const QString s(QChar{c});
        QTest::addRow("U+%04X", unsigned{c})
            << s + QStringLiteral("ab c") + s + s << QStringLiteral("ab c");
    }
    // Look-alikes that are not white space here stay, at either end.
    const char16_t kept[] = {0x200B, 0x180E, 0x2060, 0x00AD, 0x200C, 0x200D, 0x3164};
    for (const char16_t c : kept) {
        const QString s(QChar{c});
        // The ordinary spaces around the letter lie behind the kept character, so they stay too:
        // trimming stops at the first character outside the set.
        QTest::addRow("keeps U+%04X", unsigned{c})
            << s + QStringLiteral(" a ") + s << s + QStringLiteral(" a ") + s;
    }
    QTest::newRow("empty") << QString() << QString();
    // A null and an empty QString compare equal, so trim may return either.
    QTest::newRow("only ideographic and BOM") << QStringLiteral("\u3000\uFEFF \u3000") << QString();
    QTest::newRow("inner space kept")
        << QStringLiteral("\u3000タブ\u3000名\uFEFF") << QStringLiteral("タブ\u3000名");
    QTest::newRow("zero width space blocks trimming behind it")
        << QStringLiteral(" \u200B x") << QStringLiteral("\u200B x");
    // This character takes two UTF-16 units, and neither half may be taken for a space or cut off.
    QTest::newRow("surrogate pair kept")
        << QStringLiteral(" \U0001F600 ") << QStringLiteral("\U0001F600");
}

void RecordsTest::trim() {
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(TextTrimming::trim(input), expected);
    // Blank means that trimming leaves nothing, so the same rows check both functions.
    QCOMPARE(TextTrimming::isBlank(input), expected.isEmpty());
}

void RecordsTest::trimmableSetIsExactlyTheListedOne() {
    // The set is spelled out here a second time, as ranges, so that an extra or lost member in
    // isTrimmableSpace shows. U+200B lies just behind the range that ends at 0x200A and is not
    // trimmed.
    const auto listed = [](unsigned c) {
        return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
               (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
               c == 0x205F || c == 0x3000 || c == 0xFEFF;
    };
    // The counter is an unsigned int because a char16_t would wrap from 0xFFFF to 0 and the loop
    // would not end.
    for (unsigned c = 0; c <= 0xFFFF; ++c) {
        const auto unit = static_cast<char16_t>(c);
        if (TextTrimming::isTrimmableSpace(unit) != listed(c)) {
            QFAIL(qPrintable(QStringLiteral("U+%1").arg(c, 4, 16, QLatin1Char('0'))));
        }
    }
}

void RecordsTest::dockedItemCopyKeepsIdAndTitle() {
    const DockedItem original{QStringLiteral("42"), 1, 2, 3, 4, QStringLiteral("Item 7")};
    // The arguments are x, y, w and h in that order, and an absent one keeps the old value. The
    // original has four different numbers, so mixed-up fields show.
    const auto moved = original.copyWith(10, std::nullopt, std::nullopt, 20);
    QCOMPARE(moved->id, original.id);
    QCOMPARE(moved->title, original.title);
    QCOMPARE(moved->x, qint64{10});
    QCOMPARE(moved->y, qint64{2});
    QCOMPARE(moved->w, qint64{3});
    QCOMPARE(moved->h, qint64{20});
    const auto same = original.copyWith(std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    QVERIFY(same.get() != &original);
    QCOMPARE(same->x, qint64{1});
    QCOMPARE(same->h, qint64{4});
}

void RecordsTest::overlapRule_data() {
    QTest::addColumn<qint64>("ax");
    QTest::addColumn<qint64>("ay");
    QTest::addColumn<qint64>("aw");
    QTest::addColumn<qint64>("ah");
    QTest::addColumn<qint64>("bx");
    QTest::addColumn<qint64>("by");
    QTest::addColumn<qint64>("bw");
    QTest::addColumn<qint64>("bh");
    QTest::addColumn<bool>("overlap");
    const auto row = [](const char* name, qint64 ax, qint64 ay, qint64 aw, qint64 ah, qint64 bx,
                        qint64 by, qint64 bw, qint64 bh, bool overlap) {
        QTest::newRow(name) << ax << ay << aw << ah << bx << by << bw << bh << overlap;
    };
    // An item covers columns from x up to but not including x + w, and rows likewise. Two items
    // overlap when each starts before the other ends on both axes; here b starts at 2, just where
    // a ends.
    row("touching right edge", 0, 0, 2, 2, 2, 0, 2, 2, false);
    row("one column in", 0, 0, 2, 2, 1, 0, 2, 2, true);
    row("touching bottom edge", 0, 0, 2, 2, 0, 2, 2, 2, false);
    row("touching corner", 0, 0, 2, 2, 2, 2, 2, 2, false);
    row("one cell shared at the corner", 0, 0, 2, 2, 1, 1, 2, 2, true);
    row("contained", 0, 0, 10, 10, 3, 3, 1, 1, true);
    row("same place", 5, 5, 1, 1, 5, 5, 1, 1, true);
    row("same columns, rows apart", 0, 0, 2, 2, 0, 5, 2, 2, false);
    // The first item ends at kMax and the second at kMax - 1, so the edges still fit; they share
    // the cell at kMax - 2.
    row("at the far end of the range", kMax - 2, kMax - 2, 2, 2, kMax - 3, kMax - 3, 2, 2, true);
    // The second ends at kMax - 4 + 2 = kMax - 2, just where the first starts.
    row("touching at the far end", kMax - 2, 0, 2, 2, kMax - 4, 0, 2, 2, false);
    row("huge beside a small one", 0, 0, kMax, 1, 5, 1, 1, 1, false);
    row("huge over a small one", 0, 0, kMax, kMax, kMax - 1, kMax - 1, 1, 1, true);
}

void RecordsTest::overlapRule() {
    QFETCH(qint64, ax);
    QFETCH(qint64, ay);
    QFETCH(qint64, aw);
    QFETCH(qint64, ah);
    QFETCH(qint64, bx);
    QFETCH(qint64, by);
    QFETCH(qint64, bw);
    QFETCH(qint64, bh);
    QFETCH(bool, overlap);
    const DockedItem a = item(ax, ay, aw, ah);
    const DockedItem b = item(bx, by, bw, bh);
    QCOMPARE(a.overlaps(b), overlap);
    // The rule is symmetric, so each row is tried both ways round.
    QCOMPARE(b.overlaps(a), overlap);
}

QTEST_GUILESS_MAIN(RecordsTest)
#include "tst_records.moc"
