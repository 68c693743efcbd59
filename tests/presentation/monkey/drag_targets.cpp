// Where a drag of each element the pointer drags starts, in the window's coordinates, read from
// what the window shows: for tests that drag them through the window with any kind of input.
#include "presentation/monkey/drag_targets.h"

#include <QRectF>
#include <algorithm>
#include <cmath>

#include "presentation/monkey/window_driver.h"
#include "presentation/pages/file_manager_page.h"
#include "presentation/widgets/sidebar/panel_row.h"
#include "presentation/widgets/sidebar/panel_row_p.h"
#include "presentation/widgets/sidebar/resizable_sidebar.h"
#include "presentation/widgets/sidebar/sidebar_panel.h"
#include "presentation/widgets/workspace/grid_workspace_view.h"
#include "presentation/widgets/workspace/grid_workspace_view_p.h"

namespace DragTargets {

QPoint leftSidebarHandle(const WindowDriver& driver) {
    QWidget* handle = driver.sidebar(true).findChild<QWidget*>(QStringLiteral("resizeHandle"));
    return handle->mapTo(&driver.page(), handle->rect().center());
}

RowSwap topPanelRows(const WindowDriver& driver) {
    // By where they show, which is the order of their texts.
    QList<PanelRow*> rows = driver.sidebar(true).panel()->findChildren<PanelRow*>();
    std::sort(rows.begin(), rows.end(),
              [](const PanelRow* a, const PanelRow* b) { return a->y() < b->y(); });
    return {rows[0]->mapTo(&driver.page(), QPoint(20, rows[0]->height() / 2)),
            rows[1]->mapTo(&driver.page(), QPoint(20, rows[1]->height() * 3 / 4))};
}

bool panelReorderAtRest(const WindowDriver& driver) {
    const SidebarPanel* panel = driver.sidebar(true).panel();
    if (panel->findChild<QWidget*>(QStringLiteral("dropIndicator"))->isVisible()) {
        return false;
    }
    const QList<PanelRow*> rows = panel->findChildren<PanelRow*>();
    return std::none_of(rows.begin(), rows.end(),
                        [](const PanelRow* row) { return PanelRowLook(*row).isLifted(); });
}

QPoint firstCardCell(const WindowDriver& driver) {
    const GridWorkspaceView& grid = driver.grid();
    const GridWorkspaceCards cards(grid);
    const QPointF corner = cards.cardRect(0).topLeft();
    const QPointF middle = corner + QPointF(cards.cellWidth(), cards.cellHeight()) / 2;
    return grid.mapTo(&driver.page(), middle.toPoint());
}

QPoint firstCardGrip(const WindowDriver& driver) {
    const GridWorkspaceView& grid = driver.grid();
    // The grip: 18 px square, 4 px in from the card's corner.
    const QPointF grip = GridWorkspaceCards(grid).cardRect(0).bottomRight() - QPointF(13.0, 13.0);
    return grid.mapTo(&driver.page(), grip.toPoint());
}

QSize cellStep(const WindowDriver& driver) {
    const GridWorkspaceCards cards(driver.grid());
    return {static_cast<int>(std::ceil(cards.cellWidth())),
            static_cast<int>(std::ceil(cards.cellHeight()))};
}

}  // namespace DragTargets
