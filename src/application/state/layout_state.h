#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "domain/models/pane_node.h"
#include "domain/models/sidebar_item.h"
#include "domain/models/tab_model.h"

struct LayoutState;
using LayoutStatePtr = std::shared_ptr<const LayoutState>;

// The whole layout of the window: tabs, both sidebars and the pane tree. Immutable; states are
// compared by identity.
struct LayoutState {
    static constexpr double kMinSidebarWidth = 180.0;
    static constexpr double kMaxSidebarWidth = 500.0;
    static constexpr double kInitialSidebarWidth = 260.0;

    const bool isLeftSidebarVisible;
    const double leftSidebarWidth;
    const double leftSidebarMinWidth;
    const double leftSidebarMaxWidth;
    const bool isRightSidebarVisible;
    const double rightSidebarWidth;
    const double rightSidebarMinWidth;
    const double rightSidebarMaxWidth;
    const SidebarItemList leftSidebarItems;
    const SidebarItemList rightSidebarItems;
    const TabList tabs;
    const QString activeTabId;
    const PaneNodePtr paneRoot;
    const QString activePaneId;

    // Replacements by name for copyWith; an absent one keeps the current value. The width
    // bounds take none: they are always 180 and 500.
    struct Changes {
        std::optional<bool> isLeftSidebarVisible = std::nullopt;
        std::optional<double> leftSidebarWidth = std::nullopt;
        std::optional<bool> isRightSidebarVisible = std::nullopt;
        std::optional<double> rightSidebarWidth = std::nullopt;
        std::optional<SidebarItemList> leftSidebarItems = std::nullopt;
        std::optional<SidebarItemList> rightSidebarItems = std::nullopt;
        std::optional<TabList> tabs = std::nullopt;
        std::optional<QString> activeTabId = std::nullopt;
        std::optional<PaneNodePtr> paneRoot = std::nullopt;
        std::optional<QString> activePaneId = std::nullopt;
    };

    static LayoutStatePtr initial();
    LayoutStatePtr copyWith(const Changes& changes) const;
};
