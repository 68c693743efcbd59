/*
 * Turns the press, moves and release of one tab into started and moved signals, then dropped or
 * cancelled. An empty pressedId_ means no press is being followed, and the application-wide event
 * filter stays installed for as long as dragging_ is true. Both ways out go through reset(), which
 * keeps the two in step.
 */
#include "presentation/widgets/center/tab_drag_gesture.h"

#include <QApplication>
#include <QKeyEvent>

TabDragGesture::TabDragGesture(QObject* parent) : QObject(parent) {}

void TabDragGesture::press(const QString& id, QPoint global) {
    cancel();
    pressedId_ = id;
    pressGlobal_ = global;
}

void TabDragGesture::move(const QString& id, QPoint global) {
    if (pressedId_.isEmpty() || id != pressedId_) {
        return;
    }
    if (!dragging_) {
        // The two axes are added: with a drag distance of 10, going 6 right and 4 down starts the
        // drag, 6 and 3 does not.
        if ((global - pressGlobal_).manhattanLength() < QApplication::startDragDistance()) {
            return;
        }
        dragging_ = true;
        // The keyboard may be anywhere in the window while the pointer drags; Escape is
        // caught before any widget or shortcut sees it.
        qApp->installEventFilter(this);
        emit started(pressedId_, pressGlobal_);
        // The start may have ended the drag (the tab was gone).
        if (!dragging_) {
            return;
        }
    }
    emit moved(global);
}

void TabDragGesture::release(const QString& id) {
    if (id != pressedId_) {
        return;
    }
    const bool wasDragging = dragging_;
    // Cleared before the signal goes out, so a slot already finds isDragging() false.
    reset();
    if (wasDragging) {
        emit dropped();
    }
}

void TabDragGesture::cancel() {
    const bool wasDragging = dragging_;
    reset();
    if (wasDragging) {
        emit cancelled();
    }
}

void TabDragGesture::reset() {
    if (dragging_) {
        qApp->removeEventFilter(this);
    }
    pressedId_.clear();
    dragging_ = false;
}

bool TabDragGesture::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (dragging_ && (type == QEvent::KeyPress || type == QEvent::ShortcutOverride) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // The ShortcutOverride is only accepted, which makes Qt deliver Escape as a key press
        // instead of a shortcut; that press then cancels.
        if (type == QEvent::KeyPress) {
            cancel();
        }
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
