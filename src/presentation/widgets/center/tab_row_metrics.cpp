/*
 * Turns the tab list into label widths and running sums, then answers position queries by
 * arithmetic on them. The sums hold labels only; chrome and gaps are added per query, because
 * chrome depends on whether tabs can close, so going from one tab to two needs no rewrite of
 * stored sums.
 */
#include "presentation/widgets/center/tab_row_metrics.h"

#include <cmath>

#include "presentation/widgets/center/tab_chip_measures.h"

TabRowMetrics::TabRowMetrics(const QFont& labelFont) : metrics_(labelFont), labelPrefix_(1, 0) {}

int TabRowMetrics::measure(const QString& title) const {
    return static_cast<int>(std::ceil(metrics_.horizontalAdvance(title)));
}

// `previous` must be the list last measured here, since its head and tail counts index straight
// into labelWidths_. From [a, b, c] to [a, x, c], head and tail are both 1 and the result is {1,
// 1, 1}.
TabRowMetrics::Change TabRowMetrics::remeasure(const TabList& previous, const TabList& current) {
    static const std::vector<TabModelPtr> none;
    const auto& before = previous ? *previous : none;
    const auto& after = current ? *current : none;
    size_t head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head]) {
        ++head;
    }
    size_t tail = 0;
    // Subtracting head keeps a record from being counted at both ends.
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
        ++tail;
    }
    std::vector<int> middle;
    middle.reserve(after.size() - head - tail);
    for (size_t i = head; i < after.size() - tail; ++i) {
        middle.push_back(measure(after[i]->title));
    }
    const auto at = labelWidths_.begin() + static_cast<std::ptrdiff_t>(head);
    labelWidths_.erase(at, labelWidths_.end() - static_cast<std::ptrdiff_t>(tail));
    labelWidths_.insert(labelWidths_.begin() + static_cast<std::ptrdiff_t>(head), middle.begin(),
                        middle.end());
    labelPrefix_.resize(labelWidths_.size() + 1);
    // Sums up to labelPrefix_[head] cover only kept labels, so they still hold.
    for (size_t i = head; i < labelWidths_.size(); ++i) {
        labelPrefix_[i + 1] = labelPrefix_[i] + labelWidths_[i];
    }
    return {static_cast<qsizetype>(head), static_cast<qsizetype>(before.size() - head - tail),
            static_cast<qsizetype>(after.size() - head - tail)};
}

int TabRowMetrics::chrome() const {
    return TabChipMeasures::chromeWidth(canClose());
}

qint64 TabRowMetrics::chipLeft(qsizetype index) const {
    // `index` may equal count(), as contentWidth() relies on.
    return labelPrefix_[static_cast<size_t>(index)] + index * (chrome() + TabChipMeasures::kGap);
}

int TabRowMetrics::chipWidth(qsizetype index) const {
    return labelWidth(index) + chrome();
}

qint64 TabRowMetrics::contentWidth() const {
    return count() == 0 ? 0 : chipLeft(count()) - TabChipMeasures::kGap;
}

qsizetype TabRowMetrics::indexAt(qint64 x) const {
    qsizetype low = 0;
    qsizetype high = count();
    // Chip `high`, if there is one, starts after x; x in a gap yields the chip before it, negative
    // x yields 0.
    while (high - low > 1) {
        const qsizetype mid = low + (high - low) / 2;
        if (chipLeft(mid) <= x) {
            low = mid;
        } else {
            high = mid;
        }
    }
    return low;
}
