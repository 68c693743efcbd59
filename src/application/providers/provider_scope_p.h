#pragma once
// Which controllers a ProviderScope has made so far, for tests; not part of its interface.

#include "application/providers/provider_scope.h"

class ProviderScopeContents {
public:
    explicit ProviderScopeContents(const ProviderScope& scope) : scope_(scope) {}

    // Whether a provider's controller has been created yet.
    template <typename Controller>
    bool isCreated(const Provider<Controller>& provider) const {
        return scope_.controllers_.count(&provider) != 0;
    }

private:
    const ProviderScope& scope_;
};
