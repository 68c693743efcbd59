/*
 * Turns presses and releases into tapped() or, when a tab is pressed again while its first tap
 * still waits, doubleTapped(). A completed press puts its tab in waiting_ and starts the timer;
 * the timeout, or a press on another tab, emits it. Ids, not pointers, decide whether two presses
 * mean the same tab.
 */
#include "presentation/widgets/center/tab_tap_gesture.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <utility>

TabTapGesture::TabTapGesture(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this]() { fireWaitingTap(); });
}

void TabTapGesture::press(const TabModelPtr& tab) {
    pressedId_ = tab->id;
    swallowRelease_ = false;
    if (waiting_ && waiting_->id == tab->id) {
        // The second press of a double tap: rename, and the first tap never activates.
        startDoubleTap(tab);
        return;
    }
    doubleTapHandled_ = false;
    fireWaitingTap();
}

void TabTapGesture::doubleClick(const TabModelPtr& tab) {
    if (doubleTapHandled_) {
        return;
    }
    startDoubleTap(tab);
}

void TabTapGesture::startDoubleTap(const TabModelPtr& tab) {
    dropWaitingTap();
    swallowRelease_ = true;
    doubleTapHandled_ = true;
    emit doubleTapped(tab);
}

void TabTapGesture::release(const TabModelPtr& tab, bool inside) {
    // The press ends even when the release is outside, so a second release cannot complete it.
    const QString pressed = std::exchange(pressedId_, QString());
    if (pressed != tab->id || !inside) {
        return;
    }
    if (std::exchange(swallowRelease_, false)) {
        return;
    }
    waiting_ = tab;
    timer_.start(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

void TabTapGesture::fireWaitingTap() {
    timer_.stop();
    // Emptied before the signal, so a slot that calls back in cannot emit the same tap twice.
    const TabModelPtr tab = std::exchange(waiting_, nullptr);
    if (tab) {
        emit tapped(tab);
    }
}

void TabTapGesture::dropWaitingTap() {
    timer_.stop();
    waiting_.reset();
}

void TabTapGesture::endPress() {
    pressedId_.clear();
    swallowRelease_ = false;
    doubleTapHandled_ = false;
}
