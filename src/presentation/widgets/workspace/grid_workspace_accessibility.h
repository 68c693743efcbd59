#pragma once
// What a screen reader sees of the grid workspace: the view as a table of one column whose rows
// are its items (made only when asked for), the out-of-view badge after them, and the events that
// tell it so.

#include <QAccessible>
#include <QtGlobal>
#include <vector>

class GridWorkspaceView;

// The factory that gives every GridWorkspaceView its accessible interface, for
// installAccessibility(), which installs it before the first view exists.
QAccessible::InterfaceFactory gridWorkspaceAccessibleFactory();

// What the view tells assistive technology after a rebuild. Each costs nothing while
// accessibility is off, and only what changed while it is on: an item's interface is made for an
// event only when a listener must hear about that item.
namespace GridWorkspaceAccessibility {

// The items at these places came, in order.
void itemsAdded(GridWorkspaceView& view, const std::vector<qsizetype>& places);
// Some items went (or a place now holds another item): listeners hear of each one they knew.
void itemsGone(GridWorkspaceView& view);
// The item at `index` stands elsewhere or has another size (`moved`), or another title.
void itemChanged(GridWorkspaceView& view, qsizetype index, bool moved, bool renamed);
// The active items were `was` and are now `now`, both sorted.
void activeChanged(GridWorkspaceView& view, const std::vector<qsizetype>& was,
                   const std::vector<qsizetype>& now);
// The view took the keyboard focus: the active item is where the focus is.
void focusEntered(GridWorkspaceView& view);
// The number of items out of view went from `before` to `after`.
void outOfViewChanged(GridWorkspaceView& view, qsizetype before, qsizetype after);

}  // namespace GridWorkspaceAccessibility
