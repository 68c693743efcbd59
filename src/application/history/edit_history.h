#pragma once
// The window's one edit history: every command that changes the tabs, the panels or the grid
// items is a step, in the order the user made them, across both controllers. Undo, redo, and
// reopening the most recently closed tab.

#include <cstddef>
#include <deque>
#include <optional>

#include "application/history/edit_outcome.h"
#include "application/history/edit_step.h"
#include "application/state_container/state_notifier.h"

class LayoutController;
class WorkspaceController;

// The history watches both controllers and keeps, per step, only the run of records that the
// step replaced in each list it changed (see ListDelta), so a step costs what it changed and
// never a whole list. How the user looks at things is no step: the active tab and item, the
// sidebars and the pane tree are not kept, and an undo leaves them as they are, except that a
// tab an undo or redo brings back becomes the active one, as a new tab does, and so does a card
// that the undo of its removal brings back.
//
// A command or a gesture whose lists read as before adds no step. A gesture (a drag) is one
// step however many commands it ran; while one is open, undo, redo and reopen do nothing.
//
// Reopening is a step of its own on the same linear history, and a new step drops the redo
// steps; so every undo and redo brings back lists the window really showed together, where no
// id was open twice. Closed tabs are kept for reopening only while they are not open: a tab that
// comes back (an undone close, a reopen) leaves the closed list, one that goes again (a redone
// close, an undone reopen) returns to it.
class EditHistory : public StateNotifier {
    Q_OBJECT
public:
    static constexpr std::size_t kMaxSteps = 1000;
    static constexpr std::size_t kMaxClosedTabs = 1000;

    EditHistory(LayoutController& layout, WorkspaceController& workspace);
    ~EditHistory() override;

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    bool canReopen() const { return !closed_.empty(); }

    // Each installs through the controllers and reports what it changed; nullopt when there
    // was nothing to do or a gesture is open.
    std::optional<EditOutcome> undo();
    std::optional<EditOutcome> redo();
    // The most recently closed tab that is not open, as the same record at its old place
    // (or the end), made active.
    std::optional<EditOutcome> reopenClosedTab();

    // Everything between the outermost begin and end is one step. Every begin needs its end.
    void beginGesture();
    void endGesture();
    bool isGestureOpen() const { return gestureDepth_ > 0; }

private:
    friend class EditHistorySteps;

    // The lists as the history last saw them.
    struct Lists {
        TabList tabs;
        SidebarItemList leftPanels;
        SidebarItemList rightPanels;
        DockedItemList items;
    };

    struct ClosedTab {
        TabModelPtr tab;
        std::size_t index;
    };

    Lists current() const;
    void observe();
    void record();
    void commit(EditStep step);
    std::optional<EditOutcome> travel(std::deque<EditStep>& from, std::deque<EditStep>& to);
    bool fits(const EditStep& step) const;
    EditOutcome apply(EditStep& step);
    void noteTabs(EditStepKind kind, const std::vector<TabModelPtr>& putIn,
                  const std::vector<TabModelPtr>& takenOut, std::size_t at);
    void forgetClosed(const QString& id);

    LayoutController& layout_;
    WorkspaceController& workspace_;
    Lists known_;
    std::deque<EditStep> undo_;
    std::deque<EditStep> redo_;
    std::deque<ClosedTab> closed_;
    int gestureDepth_ = 0;
    // While the history installs, the controllers' notifications are its own.
    bool applying_ = false;
};
