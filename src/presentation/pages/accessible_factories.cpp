// Installs every accessible interface factory of the window at once, so that the application,
// the tests and the whole-window drivers all present the same tree to assistive technology.
#include "presentation/pages/accessible_factories.h"

#include "presentation/theme/material_dialog_accessibility.h"
#include "presentation/widgets/center/tab_strip_accessibility.h"
#include "presentation/widgets/sidebar/sidebar_accessibility.h"
#include "presentation/widgets/workspace/grid_workspace_accessibility.h"

void installAccessibleFactories() {
    installMaterialDialogAccessibility();
    installTabStripAccessibility();
    installSidebarAccessibility();
    installGridWorkspaceAccessibility();
}
