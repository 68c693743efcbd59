#pragma once
// The one way tests let the window catch up with the state: what a rebuild schedules, and when
// it has run.

#include <QCoreApplication>
#include <QEvent>

namespace TestSupport {

// A command notifies its watchers at once, and each watcher posts one queued call that rebuilds
// on the next turn of the event loop (many notifications before that turn give one rebuild).
// The rebuild may post layout requests and deferred deletions of widgets it dropped, which the
// next rounds deliver. Three rounds cover rebuild → layout → deletion; a pending tap or a running
// animation is the caller's to finish, since only the caller knows whether it wants it finished.
inline void settle() {
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace TestSupport
