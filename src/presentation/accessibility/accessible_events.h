#pragma once
// The one way the widgets tell assistive technology what changed.
//
// Events are built only while a listener may hear them: Qt's accessibility is active once a
// bridge on a live accessibility bus turned it on (or a test did, with an update handler of its
// own), so a change costs nothing more while nobody listens.

#include <QAccessible>
#include <QPointer>
#include <QWidget>

namespace AccessibleEvents {

bool listening();
void send(QAccessibleEvent& event);
void send(QAccessibleInterface* target, QAccessible::Event type);

// Tells listeners that `part` (something `owner` draws, with no widget of its own) has the
// focus now. Qt sends its own focus event for a widget only after the widget's focus-in handler
// has returned; a part focused from there must come after it, or the widget's event would be
// the last word a listener hears, so the event waits for the next turn of the event loop. The
// part is asked for then, as `owner` stands at that moment; nothing is sent if `owner` has lost
// the focus or is gone by then.
template <typename PartOf>
void sendFocusSoon(QWidget* owner, PartOf partOf) {
    if (!listening()) {
        return;
    }
    QMetaObject::invokeMethod(
        owner,
        [guard = QPointer<QWidget>(owner), partOf]() {
            QWidget* widget = guard.data();
            if (!widget || !widget->hasFocus()) {
                return;
            }
            if (QAccessibleInterface* part = partOf(widget)) {
                send(part, QAccessible::Focus);
            }
        },
        Qt::QueuedConnection);
}

}  // namespace AccessibleEvents
