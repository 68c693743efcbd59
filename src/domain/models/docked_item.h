#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>

#include "domain/models/shared_list.h"

struct DockedItem;
using DockedItemPtr = std::shared_ptr<const DockedItem>;
using DockedItemList = SharedList<DockedItem>;

// An item on the grid, covering columns x .. x+w-1 and rows y .. y+h-1.
struct DockedItem {
    const QString id;
    const qint64 x;
    const qint64 y;
    const qint64 w;
    const qint64 h;
    const QString title;

    // Absent values keep the current ones; id and title never change.
    DockedItemPtr copyWith(std::optional<qint64> newX, std::optional<qint64> newY,
                           std::optional<qint64> newW, std::optional<qint64> newH) const;

    // Strict overlap of whole cells: items that share an edge or a corner do not overlap.
    // Computed without forming x + w, so items at the far end of the integer range are safe.
    bool overlaps(const DockedItem& other) const;
};
