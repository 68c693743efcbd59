/*
 * Field-by-field equality that ListDelta::readsTheSameAs runs on paired old and new records; one
 * unequal pair keeps the delta.
 */
#include "application/history/record_content.h"

bool RecordContent::same(const TabModel& a, const TabModel& b) {
    return a.id == b.id && a.title == b.title;
}

bool RecordContent::same(const SidebarItem& a, const SidebarItem& b) {
    return a.id == b.id && a.type == b.type && a.title == b.title && a.settings == b.settings;
}

bool RecordContent::same(const DockedItem& a, const DockedItem& b) {
    // A change confined to a field not compared here would add no undo step.
    return a.id == b.id && a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h &&
           a.title == b.title;
}
