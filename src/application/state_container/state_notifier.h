#pragma once

#include <QObject>

// The non-template base of every controller, so that Qt's signals can announce new states.
class StateNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // A state that is not the same object as the previous one has been installed.
    void changed();
};
