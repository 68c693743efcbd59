#pragma once
// A finger that flicks a list scrolls it; a finger that rests first drags what it rests on.

#include <QEvent>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QScroller>
#include <QTimer>
#include <vector>

class QMouseEvent;
class QPointingDevice;
class QWidget;
class QWindow;

// Tells a flick from a press on the mouse events that Qt, or the platform, makes of a finger,
// for the widgets that asked to scroll under one (enable()). A press made of touch that lands in
// such a widget is held back: when the finger goes the drag distance before it has rested for
// restInterval(), the sequence is a flick, which a QScroller turns into kinetic scrolling, and
// no widget sees any of it; when the finger rests that long, or lifts first, the press (and a
// double click Qt made of it) is sent on as it came, and the rest of the sequence follows as a
// pointer's press, drag or click. A finger that comes down on a list still gliding stops it, and
// its sequence is the list's.
class TouchFlick : public QObject {
    Q_OBJECT
public:
    explicit TouchFlick(QObject* parent = nullptr);

    // Makes `target` scroll under a flicking finger, with the platform's kinetic feel and an
    // overshoot at the ends. The target is a scroll area's viewport, or a widget that answers
    // QScrollPrepareEvent and QScrollEvent itself.
    static void enable(QWidget& target);

    // How long a finger rests before it drags what it is on: the platform's drag delay, and
    // always well before a held finger opens the context menu.
    static int restInterval();

    // A mouse event made of touch on its way to `window`, whose widget is `top`; true when it
    // is held back or taken for a flick.
    bool filter(QWidget* top, QWindow* window, QMouseEvent* event);
    // The platform took the finger away: a flick stops where it is, a held press is dropped.
    void cancel();

private:
    enum class Phase { idle, waiting, flicking, passing };

    // A mouse event held back, to be sent on as it came.
    struct Held {
        QEvent::Type type;
        QPointF position;
        QPointF global;
        Qt::MouseButton button;
        Qt::MouseButtons buttons;
        Qt::KeyboardModifiers modifiers;
        const QPointingDevice* device;
        quint64 timestamp;
    };

    static Held heldOf(const QMouseEvent* event);
    bool begin(QWidget* top, QWindow* window, const QMouseEvent* event);
    bool whileWaiting(const QMouseEvent* event);
    bool whileFlicking(const QMouseEvent* event);
    void startFlick(const QMouseEvent* event);
    void feed(QScroller::Input input, QPointF global, quint64 timestamp);
    void sendHeld();
    void reset();

    QTimer rest_;
    Phase phase_ = Phase::idle;
    QPointer<QWidget> target_;
    QPointer<QWindow> window_;
    std::vector<Held> held_;
    // Held events on their way again: they go through as they came.
    bool replaying_ = false;
};
