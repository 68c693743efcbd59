#include "application/state/workspace_state.h"

namespace {

const DockedItemList& emptyItems() {
    static const DockedItemList empty = makeSharedList<DockedItem>({});
    return empty;
}

}  // namespace

WorkspaceStatePtr WorkspaceState::initial() {
    return std::make_shared<const WorkspaceState>(
        WorkspaceState{kStandardGrid, emptyItems(), std::nullopt});
}

WorkspaceStatePtr WorkspaceState::copyWith(std::optional<DockedItemList> newItems,
                                           std::optional<QString> newActiveItemId) const {
    return std::make_shared<const WorkspaceState>(WorkspaceState{
        kStandardGrid, newItems ? std::move(*newItems) : items, std::move(newActiveItemId)});
}
