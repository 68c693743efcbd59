/*
 * Turns one arrow key press into at most one workspace command. The modifiers pick the path: Ctrl
 * ranks the visible cards against the active one and activates the best, while a plain or Shift
 * arrow steps the active item. Choosing works on the list the view shows; stepping takes its
 * numbers from the controller's current items and uses the shown item only to check identity.
 * Nothing is remembered between calls.
 */
#include "presentation/widgets/workspace/grid_key_commands.h"

#include <QPoint>
#include <algorithm>
#include <utility>

#include "application/controllers/workspace_controller.h"
#include "domain/models/cell_arithmetic.h"

using CellArithmetic::asDouble;
using CellArithmetic::saturatingAdd;

namespace {

bool isArrow(int key) {
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

// The modifiers that choose what an arrow key does; anything else is not the grid's.
std::optional<Qt::KeyboardModifiers> arrowModifiers(QKeyCombination keys) {
    // Qt flags keys from the keypad with KeypadModifier; masking it off lets those arrows through.
    // The comparisons below are exact, so a combination such as Ctrl+Shift+Left is refused.
    const Qt::KeyboardModifiers modifiers = keys.keyboardModifiers() & ~Qt::KeypadModifier;
    if (!isArrow(keys.key()) || (modifiers != Qt::NoModifier && modifiers != Qt::ControlModifier &&
                                 modifiers != Qt::ShiftModifier)) {
        return std::nullopt;
    }
    return modifiers;
}

// One cell in the arrow's direction.
QPoint arrowStep(int key) {
    switch (key) {
        case Qt::Key_Left:
            return {-1, 0};
        case Qt::Key_Right:
            return {1, 0};
        case Qt::Key_Up:
            return {0, -1};
        // Only Down gets here, since run() has already turned away keys that are not arrows. Rows
        // grow downwards, so Down is +1.
        default:
            return {0, 1};
    }
}

// How far apart two spans [a, a + aLength) and [b, b + bLength) are; 0 when they overlap.
double spanGap(qint64 a, qint64 aLength, qint64 b, qint64 bLength) {
    // The ends are summed as doubles because a far place plus a large length could overflow a
    // qint64.
    const double aEnd = asDouble(a) + asDouble(aLength);
    const double bEnd = asDouble(b) + asDouble(bLength);
    // At most one of the two differences is positive. [0, 2) and [5, 6) are 3 apart; spans that
    // merely touch, such as [0, 2) and [2, 3), also give 0.
    return std::max({0.0, asDouble(b) - aEnd, asDouble(a) - bEnd});
}

// How a candidate card ranks as the neighbour of `from` in a direction: first those level with
// it across the direction, then the nearest along it. Null when the candidate is not wholly in
// that direction.
std::optional<std::pair<double, double>> neighbourRank(const DockedItem& from,
                                                       const DockedItem& candidate, QPoint step) {
    double along = 0.0;
    double across = 0.0;
    if (step.x() != 0) {
        // The gap between the facing edges. Going right from x = 2, w = 3, a card at x = 5 touches
        // and gives 0, while one at x = 4 gives -1 and is turned down below.
        along = step.x() > 0 ? asDouble(candidate.x) - (asDouble(from.x) + asDouble(from.w))
                             : asDouble(from.x) - (asDouble(candidate.x) + asDouble(candidate.w));
        across = spanGap(from.y, from.h, candidate.y, candidate.h);
    } else {
        along = step.y() > 0 ? asDouble(candidate.y) - (asDouble(from.y) + asDouble(from.h))
                             : asDouble(from.y) - (asDouble(candidate.y) + asDouble(candidate.h));
        across = spanGap(from.x, from.w, candidate.x, candidate.w);
    }
    if (along < 0.0) {
        return std::nullopt;
    }
    // Pairs compare by their first member, so `across` must stay in front: a level card 6 cells
    // away, (0, 6), beats an adjacent one that is a cell off level, (1, 0).
    return std::make_pair(across, along);
}

}  // namespace

// These combinations must stay in step with arrowModifiers(), or a listed key would do nothing
// when run.
QList<QKeyCombination> GridKeyCommands::keys() {
    QList<QKeyCombination> all;
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}) {
        for (const Qt::KeyboardModifier modifier :
             {Qt::NoModifier, Qt::ControlModifier, Qt::ShiftModifier}) {
            all.append(QKeyCombination(modifier, key));
        }
    }
    return all;
}

void GridKeyCommands::run(QKeyCombination keys, const std::vector<DockedItemPtr>& shown,
                          std::optional<qsizetype> active, const std::vector<qsizetype>& visible,
                          qint64 columns) {
    const auto modifiers = arrowModifiers(keys);
    if (!modifiers) {
        return;
    }
    if (*modifiers == Qt::ControlModifier) {
        // Runs without an active card too, so Ctrl+arrow can pick a first one; the other commands
        // need an active item. `active` must be a valid index into `shown`, as it is used
        // unchecked.
        chooseNeighbour(keys.key(), shown, active, visible);
        return;
    }
    if (active) {
        step(keys.key(), *modifiers == Qt::ShiftModifier, *shown[static_cast<size_t>(*active)],
             *active, columns);
    }
}

void GridKeyCommands::chooseNeighbour(int key, const std::vector<DockedItemPtr>& shown,
                                      std::optional<qsizetype> active,
                                      const std::vector<qsizetype>& visible) {
    const auto itemAt = [&shown](qsizetype index) -> const DockedItem& {
        return *shown[static_cast<size_t>(index)];
    };
    std::optional<qsizetype> best;
    if (!active) {
        // Nothing to go from yet: the first card in reading order.
        for (const qsizetype index : visible) {
            const DockedItem& item = itemAt(index);
            // Row before column: a card at y = 0, x = 5 comes before one at y = 1, x = 0. The
            // key's direction plays no part here.
            if (!best || std::pair(item.y, item.x) < std::pair(itemAt(*best).y, itemAt(*best).x)) {
                best = index;
            }
        }
    } else {
        const DockedItem& from = itemAt(*active);
        std::optional<std::pair<double, double>> bestRank;
        for (const qsizetype index : visible) {
            if (index == *active) {
                continue;
            }
            const auto rank = neighbourRank(from, itemAt(index), arrowStep(key));
            // The strict comparison leaves a tie with the card that comes first in `visible`.
            if (rank && (!bestRank || *rank < *bestRank)) {
                bestRank = rank;
                best = index;
            }
        }
    }
    // With no card in that direction the active one stays as it is.
    if (best) {
        controller_.setActive(itemAt(*best).id);
    }
}

void GridKeyCommands::step(int key, bool resize, const DockedItem& shownItem, qsizetype index,
                           qint64 columns) {
    // From the item as the model holds it now: key repeats may come faster than rebuilds.
    const auto& items = *controller_.state()->items;
    const auto slot = static_cast<size_t>(index);
    // The index comes from the shown list, and the model's list may have changed since. Unless the
    // same id is still in that slot the key press is dropped, so it cannot act on another item.
    if (slot >= items.size() || items[slot]->id != shownItem.id) {
        return;
    }
    const DockedItem& item = *items[slot];
    const QPoint cells = arrowStep(key);
    if (resize) {
        // One component of the step is always 0, so a single dimension changes: Shift+Left on a 3
        // by 2 item asks for 2 by 2, and Shift+Down for 3 by 3.
        controller_.resizeItem(item.id, saturatingAdd(item.w, cells.x()),
                               saturatingAdd(item.h, cells.y()), columns);
    } else {
        controller_.moveItem(item.id, saturatingAdd(item.x, cells.x()),
                             saturatingAdd(item.y, cells.y()), columns);
    }
}
