#include "application/state/layout_state.h"

#include "domain/models/identifier_generator.h"

namespace {

SidebarItemPtr newPanel(SidebarSectionType type) {
    return std::make_shared<const SidebarItem>(
        SidebarItem{SidebarItemIds::newId(), type, std::nullopt, {}});
}

}  // namespace

LayoutStatePtr LayoutState::initial() {
    // Ids are taken in this order, each as its record is made: tab, pane, left, right panels.
    auto tab = std::make_shared<const TabModel>(
        TabModel{SidebarItemIds::newId(), QStringLiteral("Tab 1")});
    auto pane = std::make_shared<const PaneLeaf>(SidebarItemIds::newId());
    auto search = newPanel(SidebarSectionType::search);
    auto opened = newPanel(SidebarSectionType::openedItems);
    auto fileHistory = newPanel(SidebarSectionType::fileHistory);
    auto tagList = newPanel(SidebarSectionType::tagList);
    auto folderTags = newPanel(SidebarSectionType::folderTags);

    return std::make_shared<const LayoutState>(LayoutState{
        .isLeftSidebarVisible = false,
        .leftSidebarWidth = kInitialSidebarWidth,
        .leftSidebarMinWidth = kMinSidebarWidth,
        .leftSidebarMaxWidth = kMaxSidebarWidth,
        .isRightSidebarVisible = false,
        .rightSidebarWidth = kInitialSidebarWidth,
        .rightSidebarMinWidth = kMinSidebarWidth,
        .rightSidebarMaxWidth = kMaxSidebarWidth,
        .leftSidebarItems = makeSharedList<SidebarItem>({search, opened, fileHistory}),
        .rightSidebarItems = makeSharedList<SidebarItem>({tagList, folderTags}),
        .tabs = makeSharedList<TabModel>({tab}),
        .activeTabId = tab->id,
        .paneRoot = pane,
        .activePaneId = pane->id,
    });
}

LayoutStatePtr LayoutState::copyWith(const Changes& c) const {
    return std::make_shared<const LayoutState>(LayoutState{
        .isLeftSidebarVisible = c.isLeftSidebarVisible.value_or(isLeftSidebarVisible),
        .leftSidebarWidth = c.leftSidebarWidth.value_or(leftSidebarWidth),
        .leftSidebarMinWidth = kMinSidebarWidth,
        .leftSidebarMaxWidth = kMaxSidebarWidth,
        .isRightSidebarVisible = c.isRightSidebarVisible.value_or(isRightSidebarVisible),
        .rightSidebarWidth = c.rightSidebarWidth.value_or(rightSidebarWidth),
        .rightSidebarMinWidth = kMinSidebarWidth,
        .rightSidebarMaxWidth = kMaxSidebarWidth,
        .leftSidebarItems = c.leftSidebarItems.value_or(leftSidebarItems),
        .rightSidebarItems = c.rightSidebarItems.value_or(rightSidebarItems),
        .tabs = c.tabs.value_or(tabs),
        .activeTabId = c.activeTabId.value_or(activeTabId),
        .paneRoot = c.paneRoot.value_or(paneRoot),
        .activePaneId = c.activePaneId.value_or(activePaneId),
    });
}
