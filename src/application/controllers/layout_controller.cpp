/*
 * Edits the tabs, the two sidebars and the pane tree of the layout by replacing the state rather
 * than changing it in place. A command copies the list it touches, or rebuilds the tree path to
 * the active pane, shares the untouched records, and hands the result of copyWith to install. The
 * left and right commands only pick a side for one shared helper. Tabs and panes are made active
 * by id, not by position, so reordering does not disturb them. Tab moves with a bad index are
 * ignored, while panel moves throw.
 */
#include "application/controllers/layout_controller.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "domain/models/identifier_generator.h"
#include "domain/models/text_trimming.h"

namespace {

using TabVector = std::vector<TabModelPtr>;
using PanelVector = std::vector<SidebarItemPtr>;

// Replaces the active leaf by a split of it and the new leaf. Only the splits on the path to
// that leaf are rebuilt; every other subtree is returned as the same object.
PaneNodePtr replaceActiveLeaf(const PaneNodePtr& node, const QString& activeId, SplitAxis axis,
                              const PaneNodePtr& newLeaf) {
    // The recursion ends at a leaf. One with another id comes back as the same pointer, which
    // tells the calls above that nothing changed below them.
    if (const auto* leaf = dynamic_cast<const PaneLeaf*>(node.get())) {
        if (leaf->id != activeId) {
            return node;
        }
        // The old leaf becomes the first child as the same object, so it keeps its id. With A
        // active, a split S(A, B) becomes S(T(A, N), B), where T is the new split, N the new leaf
        // and B is shared.
        return std::make_shared<const PaneSplit>(axis, node, newLeaf, 0.5);
    }
    const auto* splitNode = dynamic_cast<const PaneSplit*>(node.get());
    // A null node ends up here too, because both casts then give null, and it is returned as it
    // came.
    if (splitNode == nullptr) {
        return node;
    }
    // The tree keeps no record of where a leaf sits, so both sides are searched.
    PaneNodePtr first = replaceActiveLeaf(splitNode->first, activeId, axis, newLeaf);
    PaneNodePtr second = replaceActiveLeaf(splitNode->second, activeId, axis, newLeaf);
    // Comparing pointers is enough, since an unchanged subtree is returned as the same object.
    // Without this test the whole tree would be rebuilt on each split.
    if (first == splitNode->first && second == splitNode->second) {
        return node;
    }
    return splitNode->copyWith(std::move(first), std::move(second));
}

}  // namespace

LayoutController::LayoutController() : StateController(LayoutState::initial()) {}

// ---- Tabs -----------------------------------------------------------------------------------

void LayoutController::addTab() {
    const QString id = SidebarItemIds::newId();
    const auto& s = *state();
    // The number is the count of tabs including the new one, so with three open it is 4. Closing
    // tabs lowers it again and titles can repeat; the id is what tells tabs apart.
    const QString title = TabModel::defaultTitle(static_cast<qsizetype>(s.tabs->size()) + 1);
    TabVector tabs(*s.tabs);
    tabs.push_back(std::make_shared<const TabModel>(TabModel{id, title}));
    // The list and the active id go into one state, so no state exists in which the new id is
    // active but its tab is absent.
    install(s.copyWith({.tabs = makeSharedList(std::move(tabs)), .activeTabId = id}));
}

void LayoutController::setActiveTab(const QString& id) {
    install(state()->copyWith({.activeTabId = id}));
}

void LayoutController::closeTab(const QString& id) {
    const auto& s = *state();
    // The last tab stays open, whatever id is passed.
    if (s.tabs->size() < 2) {
        return;
    }
    TabVector tabs;
    tabs.reserve(s.tabs->size());
    for (const auto& tab : *s.tabs) {
        if (tab->id != id) {
            tabs.push_back(tab);
        }
    }
    // Several tabs could bear the id only through a clash of ids, which the generator prevents;
    // still, never leave the list empty.
    if (tabs.empty()) {
        return;
    }
    // When the active tab closes, the last remaining one takes over, not a neighbour: closing B in
    // A, B, C, D activates D. It has to be read here, before the list is moved away below.
    const QString active = s.activeTabId == id ? tabs.back()->id : s.activeTabId;
    install(s.copyWith({.tabs = makeSharedList(std::move(tabs)), .activeTabId = active}));
}

void LayoutController::renameTab(const QString& id, const QString& title) {
    const QString trimmed = TextTrimming::trim(title);
    // A title that is blank after trimming is dropped, and the tab keeps the one it has.
    if (trimmed.isEmpty()) {
        return;
    }
    const auto& s = *state();
    TabVector tabs;
    tabs.reserve(s.tabs->size());
    for (const auto& tab : *s.tabs) {
        // The renamed tab gets a new record under the same id, so an active tab stays active.
        tabs.push_back(tab->id == id ? std::make_shared<const TabModel>(TabModel{id, trimmed})
                                     : tab);
    }
    install(s.copyWith({.tabs = makeSharedList(std::move(tabs))}));
}

void LayoutController::duplicateTab(const QString& id) {
    const auto& s = *state();
    const auto found = std::find_if(s.tabs->begin(), s.tabs->end(),
                                    [&id](const TabModelPtr& tab) { return tab->id == id; });
    if (found == s.tabs->end()) {
        return;
    }
    const QString newId = SidebarItemIds::newId();
    TabVector tabs(*s.tabs);
    // The copy goes to the end of the list, not next to its source, and becomes active. Copying a
    // copy adds the suffix a second time.
    tabs.push_back(std::make_shared<const TabModel>(
        TabModel{newId, (*found)->title + QStringLiteral(" (copy)")}));
    install(s.copyWith({.tabs = makeSharedList(std::move(tabs)), .activeTabId = newId}));
}

void LayoutController::moveTab(qsizetype fromIndex, qsizetype toIndex) {
    const auto& s = *state();
    const auto n = static_cast<qsizetype>(s.tabs->size());
    const auto inRange = [n](qsizetype index) { return index >= 0 && index < n; };
    if (!inRange(fromIndex) || !inRange(toIndex) || fromIndex == toIndex) {
        return;
    }
    // Only the run between the two places changes; every record is shared, none rebuilt.
    TabVector tabs(*s.tabs);
    // These iterators point into the copy, so the rotation leaves the list in the current state
    // untouched.
    const auto from = tabs.begin() + fromIndex;
    const auto to = tabs.begin() + toIndex;
    if (fromIndex < toIndex) {
        // Forward, the run shifts left by one and its first tab lands last: 1 to 3 in A, B, C, D
        // gives A, C, D, B. The end is to + 1 because rotate excludes it.
        std::rotate(from, from + 1, to + 1);
    } else {
        // Backward, the last tab of the run comes to its front: 3 to 1 in A, B, C, D gives A, D,
        // B, C.
        std::rotate(to, from, from + 1);
    }
    install(s.copyWith({.tabs = makeSharedList(std::move(tabs))}));
}

void LayoutController::restoreLists(TabList tabs, SidebarItemList left, SidebarItemList right,
                                    QString activeTabId) {
    // All four values go in with one install, so tabs of one moment never stand beside sidebars of
    // another. The id is not checked against the list; the caller has to pass a matching pair.
    install(state()->copyWith({.leftSidebarItems = std::move(left),
                               .rightSidebarItems = std::move(right),
                               .tabs = std::move(tabs),
                               .activeTabId = std::move(activeTabId)}));
}

// ---- Sidebars -------------------------------------------------------------------------------

void LayoutController::toggleLeftSidebar() {
    toggleSidebar(Side::left);
}
void LayoutController::toggleRightSidebar() {
    toggleSidebar(Side::right);
}
void LayoutController::setLeftSidebarWidth(double width) {
    setSidebarWidth(Side::left, width);
}
void LayoutController::setRightSidebarWidth(double width) {
    setSidebarWidth(Side::right, width);
}
void LayoutController::addLeftSidebarItem(SidebarSectionType type) {
    addSidebarItem(Side::left, type);
}
void LayoutController::addRightSidebarItem(SidebarSectionType type) {
    addSidebarItem(Side::right, type);
}
void LayoutController::removeLeftSidebarItem(const QString& id) {
    removeSidebarItem(Side::left, id);
}
void LayoutController::removeRightSidebarItem(const QString& id) {
    removeSidebarItem(Side::right, id);
}
void LayoutController::renameLeftSidebarItem(const QString& id,
                                             const std::optional<QString>& text) {
    renameSidebarItem(Side::left, id, text);
}
void LayoutController::renameRightSidebarItem(const QString& id,
                                              const std::optional<QString>& text) {
    renameSidebarItem(Side::right, id, text);
}
void LayoutController::moveLeftSidebarItem(qsizetype oldIndex, qsizetype newIndex) {
    moveSidebarItem(Side::left, oldIndex, newIndex);
}
void LayoutController::moveRightSidebarItem(qsizetype oldIndex, qsizetype newIndex) {
    moveSidebarItem(Side::right, oldIndex, newIndex);
}

void LayoutController::toggleSidebar(Side side) {
    const auto& s = *state();
    if (side == Side::left) {
        install(s.copyWith({.isLeftSidebarVisible = !s.isLeftSidebarVisible}));
    } else {
        install(s.copyWith({.isRightSidebarVisible = !s.isRightSidebarVisible}));
    }
}

void LayoutController::setSidebarWidth(Side side, double width) {
    const auto& s = *state();
    // The present width is the fallback for a NaN request, and the limits are the side's own. With
    // limits of 200 and 400, a request for 900 gives 400 and one for 150 gives 200.
    const double current = side == Side::left ? s.leftSidebarWidth : s.rightSidebarWidth;
    const double min = side == Side::left ? s.leftSidebarMinWidth : s.rightSidebarMinWidth;
    const double max = side == Side::left ? s.leftSidebarMaxWidth : s.rightSidebarMaxWidth;
    // A width that is not a number would pass every comparison unclamped and poison the layout;
    // it is absorbed like any other input that does not fit.
    const double clamped = std::isnan(width) ? current : std::clamp(width, min, max);
    if (side == Side::left) {
        install(s.copyWith({.leftSidebarWidth = clamped}));
    } else {
        install(s.copyWith({.rightSidebarWidth = clamped}));
    }
}

// Adding, removing, renaming and moving a panel all end here, so those helpers build a list
// without caring which state field it belongs to.
void LayoutController::installSidebarItems(Side side, SidebarItemList items) {
    const auto& s = *state();
    if (side == Side::left) {
        install(s.copyWith({.leftSidebarItems = std::move(items)}));
    } else {
        install(s.copyWith({.rightSidebarItems = std::move(items)}));
    }
}

void LayoutController::addSidebarItem(Side side, SidebarSectionType type) {
    const auto& current =
        side == Side::left ? state()->leftSidebarItems : state()->rightSidebarItems;
    // Copies the pointers only, so the existing panels are shared with the previous state.
    PanelVector items(*current);
    items.push_back(SidebarItem::create(type));
    installSidebarItems(side, makeSharedList(std::move(items)));
}

void LayoutController::removeSidebarItem(Side side, const QString& id) {
    const auto& current =
        side == Side::left ? state()->leftSidebarItems : state()->rightSidebarItems;
    PanelVector items;
    items.reserve(current->size());
    for (const auto& item : *current) {
        // Unlike the tabs, a sidebar may end up empty. An unknown id filters nothing out and
        // installs a list with the same records.
        if (item->id != id) {
            items.push_back(item);
        }
    }
    installSidebarItems(side, makeSharedList(std::move(items)));
}

void LayoutController::renameSidebarItem(Side side, const QString& id,
                                         const std::optional<QString>& text) {
    // There is no early return for a blank text as in renameTab: whatever optional comes back is
    // passed on to the matching panel.
    const std::optional<QString> title = TextTrimming::trimOrNothing(text);
    const auto& current =
        side == Side::left ? state()->leftSidebarItems : state()->rightSidebarItems;
    PanelVector items;
    items.reserve(current->size());
    for (const auto& item : *current) {
        items.push_back(item->id == id ? item->copyWith(title) : item);
    }
    installSidebarItems(side, makeSharedList(std::move(items)));
}

void LayoutController::moveSidebarItem(Side side, qsizetype oldIndex, qsizetype newIndex) {
    const auto& current =
        side == Side::left ? state()->leftSidebarItems : state()->rightSidebarItems;
    const auto n = static_cast<qsizetype>(current->size());
    // Both checks come before any copy is made, so a throw leaves the state as it was. An empty
    // sidebar refuses every index here.
    if (oldIndex < 0 || oldIndex >= n) {
        throw std::out_of_range("sidebar move: old index out of range");
    }
    if (newIndex < 0 || newIndex > n - 1) {
        throw std::out_of_range("sidebar move: new index out of range");
    }
    PanelVector items(*current);
    // The pointer is taken out first because erase destroys its slot.
    SidebarItemPtr moved = items[static_cast<size_t>(oldIndex)];
    items.erase(items.begin() + oldIndex);
    // The index counts in the shortened list: 0 to 2 in A, B, C, D first leaves B, C, D and then
    // gives B, C, A, D. The highest index, n - 1, is the end of that list and appends.
    items.insert(items.begin() + newIndex, std::move(moved));
    installSidebarItems(side, makeSharedList(std::move(items)));
}

// ---- Panes ----------------------------------------------------------------------------------

void LayoutController::splitVertical() {
    split(SplitAxis::vertical);
}
void LayoutController::splitHorizontal() {
    split(SplitAxis::horizontal);
}

void LayoutController::split(SplitAxis axis) {
    // The new leaf's id is taken before the state is read.
    auto leaf = std::make_shared<const PaneLeaf>(SidebarItemIds::newId());
    const auto& s = *state();
    PaneNodePtr root = replaceActiveLeaf(s.paneRoot, s.activePaneId, axis, leaf);
    // The new leaf becomes active, so a repeated split divides the newest pane: A becomes (A, N1),
    // then (A, (N1, N2)).
    install(s.copyWith({.paneRoot = std::move(root), .activePaneId = leaf->id}));
}

void LayoutController::resetSplit() {
    auto leaf = std::make_shared<const PaneLeaf>(SidebarItemIds::newId());
    // The whole tree gives way to one leaf with a fresh id, so ids of earlier panes no longer name
    // anything in it.
    install(state()->copyWith({.paneRoot = leaf, .activePaneId = leaf->id}));
}
