#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "application/state/workspace_state.h"

// Boards for tests and benchmarks.
class BoardBuilder {
public:
    // Exactly the board that n adds on an empty workspace build: 2 × 2 items filling row pair
    // after row pair, 500 to a row pair (columns 0, 2, .., 998), titled in order.
    static std::vector<DockedItemPtr> tiled(qint64 n) {
        std::vector<DockedItemPtr> items;
        items.reserve(static_cast<size_t>(n));
        for (qint64 k = 0; k < n; ++k) {
            items.push_back(std::make_shared<const DockedItem>(
                DockedItem{QString::number(kFirstId + k), 2 * (k % kPerRow), 2 * (k / kPerRow), 2,
                           2, QStringLiteral("Item %1").arg(k + 1)}));
        }
        return items;
    }

    static WorkspaceStatePtr state(std::vector<DockedItemPtr> items,
                                   std::optional<QString> activeId = std::nullopt) {
        return std::make_shared<const WorkspaceState>(
            WorkspaceState{kStandardGrid, makeSharedList(std::move(items)), std::move(activeId)});
    }

    static constexpr qint64 kPerRow = 500;
    // Lower than any id the clock gives, and 16 digits like them.
    static constexpr qint64 kFirstId = 1'000'000'000'000'000;
};
