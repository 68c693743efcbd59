/*
 * Builds whole layout states: the starting one, and each later one from the state before it. The
 * fields are const, so a change means a new object, which shares by pointer the lists and the pane
 * tree it does not replace. StateController compares the addresses of these objects to decide
 * whether to notify.
 */
#include "application/state/layout_state.h"

#include "domain/models/identifier_generator.h"

LayoutStatePtr LayoutState::initial() {
    // Ids are taken in this order, each as its record is made: tab, pane, left, right panels.
    auto tab = std::make_shared<const TabModel>(
        TabModel{SidebarItemIds::newId(), TabModel::defaultTitle(1)});
    auto pane = std::make_shared<const PaneLeaf>(SidebarItemIds::newId());
    auto search = SidebarItem::create(SidebarSectionType::search);
    auto opened = SidebarItem::create(SidebarSectionType::openedItems);
    auto fileHistory = SidebarItem::create(SidebarSectionType::fileHistory);
    auto tagList = SidebarItem::create(SidebarSectionType::tagList);
    auto folderTags = SidebarItem::create(SidebarSectionType::folderTags);

    // Both active ids come from the records made above, so they name a tab in the list and a leaf
    // in the tree. The sidebars start hidden but already hold their panels and a width of 260 for
    // when they are shown.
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

// Values are stored as given: a width of 600 would stay 600 beside the maximum of 500, so the
// caller keeps widths in range. It also passes a new activeTabId together with tabs that no longer
// hold the active one.
LayoutStatePtr LayoutState::copyWith(const Changes& c) const {
    // Even an empty Changes yields a new object, which counts as a new state when installed.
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
