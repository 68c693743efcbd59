// Reordering a panel list by dragging a row: the drag threshold, the lifted row, the drop line
// between rows, scrolling at the list's edges, and where a drop lands.
#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <vector>

class PanelRow;
class QScrollArea;
class QWidget;

// Drop positions count gaps in the list as it stands, the dragged row included: 0 is above the
// first row, n below the last. The command counts in the list after the row has been taken out;
// indexAfterRemoval converts.
class PanelReorderDrag : public QObject {
    Q_OBJECT
public:
    // `rows` is the list's display order, read at each movement; `content` holds the rows and
    // scrolls in `scroll`.
    PanelReorderDrag(const std::vector<PanelRow*>& rows, QScrollArea* scroll, QWidget* content,
                     int rowSpacing, int listMargin);

    void press(PanelRow* row, QPointF global);
    void move(PanelRow* row, QPointF global);
    void release(PanelRow* row, QPointF global);
    // Ends a drag where it stands, without a drop: nothing stays lifted or drawn.
    void end();

    PanelRow* row() const;

    static qsizetype indexAfterRemoval(qsizetype oldIndex, qsizetype dropPosition) {
        return dropPosition > oldIndex ? dropPosition - 1 : dropPosition;
    }

signals:
    // A drag of `row` ended over the gap `dropPosition` (display positions, 0..n).
    void dropped(PanelRow* row, qsizetype dropPosition);

private:
    qsizetype dropPositionAt(QPointF global) const;
    void showIndicator(qsizetype position);
    void autoScroll(QPointF global);

    const std::vector<PanelRow*>& rows_;
    QScrollArea* const scroll_;
    QWidget* const content_;
    QWidget* indicator_ = nullptr;
    const int rowSpacing_;
    const int listMargin_;
    QPointer<PanelRow> row_;
    QPointF pressGlobal_;
    bool dragging_ = false;
};
