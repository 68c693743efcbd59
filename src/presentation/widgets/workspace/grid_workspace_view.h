#pragma once

#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QPointF>
#include <QWidget>
#include <optional>
#include <vector>

#include "application/state/workspace_state.h"
#include "presentation/widgets/workspace/card_drag_gesture.h"
#include "presentation/widgets/workspace/cell_hit_index.h"
#include "presentation/widgets/workspace/grid_geometry.h"

class ProviderScope;
class WorkspaceController;
class QAction;
class QMenu;
class QPainter;

// The working surface below the tab strip: the grid lines, one card per docked item, and the
// gestures and keys that select, move and resize items.
//
// Keys go through the same commands as the pointer: Ctrl+arrows make the nearest visible card
// in that direction the active one, arrows move the active item by one cell, Shift+arrows
// resize it by one cell, Delete and Backspace remove it, and Menu opens its card menu. The grid
// is one stop in the Tab order.
//
// A card's context menu (a right press, the Menu key, a finger held on the card outside its
// grip) makes that card the active one and offers its removal, the very action Delete runs. A
// removal asks nothing, since undo brings the card back; the active mark goes to the nearest
// card, the keyboard focus to the grid, and what went and what is active now is spoken.
//
// Cards are not widgets. Every pointer movement of a drag runs a command and a rebuild, and
// workspaces can hold thousands of items, so the view keeps one small record per item, paints
// only the cards that meet the dirty region, and hit-tests through a per-cell index of the
// visible cells. A rebuild touches only the records whose item or active mark changed.
class AccessibleAnnouncer;

class GridWorkspaceView : public QWidget {
    Q_OBJECT
public:
    explicit GridWorkspaceView(ProviderScope& scope, QWidget* parent = nullptr);
    ~GridWorkspaceView() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    friend class GridWorkspaceCards;

    void rebuild();
    void syncItems(const DockedItemList& next);
    static std::vector<qsizetype> arrivals(const std::vector<DockedItemPtr>& before,
                                           const std::vector<DockedItemPtr>& after,
                                           const std::vector<qsizetype>& replaced);
    void syncActive(const std::optional<QString>& activeId,
                    const std::optional<QString>& previousId);
    // The cards that show the item with this id, in order; none for an absent id.
    std::vector<qsizetype> indicesOf(const std::optional<QString>& id) const;
    void fitGrid(QSize size);
    bool isOutOfView(const DockedItem& item) const;
    void recountOutOfView();
    void showOutOfView(qsizetype count);

    qsizetype cardCount() const { return static_cast<qsizetype>(active_.size()); }
    const DockedItem& itemAt(qsizetype index) const {
        return *(*items_)[static_cast<size_t>(index)];
    }
    QRectF boxOf(const DockedItem& item) const;
    static QRectF gripOf(const QRectF& box);
    void invalidate(const DockedItem& item);
    std::optional<qsizetype> cardAt(QPointF position) const;
    bool isOnGrip(qsizetype index, QPointF position) const;
    std::optional<qsizetype> activeIndex() const;

    void addKeyActions();
    void runKeys(QKeyCombination keys);
    void removeActive();
    void finishRemoval();
    void showCardMenu(qsizetype index, QPoint globalPos);
    void showActiveCardMenu();

    bool showsFocusRing() const;
    void setKeyboardFocus(bool keyboard);

    void paintCard(QPainter& painter, const DockedItem& item, bool active,
                   const QPixmap& gripIcon) const;
    void paintFocusRing(QPainter& painter) const;
    const QPixmap& gridPixmap();
    const QPixmap& gripPixmap();
    void refreshAccessibleDescription();
    void showGripCursor(bool onGrip);

    WorkspaceController* controller_ = nullptr;
    // Delete and Backspace, and the card menu's entry: removes the active item.
    QAction* removeAction_ = nullptr;
    // Made once, like every menu of the window, so a screen reader sees its entries each time.
    QMenu* cardMenu_ = nullptr;
    // The title of a card just removed here, until the rebuild that takes it off the grid.
    std::optional<QString> removedTitle_;
    WorkspaceStatePtr shown_;
    DockedItemList items_;
    // Whether each card shows the active mark, in item order.
    std::vector<bool> active_;
    QMultiHash<QString, qsizetype> indexById_;
    std::vector<qsizetype> activeIndices_;
    // How many items lie partly or wholly outside the visible cells.
    qsizetype outOfView_ = 0;

    GridGeometry grid_;
    CellHitIndex hits_;
    std::optional<CardDragGesture> gesture_;

    QPixmap gridPixmap_;
    bool gridDirty_ = true;
    QPixmap gripPixmap_;
    QFont titleFont_;
    bool gripCursor_ = false;
};
