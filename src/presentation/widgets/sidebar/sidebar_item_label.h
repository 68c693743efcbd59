#pragma once

#include <QString>
#include <vector>

#include "domain/models/sidebar_item.h"

// The text a panel card shows: the custom title, or the kind's title numbered among the panels
// of that kind when the list holds more than one.
class SidebarItemLabel {
public:
    static QString build(const SidebarItem& item, const std::vector<SidebarItemPtr>& list);

    // The labels of every panel of a list, in list order; the same texts as build() gives for
    // each panel, in one pass instead of one pass per panel.
    static std::vector<QString> buildAll(const std::vector<SidebarItemPtr>& list);
};
