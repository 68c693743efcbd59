#pragma once
// What touch needs beyond the mouse events that Qt, or the platform, makes of touch nobody
// handles: with those, a tap, a double tap and a one-finger drag reach the widgets as a click,
// a double click and a drag. This adds the long press and keeps the double tap honest.

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QTimer>
#include <optional>

#include "presentation/kit/touch_flick.h"

class QMouseEvent;
class QTouchEvent;
class QWindow;

// Watches every window's touch input from the application object, before Qt routes it.
//
// Long press: when the one finger of a touch sequence stays within
// QApplication::startDragDistance() of where it came down for
// QStyleHints::mousePressAndHoldInterval(), the widget under it gets a QContextMenuEvent (reason
// Mouse, at that place), as a right click sends one. When something takes it, the rest of that
// sequence goes nowhere, so no tap, double tap or drag follows the menu; when nothing does, the
// finger goes on as it was. Moving as far as a drag starts cancels the hold first.
//
// The platform's own press-and-hold is kept out, so one hold never opens two menus: Windows
// makes a held finger a right click when it lifts, which Qt passes on as a mouse event from the
// touch screen; those right-button events are dropped before Qt makes a context menu event of
// them.
//
// Double tap: Qt 6.4 reads the press time for a mouse event made of touch from the touch point
// that just came down, so every press after a first one counts as a double click. A double
// click from the touch screen passes only when the finger came down twice within the
// double-click interval and near the same place; otherwise it goes on as the plain press it is.
//
// Flick: in the lists that scroll under a finger (TouchFlick::enable), a finger that moves at
// once scrolls the list, and one that rests first presses, drags or taps what it rests on.
//
// A cancelled sequence ends every drag where it stands.
class TouchGestures : public QObject {
    Q_OBJECT
public:
    // Starts watching. Idempotent; the watcher belongs to the application object.
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where and when a finger came down, on the touch events' clock.
    struct Touchdown {
        quint64 time;
        QPointF global;
    };

    explicit TouchGestures(QObject* parent);

    // Each returns true when the event is to be swallowed.
    bool onTouch(QWindow* window, QTouchEvent* event);
    bool onTouchMouse(QWindow* window, QMouseEvent* event);
    bool isDoubleTap() const;
    void begin(QWindow* window, const QTouchEvent* event);
    void follow(const QTouchEvent* event);
    void cancelHold();
    void fire();

    QTimer hold_;
    TouchFlick flick_;
    QPointer<QWindow> window_;
    int pointId_ = -1;
    QPointF lastGlobal_;
    std::optional<Touchdown> touchdown_;
    std::optional<Touchdown> previousTouchdown_;
    // Counts touch sequences, so a menu answered in a later one leaves that one alone.
    quint64 sequence_ = 0;
    // The hold opened a menu: the rest of this sequence, and the mouse events the platform makes
    // of it, go nowhere.
    bool swallowing_ = false;
};
