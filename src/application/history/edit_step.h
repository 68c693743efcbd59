#pragma once
// One step of the edit history: what one command or one gesture changed in the tab, panel and
// item lists, as one delta per list it changed.

#include <optional>

#include "application/history/edit_outcome.h"
#include "application/history/list_delta.h"
#include "domain/models/docked_item.h"
#include "domain/models/sidebar_item.h"
#include "domain/models/tab_model.h"

// On the undo stack each delta takes the current lists back to where the step began; on the
// redo stack, forward to where it ended. The kind is fixed when the step is made.
struct EditStep {
    EditStepKind kind = EditStepKind::other;
    std::optional<ListDelta<TabModel>> tabs;
    std::optional<ListDelta<SidebarItem>> leftPanels;
    std::optional<ListDelta<SidebarItem>> rightPanels;
    std::optional<ListDelta<DockedItem>> items;

    bool isEmpty() const { return !tabs && !leftPanels && !rightPanels && !items; }
};
