#include "presentation/pages/sidebar_binding.h"

#include "application/controllers/layout_controller.h"

namespace {

// The commands of one side; the two sides differ only in which of the paired commands they call.
struct SidebarCommands {
    const SidebarItemList LayoutState::*items;
    void (LayoutController::*toggle)();
    void (LayoutController::*setWidth)(double);
    void (LayoutController::*add)(SidebarSectionType);
    void (LayoutController::*move)(qsizetype, qsizetype);
    void (LayoutController::*remove)(const QString&);
    void (LayoutController::*rename)(const QString&, const std::optional<QString>&);
};

constexpr SidebarCommands kLeftCommands{
    &LayoutState::leftSidebarItems,           &LayoutController::toggleLeftSidebar,
    &LayoutController::setLeftSidebarWidth,   &LayoutController::addLeftSidebarItem,
    &LayoutController::moveLeftSidebarItem,   &LayoutController::removeLeftSidebarItem,
    &LayoutController::renameLeftSidebarItem,
};

constexpr SidebarCommands kRightCommands{
    &LayoutState::rightSidebarItems,           &LayoutController::toggleRightSidebar,
    &LayoutController::setRightSidebarWidth,   &LayoutController::addRightSidebarItem,
    &LayoutController::moveRightSidebarItem,   &LayoutController::removeRightSidebarItem,
    &LayoutController::renameRightSidebarItem,
};

// A drop reports indices into the list it showed, which may be older than the controller's;
// the move command throws on an index out of its list, and no exception may leave an event
// handler, so indices that do not fit the current list drop the move.
void moveIfInRange(LayoutController& layout, const SidebarCommands& c, qsizetype from,
                   qsizetype to) {
    const SidebarItemList& items = (*layout.state()).*c.items;
    const auto count = items ? static_cast<qsizetype>(items->size()) : 0;
    if (from < 0 || from >= count || to < 0 || to >= count) {
        return;
    }
    (layout.*c.move)(from, to);
}

const SidebarCommands& commandsOf(SidebarSide side) {
    return side == SidebarSide::left ? kLeftCommands : kRightCommands;
}

}  // namespace

namespace SidebarBinding {

ResizableSidebarConfig config(const LayoutState& state, SidebarSide side) {
    const bool left = side == SidebarSide::left;
    return ResizableSidebarConfig{
        .isVisible = left ? state.isLeftSidebarVisible : state.isRightSidebarVisible,
        .width = left ? state.leftSidebarWidth : state.rightSidebarWidth,
        .minWidth = left ? state.leftSidebarMinWidth : state.rightSidebarMinWidth,
        .maxWidth = left ? state.leftSidebarMaxWidth : state.rightSidebarMaxWidth,
        .items = left ? state.leftSidebarItems : state.rightSidebarItems,
        .collapsedWidth = kCollapsedWidth,
    };
}

void bind(ResizableSidebar& sidebar, SidebarSide side, LayoutController& layout) {
    const SidebarCommands& c = commandsOf(side);
    LayoutController* target = &layout;
    QObject::connect(&sidebar, &ResizableSidebar::toggleRequested, target, c.toggle);
    QObject::connect(&sidebar, &ResizableSidebar::widthRequested, target, c.setWidth);
    QObject::connect(&sidebar, &ResizableSidebar::addRequested, target, c.add);
    QObject::connect(
        &sidebar, &ResizableSidebar::moveRequested, target,
        [target, &c](qsizetype from, qsizetype to) { moveIfInRange(*target, c, from, to); });
    QObject::connect(&sidebar, &ResizableSidebar::removeRequested, target, c.remove);
    QObject::connect(
        &sidebar, &ResizableSidebar::renameRequested, target,
        [target, &c](const QString& id, const QString& text) { (target->*c.rename)(id, text); });
}

}  // namespace SidebarBinding
