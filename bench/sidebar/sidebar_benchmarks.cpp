/*
 * Times three left-sidebar operations on lists of 250, 1000 and 4000 panels: renaming the middle
 * panel, moving the first to the end, and changing the width. The first two run a command on the
 * layout controller, then give the resulting list to a shown panel widget and deliver its layout
 * requests. The third leaves the list alone and passes the sidebar a changed config. Filling and
 * first showing happen before the timed loops.
 */
#include <benchmark/benchmark.h>

#include <QApplication>

#include "application/providers/layout_provider.h"
#include "application/providers/provider_scope.h"
#include "presentation/accessibility/install_accessibility.h"
#include "presentation/widgets/sidebar/resizable_sidebar.h"
#include "presentation/widgets/sidebar/sidebar_accessibility.h"
#include "presentation/widgets/sidebar/sidebar_panel.h"

namespace {

// A shown panel list of n panels bound to the left commands, as the page binds it.
class BoundPanel {
public:
    explicit BoundPanel(int n) : controller_(scope_.read(layoutControllerProvider)) {
        const auto initial = static_cast<int>(controller_.state()->leftSidebarItems->size());
        // Counts the panels already there, so the list is filled up to n: starting from 3 with n =
        // 250, i runs from 3 to 249. A list that already has n or more gets none.
        for (int i = initial; i < n; ++i) {
            controller_.addLeftSidebarItem(
                kAllSidebarSectionTypes.at(static_cast<std::size_t>(i % 12)));
        }
        QObject::connect(&panel_, &SidebarPanel::moveRequested, &controller_,
                         &LayoutController::moveLeftSidebarItem);
        QObject::connect(&panel_, &SidebarPanel::renameRequested, &controller_,
                         [this](const QString& id, const QString& text) {
                             controller_.renameLeftSidebarItem(id, text);
                         });
        // The connections above only carry requests to the controller, so its list has to be
        // handed to the panel explicitly, here and in rebuild().
        panel_.setItems(controller_.state()->leftSidebarItems);
        panel_.resize(300, 800);
        panel_.show();
        QCoreApplication::processEvents();
    }

    LayoutController& controller() { return controller_; }

    // What the page does after a command: hand the new list over, and let the layout run.
    void rebuild() {
        panel_.setItems(controller_.state()->leftSidebarItems);
        // The null receiver covers the posted layout requests of all objects; posted events of
        // other types stay queued.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }

private:
    // Must stay declared before controller_, which is read from it during construction. Members
    // are destroyed in reverse, so the panel goes before the scope.
    ProviderScope scope_;
    LayoutController& controller_;
    SidebarPanel panel_;
};

void renamePanelAndRebuild(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    BoundPanel bound(n);
    const QString id =
        bound.controller().state()->leftSidebarItems->at(static_cast<std::size_t>(n / 2))->id;
    const QString names[] = {QStringLiteral("Notes"), QStringLiteral("Plans")};
    std::size_t turn = 0;
    for (auto _ : state) {
        // Alternating the names makes each rename differ from the previous one: Notes, Plans,
        // Notes.
        bound.controller().renameLeftSidebarItem(id, names[turn++ % 2]);
        bound.rebuild();
    }
    state.SetComplexityN(n);
}

void movePanelAndRebuild(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    BoundPanel bound(n);
    for (auto _ : state) {
        bound.controller().moveLeftSidebarItem(0, n - 1);
        bound.rebuild();
    }
    state.SetComplexityN(n);
}

// One step of a resize drag on a sidebar holding n panels: the page hands the sidebar a config
// with the new width and the same panel list, which must cost the same at any n.
void resizeStepWithPanels(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    ProviderScope scope;
    LayoutController& controller = scope.read(layoutControllerProvider);
    for (auto i = static_cast<int>(controller.state()->leftSidebarItems->size()); i < n; ++i) {
        controller.addLeftSidebarItem(kAllSidebarSectionTypes.at(static_cast<std::size_t>(i % 12)));
    }
    ResizableSidebar sidebar(SidebarSide::left);
    ResizableSidebarConfig config{.isVisible = true,
                                  .width = 300,
                                  .minWidth = 180,
                                  .maxWidth = 500,
                                  .items = controller.state()->leftSidebarItems,
                                  .collapsedWidth = 48};
    sidebar.setConfig(config);
    sidebar.resize(360, 800);
    sidebar.show();
    QCoreApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        // Gives 300, 310, 300 and so on, inside the 180 to 500 limits. The first step repeats the
        // width already set; each later one changes it.
        config.width = 300 + (step++ % 2) * 10;
        sidebar.setConfig(config);
    }
    state.SetComplexityN(n);
}

}  // namespace

BENCHMARK(resizeStepWithPanels)->Arg(250)->Arg(1000)->Arg(4000)->Complexity();
BENCHMARK(renamePanelAndRebuild)->Arg(250)->Arg(1000)->Arg(4000)->Complexity();
BENCHMARK(movePanelAndRebuild)->Arg(250)->Arg(1000)->Arg(4000)->Complexity();

int main(int argc, char** argv) {
    // Has to precede the QApplication constructor, which picks the platform plugin; it replaces
    // any value already in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // As the application does: before the first panel list exists.
    installAccessibility({sidebarAccessibleFactory()});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
