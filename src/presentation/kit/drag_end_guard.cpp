#include "presentation/kit/drag_end_guard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

// The one sender of interruptions; guards connect to it. It belongs to the application object
// and goes with it, so no object of Qt's outlives the application.
class DragInterruptions : public QObject {
    Q_OBJECT
public:
    static DragInterruptions& instance() {
        static QPointer<DragInterruptions> interruptions;
        if (!interruptions) {
            interruptions = new DragInterruptions(QCoreApplication::instance());
        }
        return *interruptions;
    }

private:
    using QObject::QObject;

signals:
    void interrupted();
};

}  // namespace

DragEndGuard::DragEndGuard(QWidget* owner, std::function<void()> endDrag)
    : QObject(owner), endDrag_(std::move(endDrag)) {
    owner->installEventFilter(this);
    connect(&DragInterruptions::instance(), &DragInterruptions::interrupted, this,
            [this]() { endDrag_(); });
}

void DragEndGuard::interruptAll() {
    emit DragInterruptions::instance().interrupted();
}

bool DragEndGuard::eventFilter(QObject* watched, QEvent* event) {
    // Hide reaches every visible descendant of a window that hides or is unmapped, and
    // WindowDeactivate reaches every visible descendant of a window that loses activation.
    switch (event->type()) {
        case QEvent::Hide:
        case QEvent::WindowDeactivate:
            endDrag_();
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

#include "drag_end_guard.moc"
