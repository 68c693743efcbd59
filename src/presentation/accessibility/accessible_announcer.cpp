// Tells a screen reader about a change that no focus change tells it: the object that has the
// focus stays the same, but where it stands or what it shows has changed.
#include "presentation/accessibility/accessible_announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

QAccessibleInterface* announcerFactory(const QString&, QObject* object) {
    if (auto* announcer = qobject_cast<AccessibleAnnouncer*>(object)) {
        return new QAccessibleWidget(announcer, QAccessible::Notification);
    }
    return nullptr;
}

}  // namespace

QAccessible::InterfaceFactory announcerAccessibleFactory() {
    return announcerFactory;
}

AccessibleAnnouncer::AccessibleAnnouncer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("accessibleAnnouncer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0);
    hide();
}

void AccessibleAnnouncer::announce(const QString& text) {
    setAccessibleName(text);
    // A screen reader speaks a notification when it appears, not when its name changes.
    hide();
    show();
}
