/*
 * Mouse events pass through a state machine that decides whether a finger scrolls or presses. A
 * left press over a widget with a QScroller is copied into held_ and starts the rest timer. Enough
 * travel turns the sequence into QScroller input, while a timeout or an early release sends the
 * copies to the window and lets later events through. The release that ends a sequence, or
 * cancel(), returns everything to idle through reset().
 */
#include "presentation/kit/touch_flick.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollerProperties>
#include <QStyleHints>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <utility>

namespace {

// The widget under the finger that scrolls under it, or null.
QWidget* flickableAt(QWidget* top, QPointF position) {
    QWidget* widget = top->childAt(position.toPoint());
    // The innermost widget with a scroller decides: if it is disabled the answer is null, and no
    // outer one is tried. The walk stops before `top`, so a scroller on the window's own widget is
    // not found.
    for (; widget && widget != top; widget = widget->parentWidget()) {
        if (QScroller::hasScroller(widget)) {
            return widget->isEnabled() ? widget : nullptr;
        }
    }
    return nullptr;
}

}  // namespace

TouchFlick::TouchFlick(QObject* parent) : QObject(parent) {
    rest_.setSingleShot(true);
    connect(&rest_, &QTimer::timeout, this, [this]() {
        if (phase_ == Phase::waiting) {
            // Set before sending, so that a cancel() reached while the press is being handled
            // leaves the phase idle and is not overwritten.
            phase_ = Phase::passing;
            sendHeld();
        }
    });
}

void TouchFlick::enable(QWidget& target) {
    QScroller* scroller = QScroller::scroller(&target);
    QScrollerProperties properties = scroller->scrollerProperties();
    // The flick is told from a press before the scroller hears of it, so it follows at once.
    properties.setScrollMetric(QScrollerProperties::DragStartDistance, 0.001);
    properties.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootWhenScrollable));
    properties.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootWhenScrollable));
    // An end gives a little under the finger and springs back, as lists on touch screens do.
    properties.setScrollMetric(QScrollerProperties::OvershootDragResistanceFactor, 0.4);
    properties.setScrollMetric(QScrollerProperties::OvershootDragDistanceFactor, 0.15);
    properties.setScrollMetric(QScrollerProperties::OvershootScrollDistanceFactor, 0.1);
    properties.setScrollMetric(QScrollerProperties::OvershootScrollTime, 0.3);
    properties.setScrollMetric(QScrollerProperties::DecelerationFactor, 0.2);
    scroller->setScrollerProperties(properties);
}

int TouchFlick::restInterval() {
    const QStyleHints* hints = QGuiApplication::styleHints();
    // With a drag delay of 500 ms and a hold of 800 ms this gives min(500, 400) = 400 ms.
    return std::min(hints->startDragTime(), hints->mousePressAndHoldInterval() / 2);
}

bool TouchFlick::filter(QWidget* top, QWindow* window, QMouseEvent* event) {
    // sendHeld() sends through the same window, so its events arrive here again; without this they
    // would be held a second time.
    if (replaying_) {
        return false;
    }
    switch (phase_) {
        case Phase::idle:
            return begin(top, window, event);
        case Phase::waiting:
            return whileWaiting(event);
        case Phase::flicking:
            return whileFlicking(event);
        case Phase::passing:
            if (event->type() == QEvent::MouseButtonRelease) {
                reset();
            }
            return false;
    }
    return false;
}

TouchFlick::Held TouchFlick::heldOf(const QMouseEvent* event) {
    return Held{event->type(),    event->position(),  event->globalPosition(), event->button(),
                event->buttons(), event->modifiers(), event->pointingDevice(), event->timestamp()};
}

bool TouchFlick::begin(QWidget* top, QWindow* window, const QMouseEvent* event) {
    // A press while a menu is open closes it, as it does for the pointer.
    if (!top || event->type() != QEvent::MouseButtonPress || event->button() != Qt::LeftButton ||
        QApplication::activePopupWidget()) {
        return false;
    }
    QWidget* target = flickableAt(top, event->position());
    if (!target) {
        return false;
    }
    target_ = target;
    window_ = window;
    // The press is the first entry for as long as the phase is waiting; whileWaiting() and
    // startFlick() read it with front().
    held_.assign(1, heldOf(event));
    if (QScroller::scroller(target)->state() == QScroller::Scrolling) {
        // A finger on a gliding list stops it, and may flick it on; it presses nothing.
        startFlick(event);
        return true;
    }
    phase_ = Phase::waiting;
    rest_.start(restInterval());
    return true;
}

bool TouchFlick::whileWaiting(const QMouseEvent* event) {
    switch (event->type()) {
        case QEvent::MouseMove: {
            // Measured from the press, not from the last move, as |dx| + |dy|: with a drag
            // distance of 10, 6 across and 4 down is a flick.
            const QPointF travel = event->globalPosition() - held_.front().global;
            if (travel.manhattanLength() >= QApplication::startDragDistance()) {
                startFlick(event);
            }
            return true;
        }
        case QEvent::MouseButtonRelease:
            // A tap: the press goes on, then this release.
            sendHeld();
            // Must follow sendHeld(), which needs window_. Returning false then lets the release
            // go on behind the press.
            reset();
            return false;
        case QEvent::MouseButtonDblClick:
            held_.push_back(heldOf(event));
            return true;
        default:
            return true;
    }
}

bool TouchFlick::whileFlicking(const QMouseEvent* event) {
    switch (event->type()) {
        case QEvent::MouseMove:
            feed(QScroller::InputMove, event->globalPosition(), event->timestamp());
            break;
        case QEvent::MouseButtonRelease:
            feed(QScroller::InputRelease, event->globalPosition(), event->timestamp());
            reset();
            break;
        default:
            break;
    }
    return true;
}

void TouchFlick::startFlick(const QMouseEvent* event) {
    rest_.stop();
    phase_ = Phase::flicking;
    const Held press = held_.front();
    held_.clear();
    feed(QScroller::InputPress, press.global, press.timestamp);
    // From begin() the event is the press just fed. From whileWaiting() it is the move that
    // crossed the distance, which the scroller must get too.
    if (event->type() == QEvent::MouseMove) {
        feed(QScroller::InputMove, event->globalPosition(), event->timestamp());
    }
}

void TouchFlick::feed(QScroller::Input input, QPointF global, quint64 timestamp) {
    // The target may be destroyed in mid-flick; whileFlicking() still swallows the rest.
    if (!target_) {
        return;
    }
    QScroller::scroller(target_)->handleInput(input, target_->mapFromGlobal(global),
                                              static_cast<qint64>(timestamp));
}

void TouchFlick::sendHeld() {
    // Moved out first, since a handler may reach reset(), which clears held_ during the loop.
    const std::vector<Held> held = std::exchange(held_, {});
    replaying_ = true;
    for (const Held& event : held) {
        // Null once the window is destroyed or reset() ran during an earlier event; the remaining
        // copies are then dropped.
        if (!window_) {
            break;
        }
        QMouseEvent again(event.type, event.position, event.position, event.global, event.button,
                          event.buttons, event.modifiers, event.device);
        again.setTimestamp(event.timestamp);
        QCoreApplication::sendEvent(window_, &again);
    }
    replaying_ = false;
}

void TouchFlick::cancel() {
    // A glide left by a finished flick has phase idle and runs on, so begin() can still find it
    // scrolling when the next press lands.
    if (phase_ == Phase::flicking && target_) {
        QScroller::scroller(target_)->stop();
    }
    reset();
}

void TouchFlick::reset() {
    rest_.stop();
    phase_ = Phase::idle;
    held_.clear();
    target_.clear();
    window_.clear();
}
