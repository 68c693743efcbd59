// The accessible object of something a widget draws that has no widget of its own.
#include "presentation/accessibility/virtual_accessible_child.h"

bool VirtualAccessibleChild::acceptsInput() const {
    const QWidget* widget = owner();
    return widget && !leaving_ && isPresent() && widget->isEnabled() && widget->isVisible();
}

QWindow* VirtualAccessibleChild::window() const {
    const QWidget* widget = owner();
    return widget ? widget->window()->windowHandle() : nullptr;
}

QAccessibleInterface* VirtualAccessibleChild::parent() const {
    QWidget* widget = owner();
    return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
}
