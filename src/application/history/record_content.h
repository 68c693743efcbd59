#pragma once
// Whether two records read the same, for the edit history alone: a rename to the same title or
// a drag back to where it began builds new records, yet leaves nothing to undo.

#include "domain/models/docked_item.h"
#include "domain/models/sidebar_item.h"
#include "domain/models/tab_model.h"

// Records are compared by identity everywhere else; only the history asks whether a step that
// replaced records changed what they say.
class RecordContent {
public:
    static bool same(const TabModel& a, const TabModel& b);
    static bool same(const SidebarItem& a, const SidebarItem& b);
    static bool same(const DockedItem& a, const DockedItem& b);
};
