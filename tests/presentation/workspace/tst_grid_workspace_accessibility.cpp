// What a screen reader's bridge hears from the grid: the events a rebuild, the keyboard focus
// and the keys send, and which object each names. Runs with Qt's real accessibility bridge on a
// private bus (Qt builds no event while no bridge is active).
#include <QAccessible>
#include <QScopeGuard>
#include <QTest>

#include "application/providers/edit_history_provider.h"
#include "application/providers/workspace_provider.h"
#include "presentation/accessibility/accessible_announcer.h"
#include "presentation/accessibility/install_accessibility.h"
#include "presentation/widgets/workspace/grid_workspace_accessibility.h"
#include "presentation/workspace/workspace_fixture.h"
#include "support/accessibility_listener.h"
#include "support/heard_events.h"

using TestSupport::heard;
using TestSupport::HeardEvent;
using TestSupport::hearEvent;
using TestSupport::lastOf;
using TestSupport::wasHeard;

class TestGridWorkspaceAccessibility : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        installAccessibility({gridWorkspaceAccessibleFactory()});
        QVERIFY2(
            TestSupport::AccessibilityListener::waitForBridge(),
            "no accessibility bridge: run through tests/platform/run_with_accessibility_bus.sh");
    }
    void cleanup() { heard().clear(); }

    void eventsFollowTheRebuilds() {
        const TestSupport::AccessibilityListener listener(hearEvent);
        Workspace workspace(QSize(440, 320));  // 2 × 2 cells
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(&workspace.view);

        // An item comes and becomes the active one.
        workspace.controller.addDefaultItem();
        Workspace::settle();
        QVERIFY(wasHeard(QAccessible::ObjectCreated, QAccessible::Row, 0));
        QVERIFY(wasHeard(QAccessible::Selection, QAccessible::Row, 0));
        QCOMPARE(view->text(QAccessible::Description), QStringLiteral("Item 1"));

        // It changes place: its description says where it stands now.
        heard().clear();
        workspace.controller.resizeItem(workspace.item(0).id, 1, 1, 2);
        Workspace::settle();
        QVERIFY(wasHeard(QAccessible::DescriptionChanged, QAccessible::Row, 0));
        // Not a location change: Qt 6.4's bridge drops it.
        QVERIFY(!wasHeard(QAccessible::LocationChanged, QAccessible::Row, 0));
        QCOMPARE(lastOf(QAccessible::DescriptionChanged)->description,
                 QStringLiteral("列 1、行 1、幅 1、高さ 1"));

        // A second item lands beyond the visible columns: it comes, and the badge with it.
        heard().clear();
        workspace.controller.addDefaultItem();
        Workspace::settle();
        QCOMPARE(workspace.item(1).x, qint64{1});
        QVERIFY(wasHeard(QAccessible::ObjectCreated, QAccessible::Row, 1));
        QVERIFY(wasHeard(QAccessible::ObjectCreated, QAccessible::StaticText, 2));
        QVERIFY(wasHeard(QAccessible::SelectionRemove, QAccessible::Row, 0));
        QVERIFY(wasHeard(QAccessible::Selection, QAccessible::Row, 1));

        // Back into view: the badge goes, and is named while it goes.
        heard().clear();
        workspace.controller.resizeItem(workspace.item(1).id, 1, 1, 2);
        Workspace::settle();
        QVERIFY(std::any_of(heard().begin(), heard().end(), [](const HeardEvent& event) {
            return event.type == QAccessible::ObjectDestroyed &&
                   event.name == QStringLiteral("表示範囲外のアイテム: 1 件");
        }));
        QCOMPARE(view->childCount(), 2);
    }

    // With the keyboard in the grid, the active item is the focused object, the very object the
    // table gives as that row, and a move or resize by keys is a description change of it.
    void focusedItemIsTheTablesRow() {
        const TestSupport::AccessibilityListener listener(hearEvent);
        Workspace workspace;
        workspace.place(0, 0, 1, 1);
        workspace.place(2, 0, 1, 1);
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&workspace.view);
        workspace.view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&workspace.view));

        heard().clear();
        workspace.view.setFocus(Qt::TabFocusReason);
        // Qt speaks for the table widget after its focus-in handler; the item comes after that.
        QTRY_VERIFY(lastOf(QAccessible::Focus) && lastOf(QAccessible::Focus)->target != table);
        QCOMPARE(lastOf(QAccessible::Focus)->target, table->child(1));
        QCOMPARE(lastOf(QAccessible::Focus)->name, QStringLiteral("Item 2"));
        QVERIFY(table->child(1)->state().focused);
        QCOMPARE(table->focusChild(), table->child(1));

        struct Step {
            int key;
            Qt::KeyboardModifiers modifiers;
            QString description;
        };
        const Step steps[] = {
            {Qt::Key_Right, Qt::NoModifier, QStringLiteral("列 4、行 1、幅 1、高さ 1")},
            {Qt::Key_Down, Qt::ShiftModifier, QStringLiteral("列 4、行 1、幅 1、高さ 2")},
        };
        for (const Step& step : steps) {
            heard().clear();
            QTest::keyClick(&workspace.view, static_cast<Qt::Key>(step.key), step.modifiers);
            Workspace::settle();
            const HeardEvent* changed = lastOf(QAccessible::DescriptionChanged);
            QVERIFY(changed);
            QCOMPARE(changed->target, table->child(1));
            QCOMPARE(changed->description, step.description);
        }

        // A move the grid refuses (the edge) changes nothing, and nothing says it did.
        heard().clear();
        QTest::keyClick(&workspace.view, Qt::Key_Right);
        Workspace::settle();
        QVERIFY(!lastOf(QAccessible::DescriptionChanged));

        // Ctrl+arrow to the other item: the focus goes with the active mark.
        heard().clear();
        QTest::keyClick(&workspace.view, Qt::Key_Left, Qt::ControlModifier);
        Workspace::settle();
        QVERIFY(lastOf(QAccessible::Focus));
        QCOMPARE(lastOf(QAccessible::Focus)->target, table->child(0));
        QCOMPARE(lastOf(QAccessible::Focus)->description,
                 QStringLiteral("列 1、行 1、幅 1、高さ 1"));
    }

    // The announcement of a key move has a true place among its parent's children: a client
    // walking up from it finds a parent that knows it.
    void theAnnouncementHasAPlaceInItsParent() {
        const TestSupport::AccessibilityListener listener(hearEvent);
        ProviderScope scope;
        QWidget window;
        auto* view = new GridWorkspaceView(scope, &window);
        view->resize(1000, 480);
        window.resize(1000, 480);
        window.show();
        scope.read(workspaceControllerProvider).addDefaultItem();
        Workspace::settle();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        view->setFocus(Qt::TabFocusReason);
        QTest::keyClick(view, Qt::Key_Right);
        Workspace::settle();

        auto* announcer = window.findChild<AccessibleAnnouncer*>(QStringLiteral("gridAnnouncer"));
        QVERIFY(announcer);
        QVERIFY(announcer->isVisible());
        QAccessibleInterface* said = QAccessible::queryAccessibleInterface(announcer);
        QVERIFY(said && said->parent());
        QCOMPARE(said->parent()->object(), &window);
        const int at = said->parent()->indexOfChild(said);
        QVERIFY(at >= 0);
        QCOMPARE(said->parent()->child(at), said);
    }

    // A removal moves every later card one place, and its undo moves them back: listeners hear
    // of the item that went or came and of the active mark passing between it and its nearest
    // card, and of nothing that only moved in the list.
    void aRemovalAndItsUndoNameOnlyTheItemThatWentOrCame() {
        const TestSupport::AccessibilityListener listener(hearEvent);
        Workspace workspace;
        workspace.place(1, 1, 1, 1);  // Item 1
        workspace.place(1, 2, 1, 1);  // Item 2, the nearest to Item 1
        workspace.place(3, 1, 1, 1);  // Item 3
        workspace.controller.setActive(workspace.item(0).id);
        Workspace::settle();
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&workspace.view);
        QAccessibleInterface* first = list->child(0);
        QAccessibleInterface* second = list->child(1);
        QAccessibleInterface* third = list->child(2);
        workspace.view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&workspace.view));
        workspace.view.setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(lastOf(QAccessible::Focus) && lastOf(QAccessible::Focus)->target == first);

        // Item 2 takes Item 1's place in the list and becomes the active one.
        heard().clear();
        QTest::keyClick(&workspace.view, Qt::Key_Delete);
        Workspace::settle();
        // The object that stood for Item 1, and only that one, goes.
        const auto destroyed = std::count_if(heard().begin(), heard().end(), [](const auto& event) {
            return event.type == QAccessible::ObjectDestroyed;
        });
        QCOMPARE(destroyed, 1);
        QVERIFY(lastOf(QAccessible::ObjectDestroyed)->target == first);
        QVERIFY(lastOf(QAccessible::Focus));
        QCOMPARE(lastOf(QAccessible::Focus)->target, second);
        QCOMPARE(lastOf(QAccessible::Focus)->index, 0);
        QCOMPARE(lastOf(QAccessible::Selection)->target, second);
        // The grid's own description changes with the active item; no item's does.
        const auto toldOfAnItem = [](QAccessible::Event type) {
            return std::any_of(heard().begin(), heard().end(), [type](const HeardEvent& event) {
                return event.type == type && event.role == QAccessible::Row;
            });
        };
        for (const auto type : {QAccessible::ObjectCreated, QAccessible::SelectionRemove,
                                QAccessible::DescriptionChanged, QAccessible::NameChanged}) {
            QVERIFY2(!toldOfAnItem(type), qPrintable(QString::number(type)));
        }
        QCOMPARE(list->child(1), third);

        // Undone, Item 1 comes back at its place and is the active one again, as it was when it
        // went; Item 2 only gives up the mark where it now stands.
        heard().clear();
        QVERIFY(workspace.scope.read(editHistoryProvider).undo());
        Workspace::settle();
        const auto created = std::count_if(heard().begin(), heard().end(), [](const auto& event) {
            return event.type == QAccessible::ObjectCreated;
        });
        QCOMPARE(created, 1);
        QAccessibleInterface* back = list->child(0);
        QCOMPARE(lastOf(QAccessible::ObjectCreated)->target, back);
        QCOMPARE(lastOf(QAccessible::ObjectCreated)->name, QStringLiteral("Item 1"));
        QCOMPARE(lastOf(QAccessible::ObjectCreated)->index, 0);
        QVERIFY(lastOf(QAccessible::Focus) && lastOf(QAccessible::Selection));
        QCOMPARE(lastOf(QAccessible::Focus)->target, back);
        QCOMPARE(lastOf(QAccessible::Selection)->target, back);
        QVERIFY(lastOf(QAccessible::SelectionRemove));
        QCOMPARE(lastOf(QAccessible::SelectionRemove)->target, second);
        for (const auto type : {QAccessible::ObjectDestroyed, QAccessible::DescriptionChanged,
                                QAccessible::NameChanged}) {
            QVERIFY2(!toldOfAnItem(type), qPrintable(QString::number(type)));
        }
        QCOMPARE(list->child(1), second);
        QCOMPARE(list->child(2), third);
        QVERIFY(back->state().focused);
        QVERIFY(!second->state().focused);
    }

    // An item's object stands for that item for its whole life: an object kept by a client
    // answers for its own record, and asking a list for children past its end gives nothing.
    void objectsAreKeyedByRecord() {
        Workspace workspace;
        workspace.place(0, 0, 1, 1);
        workspace.place(1, 0, 1, 1);
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&workspace.view);
        QAccessibleInterface* second = list->child(1);
        const QAccessible::Id secondId = QAccessible::uniqueId(second);
        QCOMPARE(second->text(QAccessible::Name), QStringLiteral("Item 2"));
        workspace.controller.moveItem(workspace.item(1).id, 3, 2, 4);
        Workspace::settle();
        QCOMPARE(QAccessible::accessibleInterface(secondId), second);
        QCOMPARE(second->text(QAccessible::Description),
                 QStringLiteral("列 4、行 3、幅 1、高さ 1"));
        for (const int index : {-1, 2, 3, 1 << 30}) {
            QVERIFY2(!list->child(index), qPrintable(QString::number(index)));
        }

        // The table's cells are the items, one a row in one column. A place without an item
        // gives a cell that stands for nothing, never none: Qt 6.4's bridge uses what it gets.
        QAccessibleTableInterface* table = list->tableInterface();
        QVERIFY(table);
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->columnCount(), 1);
        QCOMPARE(table->cellAt(1, 0), second);
        QCOMPARE(second->tableCellInterface()->rowIndex(), 1);
        QCOMPARE(second->tableCellInterface()->columnIndex(), 0);
        QList<int> selected;
        for (int row = 0; row < 2; ++row) {
            if (list->child(row)->state().selected) {
                selected << row;
            }
        }
        QCOMPARE(table->selectedRows(), selected);
        const std::pair<int, int> nowhere[] = {{-1, 0}, {2, 0}, {0, 1}, {0, -1}, {1 << 30, 0}};
        for (const auto& [row, column] : nowhere) {
            QAccessibleInterface* cell = table->cellAt(row, column);
            QVERIFY(cell);
            QVERIFY(!cell->isValid());
            QVERIFY(cell->tableCellInterface());
            QCOMPARE(cell->tableCellInterface()->rowIndex(), -1);
        }
    }
};

QTEST_MAIN(TestGridWorkspaceAccessibility)
#include "tst_grid_workspace_accessibility.moc"
