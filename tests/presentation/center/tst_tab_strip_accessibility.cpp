// What a screen reader's bridge hears from the tab strip: the events a rebuild and the keyboard
// send, and that each names the very object the page tab list gives as that child. Runs with
// Qt's real accessibility bridge on a private bus (Qt builds no event while no bridge is active).
#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <memory>
#include <optional>

#include "application/controllers/layout_controller.h"
#include "application/providers/layout_provider.h"
#include "application/providers/provider_scope.h"
#include "presentation/accessibility/accessible_announcer.h"
#include "presentation/accessibility/install_accessibility.h"
#include "presentation/center/center_area_window.h"
#include "presentation/kit/material_dialog.h"
#include "presentation/theme/theme.h"
#include "presentation/widgets/center/center_area.h"
#include "presentation/widgets/center/tab_strip.h"
#include "presentation/widgets/center/tab_strip_accessibility.h"
#include "presentation/widgets/center/tab_strip_texts.h"
#include "presentation/widgets/workspace/grid_workspace_accessibility.h"
#include "support/accessibility_listener.h"
#include "support/heard_events.h"
#include "support/open_dialog.h"
#include "support/settle.h"

using namespace Qt::StringLiterals;
using TestSupport::heard;
using TestSupport::HeardEvent;
using TestSupport::hearEvent;
using TestSupport::lastOf;

class TstTabStripAccessibility : public QObject {
    Q_OBJECT

private:
    std::optional<CenterAreaWindow> center_;

    LayoutController& layout() { return center_->layout(); }
    TabStrip* strip() { return &center_->strip(); }
    QString tabId(qsizetype index) { return center_->tabId(index); }
    QAccessibleInterface* list() { return QAccessible::queryAccessibleInterface(strip()); }
    QAccessibleInterface* pageTab(int index) { return list()->child(index); }

    void addTabs(int count) { center_->addTabs(count); }

private slots:
    void initTestCase() {
        CenterAreaWindow::prepare();
        QVERIFY2(
            TestSupport::AccessibilityListener::waitForBridge(),
            "no accessibility bridge: run through tests/platform/run_with_accessibility_bus.sh");
    }

    void init() {
        heard().clear();
        center_.emplace();
        QVERIFY(center_->exposed());
        QVERIFY(center_->active());
    }

    void cleanup() {
        center_.reset();
        heard().clear();
    }

    // What a listener hears after each command: only what changed, about the objects the list
    // gives as its children.
    void eventsFollowTheState_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        // The page tabs that any event may name: the ones the command changed.
        QTest::addColumn<QStringList>("touched");
        const QString tab1 = QStringLiteral("Tab 1");
        const QString tab3 = QStringLiteral("Tab 3");
        QTest::newRow("activate") << QStringLiteral("activate") << int(QAccessible::Selection)
                                  << int(QAccessible::PageTab) << tab1 << QStringList{tab1, tab3};
        // The tab that was active is heard losing it, for a client that keeps states.
        QTest::newRow("activate, the tab that was active")
            << QStringLiteral("activate") << int(QAccessible::SelectionRemove)
            << int(QAccessible::PageTab) << tab3 << QStringList{tab1, tab3};
        QTest::newRow("rename") << QStringLiteral("rename") << int(QAccessible::NameChanged)
                                << int(QAccessible::PageTab) << QStringLiteral("Docs")
                                << QStringList{QStringLiteral("Docs")};
        QTest::newRow("rename, close button")
            << QStringLiteral("rename") << int(QAccessible::NameChanged)
            << int(QAccessible::PushButton) << QStringLiteral("タブを閉じる Docs")
            << QStringList{QStringLiteral("Docs")};
        QTest::newRow("add") << QStringLiteral("add") << int(QAccessible::ObjectCreated)
                             << int(QAccessible::PageTab) << QStringLiteral("Tab 4")
                             << QStringList{tab3, QStringLiteral("Tab 4")};
    }

    void eventsFollowTheState() {
        QFETCH(QString, command);
        QFETCH(int, type);
        QFETCH(int, role);
        QFETCH(QString, name);
        QFETCH(QStringList, touched);
        addTabs(2);
        // A listener that met every tab and the first one's close button.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(pageTab(i));
        }
        QVERIFY(pageTab(0)->child(0));
        const QString first = tabId(0);
        {
            const TestSupport::AccessibilityListener listener(hearEvent);
            if (command == QLatin1String("activate")) {
                layout().setActiveTab(first);
            } else if (command == QLatin1String("rename")) {
                layout().renameTab(first, QStringLiteral("Docs"));
            } else {
                layout().addTab();
            }
            TestSupport::settle();
        }
        const auto found = std::find_if(heard().begin(), heard().end(), [&](const HeardEvent& e) {
            return e.type == type && e.role == role && e.name == name;
        });
        QVERIFY2(found != heard().end(), qPrintable(QString::number(heard().size())));
        for (const HeardEvent& e : heard()) {
            QVERIFY2(e.role != QAccessible::PageTab || touched.contains(e.name),
                     qPrintable(e.name));
        }
    }

    // A tab moved by the strip says its title and new place, in the strip's own words; a move
    // that goes nowhere says nothing.
    void aMovedTabSaysItsNewPlace_data() {
        QTest::addColumn<int>("active");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("said");  // empty: nothing
        QTest::newRow("left") << 2 << -1 << TabStripTexts::tabPlace(u"Tab 3"_s, 2, 3);
        QTest::newRow("right") << 0 << 1 << TabStripTexts::tabPlace(u"Tab 1"_s, 2, 3);
        QTest::newRow("not past the end") << 2 << 1 << QString();
    }

    void aMovedTabSaysItsNewPlace() {
        QFETCH(int, active);
        QFETCH(int, step);
        QFETCH(QString, said);
        addTabs(2);
        layout().setActiveTab(tabId(active));
        TestSupport::settle();
        QVERIFY(list());
        const auto findAnnouncer = [this] {
            return strip()->window()->findChild<AccessibleAnnouncer*>(
                QStringLiteral("tabStripAnnouncer"));
        };
        auto* announcer = findAnnouncer();
        const QString before = announcer ? announcer->accessibleName() : QString();
        strip()->moveActiveTab(step);
        TestSupport::settle();
        QCOMPARE(layout().state()->activeTabId, tabId(said.isEmpty() ? active : active + step));
        announcer = findAnnouncer();
        QCOMPARE(announcer ? announcer->accessibleName() : QString(),
                 said.isEmpty() ? before : said);
    }

    // A closed tab's object is heard going while it still answers, then it is gone: a client
    // still holding its id gets nothing.
    void closedTabIsAnnouncedThenGone() {
        addTabs(2);
        QAccessibleInterface* first = pageTab(0);
        const QAccessible::Id firstId = QAccessible::uniqueId(first);
        {
            const TestSupport::AccessibilityListener listener(hearEvent);
            layout().closeTab(tabId(0));
            TestSupport::settle();
        }
        const HeardEvent* destroyed = lastOf(QAccessible::ObjectDestroyed);
        QVERIFY(destroyed);
        QCOMPARE(destroyed->target, first);
        QCOMPARE(destroyed->role, QAccessible::PageTab);
        QVERIFY(!QAccessible::accessibleInterface(firstId));
        QCOMPARE(list()->childCount(), 2);
    }

    // The button that opens the tab list, while the chips do not all fit: the list's last child,
    // a push button with its name and the window's key, pressed through its action, and found
    // under its place on the screen; while every chip fits, the list holds its tabs alone.
    void theFindButtonFollowsTheTabs() {
        QCOMPARE(list()->childCount(), static_cast<int>(layout().state()->tabs->size()));
        addTabs(40);
        TestSupport::settle();
        const int tabs = static_cast<int>(layout().state()->tabs->size());
        QCOMPARE(list()->childCount(), tabs + 1);
        QAccessibleInterface* button = list()->child(tabs);
        QVERIFY(button);
        QCOMPARE(button->role(), QAccessible::PushButton);
        QCOMPARE(button->text(QAccessible::Name), TabStripTexts::findTab());
        QVERIFY(!button->state().invisible);
        QCOMPARE(button->parent(), list());
        QCOMPARE(list()->indexOfChild(button), tabs);
        QCOMPARE(list()->childAt(button->rect().center().x(), button->rect().center().y()), button);

        QAccessibleActionInterface* actions = button->actionInterface();
        QVERIFY(actions);
        const QString press = QAccessibleActionInterface::pressAction();
        QCOMPARE(actions->actionNames(), QStringList{press});
        QCOMPARE(
            actions->keyBindingsForAction(press),
            QStringList{
                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A).toString(QKeySequence::NativeText)});
        actions->doAction(press);
        TestSupport::settle();
        QVERIFY(TestSupport::openDialog());
    }

    // The keyboard in the strip is heard as the focused page tab: the same object the list gives
    // as that child, on entering, along the row, after Ctrl+Tab and after a close by keys.
    void focusNamesThePageTab() {
        addTabs(2);  // Tab 3 is active
        const TestSupport::AccessibilityListener listener(hearEvent);
        const auto focusedIs = [this](int index, const QString& title) {
            const HeardEvent* focus = lastOf(QAccessible::Focus);
            return focus && focus->target == pageTab(index) && focus->name == title &&
                   focus->role == QAccessible::PageTab && pageTab(index)->state().focused;
        };

        strip()->clearFocus();  // the window's activation may have given it the focus
        strip()->setFocus(Qt::TabFocusReason);
        // Qt speaks for the list widget after its focus-in handler; the tab comes after that.
        QTRY_VERIFY(focusedIs(2, QStringLiteral("Tab 3")));
        // Then how many tabs there are, once, as a notification Orca 43 speaks as it appears.
        // (An entry the window's activation made before may have been said first: the last word
        // is this entry's.)
        const auto announcer = [this] {
            return strip()->window()->findChild<AccessibleAnnouncer*>(
                QStringLiteral("tabStripAnnouncer"));
        };
        QTRY_VERIFY(announcer());
        QTRY_COMPARE(announcer()->accessibleName(), TabStripTexts::tabCount(3));
        // A client walking up from the announcement finds it among its parent's children.
        QAccessibleInterface* said = QAccessible::queryAccessibleInterface(announcer());
        QVERIFY(said && said->parent());
        const int at = said->parent()->indexOfChild(said);
        QVERIFY(at >= 0);
        QCOMPARE(said->parent()->child(at), said);

        struct Step {
            int key;
            int index;
        };
        for (const Step step : {Step{Qt::Key_Left, 1}, Step{Qt::Key_Home, 0},
                                Step{Qt::Key_Right, 1}, Step{Qt::Key_End, 2}}) {
            heard().clear();
            QTest::keyClick(strip(), static_cast<Qt::Key>(step.key));
            QVERIFY2(focusedIs(step.index, QStringLiteral("Tab %1").arg(step.index + 1)),
                     qPrintable(QString::number(step.key)));
        }

        heard().clear();
        strip()->activateNext();  // what Ctrl+Tab does
        TestSupport::settle();
        QVERIFY(focusedIs(0, QStringLiteral("Tab 1")));

        heard().clear();
        strip()->closeActiveTab();  // what Ctrl+W does, on Tab 1
        MaterialDialog* dialog = TestSupport::openDialog();
        QVERIFY(dialog);
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("保存せず閉じる")) {
                button->click();
            }
        }
        TestSupport::settle();
        QVERIFY(strip()->hasFocus());
        // The closed tab's neighbour that became active has the keyboard now.
        QCOMPARE(layout().state()->activeTabId, tabId(1));
        QTRY_VERIFY(focusedIs(1, QStringLiteral("Tab 3")));
    }
};

QTEST_MAIN(TstTabStripAccessibility)
#include "tst_tab_strip_accessibility.moc"
