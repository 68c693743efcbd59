#include "presentation/widgets/sidebar/sidebar_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "presentation/widgets/sidebar/sidebar_resize_handle.h"

namespace {

// Screen readers announce the handle as the separator it is, not as an anonymous pane.
QAccessibleInterface* sidebarAccessibleFactory(const QString&, QObject* object) {
    if (auto* handle = qobject_cast<SidebarResizeHandle*>(object)) {
        return new QAccessibleWidget(handle, QAccessible::Separator);
    }
    return nullptr;
}

}  // namespace

void installSidebarAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(sidebarAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}
