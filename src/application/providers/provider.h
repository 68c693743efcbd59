#pragma once

#include <functional>
#include <memory>

class StateNotifier;

// A key that a ProviderScope resolves to one controller, made by the factory on first use.
template <typename Controller>
struct Provider {
    std::function<std::unique_ptr<Controller>()> create;
};
