#pragma once
// Which cards stand on each visible cell of the grid, so that presses, painting and keyboard
// navigation look at the few cards in view instead of every item of the workspace.

#include <QtGlobal>
#include <optional>
#include <vector>

#include "domain/models/docked_item.h"

// Card indices per visible cell, row-major over columns × rows, each bucket in item order (a
// later item stands above an earlier one). Parts of items outside the visible cells are not
// indexed, so an item far away costs nothing here.
class CellHitIndex {
public:
    qint64 columns() const { return columns_; }
    qint64 rows() const { return rows_; }

    // Forgets everything and indexes the items on a grid of columns × rows visible cells.
    void reset(qint64 columns, qint64 rows, const std::vector<DockedItemPtr>& items);
    void insert(qsizetype index, const DockedItem& item);
    void remove(qsizetype index, const DockedItem& item);

    // The topmost card on a visible cell, if one is there.
    std::optional<qsizetype> topmostAt(qint64 column, qint64 row) const;
    // Every card on the visible cells from (left, top) to (right, bottom) inclusive, in item
    // order, each once.
    std::vector<qsizetype> cardsIn(qint64 left, qint64 top, qint64 right, qint64 bottom) const;

private:
    template <typename Visit>
    void forEachVisibleCell(const DockedItem& item, Visit visit) const;

    qint64 columns_ = 0;
    qint64 rows_ = 0;
    std::vector<std::vector<qsizetype>> cells_;
};
