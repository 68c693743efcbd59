#include "domain/models/docked_item.h"

namespace {

// a < b + len for len >= 1, written so that b + len is never formed.
bool startsBeforeEnd(qint64 a, qint64 b, qint64 len) {
    if (a < b) {
        return true;
    }
    // Every coordinate the commands produce is >= 0, so with a >= b >= 0 the difference fits.
    return a - b < len;
}

}  // namespace

DockedItemPtr DockedItem::copyWith(std::optional<qint64> newX, std::optional<qint64> newY,
                                   std::optional<qint64> newW, std::optional<qint64> newH) const {
    return std::make_shared<const DockedItem>(DockedItem{id, newX.value_or(x), newY.value_or(y),
                                                         newW.value_or(w), newH.value_or(h),
                                                         title});
}

bool DockedItem::overlaps(const DockedItem& other) const {
    return startsBeforeEnd(x, other.x, other.w) && startsBeforeEnd(other.x, x, w) &&
           startsBeforeEnd(y, other.y, other.h) && startsBeforeEnd(other.y, y, h);
}
