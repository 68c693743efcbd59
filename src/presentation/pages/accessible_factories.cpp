/*
 * Builds the list anew on every call from the three areas' own factory functions; installing the
 * factories is left to the caller.
 */
#include "presentation/pages/accessible_factories.h"

#include "presentation/widgets/center/tab_strip_accessibility.h"
#include "presentation/widgets/sidebar/sidebar_accessibility.h"
#include "presentation/widgets/workspace/grid_workspace_accessibility.h"

std::vector<QAccessible::InterfaceFactory> windowAccessibleFactories() {
    return {tabStripAccessibleFactory(), sidebarAccessibleFactory(),
            gridWorkspaceAccessibleFactory()};
}
