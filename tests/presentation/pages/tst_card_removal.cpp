// Removing a card in the whole window: by Delete and Backspace and through the card menu, undone
// and redone by the window's keys; where the focus and the active mark go, and what is spoken.
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <optional>

#include "application/controllers/workspace_controller.h"
#include "presentation/accessibility/accessible_announcer.h"
#include "presentation/accessibility/install_accessibility.h"
#include "presentation/pages/accessible_factories.h"
#include "presentation/pages/file_manager_page.h"
#include "presentation/pages/file_manager_page_p.h"
#include "presentation/theme/theme.h"
#include "presentation/widgets/center/center_area.h"
#include "presentation/widgets/center/tab_strip.h"
#include "presentation/widgets/workspace/grid_workspace_view.h"
#include "presentation/widgets/workspace/grid_workspace_view_p.h"
#include "support/page_suite.h"
#include "support/page_window.h"
#include "support/settle.h"

namespace {

const QKeySequence kUndo(Qt::CTRL | Qt::Key_Z);
const QKeySequence kRedo(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);

QStringList titlesOf(const WorkspaceState& state) {
    QStringList titles;
    for (const auto& item : *state.items) {
        titles << item->title;
    }
    return titles;
}

}  // namespace

class TstCardRemoval : public TestSupport::PageSuite {
    Q_OBJECT

private:
    FileManagerPage& page() { return window_->page(); }
    WorkspaceController& workspace() { return window_->workspace(); }
    GridWorkspaceView& grid() { return window_->grid(); }
    void key(const QKeySequence& keys) { window_->key(keys); }

    QString activeTitle() {
        const WorkspaceState& state = *workspace().state();
        for (const auto& item : *state.items) {
            if (state.activeItemId == item->id) {
                return item->title;
            }
        }
        return {};
    }
    QString gridSaid() { return GridWorkspaceCards(grid()).announcer().accessibleName(); }
    QString historySaid() {
        return FileManagerPageParts(page()).historyAnnouncer()->accessibleName();
    }

    // Three cards along row 0 (Item 1, 2, 3 at columns 0, 2, 4) with the given one active.
    void threeCards(int active) {
        for (int i = 0; i < 3; ++i) {
            workspace().addDefaultItem();
        }
        workspace().setActive((*workspace().state()->items)[static_cast<size_t>(active)]->id);
        TestSupport::settle();
    }

private slots:
    // The key takes the active card away; Ctrl+Z puts the very record back at its place, and
    // Ctrl+Shift+Z takes it again. The focus stays in the grid, on the nearest card.
    void removedByKeyAndBroughtBack_data() {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<int>("cards");
        QTest::addColumn<int>("active");
        QTest::addColumn<QString>("nearest");  // empty: none left
        QTest::newRow("Delete, the middle card")
            << QKeySequence(Qt::Key_Delete) << 3 << 1 << QStringLiteral("Item 1");
        QTest::newRow("Backspace, the last card")
            << QKeySequence(Qt::Key_Backspace) << 3 << 2 << QStringLiteral("Item 2");
        QTest::newRow("Delete, the only card")
            << QKeySequence(Qt::Key_Delete) << 1 << 0 << QString();
    }

    void removedByKeyAndBroughtBack() {
        QFETCH(QKeySequence, keys);
        QFETCH(int, cards);
        QFETCH(int, active);
        QFETCH(QString, nearest);
        threeCards(active);
        // Fewer cards: the ones past `cards` go first, and are no part of the test.
        while (static_cast<int>(workspace().state()->items->size()) > cards) {
            workspace().removeItem(workspace().state()->items->back()->id);
        }
        workspace().setActive((*workspace().state()->items)[static_cast<size_t>(active)]->id);
        TestSupport::settle();
        grid().setFocus(Qt::TabFocusReason);
        const WorkspaceStatePtr before = workspace().state();
        const DockedItemPtr target = (*before->items)[static_cast<size_t>(active)];

        key(keys);
        QCOMPARE(workspace().state()->items->size(), before->items->size() - 1);
        QCOMPARE(activeTitle(), nearest);
        QCOMPARE(QApplication::focusWidget(), &grid());
        QVERIFY(GridWorkspaceCards(grid()).showsFocusRing());
        QCOMPARE(
            gridSaid(),
            nearest.isEmpty()
                ? QStringLiteral("「%1」を削除しました。アイテムはありません").arg(target->title)
                : QStringLiteral("「%1」を削除しました。選択中: %2").arg(target->title, nearest));

        key(kUndo);
        QVERIFY(*workspace().state()->items == *before->items);
        QCOMPARE((*workspace().state()->items)[static_cast<size_t>(active)], target);
        QCOMPARE(GridWorkspaceCards(grid()).cardTitle(active), target->title);
        // The card that came back is the active one again, marked on the screen, with the
        // keyboard on it.
        QCOMPARE(activeTitle(), target->title);
        QCOMPARE(GridWorkspaceCards(grid()).activeIndex(), std::optional<qsizetype>(active));
        QCOMPARE(QApplication::focusWidget(), &grid());

        key(kRedo);
        QCOMPARE(titlesOf(*workspace().state()).contains(target->title), false);
        QCOMPARE(historySaid(), QStringLiteral("やり直し: アイテムの削除"));
        key(kUndo);
        QVERIFY(*workspace().state()->items == *before->items);
    }

    // The card menu in the window: a right click on a card that is not active, with the keyboard
    // elsewhere; the entry takes that card away and the focus comes to the grid.
    void removedThroughTheMenu() {
        threeCards(0);
        window_->tabStrip().setFocus(Qt::TabFocusReason);
        const WorkspaceStatePtr before = workspace().state();
        const QRectF box = GridWorkspaceCards(grid()).cardRect(1);
        const QPoint at = grid().mapTo(&page(), box.center().toPoint());
        // Through the window, so Qt follows the press with its own context menu event too.
        QTest::mouseClick(page().windowHandle(), Qt::RightButton, {}, at);
        TestSupport::settle();
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(menu->objectName(), QStringLiteral("cardContextMenu"));
        QCOMPARE(activeTitle(), QStringLiteral("Item 2"));
        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {},
                          menu->actionGeometry(menu->actions().front()).center());
        TestSupport::settle();

        // Item 1 and Item 3 lie as near; the earlier takes over.
        QCOMPARE(titlesOf(*workspace().state()),
                 (QStringList{QStringLiteral("Item 1"), QStringLiteral("Item 3")}));
        QCOMPARE(activeTitle(), QStringLiteral("Item 1"));
        QCOMPARE(QApplication::focusWidget(), &grid());
        QCOMPARE(gridSaid(), QStringLiteral("「Item 2」を削除しました。選択中: Item 1"));

        // Undone with the keyboard elsewhere: the focus comes back to the grid, on the card
        // that came back, which is the active one.
        window_->tabStrip().setFocus(Qt::TabFocusReason);
        key(kUndo);
        QVERIFY(*workspace().state()->items == *before->items);
        QCOMPARE(activeTitle(), QStringLiteral("Item 2"));
        QCOMPARE(QApplication::focusWidget(), &grid());
        // The redo takes it away again and hands the mark on, as the menu's entry did.
        key(kRedo);
        QCOMPARE(titlesOf(*workspace().state()),
                 (QStringList{QStringLiteral("Item 1"), QStringLiteral("Item 3")}));
        QCOMPARE(activeTitle(), QStringLiteral("Item 1"));
    }

    // Delete and Backspace are the grid's own keys: with the keyboard on the tab strip they
    // take nothing away.
    void theGridsKeysAreOnlyTheGrids() {
        threeCards(1);
        window_->tabStrip().setFocus(Qt::TabFocusReason);
        const WorkspaceStatePtr before = workspace().state();
        key(QKeySequence(Qt::Key_Delete));
        key(QKeySequence(Qt::Key_Backspace));
        QCOMPARE(workspace().state()->items, before->items);
    }
};

QTEST_MAIN(TstCardRemoval)
#include "tst_card_removal.moc"
