/*
 * Joins the tab strip and the tab finder to the layout controller, and stacks strip, divider and
 * workspace in one column. A reported layout change runs sync(), which hands the tab list and
 * active id to the strip; the strip keeps no link to the controller of its own, and its requests
 * come back as signals connected here. The finder gets its tabs only when findTab() opens it, so a
 * list already on screen does not follow later changes.
 */
#include "presentation/widgets/center/center_area.h"

#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "application/providers/layout_provider.h"
#include "application/providers/provider_scope.h"
#include "presentation/kit/color_bar.h"
#include "presentation/theme/theme.h"
#include "presentation/widgets/center/tab_finder.h"
#include "presentation/widgets/center/tab_strip.h"
#include "presentation/widgets/center/workspace_save_log.h"
#include "presentation/widgets/workspace/grid_workspace_view.h"

namespace {

// The strip counts in the list it shows, which a state installed since (a key right after a new
// tab) may have left behind: the move goes to the tab it named, wherever that stands now, and
// the command itself refuses a place the list does not have.
void moveIfStillThere(LayoutController& layout, const QString& id, qsizetype from, qsizetype to) {
    const auto& tabs = *layout.state()->tabs;
    const auto count = static_cast<qsizetype>(tabs.size());
    // The range test comes first, so the index is used only when the list has it; the id test then
    // catches a tab that has moved. With tabs A, B, C and a request to move B from 0, the id at 0
    // is A, so the search corrects `from` to 1. `to` is passed on as it came.
    if (from < 0 || from >= count || tabs[static_cast<size_t>(from)]->id != id) {
        const auto found = std::find_if(tabs.begin(), tabs.end(),
                                        [&id](const TabModelPtr& tab) { return tab->id == id; });
        if (found == tabs.end()) {
            return;
        }
        from = static_cast<qsizetype>(found - tabs.begin());
    }
    layout.moveTab(from, to);
}

}  // namespace

void CenterArea::saveWorkspace(const QString& tabId) {
    qCInfo(workspaceSaveLog).noquote() << QStringLiteral("[TODO] save workspace for tab=") + tabId;
}

CenterArea::CenterArea(ProviderScope& scope, QWidget* parent)
    : QWidget(parent),
      scope_(scope),
      tabStrip_(new TabStrip(this)),
      tabFinder_(new TabFinder(this)),
      workspaceView_(createWorkspaceView(scope)) {
    setObjectName(QStringLiteral("centerArea"));
    LayoutController* layout = &scope.watch(layoutControllerProvider, this, [this]() { sync(); });
    connect(tabStrip_, &TabStrip::selectRequested, layout, &LayoutController::setActiveTab);
    connect(tabStrip_, &TabStrip::closeRequested, layout, &LayoutController::closeTab);
    connect(tabStrip_, &TabStrip::renameRequested, layout, &LayoutController::renameTab);
    connect(tabStrip_, &TabStrip::duplicateRequested, layout, &LayoutController::duplicateTab);
    connect(tabStrip_, &TabStrip::saveWorkspaceRequested, this, &CenterArea::saveWorkspace);
    // The controller is the connection's context object, so Qt drops the connection when it is
    // destroyed and the captured pointer is not used after that.
    connect(tabStrip_, &TabStrip::moveRequested, layout,
            [layout](const QString& id, qsizetype from, qsizetype to) {
                moveIfStillThere(*layout, id, from, to);
            });
    connect(tabStrip_, &TabStrip::findRequested, this, &CenterArea::findTab);
    connect(tabFinder_, &TabFinder::selectRequested, layout, &LayoutController::setActiveTab);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(tabStrip_);
    auto* divider = new ColorBar(ColorRole::outlineVariant, this);
    divider->setObjectName(QStringLiteral("centerDivider"));
    divider->setFixedHeight(kDividerHeight);
    column->addWidget(divider);
    // The stretch of 1 gives the workspace the height that strip and divider leave over.
    column->addWidget(workspaceView_, 1);
    // Fills the strip from the current state, without waiting for a first change.
    sync();
}

// Called from the constructor's initialiser list: the QWidget base is already built and can be the
// parent, but the column does not exist yet, so the view is added to it later.
QWidget* CenterArea::createWorkspaceView(ProviderScope& scope) {
    return new GridWorkspaceView(scope, this);
}

void CenterArea::findTab() {
    const LayoutStatePtr& state = scope_.read(layoutControllerProvider).state();
    tabFinder_->open(state->tabs, state->activeTabId);
}

void CenterArea::sync() {
    const LayoutStatePtr& state = scope_.read(layoutControllerProvider).state();
    tabStrip_->setTabs(state->tabs, state->activeTabId);
}
