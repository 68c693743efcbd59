#include "application/providers/provider_scope.h"

#include <QMetaObject>

ProviderScope::ProviderScope() = default;
ProviderScope::~ProviderScope() = default;

StateNotifier& ProviderScope::resolve(
    const void* key, const std::function<std::unique_ptr<StateNotifier>()>& create) {
    auto found = controllers_.find(key);
    if (found == controllers_.end()) {
        found = controllers_.emplace(key, create()).first;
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
