#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "application/providers/provider.h"
#include "application/state_container/state_notifier.h"

// The state container at the root of the screen tree. It creates each provider's controller
// lazily, on the first read or watch, and keeps it until the scope ends. Tests make their own
// scope, so each starts from the initial states.
class ProviderScope {
public:
    ProviderScope();
    ~ProviderScope();
    ProviderScope(const ProviderScope&) = delete;
    ProviderScope& operator=(const ProviderScope&) = delete;

    // The controller, without subscribing.
    template <typename Controller>
    Controller& read(const Provider<Controller>& provider) {
        return static_cast<Controller&>(resolve(&provider, [this, &provider]() {
            return std::unique_ptr<StateNotifier>(provider.create(*this));
        }));
    }

    // The controller, and a subscription: `rebuild` runs on a later turn of the event loop after
    // one or more new states, once for all of them, while `context` lives.
    template <typename Controller>
    Controller& watch(const Provider<Controller>& provider, QObject* context,
                      std::function<void()> rebuild) {
        Controller& controller = read(provider);
        subscribe(controller, context, std::move(rebuild));
        return controller;
    }

private:
    friend class ProviderScopeContents;

    StateNotifier& resolve(const void* key,
                           const std::function<std::unique_ptr<StateNotifier>()>& create);
    static void subscribe(StateNotifier& notifier, QObject* context, std::function<void()> rebuild);

    std::map<const void*, std::unique_ptr<StateNotifier>> controllers_;
    // Keys in the order their controllers were made; they end in the reverse order, so one made
    // from others ends before them.
    std::vector<const void*> made_;
};
