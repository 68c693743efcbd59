/*
 * Makes panel records; a copy keeps its id and kind, so a lookup by id still finds the panel after
 * a rename.
 */
#include "domain/models/sidebar_item.h"

#include "domain/models/identifier_generator.h"

SidebarItemPtr SidebarItem::create(SidebarSectionType type) {
    return std::make_shared<const SidebarItem>(
        SidebarItem{SidebarItemIds::newId(), type, std::nullopt, {}});
}

SidebarItemPtr SidebarItem::copyWith(std::optional<QString> newTitle) const {
    return std::make_shared<const SidebarItem>(SidebarItem{id, type, std::move(newTitle), {}});
}
