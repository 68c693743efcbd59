#pragma once
// The small badge in the grid's bottom-right corner that counts the items lying partly or wholly
// outside the visible cells, so that an item placed out of view never goes unnoticed.

#include <QRectF>
#include <QString>
#include <QtGlobal>

class QPainter;

// A value for one count: where the badge stands in a view of a given size, how it is drawn, and
// what a screen reader calls it. A count of zero shows nothing.
class OutOfViewBadge {
public:
    explicit OutOfViewBadge(qsizetype count) : count_(count) {}

    qsizetype count() const { return count_; }
    bool isShown() const { return count_ > 0; }
    // Inside the view's bottom-right corner; empty when nothing is out of view.
    QRectF rectIn(const QSizeF& viewSize) const;
    void paint(QPainter& painter, const QSizeF& viewSize) const;
    QString accessibleName() const;

private:
    QString label() const;

    qsizetype count_;
};
