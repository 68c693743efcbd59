#include "domain/models/sidebar_item.h"

SidebarItemPtr SidebarItem::copyWith(std::optional<QString> newTitle) const {
    return std::make_shared<const SidebarItem>(SidebarItem{id, type, std::move(newTitle), {}});
}
