#pragma once

#include <QString>
#include <optional>

#include "application/state/layout_state.h"
#include "application/state_container/state_controller.h"

// The commands that change the layout state. Every command reads the current state, builds at
// most one new state and installs it; commands that have nothing to do install nothing.
class LayoutController : public StateController<LayoutState> {
    Q_OBJECT
public:
    LayoutController();

    // Tabs.
    void addTab();
    void setActiveTab(const QString& id);
    void closeTab(const QString& id);
    void renameTab(const QString& id, const QString& title);
    void duplicateTab(const QString& id);
    // Takes the tab at fromIndex out and puts it back at toIndex, counted in the list without
    // it (0 <= fromIndex, toIndex <= n - 1, the panel move's rule). Indices out of range, or the
    // same place, install nothing: the caller respects the limit, and a bad index never throws
    // into the event loop. The active tab stays the active one.
    void moveTab(qsizetype fromIndex, qsizetype toIndex);

    // Sidebars. Every call installs a new state, also when nothing changes in content.
    void toggleLeftSidebar();
    void toggleRightSidebar();
    void setLeftSidebarWidth(double width);
    void setRightSidebarWidth(double width);
    void addLeftSidebarItem(SidebarSectionType type);
    void addRightSidebarItem(SidebarSectionType type);
    void removeLeftSidebarItem(const QString& id);
    void removeRightSidebarItem(const QString& id);
    void renameLeftSidebarItem(const QString& id, const std::optional<QString>& text);
    void renameRightSidebarItem(const QString& id, const std::optional<QString>& text);
    // Throws std::out_of_range, installing nothing, unless 0 <= oldIndex < n and
    // 0 <= newIndex <= n - 1; newIndex counts positions after the panel is taken out.
    void moveLeftSidebarItem(qsizetype oldIndex, qsizetype newIndex);
    void moveRightSidebarItem(qsizetype oldIndex, qsizetype newIndex);

    // Panes.
    void splitVertical();
    void splitHorizontal();
    void resetSplit();

    // The edit history's way back to lists that an earlier state held: installs them as they
    // are, records included, with `activeTabId` active and everything else as it is now.
    void restoreLists(TabList tabs, SidebarItemList left, SidebarItemList right,
                      QString activeTabId);

private:
    enum class Side { left, right };

    void toggleSidebar(Side side);
    void setSidebarWidth(Side side, double width);
    void addSidebarItem(Side side, SidebarSectionType type);
    void removeSidebarItem(Side side, const QString& id);
    void renameSidebarItem(Side side, const QString& id, const std::optional<QString>& text);
    void moveSidebarItem(Side side, qsizetype oldIndex, qsizetype newIndex);
    void installSidebarItems(Side side, SidebarItemList items);
    void split(SplitAxis axis);
};
