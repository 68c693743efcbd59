#pragma once

#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QWidget>
#include <optional>
#include <vector>

#include "application/state/workspace_state.h"

class ProviderScope;
class WorkspaceController;
class QPainter;

// The working surface below the tab strip: the grid lines, one card per docked item, and the
// gestures that select, move and resize items.
//
// Cards are not widgets. Every pointer movement of a drag runs a command and a rebuild, and
// workspaces can hold thousands of items, so the view keeps one small record per item, paints
// only the cards that meet the dirty region, and hit-tests through a per-cell index of the
// visible cells. A rebuild touches only the records whose item or active mark changed.
class GridWorkspaceView : public QWidget {
    Q_OBJECT
public:
    // The grid lines for one set of grid values. A value: a new one is made at every layout, and
    // the cached lines are drawn again only when shouldRepaint says the values differ.
    struct GridPainter {
        qint64 columns = 1;
        qint64 rows = 1;
        double cellWidth = 0.0;
        double cellHeight = 0.0;

        void paint(QPainter& painter, const QSizeF& size) const;
        bool shouldRepaint(const GridPainter& previous) const;
    };

    explicit GridWorkspaceView(ProviderScope& scope, QWidget* parent = nullptr);
    ~GridWorkspaceView() override;

    qint64 columns() const { return grid_.columns; }
    qint64 rows() const { return grid_.rows; }
    double cellWidth() const { return grid_.cellWidth; }
    double cellHeight() const { return grid_.cellHeight; }

    // The cards as they stand on screen after the last rebuild, in item order.
    qsizetype cardCount() const { return static_cast<qsizetype>(cards_.size()); }
    QRectF cardRect(qsizetype index) const;
    bool isCardActive(qsizetype index) const;
    QString cardTitle(qsizetype index) const;
    // The topmost card under a point in the view's coordinates, if a visible one is there.
    std::optional<qsizetype> cardAt(QPointF position) const;
    // How many times the grid lines have been drawn into their cache.
    int gridPaintCount() const { return gridPaintCount_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    enum class DragKind : quint8 { none, move, resize };

    // What the view keeps per item besides the shared item record itself.
    struct Card {
        DockedItemPtr dragOrigin;  // the item as it was when the drag began
        QPointF dragStart;         // global pointer position where the drag began
        DragKind drag = DragKind::none;
        bool active = false;
    };

    // The button went down on a card; a tap until the pointer travels the drag distance.
    struct Press {
        qsizetype index = 0;
        QPointF globalPosition;
        bool onGrip = false;
        bool dragging = false;
    };

    void rebuild();
    void syncItems(const DockedItemList& next);
    void syncActive(const std::optional<QString>& activeId);
    void fitGrid(QSize size);

    QRectF boxOf(const DockedItem& item) const;
    static QRectF gripOf(const QRectF& box);
    void invalidate(const DockedItem& item);
    bool isOnGrip(qsizetype index, QPointF position) const;

    void indexInsert(qsizetype index, const DockedItem& item);
    void indexRemove(qsizetype index, const DockedItem& item);
    void rebuildIndex();
    template <typename Visit>
    void forEachVisibleCell(const DockedItem& item, Visit visit) const;

    void startDrag(Press& press);
    void dragStep(const Press& press, QPointF globalPosition);
    void endDrag(const Press& press);
    void abandonPress();

    void paintCard(QPainter& painter, const DockedItem& item, bool active,
                   const QPixmap& gripIcon) const;
    const QPixmap& gridPixmap();
    const QPixmap& gripPixmap();
    void refreshAccessibleDescription();
    void showGripCursor(bool onGrip);

    WorkspaceController* controller_ = nullptr;
    WorkspaceStatePtr shown_;
    DockedItemList items_;
    std::vector<Card> cards_;
    QMultiHash<QString, qsizetype> indexById_;
    std::vector<qsizetype> activeIndices_;
    std::optional<Press> press_;

    GridPainter grid_;
    // Card indices per visible cell, row-major over columns × rows.
    std::vector<std::vector<qsizetype>> cells_;

    QPixmap gridPixmap_;
    bool gridDirty_ = true;
    int gridPaintCount_ = 0;
    QPixmap gripPixmap_;
    QFont titleFont_;
    bool gripCursor_ = false;
};
