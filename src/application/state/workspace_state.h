#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "domain/models/docked_item.h"
#include "domain/models/grid_cell_size.h"

struct WorkspaceState;
using WorkspaceStatePtr = std::shared_ptr<const WorkspaceState>;

// The grid workspace: every docked item, in the order added, and the active one.
struct WorkspaceState {
    const GridSpec grid;
    const DockedItemList items;
    const std::optional<QString> activeItemId;

    static WorkspaceStatePtr initial();

    // Sets exactly the active id given, never the current one by default; an absent item list
    // keeps the current list.
    WorkspaceStatePtr copyWith(std::optional<DockedItemList> newItems,
                               std::optional<QString> newActiveItemId) const;
};
