#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>

#include "presentation/monkey/monkey_action.h"
#include "support/page_window.h"

class FileManagerPage;
class GridWorkspaceView;
class LayoutController;
class ProviderScope;
class QTimer;
class QWidget;
class QWindow;
class ResizableSidebar;
class TabStrip;
class WorkspaceController;

// The real application object and its window (the suites' whole-window fixture, as main builds
// it, touch handling included), driven through the window system the way a person's input
// arrives, and compared with the state it should show.
class WindowDriver {
public:
    explicit WindowDriver(QSize size = QSize(1000, 600));
    ~WindowDriver();
    WindowDriver(const WindowDriver&) = delete;
    WindowDriver& operator=(const WindowDriver&) = delete;

    // The interval after which a tap on a chip takes effect. Short, so runs stay fast; a double
    // tap through QTest still falls well inside it.
    static constexpr int kDoubleClickInterval = 40;
    // Once per process, before the first window.
    static void prepareApplication();

    FileManagerPage& page() const { return window_.page(); }
    LayoutController& layout() const;
    WorkspaceController& workspace() const;
    TabStrip& tabStrip() const;
    GridWorkspaceView& grid() const;
    ResizableSidebar& sidebar(bool left) const;
    QWindow* handle() const;

    void perform(const MonkeyAction& action);
    // Runs the queued rebuilds, deferred deletions and the tap timer, and ends running width
    // animations, so the screen has caught up with the state.
    void settle();
    // Everything that does not match, or nullopt when the model is sound and the screen shows it.
    std::optional<QString> check() const;
    // A line about what the window holds, to see that a run got somewhere.
    QString summary() const;

    // Input helpers for tests that steer the window themselves.
    void click(QWidget* widget, QPoint local);
    void click(QWidget* widget);
    void doubleClick(QWidget* widget, QPoint local);
    void drag(QWidget* widget, QPoint local, QPoint delta, int steps = 4);
    void pressKey(int key, Qt::KeyboardModifiers modifiers = {});
    // Text that an input method commits into the focused field, as Japanese input arrives.
    static bool commitText(const QString& text);
    void closeMenusAndDialogs();

private:
    std::optional<QString> checkModel() const;
    std::optional<QString> checkTabs() const;
    std::optional<QString> checkCards() const;
    std::optional<QString> checkSidebar(bool left) const;
    std::optional<QString> checkDialog() const;

    // Window coordinates of a point of a widget in this window; nullopt when nothing of it shows.
    std::optional<QPoint> visiblePoint(QWidget* widget, std::optional<QPoint> local = {}) const;
    void tapAndWait(QWidget* widget, QPoint local);
    void dragInWindow(QPoint from, QPoint delta, int steps);

    void doCommandButton(const MonkeyAction& action);
    void doChip(const MonkeyAction& action);
    void doWheel(QWidget* target, quint32 how);
    void doCard(const MonkeyAction& action);
    void doSidebar(const MonkeyAction& action);
    void doRow(const MonkeyAction& action);
    void doKey(quint32 which);
    void doHistoryKey(quint32 which);
    void doType(const MonkeyAction& action);
    void doTabList(const MonkeyAction& action);
    void doResize(const MonkeyAction& action);
    void doAnywhere(const MonkeyAction& action);
    void answerMenu(const MonkeyAction& action);
    void answerDialog(const MonkeyAction& action);
    // The middle button on a chip, and a chip drag that Escape or a lost release cancels.
    void doChipGesture(const MonkeyAction& action);
    // The tab row's jump and move keys.
    void doTabKey(quint32 which);
    void doFlick(const MonkeyAction& action);

    TestSupport::PageWindow window_;
    // Watches for event loops nested inside an input event (a menu or dialog opened with exec):
    // the window must never block on one, and the run would hang in it.
    std::unique_ptr<QTimer> nestedLoopGuard_;
    QString nestedLoopSeen_;
    bool tapPending_ = false;
};
