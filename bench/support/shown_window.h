#pragma once
// The application's real window over many tabs and many items, built as a user would have built
// it (tabs added one by one, items added as the command bar adds them), shown and active, for
// the programs that measure what a screen reader costs or hears at a given size.
//
// FM_COST_SIZE sets the number of tabs and of items (10,000 when unset).

#include <QEventLoop>
#include <QPoint>
#include <QPointF>
#include <QTimer>
#include <QtGlobal>
#include <chrono>
#include <memory>

class FileManagerPage;
class GridWorkspaceView;
class LayoutController;
class QWidget;
class QWindow;
class TabStrip;
class WorkspaceController;

namespace TestSupport {
class PageWindow;
}

namespace BenchSupport {

// How many tabs and how many items the window shows.
qsizetype windowSize();

// Runs the event loop, blocking between events, until `done` holds or `timeout` has passed;
// `done` is asked every 50 ms.
template <typename Done>
void runLoopUntil(Done done, std::chrono::milliseconds timeout) {
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done()) {
            loop.quit();
        }
    });
    check.start(50);
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    if (!done()) {
        loop.exec();
    }
}

// The application's window over as many tabs as items (10,000 unless FM_COST_SIZE says), shown
// and active: the suites' whole-window fixture, filled before the window is built on it.
class ShownWindow {
public:
    // Once per process, before the first window, as the application does.
    static void prepare();

    ShownWindow();
    ~ShownWindow();
    ShownWindow(const ShownWindow&) = delete;
    ShownWindow& operator=(const ShownWindow&) = delete;

    FileManagerPage& page() const;
    QWindow* window() const;
    TabStrip& strip() const;
    GridWorkspaceView& grid() const;
    LayoutController& layout() const;
    WorkspaceController& workspace() const;
    QPoint inWindow(const QWidget& widget, QPointF local) const;

private:
    std::unique_ptr<TestSupport::PageWindow> window_;
};

}  // namespace BenchSupport
