/*
 * Keeps the docked items of a cell board apart while they are added, moved, resized and removed. A
 * move or resize clamps the request, refuses edges that overflow, tests the result against the
 * other items and only then swaps in the new record; a refusal leaves the state as it is. New
 * items get their place from FreePlaceFinder, and removing the active item passes activity to the
 * nearest one left. Setting the active item and restoring a list skip these tests and install what
 * they are given.
 */
#include "application/controllers/workspace_controller.h"

#include <QtNumeric>
#include <algorithm>
#include <limits>

#include "application/controllers/free_place_finder.h"
#include "domain/models/cell_arithmetic.h"
#include "domain/models/identifier_generator.h"

using CellArithmetic::asDouble;
using CellArithmetic::saturatingSub;

namespace {

// An item whose far edge cannot be represented would break every later overlap test and the
// view's arithmetic; such a target is refused like an overlap.
bool edgesRepresentable(qint64 x, qint64 y, qint64 w, qint64 h) {
    // Only the overflow flags matter. One cell below the largest qint64, a length of 1 still
    // passes and a length of 2 does not.
    qint64 ignored = 0;
    return !qAddOverflow(x, w, &ignored) && !qAddOverflow(y, h, &ignored);
}

// The index is valid only for the list searched, so callers use it before they install another
// one.
std::optional<size_t> indexOf(const std::vector<DockedItemPtr>& items, const QString& id) {
    const auto found = std::find_if(items.begin(), items.end(),
                                    [&id](const DockedItemPtr& item) { return item->id == id; });
    if (found == items.end()) {
        return std::nullopt;
    }
    return static_cast<size_t>(found - items.begin());
}

// Twice an item's centre along one axis, so that no half is lost for odd sizes.
double doubledCentre(qint64 start, qint64 length) {
    return 2.0 * asDouble(start) + asDouble(length);
}

// Works on doubled centres, so the result is four times the true square, which leaves the order of
// distances unchanged. Unit items at columns 0 and 3 of one row give (1 - 7)² = 36 instead of 9.
double squaredCentreDistance(const DockedItem& a, const DockedItem& b) {
    const double dx = doubledCentre(a.x, a.w) - doubledCentre(b.x, b.w);
    const double dy = doubledCentre(a.y, a.h) - doubledCentre(b.y, b.h);
    return dx * dx + dy * dy;
}

}  // namespace

WorkspaceController::WorkspaceController() : StateController(WorkspaceState::initial()) {}

// An item being moved or resized passes its own id as leaveOut; otherwise its old cells would
// block any target that overlaps them, such as a shift by one cell.
bool WorkspaceController::canPlace(const DockedItem& candidate,
                                   const std::optional<QString>& leaveOut) const {
    return std::none_of(
        state()->items->begin(), state()->items->end(), [&](const DockedItemPtr& item) {
            // The integer test first: a drag step runs this over every item, and
            // only the few that overlap need the string comparison.
            return item->overlaps(candidate) && !(leaveOut && item->id == *leaveOut);
        });
}

void WorkspaceController::addDefaultItem() {
    const auto& s = *state();
    const auto place =
        FreePlaceFinder::find(*s.items, kDefaultItemSize, kDefaultItemSize, kScanLimit);
    // With no room inside the scanned area, nothing is added.
    if (!place) {
        return;
    }
    // No canPlace test is needed, since the finder has already ruled out the positions where an
    // item is in the way.
    auto item = std::make_shared<const DockedItem>(
        DockedItem{DockedItemIds::newId(), place->x, place->y, kDefaultItemSize, kDefaultItemSize,
                   QStringLiteral("Item %1").arg(s.items->size() + 1)});
    std::vector<DockedItemPtr> items(*s.items);
    items.push_back(item);
    install(s.copyWith(makeSharedList(std::move(items)), item->id));
}

void WorkspaceController::moveItem(const QString& id, qint64 x, qint64 y, qint64 columns) {
    const auto index = indexOf(*state()->items, id);
    if (!index) {
        return;
    }
    const DockedItem& item = *(*state()->items)[*index];
    // With 12 columns and a width of 4 the last column is 8, so a request for 10 lands on 8. An
    // item wider than the board gives 0, which also keeps the clamp's bounds in order.
    const qint64 maxColumn = std::max<qint64>(0, saturatingSub(columns, item.w));
    const qint64 newX = std::clamp<qint64>(x, 0, maxColumn);
    // Rows have no lower end to clamp to, so the overflow test below is what limits them.
    const qint64 newY = std::max<qint64>(0, y);
    if (!edgesRepresentable(newX, newY, item.w, item.h)) {
        return;
    }
    auto candidate = item.copyWith(newX, newY, std::nullopt, std::nullopt);
    if (!canPlace(*candidate, id)) {
        return;
    }
    replaceItem(*index, std::move(candidate));
}

void WorkspaceController::resizeItem(const QString& id, qint64 w, qint64 h, qint64 columns) {
    const auto index = indexOf(*state()->items, id);
    if (!index) {
        return;
    }
    const DockedItem& item = *(*state()->items)[*index];
    // With 12 columns, an item at column 9 can be at most 3 wide. The floor of 1 holds even for an
    // item that starts beyond the last column.
    const qint64 maxWidth = std::max<qint64>(1, saturatingSub(columns, item.x));
    const qint64 newW = std::clamp<qint64>(w, 1, maxWidth);
    const qint64 newH = std::max<qint64>(1, h);
    if (!edgesRepresentable(item.x, item.y, newW, newH)) {
        return;
    }
    auto candidate = item.copyWith(std::nullopt, std::nullopt, newW, newH);
    if (!canPlace(*candidate, id)) {
        return;
    }
    replaceItem(*index, std::move(candidate));
}

void WorkspaceController::setActive(const QString& id) {
    install(state()->copyWith(std::nullopt, id));
}

void WorkspaceController::removeItem(const QString& id) {
    const auto& s = *state();
    const auto index = indexOf(*s.items, id);
    if (!index) {
        return;
    }
    const auto at = s.items->begin() + static_cast<std::ptrdiff_t>(*index);
    // The old list still owns this record, so it can be measured against the others after it is
    // left out of the new list.
    const DockedItem& removed = **at;
    std::vector<DockedItemPtr> items;
    items.reserve(s.items->size() - 1);
    items.insert(items.end(), s.items->begin(), at);
    items.insert(items.end(), at + 1, s.items->end());
    std::optional<QString> active = s.activeItemId;
    // Activity changes hands only if the removed item had it; with no active item the comparison
    // is false.
    if (active == removed.id) {
        const DockedItemPtr nearest = nearestTo(removed, items);
        // Removing the last item finds no nearest one and leaves nothing to activate.
        active = nearest ? std::optional(nearest->id) : std::nullopt;
    }
    install(s.copyWith(makeSharedList(std::move(items)), std::move(active)));
}

DockedItemPtr WorkspaceController::nearestTo(const DockedItem& from,
                                             const std::vector<DockedItemPtr>& items) {
    DockedItemPtr nearest;
    double best = std::numeric_limits<double>::infinity();
    for (const DockedItemPtr& item : items) {
        // The first item is taken whatever its distance, so the result is null only for an empty
        // list.
        const double distance = squaredCentreDistance(from, *item);
        // Strictly nearer only, so a tie keeps the earlier item.
        if (!nearest || distance < best) {
            nearest = item;
            best = distance;
        }
    }
    return nearest;
}

void WorkspaceController::restoreItems(DockedItemList items, std::optional<QString> activeItemId) {
    install(state()->copyWith(std::move(items), std::move(activeItemId)));
}

// The index must come from the current state's list. The new record takes the same slot, which
// keeps the order, and its item becomes active.
void WorkspaceController::replaceItem(size_t index, DockedItemPtr candidate) {
    const auto& s = *state();
    // Copied before the candidate is moved into the list, as the pointer cannot be read after
    // that.
    const QString id = candidate->id;
    std::vector<DockedItemPtr> items(*s.items);
    items[index] = std::move(candidate);
    install(s.copyWith(makeSharedList(std::move(items)), id));
}
