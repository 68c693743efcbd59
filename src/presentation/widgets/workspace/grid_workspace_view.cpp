#include "presentation/widgets/workspace/grid_workspace_view.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QtNumeric>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "application/controllers/workspace_controller.h"
#include "application/providers/provider_scope.h"
#include "application/providers/workspace_provider.h"
#include "domain/models/grid_spec.h"
#include "presentation/theme/theme.h"

namespace {

constexpr double kBorderWidth = 2.0;
constexpr double kCornerRadius = 12.0;
constexpr double kGripSize = 18.0;
constexpr double kGripInset = 2.0;
constexpr int kGripIconSize = 16;
constexpr double kTitleInsetX = 12.0;
constexpr double kTitleInsetY = 10.0;
// Cards larger than the view are cut this far outside it before drawing, so their rounded
// corners stay out of sight and no coordinate overflows the paint engine.
constexpr double kPaintMargin = 32.0;
constexpr double kGridLineOpacity = 0.06;

// The grid lines are a plain white veil over the surface; no theme role carries plain white.
QColor gridLineColor() {
    QColor white(Qt::white);
    white.setAlphaF(static_cast<float>(kGridLineOpacity));
    return white;
}

qint64 saturatingAdd(qint64 a, qint64 b) {
    qint64 sum = 0;
    if (qAddOverflow(a, b, &sum)) {
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    }
    return sum;
}

// A displacement in cells, halves away from zero; absurd values saturate instead of
// overflowing the conversion.
qint64 wholeCells(double cells) {
    const double rounded = std::round(cells);
    if (std::isnan(rounded)) {
        return 0;
    }
    constexpr double kLimit = 9.0e18;
    if (rounded >= kLimit) {
        return std::numeric_limits<qint64>::max();
    }
    if (rounded <= -kLimit) {
        return std::numeric_limits<qint64>::min();
    }
    return static_cast<qint64>(rounded);
}

double asDouble(qint64 value) {
    return static_cast<double>(value);
}

const DockedItemList& noItems() {
    static const DockedItemList empty = makeSharedList<DockedItem>({});
    return empty;
}

// Cards have no widgets, so the view's accessible interface hands out one light interface per
// card: its title as the name, and selected while it is the active item.
class CardAccessible : public QAccessibleInterface {
public:
    CardAccessible(GridWorkspaceView* view, qsizetype index) : view_(view), index_(index) {}

    bool isValid() const override { return shown() != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        const GridWorkspaceView* view = shown();
        return view ? view->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        GridWorkspaceView* view = view_.data();
        return view ? QAccessible::queryAccessibleInterface(view) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text kind) const override {
        const GridWorkspaceView* view = shown();
        if (!view || kind != QAccessible::Name) {
            return {};
        }
        return view->cardTitle(index_);
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        const GridWorkspaceView* view = shown();
        if (!view) {
            return {};
        }
        const QRectF visible = view->cardRect(index_).intersected(QRectF(view->rect()));
        if (visible.isEmpty()) {
            return {};
        }
        const QRect local = visible.toAlignedRect();
        return QRect(view->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QAccessible::State state() const override {
        QAccessible::State state;
        const GridWorkspaceView* view = shown();
        if (!view) {
            state.invalid = true;
            return state;
        }
        state.selectable = true;
        state.selected = view->isCardActive(index_);
        state.active = state.selected;
        state.invisible = rect().isEmpty();
        return state;
    }

private:
    // The view while this card still exists on it.
    const GridWorkspaceView* shown() const {
        const GridWorkspaceView* view = view_.data();
        return view && index_ < view->cardCount() ? view : nullptr;
    }

    QPointer<GridWorkspaceView> view_;
    qsizetype index_;
};

class WorkspaceAccessible : public QAccessibleWidget {
public:
    explicit WorkspaceAccessible(GridWorkspaceView* view)
        : QAccessibleWidget(view, QAccessible::List) {}

    ~WorkspaceAccessible() override {
        for (const auto& [index, id] : children_) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    int childCount() const override {
        const GridWorkspaceView* shown = view();
        return shown ? static_cast<int>(shown->cardCount()) : 0;
    }

    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        const auto found = children_.find(index);
        if (found != children_.end()) {
            return QAccessible::accessibleInterface(found->second);
        }
        auto* card = new CardAccessible(view(), index);
        children_.emplace(index, QAccessible::registerAccessibleInterface(card));
        return card;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        for (const auto& [index, id] : children_) {
            if (QAccessible::accessibleInterface(id) == child) {
                return index;
            }
        }
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        const GridWorkspaceView* shown = view();
        if (!shown) {
            return nullptr;
        }
        const auto hit = shown->cardAt(shown->mapFromGlobal(QPointF(x, y)));
        return hit ? child(static_cast<int>(*hit)) : nullptr;
    }

private:
    GridWorkspaceView* view() const { return qobject_cast<GridWorkspaceView*>(widget()); }

    mutable std::map<int, QAccessible::Id> children_;
};

QAccessibleInterface* workspaceAccessibleFactory(const QString&, QObject* object) {
    if (auto* view = qobject_cast<GridWorkspaceView*>(object)) {
        return new WorkspaceAccessible(view);
    }
    return nullptr;
}

}  // namespace

// ---- GridPainter ------------------------------------------------------------------------------

void GridWorkspaceView::GridPainter::paint(QPainter& painter, const QSizeF& size) const {
    QPen pen(gridLineColor());
    pen.setWidthF(1.0);
    painter.setPen(pen);
    for (qint64 i = 1; i < columns; ++i) {
        const double x = asDouble(i) * cellWidth;
        painter.drawLine(QPointF(x, 0.0), QPointF(x, size.height()));
    }
    for (qint64 i = 1; i < rows; ++i) {
        const double y = asDouble(i) * cellHeight;
        painter.drawLine(QPointF(0.0, y), QPointF(size.width(), y));
    }
}

bool GridWorkspaceView::GridPainter::shouldRepaint(const GridPainter& previous) const {
    // Plain comparison on purpose: NaN never equals itself, so it always repaints.
    return columns != previous.columns || rows != previous.rows ||
           cellWidth != previous.cellWidth || cellHeight != previous.cellHeight;
}

// ---- construction and rebuild ----------------------------------------------------------------

GridWorkspaceView::GridWorkspaceView(ProviderScope& scope, QWidget* parent)
    : QWidget(parent), items_(noItems()), titleFont_(Theme::titleSmall()) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAccessibleName(QStringLiteral("グリッドワークスペース"));
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(workspaceAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    controller_ = &scope.watch(workspaceControllerProvider, this, [this]() { rebuild(); });
    fitGrid(size());
    rebuild();
}

GridWorkspaceView::~GridWorkspaceView() = default;

void GridWorkspaceView::rebuild() {
    const WorkspaceStatePtr& next = controller_->state();
    if (next == shown_) {
        return;
    }
    shown_ = next;
    syncItems(next->items);
    syncActive(next->activeItemId);
}

void GridWorkspaceView::syncItems(const DockedItemList& next) {
    if (next == items_) {
        return;
    }
    const auto& before = *items_;
    const auto& after = *next;
    const size_t common = std::min(before.size(), after.size());
    // Unchanged items are the same records as last time, so one pointer compare each tells
    // which cards need work; only those are re-indexed and repainted.
    for (size_t i = 0; i < common; ++i) {
        if (before[i] == after[i]) {
            continue;
        }
        const auto index = static_cast<qsizetype>(i);
        const DockedItem& was = *before[i];
        const DockedItem& now = *after[i];
        invalidate(was);
        indexRemove(index, was);
        indexInsert(index, now);
        invalidate(now);
        if (was.id != now.id) {
            indexById_.remove(was.id, index);
            indexById_.insert(now.id, index);
        }
    }
    for (size_t i = common; i < after.size(); ++i) {
        const auto index = static_cast<qsizetype>(i);
        cards_.emplace_back();
        indexInsert(index, *after[i]);
        indexById_.insert(after[i]->id, index);
        invalidate(*after[i]);
    }
    for (size_t i = after.size(); i < before.size(); ++i) {
        const auto index = static_cast<qsizetype>(i);
        invalidate(*before[i]);
        indexRemove(index, *before[i]);
        indexById_.remove(before[i]->id, index);
    }
    if (after.size() < before.size()) {
        cards_.resize(after.size());
        if (press_ && press_->index >= static_cast<qsizetype>(after.size())) {
            press_.reset();
        }
    }
    items_ = next;
}

void GridWorkspaceView::syncActive(const std::optional<QString>& activeId) {
    std::vector<qsizetype> now;
    if (activeId) {
        for (auto it = indexById_.constFind(*activeId);
             it != indexById_.cend() && it.key() == *activeId; ++it) {
            now.push_back(it.value());
        }
        std::sort(now.begin(), now.end());
    }
    if (now == activeIndices_) {
        return;
    }
    const auto count = static_cast<qsizetype>(cards_.size());
    for (const qsizetype index : activeIndices_) {
        if (index < count && !std::binary_search(now.begin(), now.end(), index)) {
            cards_[static_cast<size_t>(index)].active = false;
            invalidate(*(*items_)[static_cast<size_t>(index)]);
        }
    }
    for (const qsizetype index : now) {
        Card& card = cards_[static_cast<size_t>(index)];
        if (!card.active) {
            card.active = true;
            invalidate(*(*items_)[static_cast<size_t>(index)]);
        }
    }
    activeIndices_ = std::move(now);
    refreshAccessibleDescription();
}

void GridWorkspaceView::refreshAccessibleDescription() {
    // Cards have no widgets of their own, so the view tells which item is the active one.
    const QString title = activeIndices_.empty()
                              ? QString()
                              : (*items_)[static_cast<size_t>(activeIndices_.front())]->title;
    setAccessibleDescription(title);
}

// ---- geometry ---------------------------------------------------------------------------------

void GridWorkspaceView::fitGrid(QSize size) {
    double width = size.width();
    double height = size.height();
    if (width <= 0.0 && window() != this) {
        width = window()->width();
    }
    if (height <= 0.0 && window() != this) {
        height = window()->height();
    }
    GridPainter next;
    next.columns =
        std::max<qint64>(1, static_cast<qint64>(std::floor(width / kStandardGrid.cellWidth)));
    next.rows =
        std::max<qint64>(1, static_cast<qint64>(std::floor(height / kStandardGrid.cellHeight)));
    next.cellWidth = width / asDouble(next.columns);
    next.cellHeight = height / asDouble(next.rows);
    if (!next.shouldRepaint(grid_)) {
        return;
    }
    const bool cellsChanged = next.columns != grid_.columns || next.rows != grid_.rows;
    grid_ = next;
    gridDirty_ = true;
    if (cellsChanged || cells_.empty()) {
        rebuildIndex();
    }
    update();
}

void GridWorkspaceView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitGrid(size());
}

QRectF GridWorkspaceView::boxOf(const DockedItem& item) const {
    return QRectF(asDouble(item.x) * grid_.cellWidth, asDouble(item.y) * grid_.cellHeight,
                  asDouble(item.w) * grid_.cellWidth, asDouble(item.h) * grid_.cellHeight);
}

QRectF GridWorkspaceView::cardRect(qsizetype index) const {
    if (index < 0 || index >= cardCount()) {
        return {};
    }
    return boxOf(*(*items_)[static_cast<size_t>(index)]);
}

QString GridWorkspaceView::cardTitle(qsizetype index) const {
    if (index < 0 || index >= cardCount()) {
        return {};
    }
    return (*items_)[static_cast<size_t>(index)]->title;
}

bool GridWorkspaceView::isCardActive(qsizetype index) const {
    return index >= 0 && index < cardCount() && cards_[static_cast<size_t>(index)].active;
}

QRectF GridWorkspaceView::gripOf(const QRectF& box) {
    const double offset = kBorderWidth + kGripInset + kGripSize;
    return QRectF(box.right() - offset, box.bottom() - offset, kGripSize, kGripSize);
}

void GridWorkspaceView::invalidate(const DockedItem& item) {
    // Cut in floating point first: far-away items have coordinates no int can hold.
    const QRectF shown = boxOf(item).intersected(QRectF(rect()));
    if (shown.isEmpty()) {
        return;
    }
    update(shown.toAlignedRect().adjusted(-1, -1, 1, 1));
}

// ---- the index of visible cells ---------------------------------------------------------------

template <typename Visit>
void GridWorkspaceView::forEachVisibleCell(const DockedItem& item, Visit visit) const {
    const qint64 left = std::max<qint64>(0, item.x);
    const qint64 right = std::min(grid_.columns, saturatingAdd(item.x, item.w));
    const qint64 top = std::max<qint64>(0, item.y);
    const qint64 bottom = std::min(grid_.rows, saturatingAdd(item.y, item.h));
    for (qint64 row = top; row < bottom; ++row) {
        for (qint64 column = left; column < right; ++column) {
            visit(static_cast<size_t>(row * grid_.columns + column));
        }
    }
}

void GridWorkspaceView::indexInsert(qsizetype index, const DockedItem& item) {
    forEachVisibleCell(item, [this, index](size_t cell) {
        auto& bucket = cells_[cell];
        bucket.insert(std::upper_bound(bucket.begin(), bucket.end(), index), index);
    });
}

void GridWorkspaceView::indexRemove(qsizetype index, const DockedItem& item) {
    forEachVisibleCell(item, [this, index](size_t cell) {
        auto& bucket = cells_[cell];
        const auto found = std::lower_bound(bucket.begin(), bucket.end(), index);
        if (found != bucket.end() && *found == index) {
            bucket.erase(found);
        }
    });
}

void GridWorkspaceView::rebuildIndex() {
    cells_.assign(static_cast<size_t>(grid_.columns * grid_.rows), {});
    const auto& items = *items_;
    for (size_t i = 0; i < items.size(); ++i) {
        indexInsert(static_cast<qsizetype>(i), *items[i]);
    }
}

std::optional<qsizetype> GridWorkspaceView::cardAt(QPointF position) const {
    if (position.x() < 0.0 || position.y() < 0.0 || position.x() >= width() ||
        position.y() >= height() || grid_.cellWidth <= 0.0 || grid_.cellHeight <= 0.0) {
        return std::nullopt;
    }
    const qint64 column = std::clamp<qint64>(static_cast<qint64>(position.x() / grid_.cellWidth), 0,
                                             grid_.columns - 1);
    const qint64 row =
        std::clamp<qint64>(static_cast<qint64>(position.y() / grid_.cellHeight), 0, grid_.rows - 1);
    const auto& bucket = cells_[static_cast<size_t>(row * grid_.columns + column)];
    if (bucket.empty()) {
        return std::nullopt;
    }
    // Later items stand above earlier ones.
    return bucket.back();
}

bool GridWorkspaceView::isOnGrip(qsizetype index, QPointF position) const {
    return gripOf(boxOf(*(*items_)[static_cast<size_t>(index)])).contains(position);
}

// ---- gestures ---------------------------------------------------------------------------------

void GridWorkspaceView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    abandonPress();  // a release that never reached us must not block the next gesture
    const auto hit = cardAt(event->position());
    if (!hit) {
        event->ignore();
        return;
    }
    press_ = Press{*hit, event->globalPosition(), isOnGrip(*hit, event->position()), false};
    event->accept();
}

void GridWorkspaceView::mouseMoveEvent(QMouseEvent* event) {
    if (press_ && !(event->buttons() & Qt::LeftButton)) {
        abandonPress();
    }
    if (!press_) {
        const auto hit = cardAt(event->position());
        showGripCursor(hit && isOnGrip(*hit, event->position()));
        return;
    }
    if (!press_->dragging) {
        const QPointF travel = event->globalPosition() - press_->globalPosition;
        if (travel.manhattanLength() < QApplication::startDragDistance()) {
            return;
        }
        press_->dragging = true;
        startDrag(*press_);
    }
    dragStep(*press_, event->globalPosition());
}

void GridWorkspaceView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !press_) {
        event->ignore();
        return;
    }
    const Press press = *press_;
    press_.reset();
    if (press.dragging) {
        endDrag(press);
    } else {
        controller_->setActive((*items_)[static_cast<size_t>(press.index)]->id);
    }
    const auto hit = cardAt(event->position());
    showGripCursor(hit && isOnGrip(*hit, event->position()));
}

void GridWorkspaceView::abandonPress() {
    if (press_ && press_->dragging) {
        endDrag(*press_);
    }
    press_.reset();
}

void GridWorkspaceView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (!press_) {
        showGripCursor(false);
    }
}

void GridWorkspaceView::showGripCursor(bool onGrip) {
    if (onGrip == gripCursor_) {
        return;
    }
    gripCursor_ = onGrip;
    if (onGrip) {
        setCursor(Qt::SizeFDiagCursor);
    } else {
        unsetCursor();
    }
}

void GridWorkspaceView::startDrag(Press& press) {
    const auto slot = static_cast<size_t>(press.index);
    const DockedItemPtr& item = (*items_)[slot];
    if (press.onGrip) {
        controller_->setActive(item->id);
    }
    Card& card = cards_[slot];
    card.drag = press.onGrip ? DragKind::resize : DragKind::move;
    card.dragStart = press.globalPosition;
    card.dragOrigin = item;
}

void GridWorkspaceView::dragStep(const Press& press, QPointF globalPosition) {
    const auto slot = static_cast<size_t>(press.index);
    const Card& card = cards_[slot];
    if (card.drag == DragKind::none || !card.dragOrigin) {
        return;
    }
    // Global coordinates: the card moves under the pointer, the screen does not.
    const QPointF delta = globalPosition - card.dragStart;
    const qint64 deltaColumns = wholeCells(delta.x() / grid_.cellWidth);
    const qint64 deltaRows = wholeCells(delta.y() / grid_.cellHeight);
    const DockedItem& origin = *card.dragOrigin;
    const QString& id = (*items_)[slot]->id;
    if (card.drag == DragKind::move) {
        controller_->moveItem(id, saturatingAdd(origin.x, deltaColumns),
                              saturatingAdd(origin.y, deltaRows), grid_.columns);
    } else {
        controller_->resizeItem(id, saturatingAdd(origin.w, deltaColumns),
                                saturatingAdd(origin.h, deltaRows), grid_.columns);
    }
}

void GridWorkspaceView::endDrag(const Press& press) {
    Card& card = cards_[static_cast<size_t>(press.index)];
    card.drag = DragKind::none;
    card.dragOrigin.reset();
    card.dragStart = QPointF();
}

// ---- painting ---------------------------------------------------------------------------------

const QPixmap& GridWorkspaceView::gridPixmap() {
    const qreal ratio = devicePixelRatioF();
    if (!gridDirty_ && !gridPixmap_.isNull() && gridPixmap_.devicePixelRatio() == ratio) {
        return gridPixmap_;
    }
    const QSizeF logical(asDouble(grid_.columns) * grid_.cellWidth,
                         asDouble(grid_.rows) * grid_.cellHeight);
    const QSize device = (logical * ratio).toSize().expandedTo(QSize(1, 1));
    gridPixmap_ = QPixmap(device);
    gridPixmap_.setDevicePixelRatio(ratio);
    gridPixmap_.fill(Theme::color(ColorRole::surface));
    QPainter painter(&gridPixmap_);
    grid_.paint(painter, logical);
    gridDirty_ = false;
    ++gridPaintCount_;
    return gridPixmap_;
}

const QPixmap& GridWorkspaceView::gripPixmap() {
    const qreal ratio = devicePixelRatioF();
    if (gripPixmap_.isNull() || gripPixmap_.devicePixelRatio() != ratio) {
        // Rendered once: the icon engine draws the SVG anew on every request.
        gripPixmap_ = Theme::icon(QStringLiteral("drag_handle"))
                          .pixmap(QSize(kGripIconSize, kGripIconSize), ratio);
    }
    return gripPixmap_;
}

void GridWorkspaceView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.drawPixmap(QPointF(0.0, 0.0), gridPixmap());
    if (grid_.cellWidth <= 0.0 || grid_.cellHeight <= 0.0) {
        return;
    }

    // Only the cards in the cells the dirty rectangle touches.
    const QRect dirty = event->rect();
    const auto cellOf = [](double position, double cell, qint64 count) {
        return std::clamp<qint64>(static_cast<qint64>(std::floor(position / cell)), 0, count - 1);
    };
    const qint64 left = cellOf(dirty.left(), grid_.cellWidth, grid_.columns);
    const qint64 right = cellOf(dirty.right(), grid_.cellWidth, grid_.columns);
    const qint64 top = cellOf(dirty.top(), grid_.cellHeight, grid_.rows);
    const qint64 bottom = cellOf(dirty.bottom(), grid_.cellHeight, grid_.rows);
    std::vector<qsizetype> visible;
    for (qint64 row = top; row <= bottom; ++row) {
        for (qint64 column = left; column <= right; ++column) {
            const auto& bucket = cells_[static_cast<size_t>(row * grid_.columns + column)];
            visible.insert(visible.end(), bucket.begin(), bucket.end());
        }
    }
    std::sort(visible.begin(), visible.end());
    visible.erase(std::unique(visible.begin(), visible.end()), visible.end());

    painter.setRenderHint(QPainter::Antialiasing);
    const QPixmap& gripIcon = gripPixmap();
    for (const qsizetype index : visible) {
        const auto slot = static_cast<size_t>(index);
        paintCard(painter, *(*items_)[slot], cards_[slot].active, gripIcon);
    }
}

void GridWorkspaceView::paintCard(QPainter& painter, const DockedItem& item, bool active,
                                  const QPixmap& gripIcon) const {
    const QRectF box = boxOf(item);
    const QRectF shown = box.intersected(
        QRectF(rect()).adjusted(-kPaintMargin, -kPaintMargin, kPaintMargin, kPaintMargin));
    if (shown.isEmpty()) {
        return;
    }
    // The border is always there, transparent when inactive, so the inner area never moves.
    const QRectF inner = shown.adjusted(kBorderWidth, kBorderWidth, -kBorderWidth, -kBorderWidth);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::color(ColorRole::surfaceContainerLow));
    painter.drawRoundedRect(inner, kCornerRadius, kCornerRadius);
    if (active) {
        QPen border(Theme::color(ColorRole::primary), kBorderWidth);
        painter.setPen(border);
        painter.setBrush(Qt::NoBrush);
        const double half = kBorderWidth / 2.0;
        const double radius = kCornerRadius + half;
        painter.drawRoundedRect(shown.adjusted(half, half, -half, -half), radius, radius);
    }

    const QRectF titleArea = inner.adjusted(kTitleInsetX, kTitleInsetY, -kTitleInsetX, 0.0);
    if (titleArea.width() > 0.0 && titleArea.height() > 0.0) {
        painter.setFont(titleFont_);
        painter.setPen(Theme::color(ColorRole::onSurface));
        const QFontMetricsF metrics(titleFont_);
        const QString text = metrics.elidedText(item.title, Qt::ElideRight, titleArea.width());
        painter.drawText(titleArea, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    }

    const QRectF grip = gripOf(box);
    if (grip.intersects(QRectF(rect()))) {
        const double half = kGripIconSize / 2.0;
        painter.drawPixmap(
            QRectF(grip.center() - QPointF(half, half), QSizeF(kGripIconSize, kGripIconSize)),
            gripIcon, QRectF(gripIcon.rect()));
    }
}
