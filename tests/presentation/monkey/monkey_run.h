#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "presentation/monkey/monkey_action.h"

// What went wrong in a run: after which step, and what.
struct MonkeyFailure {
    qsizetype step = 0;
    QString message;
};

// Runs steps against a fresh window, checking after each one.
class MonkeyRun {
public:
    // Makes `count` random steps from `seed`, running each as it is made (whether a menu or a
    // dialog is open steers the next step), and returns them all, or those up to the failure.
    static std::vector<MonkeyAction> generate(quint64 seed, qsizetype count,
                                              std::optional<MonkeyFailure>& failure);
    static std::optional<MonkeyFailure> replay(const std::vector<MonkeyAction>& actions);

    // The shortest list found, within the time budget, that still fails: the failing prefix,
    // then chunks and single steps deleted while the failure remains.
    static std::vector<MonkeyAction> shrink(std::vector<MonkeyAction> actions, int budgetSeconds);
};
