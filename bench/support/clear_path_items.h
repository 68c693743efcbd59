#pragma once
// Fills a workspace for the benchmarks that move its first item: the items are added as the
// command bar adds them (packed row after row, most beyond the visible columns), and those that
// would block the first item's path one column to the right are sent far below the view.

#include <QtGlobal>

#include "application/controllers/workspace_controller.h"
#include "application/state/workspace_state.h"
#include "domain/models/docked_item.h"

namespace BenchSupport {

inline void fillWithClearPath(WorkspaceController& controller, qsizetype count) {
    constexpr qint64 kFarBelow = 1'000'000;
    for (qsizetype i = 0; i < count; ++i) {
        controller.addDefaultItem();
    }
    const auto items = controller.state()->items;
    for (size_t i = 1; i < items->size(); ++i) {
        const DockedItem& item = *(*items)[i];
        if (item.x < 4 && item.y < 6) {
            controller.moveItem(item.id, 0, kFarBelow + static_cast<qint64>(2 * i), kFarBelow);
        }
    }
}

}  // namespace BenchSupport
