// Adding a tab and the rebuild of the center area that follows, with few and with many tabs;
// one step of a chip dragged along the strip; opening the tab list and one keystroke in its
// field.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
//
// The *Accessible benchmarks need accessibility really active, which only a bridge on a live
// accessibility bus makes it (Qt drops every event before an update handler sees it otherwise).
// bench/run_accessibility_benchmarks.sh runs the plain and the accessible ones on the
// same private X server, without and with the bus; run elsewhere, the accessible ones stop with
// an error.
#include <benchmark/benchmark.h>

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <memory>
#include <optional>

#include "application/providers/layout_provider.h"
#include "application/providers/provider_scope.h"
#include "presentation/accessibility/install_accessibility.h"
#include "presentation/kit/material_dialog.h"
#include "presentation/theme/theme.h"
#include "presentation/widgets/center/center_area.h"
#include "presentation/widgets/center/tab_chip.h"
#include "presentation/widgets/center/tab_finder.h"
#include "presentation/widgets/center/tab_strip.h"
#include "presentation/widgets/center/tab_strip_accessibility.h"
#include "presentation/widgets/center/tab_strip_p.h"
#include "presentation/widgets/workspace/grid_workspace_accessibility.h"
#include "support/accessibility_on.h"

namespace {

using BenchSupport::AccessibilityOn;

struct ShownCenterArea {
    ProviderScope scope;
    QWidget window;
    CenterArea* area;

    explicit ShownCenterArea(int tabs) : area(new CenterArea(scope, &window)) {
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(area);
        window.resize(1200, 400);
        window.show();
        LayoutController& layout = scope.read(layoutControllerProvider);
        for (int i = 1; i < tabs; ++i) {
            layout.addTab();
        }
        QCoreApplication::processEvents();
    }
};

// Turns accessibility on when a benchmark asks for it; false when it asked and the bridge never
// came (the benchmark has then stopped with an error and must not run).
bool listenIfAsked(std::optional<AccessibilityOn>& accessibility, benchmark::State& state,
                   bool accessible) {
    if (!accessible) {
        return true;
    }
    accessibility.emplace(state);
    return accessibility->isActive();
}

// A screen reader that has read the strip: the tab list, the tabs in view and the active one,
// so the events of the benchmarked commands reach interfaces that exist, as they would.
void readTheStrip(ShownCenterArea& shown) {
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(shown.area->tabStrip());
    const int count = list->childCount();
    for (int i = std::max(0, count - 20); i < count; ++i) {
        benchmark::DoNotOptimize(list->child(i)->text(QAccessible::Name));
    }
    benchmark::DoNotOptimize(list->child(0)->state());
}

// addTab, then the queued rebuild: the strip measures the new chip, scrolls it into view and
// lays out the chips in view.
void addTabAndRebuild(benchmark::State& state, bool accessible) {
    std::optional<AccessibilityOn> accessibility;
    if (!listenIfAsked(accessibility, state, accessible)) {
        return;
    }
    ShownCenterArea shown(static_cast<int>(state.range(0)));
    if (accessible) {
        readTheStrip(shown);
    }
    LayoutController& layout = shown.scope.read(layoutControllerProvider);
    for (auto _ : state) {
        layout.addTab();
        QCoreApplication::processEvents();
        state.PauseTiming();
        // Back to the starting count, so every iteration adds to the same number of tabs.
        layout.closeTab(layout.state()->tabs->back()->id);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["chips"] =
        static_cast<double>(TabStripChips(*shown.area->tabStrip()).visibleChips().size());
}

void BM_AddTabAndRebuild(benchmark::State& state) {
    addTabAndRebuild(state, false);
}
BENCHMARK(BM_AddTabAndRebuild)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_AddTabAndRebuildAccessible(benchmark::State& state) {
    addTabAndRebuild(state, true);
}
BENCHMARK(BM_AddTabAndRebuildAccessible)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The command alone, with nothing watching: the part of the figure above that the model's
// list copy costs, so the difference is the rebuild's share.
void BM_AddTabModelOnly(benchmark::State& state) {
    ProviderScope scope;
    LayoutController& layout = scope.read(layoutControllerProvider);
    for (int i = 1; i < state.range(0); ++i) {
        layout.addTab();
    }
    for (auto _ : state) {
        layout.addTab();
        state.PauseTiming();
        layout.closeTab(layout.state()->tabs->back()->id);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddTabModelOnly)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Activating another tab and the rebuild: only two chips change their look.
void activateAndRebuild(benchmark::State& state, bool accessible) {
    std::optional<AccessibilityOn> accessibility;
    if (!listenIfAsked(accessibility, state, accessible)) {
        return;
    }
    ShownCenterArea shown(static_cast<int>(state.range(0)));
    if (accessible) {
        readTheStrip(shown);
    }
    LayoutController& layout = shown.scope.read(layoutControllerProvider);
    const TabList tabs = layout.state()->tabs;
    const QString a = tabs->back()->id;
    const QString b = (*tabs)[tabs->size() - 2]->id;
    bool flip = false;
    for (auto _ : state) {
        layout.setActiveTab(flip ? a : b);
        flip = !flip;
        QCoreApplication::processEvents();
    }
}

void BM_ActivateAndRebuild(benchmark::State& state) {
    activateAndRebuild(state, false);
}
BENCHMARK(BM_ActivateAndRebuild)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_ActivateAndRebuildAccessible(benchmark::State& state) {
    activateAndRebuild(state, true);
}
BENCHMARK(BM_ActivateAndRebuildAccessible)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One step of a chip drag: the pointer moves a chip's width along the row, back and forth, so
// each step passes a neighbour's middle and the neighbours make room; the chip follows, the
// chips in view are placed again and the strip repaints. Nothing of it may grow with the number
// of tabs: the chips' places come from the row's running sums.
void BM_ChipDragStep(benchmark::State& state) {
    ShownCenterArea shown(static_cast<int>(state.range(0)));
    TabStrip* strip = shown.area->tabStrip();
    const QList<QWidget*> chips = TabStripChips(*strip).visibleChips();
    // A chip in the middle of the view: the active tab, the last, is scrolled into view.
    QWidget* chip = chips[chips.size() / 2];
    const QPointF local = QRectF(chip->rect()).center();
    const QPointF start = chip->mapToGlobal(local);
    const QPointF there = start + QPointF(chip->width() + 8, 0);
    const auto send = [chip](QEvent::Type type, QPointF global, Qt::MouseButtons buttons) {
        QMouseEvent event(type, chip->mapFromGlobal(global), global, global,
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(chip, &event);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    send(QEvent::MouseMove, start + QPointF(QApplication::startDragDistance() + 2, 0),
         Qt::LeftButton);
    QCoreApplication::processEvents();
    bool out = true;
    for (auto _ : state) {
        send(QEvent::MouseMove, out ? there : start, Qt::LeftButton);
        out = !out;
        strip->repaint();
    }
    state.counters["chips"] = static_cast<double>(TabStripChips(*strip).visibleChips().size());
    // Let go where it started: nothing moves.
    send(QEvent::MouseMove, start, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, start, Qt::NoButton);
    QCoreApplication::processEvents();
}
BENCHMARK(BM_ChipDragStep)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);
// Counts the paints of a widget, so a figure shows that what it timed was drawn.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QObject* parent) : QObject(parent) {}
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

void endTabList(ShownCenterArea& shown) {
    if (MaterialDialog* dialog = shown.area->tabFinder()->dialog()) {
        dialog->reject();
    }
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Tall enough for the list's full eight rows.
void makeRoomForTheList(ShownCenterArea& shown) {
    shown.window.resize(1200, 800);
    QCoreApplication::processEvents();
}

QListView* tabListView(ShownCenterArea& shown) {
    return shown.area->tabFinder()->dialog()->findChild<QListView*>();
}

// From the request to the list drawn: the dialog and its parts made, the model over every tab,
// the active tab chosen in the middle of the list, the window below disabled, the first paint.
void tabListOpen(benchmark::State& state, bool accessible) {
    std::optional<AccessibilityOn> accessibility;
    if (!listenIfAsked(accessibility, state, accessible)) {
        return;
    }
    ShownCenterArea shown(static_cast<int>(state.range(0)));
    makeRoomForTheList(shown);
    int paints = 0;
    for (auto _ : state) {
        shown.area->findTab();
        auto* counter = new PaintCounter(tabListView(shown));
        tabListView(shown)->viewport()->installEventFilter(counter);
        QCoreApplication::processEvents();
        state.PauseTiming();
        paints += counter->paints;
        endTabList(shown);
        state.ResumeTiming();
    }
    state.counters["listPaints"] = benchmark::Counter(paints, benchmark::Counter::kAvgIterations);
}

void BM_TabListOpen(benchmark::State& state) {
    tabListOpen(state, false);
}
BENCHMARK(BM_TabListOpen)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_TabListOpenAccessible(benchmark::State& state) {
    tabListOpen(state, true);
}
BENCHMARK(BM_TabListOpenAccessible)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond);

void sendKey(QWidget* widget, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &release);
}

// One keystroke in the open list's field, through the field's own key handling, and the
// repaint that follows. Typed: the first character over every tab ("7" keeps about a third of
// 10,000 "Tab n"). Erased: Backspace from there back to every tab, the widest change.
void tabListKeystroke(benchmark::State& state, bool erase, bool accessible) {
    std::optional<AccessibilityOn> accessibility;
    if (!listenIfAsked(accessibility, state, accessible)) {
        return;
    }
    ShownCenterArea shown(static_cast<int>(state.range(0)));
    makeRoomForTheList(shown);
    shown.area->findTab();
    QCoreApplication::processEvents();
    QListView* list = tabListView(shown);
    auto* field = shown.area->tabFinder()->dialog()->findChild<QLineEdit*>();
    auto* counter = new PaintCounter(list);
    list->viewport()->installEventFilter(counter);
    int paints = 0;
    for (auto _ : state) {
        state.PauseTiming();
        field->setText(erase ? QStringLiteral("7") : QString());
        QCoreApplication::processEvents();
        counter->paints = 0;
        state.ResumeTiming();
        if (erase) {
            sendKey(field, Qt::Key_Backspace, QString());
        } else {
            sendKey(field, Qt::Key_7, QStringLiteral("7"));
        }
        QCoreApplication::processEvents();
        state.PauseTiming();
        paints += counter->paints;
        state.ResumeTiming();
    }
    state.counters["rows"] = list->model()->rowCount();
    state.counters["listPaints"] = benchmark::Counter(paints, benchmark::Counter::kAvgIterations);
    endTabList(shown);
}

void BM_TabListKeystrokeTyped(benchmark::State& state) {
    tabListKeystroke(state, false, false);
}
BENCHMARK(BM_TabListKeystrokeTyped)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_TabListKeystrokeErased(benchmark::State& state) {
    tabListKeystroke(state, true, false);
}
BENCHMARK(BM_TabListKeystrokeErased)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_TabListKeystrokeTypedAccessible(benchmark::State& state) {
    tabListKeystroke(state, false, true);
}
BENCHMARK(BM_TabListKeystrokeTypedAccessible)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_TabListKeystrokeErasedAccessible(benchmark::State& state) {
    tabListKeystroke(state, true, true);
}
BENCHMARK(BM_TabListKeystrokeErasedAccessible)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    installAccessibility({tabStripAccessibleFactory(), gridWorkspaceAccessibleFactory()});
    Theme::apply(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
