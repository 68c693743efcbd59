#pragma once
// What a screen reader's bridge hears, as the bridge suites record it: every event with the
// interface it names, that interface's role and texts, and its place among its parent's
// children. Install hearEvent with an AccessibilityListener; clear heard() between cases.

#include <QAccessible>
#include <QString>
#include <algorithm>
#include <vector>

namespace TestSupport {

struct HeardEvent {
    QAccessible::Event type;
    QAccessibleInterface* target;
    QAccessible::Role role;
    QString name;
    QString description;
    int index;  // among its parent's children; -1 for a widget's own interface
};

inline std::vector<HeardEvent>& heard() {
    static std::vector<HeardEvent> events;
    return events;
}

// Records the event as the bridge reads it, while the interface still answers.
inline void hearEvent(QAccessibleEvent* event) {
    QAccessibleInterface* target = event->accessibleInterface();
    if (!target) {
        return;
    }
    QAccessibleInterface* parent = target->parent();
    const int index = target->object() || !parent ? -1 : parent->indexOfChild(target);
    heard().push_back({event->type(), target, target->role(), target->text(QAccessible::Name),
                       target->text(QAccessible::Description), index});
}

inline bool wasHeard(QAccessible::Event type, QAccessible::Role role, int index) {
    return std::any_of(heard().begin(), heard().end(), [&](const HeardEvent& event) {
        return event.type == type && event.role == role && event.index == index;
    });
}

inline const HeardEvent* lastOf(QAccessible::Event type) {
    const auto found = std::find_if(heard().rbegin(), heard().rend(),
                                    [type](const HeardEvent& event) { return event.type == type; });
    return found == heard().rend() ? nullptr : &*found;
}

}  // namespace TestSupport
