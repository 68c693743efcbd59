// Installs every accessible interface factory of the window at once, so that the application,
// the tests and the whole-window drivers all present the same tree to assistive technology.
#include "presentation/pages/accessible_factories.h"

#include <QAccessible>

#include "presentation/accessibility/scroll_area_accessible.h"
#ifdef FM_GUARD_ATSPI_REQUESTS
#include "presentation/accessibility/atspi_request_guard.h"
#endif
#include "presentation/accessibility/overlay_dialog_accessibility.h"
#include "presentation/widgets/center/tab_strip_accessibility.h"
#include "presentation/widgets/sidebar/sidebar_accessibility.h"
#include "presentation/widgets/workspace/grid_workspace_accessibility.h"

namespace {

// The toolkit's own interfaces that a client can crash with an index it is allowed to send are
// replaced for every widget of those classes, ours or the toolkit's. Qt asks the factories
// installed last first, and every factory here comes after the toolkit's own (made with the
// QApplication), so these are asked before it. Requests that would crash or hang the bridge
// itself are refused before it reads them.
void installToolkitDefences() {
    QAccessible::installFactory(ScrollAreaAccessible::create);
#ifdef FM_GUARD_ATSPI_REQUESTS
    AtSpiRequestGuard::install();
#endif
}

}  // namespace

void installAccessibleFactories() {
    installOverlayDialogAccessibility();
    installTabStripAccessibility();
    installSidebarAccessibility();
    installGridWorkspaceAccessibility();
    installToolkitDefences();
}
