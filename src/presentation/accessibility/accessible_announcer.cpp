// Tells a screen reader about a change that no focus change tells it: the object that has the
// focus stays the same, but where it stands or what it shows has changed.
#include "presentation/accessibility/accessible_announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "presentation/accessibility/accessible_events.h"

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

AccessibleAnnouncer& AccessibleAnnouncer::of(const QWidget& speaker, const QString& name) {
    QWidget* window = speaker.window();
    auto* announcer = window->findChild<AccessibleAnnouncer*>(name, Qt::FindDirectChildrenOnly);
    if (!announcer) {
        announcer = new AccessibleAnnouncer(window);
        announcer->setObjectName(name);
    }
    return *announcer;
}

void AccessibleAnnouncer::announce(const QString& text) {
    setAccessibleName(text);
    // A screen reader speaks a notification when it appears, not when its name changes. The
    // first announcement shows the notification, and it stays: each later one tells listeners
    // it appears again, which is all Orca 43 needs to speak it. Hiding it in between would send
    // one more event, which Orca ignores after a round of requests to the window, and which
    // leaves a caching client no different (showing, as before).
    if (isHidden()) {
        show();
        return;
    }
    if (isVisible()) {
        QAccessibleEvent appeared(this, QAccessible::ObjectShow);
        AccessibleEvents::send(appeared);
    }
}
