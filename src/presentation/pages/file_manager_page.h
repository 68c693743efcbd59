#pragma once

#include <QMainWindow>
#include <QString>

#include "application/state/layout_state.h"

class CenterArea;
class EditHistory;
class HistoryCommands;
class ResizableSidebar;
class LayoutController;
class ProviderScope;
class QAction;
class WorkspaceController;

// The one page: a top bar with the title and the five command buttons, and below it the body
// row of left sidebar, center area and right sidebar. It watches the layout state and passes
// each new state down to the sidebars; it never watches the workspace state.
class FileManagerPage : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kTopBarHeight = 64;
    static constexpr int kIconButtonSize = 40;
    static constexpr int kIconSize = 24;

    FileManagerPage(ProviderScope& scope, QString title, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    friend class FileManagerPageParts;

    // One action per command: it carries the icon, the tooltip, the key and the accessible
    // name, and backs both the command-bar button and the window's shortcut.
    QAction* addCommand(const QString& text, const QString& icon, const QList<QKeySequence>& keys,
                        std::function<void()> command);
    void createCommands();
    void createTabJumps();
    // Each command is on while nothing blocks the window, and off while a dialog is open;
    // undo, redo and reopen only while they have something to do.
    void refreshCommands();
    // Every widget that Tab stops at, in the window's reading order.
    QWidgetList tabStops() const;
    QWidget* buildTopBar();
    QWidget* buildBody();
    void sync();
    void syncSidebars(const LayoutState& state);

    const QString title_;
    ProviderScope& scope_;
    LayoutController& layout_;
    WorkspaceController& workspace_;
    EditHistory& history_;
    LayoutStatePtr shown_;
    // The command-bar actions, left to right.
    QList<QAction*> barCommands_;
    HistoryCommands* historyCommands_ = nullptr;
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    QAction* reopen_ = nullptr;
    QWidget* topBar_ = nullptr;
    CenterArea* centerArea_ = nullptr;
    ResizableSidebar* leftSidebar_ = nullptr;
    ResizableSidebar* rightSidebar_ = nullptr;
};
