#pragma once

#include <QString>
#include <optional>

#include "application/state/workspace_state.h"
#include "application/state_container/state_controller.h"

// The commands of the grid workspace. No two items ever overlap: a command that would make
// them overlap installs nothing.
class WorkspaceController : public StateController<WorkspaceState> {
    Q_OBJECT
public:
    // New items are placed at the first free place among kScanLimit × kScanLimit positions.
    static constexpr qint64 kScanLimit = 999;
    static constexpr qint64 kDefaultItemSize = 2;

    WorkspaceController();

    void addDefaultItem();
    void moveItem(const QString& id, qint64 x, qint64 y, qint64 columns);
    void resizeItem(const QString& id, qint64 w, qint64 h, qint64 columns);
    void setActive(const QString& id);
    // Takes the item off the grid; every other record stays the same object. When it was the
    // active item, the remaining item whose centre lies nearest its centre becomes active (the
    // card that stood beside it, whichever way; a tie goes to the earlier in the list), or none
    // when the grid is empty; otherwise the active id stays as it was. An id that names no item
    // installs nothing; with clashing ids, the first item with it goes.
    void removeItem(const QString& id);
    // The edit history's way back to a list that an earlier state held: installs it as it is,
    // records included, with exactly the active id given.
    void restoreItems(DockedItemList items, std::optional<QString> activeItemId);

    // The item whose centre lies nearest the centre of `from` (a tie keeps the earlier item), or
    // null when there is none: where the active mark goes when its item leaves the grid.
    static DockedItemPtr nearestTo(const DockedItem& from, const std::vector<DockedItemPtr>& items);

private:
    bool canPlace(const DockedItem& candidate, const std::optional<QString>& leaveOut) const;
    void replaceItem(size_t index, DockedItemPtr candidate);
};
