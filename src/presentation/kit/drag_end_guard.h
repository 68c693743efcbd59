#pragma once
// One rule for every drag in the window: when the release of the button may never arrive, the
// drag ends where it stands, so the next press starts a fresh one.

#include <QObject>
#include <functional>

class QWidget;

// Watches the widget that owns a drag. The drag ends (the callback runs) when the widget hides
// (also when its window is unmapped), when its window loses activation, and when a dialog opens
// over the window, which takes the release away without the widget seeing it. A new press while
// a drag is recorded is the owner's own to see: it calls its end function before the new press.
// The callback must do nothing when no drag is running; the value reached so far stays.
class DragEndGuard : public QObject {
    Q_OBJECT
public:
    DragEndGuard(QWidget* owner, std::function<void()> endDrag);

    // Ends every drag in the application: called when something modal takes the pointer.
    static void interruptAll();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> endDrag_;
};
