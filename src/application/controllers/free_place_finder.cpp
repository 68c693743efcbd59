#include "application/controllers/free_place_finder.h"

#include <algorithm>
#include <limits>

namespace {

qint64 saturatingAdd(qint64 a, qint64 b) {
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    }
    return sum;
}

// Candidate positions (inclusive ranges) that one item rules out.
struct Blocked {
    qint64 rowStart;
    qint64 rowEnd;
    qint64 colStart;
    qint64 colEnd;
};

// Coverage counts over the columns 0 .. size-1 with range add and "first column with no
// coverage". Counts never go below zero, so a zero minimum means an uncovered column.
class ColumnCoverage {
public:
    explicit ColumnCoverage(qint64 size)
        : size_(size), min_(4 * static_cast<size_t>(size), 0),
          lazy_(4 * static_cast<size_t>(size), 0) {}

    void add(qint64 from, qint64 to, int delta) { add(1, 0, size_ - 1, from, to, delta); }

    std::optional<qint64> firstUncovered() const {
        if (min_[1] != 0) {
            return std::nullopt;
        }
        size_t node = 1;
        qint64 lo = 0;
        qint64 hi = size_ - 1;
        // Lazy values sit on nodes whose whole range they cover; descending into a child whose
        // minimum plus the pending values above is zero finds the leftmost zero.
        qint64 pending = 0;
        while (lo < hi) {
            pending += lazy_[node];
            const qint64 mid = lo + (hi - lo) / 2;
            if (min_[2 * node] + pending == 0) {
                node = 2 * node;
                hi = mid;
            } else {
                node = 2 * node + 1;
                lo = mid + 1;
            }
        }
        return lo;
    }

private:
    void add(size_t node, qint64 lo, qint64 hi, qint64 from, qint64 to, int delta) {
        if (to < lo || hi < from) {
            return;
        }
        if (from <= lo && hi <= to) {
            min_[node] += delta;
            lazy_[node] += delta;
            return;
        }
        const qint64 mid = lo + (hi - lo) / 2;
        add(2 * node, lo, mid, from, to, delta);
        add(2 * node + 1, mid + 1, hi, from, to, delta);
        min_[node] = std::min(min_[2 * node], min_[2 * node + 1]) + lazy_[node];
    }

    qint64 size_;
    std::vector<qint64> min_;
    std::vector<qint64> lazy_;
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

    // The first free row is row 0 or the row right after some blocked range ends.
    std::vector<qint64> rows{0};
    for (const auto& b : blocked) {
        if (b.rowEnd < last) {
            rows.push_back(b.rowEnd + 1);
        }
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());

    std::vector<const Blocked*> byStart;
    std::vector<const Blocked*> byEnd;
    byStart.reserve(blocked.size());
    for (const auto& b : blocked) {
        byStart.push_back(&b);
    }
    byEnd = byStart;
    std::sort(byStart.begin(), byStart.end(),
              [](const Blocked* a, const Blocked* b) { return a->rowStart < b->rowStart; });
    std::sort(byEnd.begin(), byEnd.end(),
              [](const Blocked* a, const Blocked* b) { return a->rowEnd < b->rowEnd; });

    ColumnCoverage coverage(limit);
    size_t nextStart = 0;
    size_t nextEnd = 0;
    for (const qint64 row : rows) {
        while (nextStart < byStart.size() && byStart[nextStart]->rowStart <= row) {
            coverage.add(byStart[nextStart]->colStart, byStart[nextStart]->colEnd, +1);
            ++nextStart;
        }
        // Every range that ended before this row started before it too, so it was added.
        while (nextEnd < byEnd.size() && byEnd[nextEnd]->rowEnd < row) {
            coverage.add(byEnd[nextEnd]->colStart, byEnd[nextEnd]->colEnd, -1);
            ++nextEnd;
        }
        if (const auto column = coverage.firstUncovered()) {
            return Place{*column, row};
        }
    }
    return std::nullopt;
}
