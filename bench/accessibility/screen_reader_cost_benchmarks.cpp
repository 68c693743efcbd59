// What a listening screen reader costs the application: the process's CPU time for a tab switch
// and for one drag step in the real window at 10,000 tabs and 10,000 items, from the input until
// the event loop is quiet again, so the requests a screen reader sends after hearing the events
// are in it. The bridge is Qt's own (nothing replaces its update handler) and the screen reader
// is a real one, started by the script that runs this program in three set-ups:
//
//   /usr/bin/python3 bench/accessibility/run_screen_reader_cost.py build [--repetitions 5]
//
// (a) no accessibility bus, (b) the bus and the bridge with no assistive client, (c) the same
// with Orca having presented the window. Run alone on an X server, it measures what its
// environment gives it.
//
// Method. One window for every case. Each step is real input through QTest on the window:
// Ctrl+Tab with the keyboard focus in the tab strip (the next tab becomes active and focused);
// one mouse move of a held card by one cell (a tapped, active card in the focused grid, as a
// user drags it); Tab from the strip into the grid (Shift+Tab back, untimed). After the input the
// event loop runs until nothing was delivered for the quiet period (FM_COST_QUIET_MS, 500 by
// default); the CPU column is the process's CPU time over the whole step, every thread and the
// quiet wait included, with nothing subtracted. BM_Quiet waits without an action: the method's
// own floor. BM_KeyMove is an arrow key on the focused grid: the active item one cell right or
// back. The `queued_calls` counter is, with a client, about the number of its requests per step:
// Qt's D-Bus thread hands each request to the bridge as one queued call. Untimed steps before
// the timed ones let a screen reader finish presenting where the focus went.
//
// Environment: FM_COST_SIZE sets the number of tabs and of items (10,000). FM_COST_GO names a
// file the program waits for (running the event loop, so a screen reader can take in the window)
// before it measures; it writes the file named by FM_COST_SHOWN once the window is shown and
// active.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "application/controllers/layout_controller.h"
#include "application/controllers/workspace_controller.h"
#include "presentation/widgets/center/tab_strip.h"
#include "presentation/widgets/workspace/grid_workspace_view.h"
#include "presentation/widgets/workspace/grid_workspace_view_p.h"
#include "support/event_loop_quiet.h"
#include "support/shown_window.h"

namespace {

using namespace std::chrono_literals;
using BenchSupport::EventLoopQuiet;
using BenchSupport::runLoopUntil;
using BenchSupport::ShownWindow;

constexpr int kSteps = 20;
constexpr int kFewSteps = 3;
// Even, so a dragged card ends where it started.
constexpr int kWarmUpSteps = 4;
constexpr auto kStepTimeout = 60s;

std::chrono::milliseconds quietPeriod() {
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("FM_COST_QUIET_MS", &ok);
    return ok && ms > 0 ? std::chrono::milliseconds(ms) : 500ms;
}

ShownWindow* shown = nullptr;

// What one benchmark repeats: the step, what is wrong after it (or nothing), and what brings
// the window back before the next step when the step does not undo itself.
struct Steps {
    std::function<void()> step;
    std::function<const char*()> check = [] { return nullptr; };
    std::function<void()> reset = nullptr;
    int warmUps = kWarmUpSteps;
};

// Runs the steps, each until the loop is quiet again, after a few untimed ones. A reset runs
// untimed, and the loop is quiet again before the next step starts.
void measureSteps(benchmark::State& state, const Steps& steps) {
    EventLoopQuiet loop(quietPeriod());
    const auto reset = [&] {
        if (steps.reset) {
            steps.reset();
            loop.waitUntilQuiet(kStepTimeout);
        }
    };
    // Whatever the set-up started (a focus change a screen reader presents) ends first.
    loop.waitUntilQuiet(kStepTimeout);
    for (int i = 0; i < steps.warmUps; ++i) {
        steps.step();
        loop.waitUntilQuiet(kStepTimeout);
        reset();
    }
    double busyMs = 0.0;
    double events = 0.0;
    double calls = 0.0;
    for (auto _ : state) {
        steps.step();
        const EventLoopQuiet::Outcome outcome = loop.waitUntilQuiet(kStepTimeout);
        if (!outcome.quiet) {
            state.SkipWithError("the event loop never became quiet");
            break;
        }
        if (const char* wrong = steps.check()) {
            state.SkipWithError(wrong);
            break;
        }
        busyMs += static_cast<double>(outcome.busyNs) / 1e6;
        events += static_cast<double>(outcome.events);
        calls += static_cast<double>(outcome.queuedCalls);
        if (steps.reset) {
            state.PauseTiming();
            reset();
            state.ResumeTiming();
        }
    }
    state.counters["busy_ms"] = benchmark::Counter(busyMs, benchmark::Counter::kAvgIterations);
    state.counters["events"] = benchmark::Counter(events, benchmark::Counter::kAvgIterations);
    state.counters["queued_calls"] = benchmark::Counter(calls, benchmark::Counter::kAvgIterations);
    state.counters["quiet_ms"] = static_cast<double>(loop.quiet().count());
}

// The floor of the method: a wait for quiet with no action before it.
void BM_Quiet(benchmark::State& state) {
    measureSteps(state, {.step = [] {}});
}

// Ctrl+Tab with the keyboard in the tab strip: the next tab becomes active and takes the focus.
void BM_TabSwitch(benchmark::State& state) {
    TabStrip& strip = shown->strip();
    strip.setFocus(Qt::TabFocusReason);
    LayoutController& layout = shown->layout();
    const auto nextId = [&layout]() {
        const LayoutState& s = *layout.state();
        const auto at = std::find_if(s.tabs->begin(), s.tabs->end(), [&s](const TabModelPtr& tab) {
            return tab->id == s.activeTabId;
        });
        return (*s.tabs)[static_cast<size_t>(at - s.tabs->begin() + 1) % s.tabs->size()]->id;
    };
    QString expected;
    measureSteps(state, {.step =
                             [&] {
                                 expected = nextId();
                                 QTest::keyClick(shown->window(), Qt::Key_Tab, Qt::ControlModifier);
                             },
                         .check = [&]() -> const char* {
                             if (layout.state()->activeTabId != expected) {
                                 return "Ctrl+Tab did not activate the next tab";
                             }
                             return strip.hasFocus() ? nullptr : "the tab strip lost the focus";
                         }});
    state.counters["tabs"] = static_cast<double>(layout.state()->tabs->size());
}

// Taps the first card at `at` (window coordinates): it becomes active and the grid takes the
// focus. False, with the benchmark skipped, when it did not.
bool tapFirstCard(benchmark::State& state, QPoint at) {
    QTest::mouseClick(shown->window(), Qt::LeftButton, {}, at);
    if (shown->grid().hasFocus() && GridWorkspaceCards(shown->grid()).isCardActive(0)) {
        return true;
    }
    state.SkipWithError("the tap did not focus the grid on the card");
    return false;
}

// One pointer movement of a held card, one cell right or back, with the card active and the
// grid focused by the tap that came before, as a user drags a card.
void BM_DragStep(benchmark::State& state) {
    GridWorkspaceView& grid = shown->grid();
    WorkspaceController& workspace = shown->workspace();
    const QPoint from = shown->inWindow(grid, GridWorkspaceCards(grid).cardRect(0).center());
    QWindow* window = shown->window();
    if (!tapFirstCard(state, from)) {
        return;
    }
    // The press comes a second after the tap, so it is no double click.
    QTest::mousePress(window, Qt::LeftButton, {}, from, 1000);
    const QString id = (*workspace.state()->items)[0]->id;
    const QPoint right(static_cast<int>(GridWorkspaceCards(grid).cellWidth()), 0);
    bool atRight = false;
    measureSteps(state, {.step =
                             [&] {
                                 atRight = !atRight;
                                 QTest::mouseMove(window, atRight ? from + right : from);
                             },
                         .check = [&]() -> const char* {
                             const DockedItem& item = *(*workspace.state()->items)[0];
                             return item.id == id && item.x == (atRight ? 1 : 0)
                                        ? nullptr
                                        : "the card did not follow the pointer";
                         }});
    QTest::mouseRelease(window, Qt::LeftButton, {}, atRight ? from + right : from);
    state.counters["items"] = static_cast<double>(workspace.state()->items->size());
}

// An arrow key on the focused grid: the active item moves one cell right, or back.
void BM_KeyMove(benchmark::State& state) {
    GridWorkspaceView& grid = shown->grid();
    WorkspaceController& workspace = shown->workspace();
    const QPoint at = shown->inWindow(grid, GridWorkspaceCards(grid).cardRect(0).center());
    QWindow* window = shown->window();
    if (!tapFirstCard(state, at)) {
        return;
    }
    const QString id = (*workspace.state()->items)[0]->id;
    const qint64 startX = (*workspace.state()->items)[0]->x;
    bool atRight = false;
    measureSteps(state, {.step =
                             [&] {
                                 atRight = !atRight;
                                 QTest::keyClick(window, atRight ? Qt::Key_Right : Qt::Key_Left);
                             },
                         .check = [&]() -> const char* {
                             const DockedItem& item = *(*workspace.state()->items)[0];
                             return item.id == id && item.x == startX + (atRight ? 1 : 0)
                                        ? nullptr
                                        : "the arrow did not move the active item";
                         }});
    state.counters["items"] = static_cast<double>(workspace.state()->items->size());
}

// Tab from the tab strip into the grid: a screen reader presents the list it enters, then its
// active item. Shift+Tab back to the strip is not timed.
void BM_FocusIntoGrid(benchmark::State& state) {
    TabStrip& strip = shown->strip();
    GridWorkspaceView& grid = shown->grid();
    strip.setFocus(Qt::TabFocusReason);
    measureSteps(
        state, {.step = [] { QTest::keyClick(shown->window(), Qt::Key_Tab); },
                .check = [&]() -> const char* {
                    return grid.hasFocus() ? nullptr : "Tab did not reach the grid";
                },
                .reset = [] { QTest::keyClick(shown->window(), Qt::Key_Tab, Qt::ShiftModifier); }});
    state.counters["items"] = static_cast<double>(shown->workspace().state()->items->size());
}

void registerBenchmarks() {
    const auto add = [](const char* name, void (*function)(benchmark::State&), int steps) {
        benchmark::RegisterBenchmark(name, function)
            ->Iterations(steps)
            ->MeasureProcessCPUTime()
            ->Unit(benchmark::kMillisecond);
    };
    add("BM_Quiet", BM_Quiet, kSteps);
    add("BM_TabSwitch", BM_TabSwitch, kSteps);
    add("BM_DragStep", BM_DragStep, kSteps);
    add("BM_KeyMove", BM_KeyMove, kSteps);
    // A screen reader may read the whole list here: a few steps say enough.
    add("BM_FocusIntoGrid", BM_FocusIntoGrid, kFewSteps);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    BenchSupport::ShownWindow::prepare();
    ShownWindow window;
    shown = &window;
    if (const QString done = qEnvironmentVariable("FM_COST_SHOWN"); !done.isEmpty()) {
        QFile(done).open(QIODevice::WriteOnly);
    }
    if (const QString go = qEnvironmentVariable("FM_COST_GO"); !go.isEmpty()) {
        // Meanwhile a screen reader takes in the window.
        runLoopUntil([&go] { return QFileInfo::exists(go); }, std::chrono::hours(2));
    }
    registerBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    shown = nullptr;
    return 0;
}
