#pragma once
// How the page ties each sidebar to the layout: what the sidebar shows of each state, and which
// command each of its requests runs.

#include "application/state/layout_state.h"
#include "presentation/widgets/sidebar/resizable_sidebar.h"
#include "presentation/widgets/sidebar/sidebar_side.h"

class LayoutController;

namespace SidebarBinding {

// A collapsed sidebar's width: the rail with its open button.
constexpr int kCollapsedWidth = 44;

// What the sidebar of this side shows of the state: its visibility, width, bounds and panels.
ResizableSidebarConfig config(const LayoutState& state, SidebarSide side);

// Binds a sidebar's requests to its side's commands, once for the sidebar's life.
void bind(ResizableSidebar& sidebar, SidebarSide side, LayoutController& layout);

}  // namespace SidebarBinding
