// The hot path of the grid view: every pointer movement of a drag runs a command, a rebuild
// and a paint. Run offscreen, so no display is needed:
//   workspace_benchmarks --benchmark_min_time=2
//
// The *Accessible benchmarks need accessibility really active, which only a bridge on a live
// accessibility bus makes it (Qt drops every event before an update handler sees it otherwise).
// bench/run_accessibility_benchmarks.sh runs the plain and the accessible ones on the same X
// server, without and with the bus; run elsewhere, the accessible ones stop with an error.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <memory>
#include <optional>

#include "application/controllers/workspace_controller.h"
#include "application/providers/provider_scope.h"
#include "application/providers/workspace_provider.h"
#include "presentation/accessibility/install_accessibility.h"
#include "presentation/theme/theme.h"
#include "presentation/widgets/workspace/grid_workspace_accessibility.h"
#include "presentation/widgets/workspace/grid_workspace_view.h"
#include "presentation/widgets/workspace/grid_workspace_view_p.h"
#include "support/accessibility_on.h"
#include "support/clear_path_items.h"

namespace {

constexpr QSize kViewSize(1400, 800);  // 6 × 5 cells

// Counts the paints that reach the view, so a step is only counted once it is on screen.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return QObject::eventFilter(watched, event);
    }
};

// A workspace with the dragged item at column 0, row 0 and `others` more items.
void fill(WorkspaceController& controller, qint64 others) {
    BenchSupport::fillWithClearPath(controller, others + 1);
}

// Shows the view and lets the window system settle: on a real X server the window's activation
// arrives later, and a deactivation in the middle of a drag would end it.
void showAndSettle(GridWorkspaceView& view) {
    view.resize(kViewSize);
    view.show();
    view.activateWindow();
    QElapsedTimer waited;
    waited.start();
    while (QApplication::activeWindow() != &view && waited.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    QCoreApplication::processEvents();
}

void settle(PaintCounter& counter, int paintsBefore) {
    // The rebuild is queued by the command, and the repaint is queued by the rebuild.
    for (int round = 0; round < 8 && counter.paints == paintsBefore; ++round) {
        QCoreApplication::processEvents();
    }
}

using BenchSupport::AccessibilityOn;
using BenchSupport::eventsHeard;

// A view over `count` items with the model behind it, shown and settled. Made after
// accessibility is turned on, so its interfaces are the ones a listening screen reader gets.
struct ShownWorkspace {
    explicit ShownWorkspace(qint64 count) : controller(scope.read(workspaceControllerProvider)) {
        fill(controller, count);
        view = std::make_unique<GridWorkspaceView>(scope);
        showAndSettle(*view);
    }

    ProviderScope scope;
    WorkspaceController& controller;
    std::unique_ptr<GridWorkspaceView> view;
};

// One drag step: a real mouse-move event on a card, the move command it runs, the coalesced
// rebuild and the paint of what changed. The card goes one column right and back. With
// `accessible`, a screen reader has read the view and the dragged card first, so every step
// is announced.
void dragSteps(benchmark::State& state, bool accessible) {
    std::optional<AccessibilityOn> accessibility;
    if (accessible) {
        accessibility.emplace(state);
        if (!accessibility->isActive()) {
            return;
        }
    }
    ShownWorkspace shown(state.range(0));
    WorkspaceController& controller = shown.controller;
    GridWorkspaceView& view = *shown.view;
    PaintCounter counter;
    view.installEventFilter(&counter);
    if (accessible) {
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&view);
        benchmark::DoNotOptimize(list->childCount());
        benchmark::DoNotOptimize(list->child(0)->text(QAccessible::Name));
        eventsHeard = 0;
    }

    const QPointF from = GridWorkspaceCards(view).cardRect(0).center();
    const QPointF global = view.mapToGlobal(from);
    QMouseEvent press(QEvent::MouseButtonPress, from, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&view, &press);

    bool right = false;
    for (auto _ : state) {
        right = !right;
        const QPointF offset(right ? GridWorkspaceCards(view).cellWidth() : 0.0, 0.0);
        QMouseEvent move(QEvent::MouseMove, from + offset, global + offset, Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        const int paintsBefore = counter.paints;
        QApplication::sendEvent(&view, &move);
        settle(counter, paintsBefore);
        if (counter.paints == paintsBefore) {
            state.SkipWithError("the step was not painted");
            break;
        }
    }
    if ((*controller.state()->items)[0]->x != (right ? 1 : 0)) {
        state.SkipWithError("the card did not follow the pointer");
    }
    QMouseEvent release(QEvent::MouseButtonRelease, from, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&view, &release);
    state.counters["items"] = static_cast<double>(controller.state()->items->size());
    if (accessible) {
        BenchSupport::reportEventsHeard(state, "events_per_step");
    }
}

void BM_DragStep(benchmark::State& state) {
    dragSteps(state, false);
}
BENCHMARK(BM_DragStep)->Arg(0)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_DragStepAccessible(benchmark::State& state) {
    dragSteps(state, true);
}
BENCHMARK(BM_DragStepAccessible)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One click of "add content" as the view sees it: the add command (its placement scan
// included), the rebuild that brings the new card, and what it paints. The workspace grows by
// one item per iteration, so the iterations are few and fixed.
void addItems(benchmark::State& state, bool accessible) {
    std::optional<AccessibilityOn> accessibility;
    if (accessible) {
        accessibility.emplace(state);
        if (!accessibility->isActive()) {
            return;
        }
    }
    ShownWorkspace shown(state.range(0));
    WorkspaceController& controller = shown.controller;
    GridWorkspaceView& view = *shown.view;
    const GridWorkspaceCards cards(view);
    if (accessible) {
        benchmark::DoNotOptimize(QAccessible::queryAccessibleInterface(&view)->childCount());
        eventsHeard = 0;
    }

    for (auto _ : state) {
        const qsizetype before = cards.cardCount();
        controller.addDefaultItem();
        for (int round = 0; round < 8 && cards.cardCount() == before; ++round) {
            QCoreApplication::processEvents();
        }
        if (cards.cardCount() == before) {
            state.SkipWithError("the new item never reached the view");
            break;
        }
        QCoreApplication::processEvents();  // the paint the rebuild asked for
    }
    state.counters["items"] = static_cast<double>(controller.state()->items->size());
    if (accessible) {
        BenchSupport::reportEventsHeard(state, "events_per_add");
    }
}

void BM_AddItem(benchmark::State& state) {
    addItems(state, false);
}
BENCHMARK(BM_AddItem)->Arg(10000)->Iterations(200)->Unit(benchmark::kMicrosecond);

void BM_AddItemAccessible(benchmark::State& state) {
    addItems(state, true);
}
BENCHMARK(BM_AddItemAccessible)->Arg(10000)->Iterations(200)->Unit(benchmark::kMicrosecond);

// The model's share of a step: the same move command with nobody watching.
void BM_MoveCommandAlone(benchmark::State& state) {
    ProviderScope scope;
    auto& controller = scope.read(workspaceControllerProvider);
    fill(controller, state.range(0));
    const QString id = (*controller.state()->items)[0]->id;
    qint64 x = 0;
    for (auto _ : state) {
        x = 1 - x;
        controller.moveItem(id, x, 0, 6);
    }
}
BENCHMARK(BM_MoveCommandAlone)
    ->Arg(0)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);

// Heap a view holds: built, rebuilt and painted once, measured before it goes.
double viewBytes(ProviderScope& scope) {
    const size_t before = mallinfo2().uordblks;
    auto view = std::make_unique<GridWorkspaceView>(scope);
    view->resize(kViewSize);
    view->show();
    QCoreApplication::processEvents();
    const size_t after = mallinfo2().uordblks;
    view.reset();
    QCoreApplication::processEvents();
    return static_cast<double>(after) - static_cast<double>(before);
}

// What each item adds to a view, over a view of the same size on a workspace with one item
// (the window's buffers and the cached grid lines are the same for both).
void BM_ViewMemoryPerItem(benchmark::State& state) {
    ProviderScope baselineScope;
    fill(baselineScope.read(workspaceControllerProvider), 0);
    ProviderScope scope;
    auto& controller = scope.read(workspaceControllerProvider);
    fill(controller, state.range(0));
    const auto items = static_cast<double>(controller.state()->items->size());
    double baseline = 0.0;
    double bytes = 0.0;
    for (auto _ : state) {
        baseline = viewBytes(baselineScope);
        bytes = viewBytes(scope);
    }
    state.counters["view_bytes_1_item"] = baseline;
    state.counters["view_bytes"] = bytes;
    state.counters["bytes_per_item"] = (bytes - baseline) / (items - 1.0);
}
BENCHMARK(BM_ViewMemoryPerItem)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    Theme::apply(app);
    // As the application does: before the first view exists.
    installAccessibility({gridWorkspaceAccessibleFactory()});
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
