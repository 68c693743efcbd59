/*
 * Runs steps against a window and reports the first check that fails. generate makes its steps as
 * it goes, replay repeats a given list, and shrink calls replay on ever shorter lists. Each run
 * builds its own WindowDriver and checks it before the first step, so a failure at step 0 can mean
 * the untouched window or the first step.
 */
#include "presentation/monkey/monkey_run.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "presentation/monkey/window_driver.h"
#include "support/open_dialog.h"

namespace {

// Set MONKEY_TRACE=1 to see each step before it runs: a crash then names its step.
bool tracing() {
    // Read once, at the first step traced; changing the variable later has no effect.
    static const bool on = qEnvironmentVariableIntValue("MONKEY_TRACE") != 0;
    return on;
}

void trace(qsizetype step, const MonkeyAction& action) {
    if (tracing()) {
        std::fprintf(stderr, "monkey step %lld: %s\n", static_cast<long long>(step),
                     qPrintable(action.toString()));
        std::fflush(stderr);
    }
}

}  // namespace

// On a failure the last step returned is the one that failed; the list is empty if the window
// failed before any step.
std::vector<MonkeyAction> MonkeyRun::generate(quint64 seed, qsizetype count,
                                              std::optional<MonkeyFailure>& failure) {
    std::mt19937_64 rng(seed);
    std::vector<MonkeyAction> actions;
    actions.reserve(static_cast<size_t>(count));
    WindowDriver driver;
    failure.reset();
    if (const auto problem = driver.check()) {
        failure = MonkeyFailure{0, *problem};
        return actions;
    }
    for (qsizetype step = 0; step < count; ++step) {
        const bool menuOpen = QApplication::activePopupWidget() != nullptr;
        const bool dialogOpen = TestSupport::openDialog() != nullptr;
        actions.push_back(MonkeyAction::random(rng, menuOpen, dialogOpen));
        trace(step, actions.back());
        driver.perform(actions.back());
        if (const auto problem = driver.check()) {
            failure = MonkeyFailure{step, *problem};
            return actions;
        }
    }
    std::fprintf(stderr, "monkey: seed %llu, %lld steps, ends with %s\n",
                 static_cast<unsigned long long>(seed), static_cast<long long>(count),
                 qPrintable(driver.summary()));
    return actions;
}

std::optional<MonkeyFailure> MonkeyRun::replay(const std::vector<MonkeyAction>& actions) {
    WindowDriver driver;
    if (const auto problem = driver.check()) {
        return MonkeyFailure{0, *problem};
    }
    for (size_t step = 0; step < actions.size(); ++step) {
        trace(static_cast<qsizetype>(step), actions[step]);
        driver.perform(actions[step]);
        if (const auto problem = driver.check()) {
            return MonkeyFailure{static_cast<qsizetype>(step), *problem};
        }
    }
    return std::nullopt;
}

// The list passed in is taken to fail and isn't replayed whole first; if no shorter one fails, it
// comes back unchanged.
std::vector<MonkeyAction> MonkeyRun::shrink(std::vector<MonkeyAction> actions, int budgetSeconds) {
    QElapsedTimer clock;
    clock.start();
    // Asked only between replays, so a replay already started runs to its end and can overshoot
    // the budget.
    const auto inBudget = [&clock, budgetSeconds]() {
        return clock.elapsed() < qint64{budgetSeconds} * 1000;
    };
    // Deletes chunks, halving their size down to single steps; any deletion that still fails is
    // kept, and the list is cut after the step where it now fails.
    for (size_t chunk = std::max<size_t>(1, actions.size() / 2); chunk >= 1 && inBudget();
         chunk /= 2) {
        for (size_t at = 0; at < actions.size() && inBudget();) {
            std::vector<MonkeyAction> candidate;
            candidate.reserve(actions.size());
            candidate.insert(candidate.end(), actions.begin(),
                             actions.begin() + static_cast<std::ptrdiff_t>(at));
            // The last chunk may be short: with 5 steps, at 4 and chunk 2, min gives 5 and nothing
            // is appended.
            candidate.insert(
                candidate.end(),
                actions.begin() + static_cast<std::ptrdiff_t>(std::min(actions.size(), at + chunk)),
                actions.end());
            // Any failure counts, whatever its message. After a kept deletion, at stays put
            // because the next steps have moved into the gap; otherwise it moves past the chunk.
            if (const auto failure = replay(candidate)) {
                // step is an index, so a failure at step 2 keeps 3 steps.
                candidate.resize(static_cast<size_t>(failure->step) + 1);
                actions = std::move(candidate);
            } else {
                at += chunk;
            }
        }
        if (chunk == 1) {
            break;
        }
    }
    return actions;
}
