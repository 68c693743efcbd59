/*
 * Stacks its items from top to bottom, each at its hinted height and the full inner width,
 * skipping empty ones. setOrder() rearranges the items it already has and deletes those left out.
 * Changes to the list go through invalidate(), which drops the size that stackedSize() keeps, so
 * the next request measures again.
 */
#include "presentation/widgets/sidebar/panel_column_layout.h"

#include <QHash>
#include <QWidget>
#include <algorithm>

PanelColumnLayout::PanelColumnLayout(QWidget* parent, int spacing)
    : QLayout(parent), spacing_(spacing) {}

PanelColumnLayout::~PanelColumnLayout() {
    while (QLayoutItem* item = PanelColumnLayout::takeAt(0)) {
        delete item;
    }
}

void PanelColumnLayout::addItem(QLayoutItem* item) {
    items_.append(item);
    invalidate();
}

QLayoutItem* PanelColumnLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size()) {
        return nullptr;
    }
    QLayoutItem* item = items_.takeAt(index);
    invalidate();
    return item;
}

void PanelColumnLayout::invalidate() {
    cachedSize_.reset();
    QLayout::invalidate();
}

void PanelColumnLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QRect area = rect.marginsRemoved(contentsMargins());
    int y = area.top();
    for (QLayoutItem* item : std::as_const(items_)) {
        if (item->isEmpty()) {
            continue;
        }
        const int height = item->sizeHint().height();
        item->setGeometry(QRect(area.left(), y, area.width(), height));
        y += height + spacing_;
    }
}

// Returns the first position that differs, or nothing when the order already matches and no new
// layout is needed. From A, B, C to A, C it returns 1 and deletes B's item; the widget B itself
// stays alive.
std::optional<std::size_t> PanelColumnLayout::setOrder(
    std::size_t size, const std::function<QWidget*(std::size_t)>& at) {
    const auto count = static_cast<std::size_t>(items_.size());
    std::size_t same = 0;
    while (same < size && same < count &&
           items_[static_cast<qsizetype>(same)]->widget() == at(same)) {
        ++same;
    }
    if (same == size && same == count) {
        return std::nullopt;
    }
    QHash<QWidget*, QLayoutItem*> byWidget;
    byWidget.reserve(items_.size());
    for (QLayoutItem* item : std::as_const(items_)) {
        byWidget.insert(item->widget(), item);
    }
    QList<QLayoutItem*> next;
    next.reserve(static_cast<qsizetype>(size));
    for (std::size_t i = 0; i < size; ++i) {
        // Taking the item out of the map means a widget without an item, or one named twice, adds
        // nothing here.
        if (QLayoutItem* item = byWidget.take(at(i))) {
            next.append(item);
        }
    }
    qDeleteAll(byWidget);
    items_ = std::move(next);
    invalidate();
    return same;
}

QSize PanelColumnLayout::stackedSize() const {
    if (cachedSize_) {
        return *cachedSize_;
    }
    int width = 0;
    int height = 0;
    int visible = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) {
            continue;
        }
        width = std::max(width, item->minimumSize().width());
        height += item->sizeHint().height();
        ++visible;
    }
    // Gaps lie only between visible items: three of height 40 with spacing 4 give 120 + 8 = 128.
    // The max keeps an empty column from getting a negative gap.
    height += spacing_ * std::max(0, visible - 1);
    const QMargins m = contentsMargins();
    cachedSize_ = QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
    return *cachedSize_;
}
