#pragma once

#include <QtGlobal>
#include <optional>
#include <vector>

#include "domain/models/docked_item.h"

// Finds the place that a row-by-row, column-by-column first-fit scan over limit × limit
// positions would find for a w × h candidate, without testing every position against every
// item. Each item rules out a rectangle of candidate positions; a sweep over the rows where
// that coverage changes, with a segment tree over the columns, finds the first position no
// rectangle covers in O(n log n).
class FreePlaceFinder {
public:
    struct Place {
        qint64 x;
        qint64 y;
    };

    static std::optional<Place> find(const std::vector<DockedItemPtr>& items, qint64 width,
                                     qint64 height, qint64 limit);
};
