#pragma once
// What the grid's arrow keys do, through the same workspace commands as the pointer: choose the
// neighbouring visible card, move the active item one cell, or resize it by one cell.

#include <QKeyCombination>
#include <QList>
#include <QtGlobal>
#include <optional>
#include <vector>

#include "domain/models/docked_item.h"

class WorkspaceController;

// Ctrl+arrow makes the nearest visible card in that direction the active one (setActive);
// an arrow moves the active item one cell (moveItem) and Shift+arrow resizes it by one cell
// (resizeItem), both with the visible column count, exactly as a drag step does. Refusals and
// clamps are the commands' own.
class GridKeyCommands {
public:
    explicit GridKeyCommands(WorkspaceController& controller) : controller_(controller) {}

    // The grid's keys: an arrow alone, with Ctrl or with Shift (on the keypad too).
    static QList<QKeyCombination> keys();

    // Runs the keys' command. `shown` is the item list the view shows, `active` its active
    // card, `visible` the cards on the visible cells and `columns` the visible column count.
    void run(QKeyCombination keys, const std::vector<DockedItemPtr>& shown,
             std::optional<qsizetype> active, const std::vector<qsizetype>& visible,
             qint64 columns);

private:
    void chooseNeighbour(int key, const std::vector<DockedItemPtr>& shown,
                         std::optional<qsizetype> active, const std::vector<qsizetype>& visible);
    void step(int key, bool resize, const DockedItem& shownItem, qsizetype index, qint64 columns);

    WorkspaceController& controller_;
};
