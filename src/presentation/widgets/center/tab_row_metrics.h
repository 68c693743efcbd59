#pragma once
// Where each chip of the tab strip stands along the row, from font metrics alone: per-tab label
// widths with their running sums, so no chip widget is needed to place, size or find a tab.

#include <QFont>
#include <QFontMetricsF>
#include <vector>

#include "domain/models/tab_model.h"

class TabRowMetrics {
public:
    // What a remeasure found: from `first` on, `removed` records went and `added` came.
    struct Change {
        qsizetype first = 0;
        qsizetype removed = 0;
        qsizetype added = 0;
    };

    explicit TabRowMetrics(const QFont& labelFont);

    // Follows the row from `previous` to `current`. Commands replace, insert or remove records
    // and share the rest, so the records that are the same pointers at both ends keep their
    // widths; only the middle is measured again.
    Change remeasure(const TabList& previous, const TabList& current);

    qsizetype count() const { return static_cast<qsizetype>(labelWidths_.size()); }
    bool canClose() const { return count() > 1; }
    int labelWidth(qsizetype index) const { return labelWidths_[static_cast<size_t>(index)]; }
    // The chip's left edge and width in row coordinates (0 = the first chip's left edge).
    qint64 chipLeft(qsizetype index) const;
    int chipWidth(qsizetype index) const;
    // Width of all chips and the gaps between them.
    qint64 contentWidth() const;
    // The last chip that starts at or before x; 0 for an empty row.
    qsizetype indexAt(qint64 x) const;

private:
    int measure(const QString& title) const;
    int chrome() const;

    QFontMetricsF metrics_;
    std::vector<int> labelWidths_;
    // labelPrefix_[i] is the sum of the first i label widths.
    std::vector<qint64> labelPrefix_;
};
