#pragma once
// Read-only access to the cards a GridWorkspaceView shows, for the area's accessibility
// interfaces and for tests; not part of the widget's interface.

#include <QPointF>
#include <QRectF>
#include <QString>
#include <optional>

#include "presentation/widgets/workspace/out_of_view_badge.h"

class AccessibleAnnouncer;
class GridWorkspaceView;
struct DockedItem;

// The cards as they stand on screen after the view's last rebuild, in item order.
class GridWorkspaceCards {
public:
    explicit GridWorkspaceCards(const GridWorkspaceView& view) : view_(view) {}

    // The grid as it is fitted to the view's area.
    qint64 columns() const;
    qint64 rows() const;
    double cellWidth() const;
    double cellHeight() const;

    qsizetype cardCount() const;
    // The card's box in the view's coordinates; empty for an index that names no card.
    QRectF cardRect(qsizetype index) const;
    bool isCardActive(qsizetype index) const;
    // The first active card, if one is marked active.
    std::optional<qsizetype> activeIndex() const;
    QString cardTitle(qsizetype index) const;
    // The item a card shows, or null for an index that names no card.
    const DockedItem* item(qsizetype index) const;
    // The index of the item with this id (-1 when none); `hint` is where the caller last saw
    // it, checked first.
    qsizetype indexOf(const QString& id, qsizetype hint = -1) const;
    // The topmost card under a point in the view's coordinates, if a visible one is there.
    std::optional<qsizetype> cardAt(QPointF position) const;
    // The badge that counts the items lying partly or wholly outside the visible cells.
    OutOfViewBadge outOfViewBadge() const;
    // Whether the focus ring shows: the view has the focus, and it came from the keyboard.
    bool showsFocusRing() const;
    // What tells a screen reader of changes no focus change tells.
    AccessibleAnnouncer& announcer() const;
    // Whether the pointer holds a card: pressed on it, and dragging it once it has moved.
    bool isPointerHolding() const;
    // Identifies the cached drawing of the grid lines: it changes when the lines are drawn again.
    qint64 gridCacheKey() const;

private:
    const GridWorkspaceView& view_;
};
