/*
 * Makes the workspace states; each has the standard grid, and an item list that is not replaced is
 * shared by pointer.
 */
#include "application/state/workspace_state.h"

WorkspaceStatePtr WorkspaceState::initial() {
    return std::make_shared<const WorkspaceState>(
        WorkspaceState{kStandardGrid, emptySharedList<DockedItem>(), std::nullopt});
}

// Passing no id leaves nothing active, so a caller that changes only the items passes the current
// id again.
WorkspaceStatePtr WorkspaceState::copyWith(std::optional<DockedItemList> newItems,
                                           std::optional<QString> newActiveItemId) const {
    return std::make_shared<const WorkspaceState>(WorkspaceState{
        kStandardGrid, newItems ? std::move(*newItems) : items, std::move(newActiveItemId)});
}
