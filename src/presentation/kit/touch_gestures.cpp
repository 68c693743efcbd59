// What touch needs beyond the mouse events that Qt, or the platform, makes of touch nobody
// handles: with those, a tap, a double tap and a one-finger drag reach the widgets as a click,
// a double click and a drag. This adds the long press and keeps the double tap honest.
#include "presentation/kit/touch_gestures.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QStyleHints>
#include <QTouchEvent>
#include <QWidget>
#include <QWindow>
#include <cmath>

#include "presentation/kit/drag_end_guard.h"

namespace {

bool fromTouchScreen(const QInputEvent* event) {
    const QInputDevice* device = event->device();
    if (!device) {
        return false;
    }
#ifdef Q_OS_WIN
    // Qt 6.4 on Windows makes touch events only of a touch screen's input, and calls a screen
    // that is not built in (a touch monitor) a touch pad.
    if (device->type() == QInputDevice::DeviceType::TouchPad) {
        return true;
    }
#endif
    return device->type() == QInputDevice::DeviceType::TouchScreen;
}

bool carriesRightButton(const QMouseEvent* event) {
    return event->button() == Qt::RightButton || event->buttons().testFlag(Qt::RightButton);
}

// The widget of a top-level window, as Qt routes the window's input to it.
QWidget* widgetOf(const QWindow* window) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() == window) {
            return top;
        }
    }
    return nullptr;
}

// The press Qt took for the second of a double click, sent again as the plain press it is.
void sendAsPress(QWindow* window, const QMouseEvent* doubleClick) {
    QMouseEvent press(QEvent::MouseButtonPress, doubleClick->position(),
                      doubleClick->scenePosition(), doubleClick->globalPosition(),
                      doubleClick->button(), doubleClick->buttons(), doubleClick->modifiers(),
                      doubleClick->pointingDevice());
    press.setTimestamp(doubleClick->timestamp());
    QCoreApplication::sendEvent(window, &press);
}

}  // namespace

TouchGestures::TouchGestures(QObject* parent) : QObject(parent) {
    hold_.setSingleShot(true);
    connect(&hold_, &QTimer::timeout, this, &TouchGestures::fire);
    qApp->installEventFilter(this);
}

void TouchGestures::install() {
    static QPointer<TouchGestures> installed;
    if (!installed) {
        installed = new TouchGestures(QCoreApplication::instance());
    }
}

bool TouchGestures::eventFilter(QObject* watched, QEvent* event) {
    // Touch, and the mouse events made of it, reach a window before Qt routes them to a widget.
    if (!event->isPointerEvent() || !watched->isWindowType()) {
        return false;
    }
    auto* window = static_cast<QWindow*>(watched);
    switch (event->type()) {
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
            return onTouch(window, static_cast<QTouchEvent*>(event));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            return onTouchMouse(window, static_cast<QMouseEvent*>(event));
        default:
            return false;
    }
}

bool TouchGestures::onTouch(QWindow* window, QTouchEvent* event) {
    if (!fromTouchScreen(event)) {
        return false;
    }
    switch (event->type()) {
        case QEvent::TouchBegin:
            begin(window, event);
            return false;
        case QEvent::TouchUpdate:
            follow(event);
            break;
        case QEvent::TouchCancel:
            // Whatever the finger was dragging stops where it stands; the value reached stays.
            cancelHold();
            swallowing_ = false;
            flick_.cancel();
            DragEndGuard::interruptAll();
            return false;
        default:
            cancelHold();
            break;
    }
    if (!swallowing_) {
        return false;
    }
    // Accepted, so Qt makes no mouse event of it either.
    event->accept();
    return true;
}

bool TouchGestures::onTouchMouse(QWindow* window, QMouseEvent* event) {
    if (!fromTouchScreen(event)) {
        return false;
    }
    // The platform's press-and-hold comes as a right click from the touch screen; the hold here
    // is the one way a finger opens a menu.
    if (event->type() != QEvent::MouseMove && carriesRightButton(event)) {
        return true;
    }
    if (swallowing_) {
        return true;
    }
    if (flick_.filter(widgetOf(window), window, event)) {
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick && !isDoubleTap()) {
        sendAsPress(window, event);
        return true;
    }
    return false;
}

bool TouchGestures::isDoubleTap() const {
    if (!touchdown_ || !previousTouchdown_) {
        return false;
    }
    const auto interval =
        static_cast<quint64>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    const double distance = QGuiApplication::styleHints()->touchDoubleTapDistance();
    const QPointF travel = touchdown_->global - previousTouchdown_->global;
    return touchdown_->time - previousTouchdown_->time < interval &&
           std::abs(travel.x()) <= distance && std::abs(travel.y()) <= distance;
}

void TouchGestures::begin(QWindow* window, const QTouchEvent* event) {
    ++sequence_;
    swallowing_ = false;
    cancelHold();
    // What the last sequence left undecided (its release went to a menu) ends with it.
    flick_.cancel();
    const QEventPoint& point = event->points().front();
    previousTouchdown_ = touchdown_;
    touchdown_ = Touchdown{event->timestamp(), point.globalPosition()};
    // Two fingers make some other gesture.
    if (event->pointCount() != 1) {
        return;
    }
    window_ = window;
    pointId_ = point.id();
    lastGlobal_ = point.globalPosition();
    hold_.start(QGuiApplication::styleHints()->mousePressAndHoldInterval());
}

void TouchGestures::follow(const QTouchEvent* event) {
    if (!hold_.isActive()) {
        return;
    }
    if (event->pointCount() != 1 || event->points().front().id() != pointId_) {
        cancelHold();
        return;
    }
    lastGlobal_ = event->points().front().globalPosition();
    if ((lastGlobal_ - touchdown_->global).manhattanLength() >= QApplication::startDragDistance()) {
        cancelHold();
    }
}

void TouchGestures::cancelHold() {
    hold_.stop();
    pointId_ = -1;
}

void TouchGestures::fire() {
    QWidget* top = widgetOf(window_);
    pointId_ = -1;
    if (!top) {
        return;
    }
    const QPoint global = lastGlobal_.toPoint();
    QWidget* target = top->childAt(top->mapFromGlobal(global));
    if (!target) {
        target = top;
    }
    QContextMenuEvent menu(QContextMenuEvent::Mouse, target->mapFromGlobal(global), global,
                           QGuiApplication::keyboardModifiers());
    // A menu that runs its own event loop (a text field's) returns only once it is answered:
    // until then this sequence goes nowhere, and a later one is the menu's.
    const quint64 sequence = sequence_;
    swallowing_ = true;
    QCoreApplication::sendEvent(target, &menu);
    if (sequence == sequence_) {
        swallowing_ = menu.isAccepted();
    }
}
