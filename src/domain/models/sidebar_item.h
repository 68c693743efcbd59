#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

#include "domain/models/shared_list.h"
#include "domain/models/sidebar_section.h"

struct SidebarItem;
using SidebarItemPtr = std::shared_ptr<const SidebarItem>;
using SidebarItemList = SharedList<SidebarItem>;

// One panel of a sidebar. Without a custom title the panel shows its automatic label.
struct SidebarItem {
    const QString id;
    const SidebarSectionType type;
    const std::optional<QString> title;
    const QVariantMap settings;

    // A new panel of this kind: a fresh id, no custom title, no settings.
    static SidebarItemPtr create(SidebarSectionType type);

    // Sets exactly the title given: an absent title clears the custom one.
    SidebarItemPtr copyWith(std::optional<QString> newTitle) const;
};
