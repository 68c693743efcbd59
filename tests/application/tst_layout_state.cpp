/*
 * Pins down what LayoutState::initial() builds and what copyWith() keeps, replaces and forces.
 * Each case makes its own initial state, so the cases share nothing and do not depend on their
 * order. The first two look at the default values and at the ids handed out while building them.
 * The other three derive copies and compare them field by field with the source, where an equal
 * list or pane root means that the copy shares it with the source.
 */
#include <QtTest>

#include "application/state/layout_state.h"

class LayoutStateTest : public QObject {
    Q_OBJECT

private slots:
    void initialState();
    void initialIdsAreDistinctAndInCreationOrder();
    void copyWithoutReplacementsIsANewEqualState();
    void copyReplacesOnlyWhatIsGiven();
    void copyAlwaysHoldsTheWidthBounds();
};

void LayoutStateTest::initialState() {
    const auto s = LayoutState::initial();
    QCOMPARE(s->isLeftSidebarVisible, false);
    QCOMPARE(s->isRightSidebarVisible, false);
    QCOMPARE(s->leftSidebarWidth, 260.0);
    QCOMPARE(s->rightSidebarWidth, 260.0);
    QCOMPARE(s->leftSidebarMinWidth, 180.0);
    QCOMPARE(s->rightSidebarMinWidth, 180.0);
    QCOMPARE(s->leftSidebarMaxWidth, 500.0);
    QCOMPARE(s->rightSidebarMaxWidth, 500.0);

    QCOMPARE(s->tabs->size(), size_t{1});
    QCOMPARE(s->tabs->front()->title, QStringLiteral("Tab 1"));
    QCOMPARE(s->activeTabId, s->tabs->front()->id);

    // Folds three checks into one comparison: an item with a title or with settings makes the
    // lambda return an empty list, which cannot equal the non-empty lists expected below.
    const auto kinds = [](const SidebarItemList& list) {
        QList<SidebarSectionType> result;
        for (const auto& item : *list) {
            result.append(item->type);
            if (item->title || !item->settings.isEmpty()) {
                return QList<SidebarSectionType>();
            }
        }
        return result;
    };
    QCOMPARE(kinds(s->leftSidebarItems),
             (QList<SidebarSectionType>{SidebarSectionType::search, SidebarSectionType::openedItems,
                                        SidebarSectionType::fileHistory}));
    QCOMPARE(
        kinds(s->rightSidebarItems),
        (QList<SidebarSectionType>{SidebarSectionType::tagList, SidebarSectionType::folderTags}));

    // The cast gives null if the root is a split. QVERIFY then returns from the test, so leaf->id
    // below is not reached through a null pointer.
    const auto* leaf = dynamic_cast<const PaneLeaf*>(s->paneRoot.get());
    QVERIFY(leaf != nullptr);
    QCOMPARE(s->activePaneId, leaf->id);
}

void LayoutStateTest::initialIdsAreDistinctAndInCreationOrder() {
    // Seven ids made within a microsecond or two: they must still differ.
    for (int round = 0; round < 50; ++round) {
        const auto s = LayoutState::initial();
        // The array order is the creation order under test: first tab, first pane, left panels,
        // right panels. Reordering how initial() makes its ids breaks this test.
        const QStringList ids = {s->tabs->front()->id,          s->activePaneId,
                                 (*s->leftSidebarItems)[0]->id, (*s->leftSidebarItems)[1]->id,
                                 (*s->leftSidebarItems)[2]->id, (*s->rightSidebarItems)[0]->id,
                                 (*s->rightSidebarItems)[1]->id};
        for (qsizetype i = 1; i < ids.size(); ++i) {
            // Ids are compared as text, which matches numeric order only at equal length: "10"
            // would sort before "9".
            QCOMPARE(ids[i].size(), 16);
            // Strictly rising neighbours are enough to show that all seven ids differ, so no
            // pairwise check is needed.
            QVERIFY2(ids[i - 1] < ids[i], qPrintable(ids.join(QLatin1Char(' '))));
        }
    }
}

void LayoutStateTest::copyWithoutReplacementsIsANewEqualState() {
    const auto s = LayoutState::initial();
    const auto c = s->copyWith({});
    // Compares the pointers: even an empty set of replacements has to yield a new state object.
    QVERIFY(c != s);
    QCOMPARE(c->isLeftSidebarVisible, s->isLeftSidebarVisible);
    QCOMPARE(c->leftSidebarWidth, s->leftSidebarWidth);
    QCOMPARE(c->isRightSidebarVisible, s->isRightSidebarVisible);
    QCOMPARE(c->rightSidebarWidth, s->rightSidebarWidth);
    QCOMPARE(c->leftSidebarItems, s->leftSidebarItems);
    QCOMPARE(c->rightSidebarItems, s->rightSidebarItems);
    QCOMPARE(c->tabs, s->tabs);
    QCOMPARE(c->activeTabId, s->activeTabId);
    QCOMPARE(c->paneRoot, s->paneRoot);
    QCOMPARE(c->activePaneId, s->activePaneId);
}

void LayoutStateTest::copyReplacesOnlyWhatIsGiven() {
    const auto s = LayoutState::initial();
    // Both lists are empty and freshly made, so finding them in a copy shows that the given handle
    // was stored and that copyWith() does not insist on at least one tab.
    const auto tabs = makeSharedList<TabModel>({});
    const auto panels = makeSharedList<SidebarItem>({});
    const PaneNodePtr leaf = std::make_shared<const PaneLeaf>(QStringLiteral("9"));

    // Fields left out of the braces keep their "not given" default. Designated initializers must
    // follow the declaration order of the fields, so reordering those fields breaks these calls.
    const auto a = s->copyWith({.isLeftSidebarVisible = true, .rightSidebarWidth = 333.5});
    QCOMPARE(a->isLeftSidebarVisible, true);
    QCOMPARE(a->rightSidebarWidth, 333.5);
    QCOMPARE(a->isRightSidebarVisible, false);
    QCOMPARE(a->leftSidebarWidth, 260.0);
    QCOMPARE(a->tabs, s->tabs);

    // The id "x" belongs to no tab in the list. copyWith() stores it as given and does not match
    // it against the tabs.
    const auto b = s->copyWith({.leftSidebarWidth = 190.0,
                                .isRightSidebarVisible = true,
                                .leftSidebarItems = panels,
                                .tabs = tabs,
                                .activeTabId = QStringLiteral("x"),
                                .paneRoot = leaf});
    QCOMPARE(b->isRightSidebarVisible, true);
    QCOMPARE(b->isLeftSidebarVisible, false);
    QCOMPARE(b->leftSidebarWidth, 190.0);
    QCOMPARE(b->leftSidebarItems, panels);
    QCOMPARE(b->rightSidebarItems, s->rightSidebarItems);
    QCOMPARE(b->tabs, tabs);
    QCOMPARE(b->activeTabId, QStringLiteral("x"));
    QCOMPARE(b->paneRoot, leaf);
    QCOMPARE(b->activePaneId, s->activePaneId);

    // An empty string is a given value, not a missing one: the active pane id becomes empty while
    // the pane root stays.
    const auto c = s->copyWith({.rightSidebarItems = panels, .activePaneId = QString()});
    QCOMPARE(c->rightSidebarItems, panels);
    QCOMPARE(c->leftSidebarItems, s->leftSidebarItems);
    QCOMPARE(c->activePaneId, QString());
    QCOMPARE(c->paneRoot, s->paneRoot);

    // The original is untouched by all of it.
    QCOMPARE(s->isLeftSidebarVisible, false);
    QCOMPARE(s->tabs->size(), size_t{1});
}

void LayoutStateTest::copyAlwaysHoldsTheWidthBounds() {
    const auto s = LayoutState::initial();
    // Built directly as an aggregate, since that is how a state can carry bounds other than 180
    // and 500. The copy must come out with 180 and 500 rather than carry over 0 and 1.
    const LayoutState odd{.isLeftSidebarVisible = false,
                          .leftSidebarWidth = 10.0,
                          .leftSidebarMinWidth = 0.0,
                          .leftSidebarMaxWidth = 1.0,
                          .isRightSidebarVisible = false,
                          .rightSidebarWidth = 10.0,
                          .rightSidebarMinWidth = 0.0,
                          .rightSidebarMaxWidth = 1.0,
                          .leftSidebarItems = s->leftSidebarItems,
                          .rightSidebarItems = s->rightSidebarItems,
                          .tabs = s->tabs,
                          .activeTabId = s->activeTabId,
                          .paneRoot = s->paneRoot,
                          .activePaneId = s->activePaneId};
    const auto c = odd.copyWith({});
    QCOMPARE(c->leftSidebarMinWidth, 180.0);
    QCOMPARE(c->leftSidebarMaxWidth, 500.0);
    QCOMPARE(c->rightSidebarMinWidth, 180.0);
    QCOMPARE(c->rightSidebarMaxWidth, 500.0);
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc include has to follow
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(LayoutStateTest)
#include "tst_layout_state.moc"
