#pragma once
// How many steps an EditHistory holds, for tests and benchmarks; not part of its interface.

#include <cstddef>

#include "application/history/edit_history.h"

class EditHistorySteps {
public:
    explicit EditHistorySteps(const EditHistory& history) : history_(history) {}

    std::size_t undoCount() const;
    std::size_t redoCount() const;

private:
    const EditHistory& history_;
};
