#pragma once
// The records of every list the edit history keeps, in order, for the history's suites to compare
// one moment with another pointer by pointer.

#include <vector>

#include "application/state/layout_state.h"
#include "application/state/workspace_state.h"

struct HistoryRecords {
    std::vector<TabModelPtr> tabs;
    std::vector<SidebarItemPtr> left;
    std::vector<SidebarItemPtr> right;
    std::vector<DockedItemPtr> items;
    bool operator==(const HistoryRecords&) const = default;

    static HistoryRecords of(const LayoutState& layout, const WorkspaceState& workspace) {
        return {*layout.tabs, *layout.leftSidebarItems, *layout.rightSidebarItems,
                *workspace.items};
    }
};
