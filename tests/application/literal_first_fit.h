#pragma once

#include <QtGlobal>
#include <limits>
#include <optional>
#include <vector>

#include "domain/models/docked_item.h"

// The placement scan written out literally: rows 0 .. limit-1 in the outer loop, columns
// 0 .. limit-1 in the inner one, every place tested against every item in list order. It is the
// plain reference that the fast placement is compared with and measured against. Overlaps are
// computed in 128 bits, so it is exact for items anywhere in the 64-bit range.
class LiteralFirstFit {
public:
    struct Place {
        qint64 x;
        qint64 y;
    };

    static constexpr qint64 kLimit = 999;

    static bool overlaps(const DockedItem& a, qint64 x, qint64 y, qint64 w, qint64 h) {
        return Wide{a.x} < Wide{x} + w && Wide{x} < Wide{a.x} + a.w && Wide{a.y} < Wide{y} + h &&
               Wide{y} < Wide{a.y} + a.h;
    }

    static bool overlaps(const DockedItem& a, const DockedItem& b) {
        return overlaps(a, b.x, b.y, b.w, b.h);
    }

    // The candidate's size and the limit are small; the items may lie anywhere.
    static std::optional<Place> scan(const std::vector<DockedItemPtr>& items, qint64 w = 2,
                                     qint64 h = 2, qint64 limit = kLimit) {
        // The far edges once per item, capped at the largest value: exact for the small
        // candidates, and it keeps 128-bit arithmetic and pointer chasing out of the inner loop.
        struct Rect {
            qint64 x, y, right, bottom;
        };
        std::vector<Rect> rects;
        rects.reserve(items.size());
        for (const auto& item : items) {
            rects.push_back({item->x, item->y, capped(Wide{item->x} + item->w),
                             capped(Wide{item->y} + item->h)});
        }
        for (qint64 y = 0; y < limit; ++y) {
            for (qint64 x = 0; x < limit; ++x) {
                bool free = true;
                for (const Rect& r : rects) {
                    if (r.x < x + w && x < r.right && r.y < y + h && y < r.bottom) {
                        free = false;
                        break;
                    }
                }
                if (free) {
                    return Place{x, y};
                }
            }
        }
        return std::nullopt;
    }

private:
    __extension__ typedef __int128 Wide;

    static qint64 capped(Wide value) {
        constexpr qint64 largest = std::numeric_limits<qint64>::max();
        constexpr qint64 smallest = std::numeric_limits<qint64>::min();
        return value > largest ? largest
                               : (value < smallest ? smallest : static_cast<qint64>(value));
    }
};
