/*
 * Turns the pointer positions of one pressed row into a lifted row, a drop line and, in the end, a
 * gap number. A press only remembers the row and the point; the first movement past the platform's
 * drag distance starts the drag, and the release reports the gap. These steps share the remembered
 * row, so movements and releases of another row, or after end(), do nothing.
 */
#include "presentation/widgets/sidebar/panel_reorder_drag.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

#include "presentation/kit/color_bar.h"
#include "presentation/widgets/sidebar/panel_row.h"

namespace {

constexpr int kIndicatorHeight = 2;

}  // namespace

PanelReorderDrag::PanelReorderDrag(const std::vector<PanelRow*>& rows, QScrollArea* scroll,
                                   QWidget* content, int rowSpacing, int listMargin)
    : QObject(content),
      rows_(rows),
      scroll_(scroll),
      content_(content),
      rowSpacing_(rowSpacing),
      listMargin_(listMargin) {
    indicator_ = new ColorBar(ColorRole::primary, content);
    indicator_->setObjectName(QStringLiteral("dropIndicator"));
    indicator_->hide();
}

PanelRow* PanelReorderDrag::row() const {
    return row_.data();
}

void PanelReorderDrag::press(PanelRow* row, QPointF global) {
    // Lowers a row whose press never got its release, before row_ points to another one.
    end();
    row_ = row;
    pressGlobal_ = global;
}

void PanelReorderDrag::move(PanelRow* row, QPointF global) {
    if (!row || row_.data() != row) {
        return;
    }
    if (!dragging_) {
        if ((global - pressGlobal_).manhattanLength() < QApplication::startDragDistance()) {
            return;
        }
        dragging_ = true;
        row->setLifted(true);
    }
    // Scrolling comes first, since it moves the content under the pointer: the gap is then
    // measured where the rows stand afterwards.
    autoScroll(global);
    showIndicator(dropPositionAt(global));
}

void PanelReorderDrag::release(PanelRow* row, QPointF global) {
    if (!row || row_.data() != row) {
        return;
    }
    const bool wasDragging = dragging_;
    const qsizetype position = dropPositionAt(global);
    end();
    if (wasDragging) {
        emit dropped(row, position);
    }
}

void PanelReorderDrag::end() {
    if (PanelRow* row = row_.data()) {
        row->setLifted(false);
    }
    row_ = nullptr;
    dragging_ = false;
    indicator_->hide();
}

qsizetype PanelReorderDrag::dropPositionAt(QPointF global) const {
    const qreal y = content_->mapFromGlobal(global).y();
    // A binary search, so rows_ must stand top to bottom on screen. With row centers at 20, 60 and
    // 100, a y of 70 gives 2, the gap below the second row; an empty list gives 0.
    const auto after = std::partition_point(rows_.begin(), rows_.end(), [y](const QWidget* row) {
        return row->geometry().center().y() < y;
    });
    return static_cast<qsizetype>(after - rows_.begin());
}

void PanelReorderDrag::showIndicator(qsizetype position) {
    if (rows_.empty()) {
        return;
    }
    const auto n = static_cast<qsizetype>(rows_.size());
    const int half = rowSpacing_ / 2;
    int y = 0;
    if (position <= 0) {
        y = rows_.front()->geometry().top() - half;
    } else if (position >= n) {
        y = rows_.back()->geometry().bottom() + 1 + half;
    } else {
        const QRect above = rows_[static_cast<std::size_t>(position - 1)]->geometry();
        // QRect::bottom() is the last pixel inside, hence the + 1. A row at top 0, 40 high, with a
        // spacing of 8 gives 39 + 1 + 4 = 44, and the line covers pixels 43 and 44.
        y = above.bottom() + 1 + half;
    }
    indicator_->setGeometry(listMargin_, y - kIndicatorHeight / 2,
                            content_->width() - 2 * listMargin_, kIndicatorHeight);
    indicator_->raise();
    indicator_->show();
}

void PanelReorderDrag::autoScroll(QPointF global) {
    QWidget* viewport = scroll_->viewport();
    const int y = qRound(viewport->mapFromGlobal(global).y());
    int step = 0;
    if (y < 0) {
        step = y;
    } else if (y > viewport->height()) {
        step = y - viewport->height();
    }
    if (step != 0) {
        QScrollBar* bar = scroll_->verticalScrollBar();
        bar->setValue(bar->value() + step);
    }
}
