#pragma once
// Where a drag of each element the pointer drags starts, in the window's coordinates, read from
// what the window shows: for tests that drag them through the window with any kind of input.

#include <QPoint>
#include <QSize>

class WindowDriver;

namespace DragTargets {

// The centre of the left sidebar's resize handle.
QPoint leftSidebarHandle(const WindowDriver& driver);

// The top row of the left sidebar's panel list, and a point on the row below it past that row's
// middle: a drag from one to the other swaps the two.
struct RowSwap {
    QPoint from;
    QPoint past;
};
RowSwap topPanelRows(const WindowDriver& driver);

// Whether the left sidebar's panel list shows no reorder under way: no row lifted, no drop line.
bool panelReorderAtRest(const WindowDriver& driver);

// The middle of the first card's top-left cell, and the centre of its resize grip.
QPoint firstCardCell(const WindowDriver& driver);
QPoint firstCardGrip(const WindowDriver& driver);

// One cell of the grid, rounded up to whole pixels: a drag this far moves a card one cell.
QSize cellStep(const WindowDriver& driver);

}  // namespace DragTargets
