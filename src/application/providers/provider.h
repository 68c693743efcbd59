#pragma once

#include <functional>
#include <memory>

class ProviderScope;

// A key that a ProviderScope resolves to one controller, made by the factory on first use. The
// factory gets the scope, so a controller built on others (the edit history) reads them there.
template <typename Controller>
struct Provider {
    std::function<std::unique_ptr<Controller>(ProviderScope&)> create;
};
