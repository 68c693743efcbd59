/*
 * Each public call works on one optional press record. The press only fills it in; the first move
 * past the platform's drag distance opens a history gesture and stores the item as origin, and
 * every later move sends a command counted from that origin. With no record, moves and releases do
 * nothing.
 */
#include "presentation/widgets/workspace/card_drag_gesture.h"

#include <QApplication>
#include <QWidget>

#include "application/controllers/workspace_controller.h"
#include "application/history/edit_history.h"
#include "domain/models/cell_arithmetic.h"
#include "presentation/kit/drag_end_guard.h"

using CellArithmetic::saturatingAdd;
using CellArithmetic::wholeCells;

CardDragGesture::CardDragGesture(QWidget& owner, WorkspaceController& controller,
                                 EditHistory& history)
    : controller_(controller),
      history_(&history),
      guard_(std::make_unique<DragEndGuard>(&owner, [this] { end(); })) {}

// The guard goes first, so nothing can call back into a gesture that is being destroyed; a drag
// still running closes its history gesture.
CardDragGesture::~CardDragGesture() {
    guard_.reset();
    end();
}

void CardDragGesture::press(qsizetype index, QPointF globalPosition, bool onGrip) {
    end();  // a release that never reached the owner must not leak into the new gesture
    press_ = Press{index, globalPosition, onGrip, Kind::none, nullptr};
}

void CardDragGesture::moveTo(QPointF globalPosition, const DockedItemPtr& item,
                             const GridGeometry& grid) {
    // A null item skips this move but keeps the press, so a later move can still carry on.
    if (!press_ || !item) {
        return;
    }
    if (press_->kind == Kind::none) {
        const QPointF travel = globalPosition - press_->globalPosition;
        // The length is |dx| + |dy|: with a start distance of 10, a travel of (6, 3) stays a tap
        // and (6, 4) starts the drag.
        if (travel.manhattanLength() < QApplication::startDragDistance()) {
            return;
        }
        start(*press_, item);
    }
    // The move that starts the drag also takes the first step, counted from the press and not from
    // where the threshold was crossed.
    step(*press_, globalPosition, grid);
}

void CardDragGesture::release(const DockedItem& item) {
    if (!press_) {
        return;
    }
    // Read before end(), which clears the record.
    const bool tap = press_->kind == Kind::none;
    end();
    if (tap) {
        controller_.setActive(item.id);
    }
}

void CardDragGesture::end() {
    const bool dragged = press_ && press_->kind != Kind::none;
    // Cleared before the history is called, so a repeated end() finds no drag and does not close
    // the gesture twice.
    press_.reset();
    if (dragged && history_) {
        history_->endGesture();
    }
}

std::optional<qsizetype> CardDragGesture::pressedIndex() const {
    if (!press_) {
        return std::nullopt;
    }
    return press_->index;
}

void CardDragGesture::start(Press& press, const DockedItemPtr& item) {
    if (history_) {
        // Opened before the activation below, so that falls inside the gesture as well.
        history_->beginGesture();
    }
    if (press.onGrip) {
        controller_.setActive(item->id);
    }
    press.kind = press.onGrip ? Kind::resize : Kind::move;
    press.origin = item;
}

void CardDragGesture::step(const Press& press, QPointF globalPosition, const GridGeometry& grid) {
    if (!press.origin) {
        return;
    }
    // Global coordinates: the card moves under the pointer, the screen does not.
    const QPointF delta = globalPosition - press.globalPosition;
    // The offset is added to the origin and not to the item's current place, so steps never add
    // up: with cells 100 wide, a pointer 300 right of the press asks for origin.x + 3, and back at
    // the press for origin.x again.
    const qint64 deltaColumns = wholeCells(delta.x() / grid.cellWidth);
    const qint64 deltaRows = wholeCells(delta.y() / grid.cellHeight);
    const DockedItem& origin = *press.origin;
    if (press.kind == Kind::move) {
        controller_.moveItem(origin.id, saturatingAdd(origin.x, deltaColumns),
                             saturatingAdd(origin.y, deltaRows), grid.columns);
    } else {
        controller_.resizeItem(origin.id, saturatingAdd(origin.w, deltaColumns),
                               saturatingAdd(origin.h, deltaRows), grid.columns);
    }
}
