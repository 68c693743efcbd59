#include "presentation/accessibility/install_accessibility.h"

#include <optional>

#include "presentation/accessibility/accessible_announcer.h"
#include "presentation/accessibility/overlay_dialog_accessibility.h"
#include "presentation/accessibility/scroll_area_accessible.h"
#include "presentation/accessibility/text_field_accessibility.h"
#ifdef FM_GUARD_ATSPI_REQUESTS
#include "presentation/accessibility/atspi_request_guard.h"
#endif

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

void installAccessibility(const std::vector<QAccessible::InterfaceFactory>& areaFactories) {
    static std::optional<std::vector<QAccessible::InterfaceFactory>> installed;
    if (installed) {
        Q_ASSERT_X(*installed == areaFactories, "installAccessibility",
                   "installed again with other factories");
        return;
    }
    installed = areaFactories;
    QAccessible::installFactory(textFieldAccessibleFactory());
    QAccessible::installFactory(overlayDialogAccessibleFactory());
    QAccessible::installFactory(announcerAccessibleFactory());
    for (const QAccessible::InterfaceFactory factory : areaFactories) {
        QAccessible::installFactory(factory);
    }
    installToolkitDefences();
}
