#pragma once
// Runs the event loop until it has had nothing to do for a quiet period: the end of an action
// whose consequences arrive asynchronously (a screen reader's requests come over D-Bus after the
// events it heard, each one after it dealt with the previous answer).
//
// Every event the main thread delivers counts as work, whatever its receiver: input, paints,
// timers, and the calls that Qt's D-Bus thread hands over to the accessibility bridge. Only the
// waiter's own wake-up timer does not. The quiet period is part of what a caller measures; its
// own cost is that of one timer and one blocking wait (measure it by waiting with no action).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <chrono>

namespace BenchSupport {

class EventLoopQuiet : public QObject {
public:
    struct Outcome {
        bool quiet = false;
        // Wall time from the start of the wait to the last event delivered.
        qint64 busyNs = 0;
        // Events delivered during the wait, and how many of them were queued calls (each request
        // from an assistive client reaches the bridge as one).
        qint64 events = 0;
        qint64 queuedCalls = 0;
    };

    explicit EventLoopQuiet(std::chrono::milliseconds quiet) : quiet_(quiet) {
        wake_.setSingleShot(true);
        wake_.setTimerType(Qt::PreciseTimer);
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~EventLoopQuiet() override { QCoreApplication::instance()->removeEventFilter(this); }
    EventLoopQuiet(const EventLoopQuiet&) = delete;
    EventLoopQuiet& operator=(const EventLoopQuiet&) = delete;

    std::chrono::milliseconds quiet() const { return quiet_; }

    // Delivers events until none came for the quiet period, or until `timeout` has passed.
    // Counts from the start of the call: the events of an action that ran before it (a
    // synchronous key or mouse event) are in its cost but not in these counts.
    Outcome waitUntilQuiet(std::chrono::milliseconds timeout) {
        const qint64 eventsBefore = events_;
        const qint64 callsBefore = queuedCalls_;
        QElapsedTimer clock;
        clock.start();
        qint64 seen = events_;
        qint64 lastBusyNs = 0;
        Outcome outcome;
        while (clock.elapsed() < timeout.count()) {
            const qint64 sinceBusyMs = (clock.nsecsElapsed() - lastBusyNs) / 1'000'000;
            if (sinceBusyMs >= quiet_.count()) {
                outcome.quiet = true;
                break;
            }
            wake_.start(static_cast<int>(quiet_.count() - sinceBusyMs));
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (events_ != seen) {
                seen = events_;
                lastBusyNs = clock.nsecsElapsed();
            }
        }
        wake_.stop();
        outcome.busyNs = lastBusyNs;
        outcome.events = events_ - eventsBefore;
        outcome.queuedCalls = queuedCalls_ - callsBefore;
        return outcome;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &wake_) {
            ++events_;
            if (event->type() == QEvent::MetaCall) {
                ++queuedCalls_;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const std::chrono::milliseconds quiet_;
    QTimer wake_;
    qint64 events_ = 0;
    qint64 queuedCalls_ = 0;
};

}  // namespace BenchSupport
