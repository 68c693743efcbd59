#pragma once
// Checks every request an assistive client sends through the AT-SPI bus before the toolkit's
// bridge reads it. Qt 6.4's bridge reads the arguments a method should have without looking at
// what came (a call without its arguments crashes the window), loops over whatever text range it
// is given (a range of two billion characters hangs it) and pads text to any length it is told.
// A request that does not fit is refused and never reaches the bridge; every other request goes
// on unchanged. Requests that act (an action, a focus grab, a value or text set) on an object
// that is disabled are refused too, as the pointer and the keyboard are. A refused method call is
// answered with an error; a refused property Set (a value that is no number, an object that is
// gone or behind a dialog, a property nobody has) is answered as done and changes nothing,
// because Debian 12's libatspi aborts the client that gets an error for one.

#include <QAccessible>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QPointer>
#include <optional>

class AtSpiRequestGuard : public QDBusVirtualObject, public QAccessible::ActivationObserver {
    Q_OBJECT
public:
    // Puts a guard in front of the bridge as soon as the bridge starts, now or later. Idempotent.
    // Where the bridge is not Qt's Linux one (another platform, another version that registers
    // elsewhere), the guard stays out of the way.
    static void install();

    ~AtSpiRequestGuard() override;

    // The answer that refuses `message` in the bridge's place, or nothing when the message goes
    // on to the bridge unchanged. It reads only the message and the accessible objects its path
    // names, never the bus.
    static std::optional<QDBusMessage> refusal(const QDBusMessage& message);

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;
    void accessibilityActiveChanged(bool active) override;

private:
    explicit AtSpiRequestGuard(QObject* parent);
    // Takes the bridge's place on its connection if it is there and not guarded yet.
    void standInFront();

    QPointer<QDBusVirtualObject> bridge_;
};
