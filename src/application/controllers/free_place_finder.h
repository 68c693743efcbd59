#pragma once

#include <QtGlobal>
#include <optional>
#include <vector>

#include "domain/models/docked_item.h"

// Finds the place that a row-by-row, column-by-column first-fit scan over limit × limit
// positions would find for a w × h candidate, without testing every position against every
// item. Each item rules out a rectangle of candidate positions; a sweep down the rows, testing
// only the rows where some rectangle ends, with a coverage count per column, finds the first
// position that no rectangle covers. Rectangles are grouped by row with a counting sort, so the
// cost is O(n + limit) plus the columns that the rectangles span, which for a board without
// overlaps is at most about limit² + 3n whatever the shapes of the items.
class FreePlaceFinder {
public:
    struct Place {
        qint64 x;
        qint64 y;
    };

    static std::optional<Place> find(const std::vector<DockedItemPtr>& items, qint64 width,
                                     qint64 height, qint64 limit);
};
