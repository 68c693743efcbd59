/*
 * Checks the label text that SidebarItemLabel gives to sidebar panels. Each table row describes a
 * list of panels as short strings; listOf turns them into items, and the labels are compared with
 * the expected Japanese texts. The first test asks for the labels one by one and again for the
 * whole list, so both ways must agree. The second asks for the label of a panel that is not in the
 * list.
 */
#include <QTest>

#include "presentation/widgets/sidebar/sidebar_item_label.h"

namespace {

QStringList strings(std::initializer_list<const char*> texts) {
    QStringList list;
    for (const char* text : texts) {
        list << QString::fromUtf8(text);
    }
    return list;
}

// Names that match nothing end as tagList, without an error. A misspelt kind in a table row
// therefore shows up only as a wrong label.
SidebarSectionType kindNamed(const QString& name) {
    if (name == QLatin1String("search")) {
        return SidebarSectionType::search;
    }
    if (name == QLatin1String("opened")) {
        return SidebarSectionType::openedItems;
    }
    if (name == QLatin1String("fileHistory")) {
        return SidebarSectionType::fileHistory;
    }
    return SidebarSectionType::tagList;
}

// "kind" or "kind:title" per panel; ids are distinct and 16 digits long.
std::vector<SidebarItemPtr> listOf(const QStringList& entries, int firstId = 0) {
    std::vector<SidebarItemPtr> list;
    int n = firstId;
    for (const QString& entry : entries) {
        // Without a colon the index is -1, and left(-1) returns the whole string, so "search"
        // alone still gives the kind "search".
        const qsizetype colon = entry.indexOf(QLatin1Char(':'));
        // No colon leaves the title unset, while "search:" sets an empty one. The blank title row
        // needs both forms to be distinct.
        std::optional<QString> title;
        if (colon >= 0) {
            title = entry.mid(colon + 1);
        }
        list.push_back(std::make_shared<const SidebarItem>(
            SidebarItem{QStringLiteral("%1").arg(1'700'000'000'000'000LL + n++),
                        kindNamed(entry.left(colon)),
                        title,
                        {}}));
    }
    return list;
}

}  // namespace

class TstSidebarItemLabel : public QObject {
    Q_OBJECT

private slots:
    void labelsOfAList_data() {
        QTest::addColumn<QStringList>("panels");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("each kind once: no numbers")
            << strings({"search", "opened", "fileHistory"})
            << strings({"検索", "開いている項目", "ファイル履歴"});
        QTest::newRow("a second search numbers both in list order")
            << strings({"search", "opened", "fileHistory", "search"})
            << strings({"検索 (1)", "開いている項目", "ファイル履歴", "検索 (2)"});
        QTest::newRow("a custom title is trimmed and still counts")
            << strings({"search:  メモ\u3000", "opened", "search"})
            << strings({"メモ", "開いている項目", "検索 (2)"});
        QTest::newRow("a blank custom title falls back to the numbered kind")
            << strings({"search:\u3000 \t", "search:"}) << strings({"検索 (1)", "検索 (2)"});
        QTest::newRow("three of a kind among others")
            << strings({"tagList", "search", "tagList", "tagList"})
            << strings({"タグ一覧 (1)", "検索", "タグ一覧 (2)", "タグ一覧 (3)"});
        QTest::newRow("an empty list") << strings({}) << strings({});
    }

    void labelsOfAList() {
        QFETCH(QStringList, panels);
        QFETCH(QStringList, labels);
        const auto list = listOf(panels);
        QStringList one;
        for (const SidebarItemPtr& item : list) {
            one << SidebarItemLabel::build(*item, list);
        }
        QCOMPARE(one, labels);
        // The bulk call must give the same labels in the same order as the calls for single items.
        const std::vector<QString> all = SidebarItemLabel::buildAll(list);
        QCOMPARE(QStringList(all.begin(), all.end()), labels);
    }

    // A panel that is not in the list counts as if it stood after all of its kind.
    void panelOutsideTheList_data() {
        QTest::addColumn<QStringList>("panels");
        QTest::addColumn<QString>("label");
        QTest::newRow("two of its kind")
            << strings({"search", "opened", "search"}) << QStringLiteral("検索 (2)");
        QTest::newRow("one of its kind") << strings({"search"}) << QStringLiteral("検索");
        QTest::newRow("none of its kind") << strings({"opened"}) << QStringLiteral("検索");
    }

    void panelOutsideTheList() {
        QFETCH(QStringList, panels);
        QFETCH(QString, label);
        const auto list = listOf(panels);
        // Starting at 99 keeps the outsider's id apart from those in the list, which count up from
        // 0. With an equal id it could pass for a member of the list.
        const auto outsider = listOf(strings({"search"}), 99).front();
        QCOMPARE(SidebarItemLabel::build(*outsider, list), label);
    }
};

QTEST_APPLESS_MAIN(TstSidebarItemLabel)
#include "tst_sidebar_item_label.moc"
