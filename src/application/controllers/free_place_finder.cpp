#include "application/controllers/free_place_finder.h"

#include <algorithm>
#include <numeric>

#include "domain/models/cell_arithmetic.h"

using CellArithmetic::saturatingAdd;

namespace {

// Candidate positions (inclusive ranges, within the scanned ones) that one item rules out.
struct Blocked {
    qint64 rowStart;
    qint64 rowEnd;
    qint64 colStart;
    qint64 colEnd;
};

// How many blocked ranges cover each column, and per block of 64 columns how many columns no
// range covers, so that the first free column is found without looking at every column.
// Items of a board never overlap, so the columns touched by all updates together stay close to
// the number of cells in the scanned area plus a few per item.
class ColumnCoverage {
public:
    explicit ColumnCoverage(qint64 size)
        : count_(static_cast<size_t>(size), 0), free_((static_cast<size_t>(size) + 63) / 64, 0) {
        for (size_t column = 0; column < count_.size(); ++column) {
            ++free_[column / 64];
        }
    }

    void cover(qint64 from, qint64 to) {
        for (auto column = static_cast<size_t>(from); column <= static_cast<size_t>(to); ++column) {
            if (count_[column]++ == 0) {
                --free_[column / 64];
            }
        }
    }

    void uncover(qint64 from, qint64 to) {
        for (auto column = static_cast<size_t>(from); column <= static_cast<size_t>(to); ++column) {
            if (--count_[column] == 0) {
                ++free_[column / 64];
            }
        }
    }

    std::optional<qint64> firstUncovered() const {
        for (size_t block = 0; block < free_.size(); ++block) {
            if (free_[block] == 0) {
                continue;
            }
            for (size_t column = block * 64;; ++column) {
                if (count_[column] == 0) {
                    return static_cast<qint64>(column);
                }
            }
        }
        return std::nullopt;
    }

private:
    std::vector<qint32> count_;
    std::vector<qint32> free_;
};

// The blocked ranges grouped by one row each (a counting sort, since rows are bounded by the
// scan): `at(row)` lists the indices of the ranges whose key is that row.
class RowBuckets {
public:
    template <typename Key>
    RowBuckets(const std::vector<Blocked>& blocked, qint64 rows, Key key)
        : offsets_(static_cast<size_t>(rows) + 1, 0), indices_(blocked.size()) {
        for (const auto& b : blocked) {
            ++offsets_[static_cast<size_t>(key(b)) + 1];
        }
        std::partial_sum(offsets_.begin(), offsets_.end(), offsets_.begin());
        std::vector<qint32> next(offsets_.begin(), offsets_.end() - 1);
        for (size_t i = 0; i < blocked.size(); ++i) {
            indices_[static_cast<size_t>(next[static_cast<size_t>(key(blocked[i]))]++)] =
                static_cast<qint32>(i);
        }
    }

    template <typename Visit>
    void forEach(qint64 row, Visit visit) const {
        const auto r = static_cast<size_t>(row);
        for (auto i = offsets_[r]; i < offsets_[r + 1]; ++i) {
            visit(indices_[static_cast<size_t>(i)]);
        }
    }

    bool empty(qint64 row) const {
        const auto r = static_cast<size_t>(row);
        return offsets_[r] == offsets_[r + 1];
    }

private:
    std::vector<qint32> offsets_;
    std::vector<qint32> indices_;
};

}  // namespace

std::optional<FreePlaceFinder::Place> FreePlaceFinder::find(const std::vector<DockedItemPtr>& items,
                                                            qint64 width, qint64 height,
                                                            qint64 limit) {
    if (limit <= 0 || width <= 0 || height <= 0) {
        return std::nullopt;
    }
    const qint64 last = limit - 1;

    // A candidate at (cx, cy) overlaps item i exactly when
    // i.x - (width - 1) <= cx <= i.x + i.w - 1 and likewise for rows.
    std::vector<Blocked> blocked;
    blocked.reserve(items.size());
    for (const auto& item : items) {
        const Blocked b{std::max<qint64>(0, saturatingAdd(item->y, -(height - 1))),
                        std::min(last, saturatingAdd(item->y, item->h - 1)),
                        std::max<qint64>(0, saturatingAdd(item->x, -(width - 1))),
                        std::min(last, saturatingAdd(item->x, item->w - 1))};
        if (b.rowStart <= b.rowEnd && b.colStart <= b.colEnd) {
            blocked.push_back(b);
        }
    }

    const RowBuckets starts(blocked, limit, [](const Blocked& b) { return b.rowStart; });
    const RowBuckets ends(blocked, limit, [](const Blocked& b) { return b.rowEnd; });
    ColumnCoverage coverage(limit);
    for (qint64 row = 0; row <= last; ++row) {
        // A row can be the first with room only if it is row 0 or some range ended just above
        // it: coverage only grows otherwise, and every row above was full.
        const bool someEnded = row > 0 && !ends.empty(row - 1);
        if (someEnded) {
            ends.forEach(row - 1, [&](qint32 i) {
                const auto& b = blocked[static_cast<size_t>(i)];
                coverage.uncover(b.colStart, b.colEnd);
            });
        }
        starts.forEach(row, [&](qint32 i) {
            const auto& b = blocked[static_cast<size_t>(i)];
            coverage.cover(b.colStart, b.colEnd);
        });
        if (row == 0 || someEnded) {
            if (const auto column = coverage.firstUncovered()) {
                return Place{*column, row};
            }
        }
    }
    return std::nullopt;
}
