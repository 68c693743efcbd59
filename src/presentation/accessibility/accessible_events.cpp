// The one way the widgets tell assistive technology what changed.
#include "presentation/accessibility/accessible_events.h"

namespace AccessibleEvents {

bool listening() {
    return QAccessible::isActive();
}

void send(QAccessibleEvent& event) {
    if (listening()) {
        QAccessible::updateAccessibility(&event);
    }
}

void send(QAccessibleInterface* target, QAccessible::Event type) {
    if (!target || !listening()) {
        return;
    }
    QAccessibleEvent event(target, type);
    QAccessible::updateAccessibility(&event);
}

}  // namespace AccessibleEvents
