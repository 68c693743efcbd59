#pragma once

#include <QMainWindow>
#include <QString>

#include "application/state/layout_state.h"

class CenterArea;
class ResizableSidebar;
class LayoutController;
class ProviderScope;
class QToolButton;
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
    static constexpr int kCollapsedSidebarWidth = 44;

    FileManagerPage(ProviderScope& scope, QString title, QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    CenterArea* centerArea() const { return centerArea_; }

signals:
    // A new layout state has been passed down.
    void synced();

private:
    QWidget* buildTopBar();
    QWidget* buildBody();
    QToolButton* addCommandButton(QWidget* bar, const QString& tooltip, const QString& icon,
                                  std::function<void()> command);
    void installShortcuts();
    void sync();
    void syncSidebars(const LayoutState& state);

    const QString title_;
    ProviderScope& scope_;
    LayoutController& layout_;
    WorkspaceController& workspace_;
    LayoutStatePtr shown_;
    CenterArea* centerArea_ = nullptr;
    ResizableSidebar* leftSidebar_ = nullptr;
    ResizableSidebar* rightSidebar_ = nullptr;
};
