#pragma once
// Accessibility turned on for one benchmark, with the events read the way the AT-SPI bridge reads
// them, so a view's cost with a screen reader listening can be measured beside its cost without.

#include <benchmark/benchmark.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>

namespace BenchSupport {

// How many events the handler has read since the last reset.
inline int eventsHeard = 0;

// What the bridge does with each event: find the interface, then read what it sends over the
// bus (role, name, description, states, extents, place among its parent's children).
inline void readAsTheBridgeDoes(QAccessibleEvent* event) {
    ++eventsHeard;
    QAccessibleInterface* target = event->accessibleInterface();
    if (!target || !target->isValid()) {
        return;
    }
    benchmark::DoNotOptimize(target->role());
    benchmark::DoNotOptimize(target->text(QAccessible::Name));
    benchmark::DoNotOptimize(target->text(QAccessible::Description));
    benchmark::DoNotOptimize(target->state());
    benchmark::DoNotOptimize(target->rect());
    if (QAccessibleInterface* parent = target->parent()) {
        benchmark::DoNotOptimize(parent->indexOfChild(target));
        benchmark::DoNotOptimize(parent->childCount());
    }
}

// Qt drops every event before an update handler sees it unless accessibility is active, and only
// a bridge on a live accessibility bus makes it so: without one the benchmark stops with an error
// (bench/run_accessibility_benchmarks.sh provides the bus).
class AccessibilityOn {
public:
    explicit AccessibilityOn(benchmark::State& state) {
        // The bridge turns active once the bus has answered; that takes turns of the loop.
        QElapsedTimer waited;
        waited.start();
        while (!QAccessible::isActive() && waited.elapsed() < 5000 &&
               QGuiApplication::platformName() != QLatin1String("offscreen")) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        if (!QAccessible::isActive()) {
            state.SkipWithError(
                "accessibility is not active: run under run_accessibility_benchmarks.sh");
            return;
        }
        previous_ = QAccessible::installUpdateHandler(readAsTheBridgeDoes);
        eventsHeard = 0;
        active_ = true;
    }
    ~AccessibilityOn() {
        if (active_) {
            QAccessible::installUpdateHandler(previous_);
        }
    }
    AccessibilityOn(const AccessibilityOn&) = delete;
    AccessibilityOn& operator=(const AccessibilityOn&) = delete;

    bool isActive() const { return active_; }

private:
    QAccessible::UpdateHandler previous_ = nullptr;
    bool active_ = false;
};

// Fails the benchmark when the view told a listener nothing, and reports how many events each
// iteration sent.
inline void reportEventsHeard(benchmark::State& state, const char* counter) {
    if (eventsHeard == 0) {
        state.SkipWithError("no accessibility event was heard");
    }
    state.counters[counter] = benchmark::Counter(eventsHeard, benchmark::Counter::kAvgIterations);
}

}  // namespace BenchSupport
