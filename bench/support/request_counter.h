#pragma once
// Counts the requests assistive clients send to the window through Qt's Linux accessibility
// bridge: it stands in front of whatever answers for the accessible tree on the bridge's own
// connection (the bridge, or the request guard in front of it) and hands every message on.
//
// Qt 6.4's bridge registers its tree on the connection named "a11y" under
// /org/a11y/atspi/accessible, as a virtual object that answers for every path below it; the
// counter takes that place and keeps the one it found to pass each message to. Without the
// bridge (no accessibility bus) it counts nothing.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QPointer>

namespace BenchSupport {

class RequestCounter : public QDBusVirtualObject {
public:
    explicit RequestCounter(QObject* parent) : QDBusVirtualObject(parent) {}

    // Takes the place in front of the tree; false when there is no bridge to stand in front of.
    bool standInFront() {
        QDBusConnection connection(QStringLiteral("a11y"));
        if (next_ || !connection.isConnected()) {
            return next_ != nullptr;
        }
        const QString tree = QStringLiteral("/org/a11y/atspi/accessible");
        auto* found = qobject_cast<QDBusVirtualObject*>(connection.objectRegisteredAt(tree));
        if (!found || found == this) {
            return false;
        }
        connection.unregisterObject(tree);
        if (!connection.registerVirtualObject(tree, this, QDBusConnection::SubPath)) {
            connection.registerVirtualObject(tree, found, QDBusConnection::SubPath);
            return false;
        }
        next_ = found;
        return true;
    }

    qint64 count() const { return count_; }

    QString introspect(const QString& path) const override {
        return next_ ? next_->introspect(path) : QString();
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        ++count_;
        return next_ && next_->handleMessage(message, connection);
    }

private:
    QPointer<QDBusVirtualObject> next_;
    qint64 count_ = 0;
};

}  // namespace BenchSupport
