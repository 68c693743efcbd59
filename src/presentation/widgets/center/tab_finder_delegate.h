#pragma once

#include <QStyledItemDelegate>

// One row of the tab list: the title on one line, cut at the end when it does not fit, and the
// active tab marked by a check and the primary colour. Every row has the same height, so the
// list lays out any number of rows without asking each one.
class TabFinderDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 40;

    explicit TabFinderDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
