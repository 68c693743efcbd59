/*
 * Checks how a scope makes controllers and tells watchers about new states, using the layout and
 * workspace providers. Reads and watches go through ProviderScope, while ProviderScopeContents
 * tells which controllers exist. A command on a controller installs a state and the watch callback
 * runs on a later turn of the event loop, so the tests have to spin that loop before they count
 * callbacks. Scopes, contexts and counters are locals of a test, so none of them carries over to
 * the next.
 */
#include <QtTest>
#include <memory>

#include "application/providers/layout_provider.h"
#include "application/providers/provider_scope.h"
#include "application/providers/provider_scope_p.h"
#include "application/providers/workspace_provider.h"

class ProviderScopeTest : public QObject {
    Q_OBJECT

private slots:
    void controllersAreMadeOnFirstUseAndKept();
    void eachScopeStartsFromTheInitialStates();
    void watchCoalescesInstallsIntoOneRebuild();
    void watchIgnoresCommandsThatInstallNothing();
    void subscriptionEndsWithTheContext();
    void eachWatcherIsRebuilt();
};

void ProviderScopeTest::controllersAreMadeOnFirstUseAndKept() {
    ProviderScope scope;
    // Asking isCreated must not itself create the controller, or the checks after the first read
    // would prove nothing.
    QVERIFY(!ProviderScopeContents(scope).isCreated(layoutControllerProvider));
    QVERIFY(!ProviderScopeContents(scope).isCreated(workspaceControllerProvider));

    LayoutController& layout = scope.read(layoutControllerProvider);
    QVERIFY(ProviderScopeContents(scope).isCreated(layoutControllerProvider));
    QVERIFY(!ProviderScopeContents(scope).isCreated(workspaceControllerProvider));
    QCOMPARE(&scope.read(layoutControllerProvider), &layout);

    QObject context;
    WorkspaceController& workspace = scope.watch(workspaceControllerProvider, &context, [] {});
    QVERIFY(ProviderScopeContents(scope).isCreated(workspaceControllerProvider));
    QCOMPARE(&scope.read(workspaceControllerProvider), &workspace);
    QCOMPARE(&scope.watch(layoutControllerProvider, &context, [] {}), &layout);

    // The controller keeps its state between reads.
    layout.addTab();
    // A fresh scope has one tab, so one addTab on the kept controller gives two; a newly made
    // controller would still show one.
    QCOMPARE(scope.read(layoutControllerProvider).state()->tabs->size(), size_t{2});
}

void ProviderScopeTest::eachScopeStartsFromTheInitialStates() {
    ProviderScope first;
    first.read(layoutControllerProvider).addTab();
    first.read(workspaceControllerProvider).addDefaultItem();
    ProviderScope second;
    QVERIFY(&second.read(layoutControllerProvider) != &first.read(layoutControllerProvider));
    QCOMPARE(second.read(layoutControllerProvider).state()->tabs->size(), size_t{1});
    QVERIFY(second.read(workspaceControllerProvider).state()->items->empty());
}

void ProviderScopeTest::watchCoalescesInstallsIntoOneRebuild() {
    ProviderScope scope;
    QObject context;
    int rebuilds = 0;
    std::shared_ptr<const LayoutState> seen;
    LayoutController& layout = scope.watch(layoutControllerProvider, &context, [&] {
        ++rebuilds;
        // The callback reads the state of that moment, so seen shows whether the single rebuild
        // got the last of the three installs.
        seen = scope.read(layoutControllerProvider).state();
    });
    layout.addTab();
    layout.toggleLeftSidebar();
    layout.setRightSidebarWidth(300);
    QCOMPARE(rebuilds, 0);  // not during the commands: on a later turn of the event loop
    QTRY_COMPARE(rebuilds, 1);
    QCOMPARE(seen, layout.state());
    // One more turn would run a second rebuild left over from the three commands.
    QCoreApplication::processEvents();
    QCOMPARE(rebuilds, 1);

    layout.splitVertical();
    QTRY_COMPARE(rebuilds, 2);
    QCOMPARE(seen, layout.state());
}

void ProviderScopeTest::watchIgnoresCommandsThatInstallNothing() {
    ProviderScope scope;
    QObject context;
    int rebuilds = 0;
    LayoutController& layout =
        scope.watch(layoutControllerProvider, &context, [&rebuilds] { ++rebuilds; });
    // Adding 100 instead of 1 tells the two watchers apart in one counter: a final 100 means the
    // workspace callback ran once and the layout callback did not.
    WorkspaceController& workspace =
        scope.watch(workspaceControllerProvider, &context, [&rebuilds] { rebuilds += 100; });
    layout.closeTab(layout.state()->activeTabId);  // the last tab stays
    // An ideographic space alone counts as a blank name.
    layout.renameTab(layout.state()->activeTabId, QStringLiteral("\u3000"));
    layout.duplicateTab(QStringLiteral("none"));
    workspace.moveItem(QStringLiteral("none"), 1, 1, 10);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(rebuilds, 0);

    workspace.addDefaultItem();
    QTRY_COMPARE(rebuilds, 100);
}

void ProviderScopeTest::subscriptionEndsWithTheContext() {
    ProviderScope scope;
    int rebuilds = 0;
    auto context = std::make_unique<QObject>();
    LayoutController& layout =
        scope.watch(layoutControllerProvider, context.get(), [&rebuilds] { ++rebuilds; });

    // Gone while a rebuild is pending: the rebuild does not run.
    layout.addTab();
    // The context has to go after the command and before the loop turns; a turn in between would
    // already have run the rebuild.
    context.reset();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(rebuilds, 0);

    // Gone before the next command: nothing is scheduled at all.
    layout.addTab();
    QCoreApplication::processEvents();
    QCOMPARE(rebuilds, 0);
}

void ProviderScopeTest::eachWatcherIsRebuilt() {
    ProviderScope scope;
    QObject a;
    QObject b;
    int rebuildsA = 0;
    int rebuildsB = 0;
    // Two contexts watch one controller: two installs must give one callback for each context.
    scope.watch(layoutControllerProvider, &a, [&rebuildsA] { ++rebuildsA; });
    LayoutController& layout =
        scope.watch(layoutControllerProvider, &b, [&rebuildsB] { ++rebuildsB; });
    layout.addTab();
    layout.addTab();
    QTRY_COMPARE(rebuildsA, 1);
    QTRY_COMPARE(rebuildsB, 1);
}

QTEST_GUILESS_MAIN(ProviderScopeTest)
#include "tst_provider_scope.moc"
