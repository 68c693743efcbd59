/*
 * Keeps a sorted list of card indices for each visible cell, so finding the card at a cell reads
 * one bucket. reset() sizes the grid and fills it through insert(); insert() and remove() share
 * one walk over an item's visible cells. remove() therefore needs the item with the place and size
 * it was inserted with, or it looks in the wrong buckets.
 */
#include "presentation/widgets/workspace/cell_hit_index.h"

#include <algorithm>

#include "domain/models/cell_arithmetic.h"

template <typename Visit>
void CellHitIndex::forEachVisibleCell(const DockedItem& item, Visit visit) const {
    // Clips the item's half-open spans to the grid: on 4 columns, x = -1 and w = 3 visit columns 0
    // and 1, while x = 5 gives an empty range and visits nothing.
    const qint64 left = std::max<qint64>(0, item.x);
    const qint64 right = std::min(columns_, CellArithmetic::saturatingAdd(item.x, item.w));
    const qint64 top = std::max<qint64>(0, item.y);
    const qint64 bottom = std::min(rows_, CellArithmetic::saturatingAdd(item.y, item.h));
    for (qint64 row = top; row < bottom; ++row) {
        for (qint64 column = left; column < right; ++column) {
            visit(static_cast<size_t>(row * columns_ + column));
        }
    }
}

void CellHitIndex::reset(qint64 columns, qint64 rows, const std::vector<DockedItemPtr>& items) {
    columns_ = columns;
    rows_ = rows;
    cells_.assign(static_cast<size_t>(columns * rows), {});
    for (size_t i = 0; i < items.size(); ++i) {
        insert(static_cast<qsizetype>(i), *items[i]);
    }
}

void CellHitIndex::insert(qsizetype index, const DockedItem& item) {
    forEachVisibleCell(item, [this, index](size_t cell) {
        auto& bucket = cells_[cell];
        // The bucket must stay ascending: topmostAt() takes its last entry and remove() searches
        // it by halves. Putting 2 into {1, 4} gives {1, 2, 4}.
        bucket.insert(std::upper_bound(bucket.begin(), bucket.end(), index), index);
    });
}

void CellHitIndex::remove(qsizetype index, const DockedItem& item) {
    forEachVisibleCell(item, [this, index](size_t cell) {
        auto& bucket = cells_[cell];
        const auto found = std::lower_bound(bucket.begin(), bucket.end(), index);
        // An index that is not there is ignored. Other indices are not renumbered, so a shift in
        // the item list itself calls for reset().
        if (found != bucket.end() && *found == index) {
            bucket.erase(found);
        }
    });
}

std::optional<qsizetype> CellHitIndex::topmostAt(qint64 column, qint64 row) const {
    if (column < 0 || row < 0 || column >= columns_ || row >= rows_) {
        return std::nullopt;
    }
    const auto& bucket = cells_[static_cast<size_t>(row * columns_ + column)];
    if (bucket.empty()) {
        return std::nullopt;
    }
    return bucket.back();
}

std::vector<qsizetype> CellHitIndex::cardsIn(qint64 left, qint64 top, qint64 right,
                                             qint64 bottom) const {
    std::vector<qsizetype> found;
    left = std::max<qint64>(0, left);
    top = std::max<qint64>(0, top);
    // Both ends are inclusive here, hence the - 1. A rectangle wholly outside the grid leaves an
    // empty range.
    right = std::min(columns_ - 1, right);
    bottom = std::min(rows_ - 1, bottom);
    for (qint64 row = top; row <= bottom; ++row) {
        for (qint64 column = left; column <= right; ++column) {
            const auto& bucket = cells_[static_cast<size_t>(row * columns_ + column)];
            found.insert(found.end(), bucket.begin(), bucket.end());
        }
    }
    // A card covering several cells is collected once per cell, and unique() drops only adjacent
    // repeats, so the sort comes first: 1, 4, 1 becomes 1, 1, 4 and then 1, 4.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}
