#pragma once

#include <memory>

#include "application/state_container/state_notifier.h"

// Holds the one current state of a controller. Installing makes the state current at once and
// notifies subscribers only when it is a different object: states are compared by identity,
// never by content.
template <typename S>
class StateController : public StateNotifier {
public:
    using State = S;
    using StatePtr = std::shared_ptr<const S>;

    const StatePtr& state() const { return current_; }

protected:
    explicit StateController(StatePtr initial) : current_(std::move(initial)) {}

    void install(StatePtr next) {
        if (next == current_) {
            return;
        }
        current_ = std::move(next);
        emit changed();
    }

private:
    StatePtr current_;
};
