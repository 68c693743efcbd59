#include "application/providers/provider_scope.h"

#include <QMetaObject>

ProviderScope::ProviderScope() = default;
ProviderScope::~ProviderScope() {
    while (!made_.empty()) {
        controllers_.erase(made_.back());
        made_.pop_back();
    }
}

StateNotifier& ProviderScope::resolve(
    const void* key, const std::function<std::unique_ptr<StateNotifier>()>& create) {
    auto found = controllers_.find(key);
    if (found == controllers_.end()) {
        // Made before it is entered: a factory may resolve the controllers it builds on.
        std::unique_ptr<StateNotifier> made = create();
        found = controllers_.emplace(key, std::move(made)).first;
        made_.push_back(key);
    }
    return *found->second;
}

namespace {

// Coalesces many notifications into one rebuild on the next turn of the event loop.
class CoalescedRebuild : public QObject {
public:
    CoalescedRebuild(QObject* context, std::function<void()> rebuild)
        : QObject(context), rebuild_(std::move(rebuild)) {}

    void schedule() {
        if (pending_) {
            return;
        }
        pending_ = true;
        QMetaObject::invokeMethod(
            this, [this]() { run(); }, Qt::QueuedConnection);
    }

private:
    void run() {
        pending_ = false;
        rebuild_();
    }

    std::function<void()> rebuild_;
    bool pending_ = false;
};

}  // namespace

void ProviderScope::subscribe(StateNotifier& notifier, QObject* context,
                              std::function<void()> rebuild) {
    // Owned by the context, so the subscription ends with it; without a context it lives as long
    // as the controller instead of leaking.
    QObject* owner = context != nullptr ? context : &notifier;
    auto* coalesced = new CoalescedRebuild(owner, std::move(rebuild));
    QObject::connect(&notifier, &StateNotifier::changed, coalesced,
                     [coalesced]() { coalesced->schedule(); });
}
