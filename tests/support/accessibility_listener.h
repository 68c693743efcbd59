#pragma once
// A listener for the accessibility events a test causes, handed every event the bridge would
// get. Qt builds events only while its accessibility is active, which only a bridge on a live
// accessibility bus makes it: such tests run through tests/platform/run_with_accessibility_bus.sh.

#include <QAccessible>
#include <QCoreApplication>
#include <QElapsedTimer>

namespace TestSupport {

class AccessibilityListener {
public:
    explicit AccessibilityListener(QAccessible::UpdateHandler hear)
        : previous_(QAccessible::installUpdateHandler(hear)) {}
    ~AccessibilityListener() { QAccessible::installUpdateHandler(previous_); }
    AccessibilityListener(const AccessibilityListener&) = delete;
    AccessibilityListener& operator=(const AccessibilityListener&) = delete;

    // Waits until the bridge has found the bus and turned accessibility on.
    static bool waitForBridge(int milliseconds = 10000) {
        QElapsedTimer waited;
        waited.start();
        while (!QAccessible::isActive() && waited.elapsed() < milliseconds) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        return QAccessible::isActive();
    }

private:
    const QAccessible::UpdateHandler previous_;
};

}  // namespace TestSupport
