#include "presentation/widgets/workspace/grid_workspace_view.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <utility>

#include "application/controllers/workspace_controller.h"
#include "application/providers/edit_history_provider.h"
#include "application/providers/provider_scope.h"
#include "application/providers/workspace_provider.h"
#include "domain/models/cell_arithmetic.h"
#include "domain/models/grid_cell_size.h"
#include "presentation/accessibility/accessible_announcer.h"
#include "presentation/kit/device_pixels.h"
#include "presentation/kit/focus_ring.h"
#include "presentation/kit/widget_keys.h"
#include "presentation/theme/theme.h"
#include "presentation/widgets/workspace/grid_key_commands.h"
#include "presentation/widgets/workspace/grid_painter.h"
#include "presentation/widgets/workspace/grid_workspace_accessibility.h"
#include "presentation/widgets/workspace/grid_workspace_view_p.h"
#include "presentation/widgets/workspace/workspace_texts.h"

using CellArithmetic::asDouble;
using CellArithmetic::saturatingAdd;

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
// How far a repaint reaches outside a card: its focus ring and the antialiased edge.
constexpr int kRepaintOutset = FocusRing::kOutset + 1;

}  // namespace

// ---- construction and rebuild ----------------------------------------------------------------

GridWorkspaceView::GridWorkspaceView(ProviderScope& scope, QWidget* parent)
    : QWidget(parent), items_(emptySharedList<DockedItem>()), titleFont_(Theme::titleSmall()) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAccessibleName(WorkspaceTexts::grid());
    controller_ = &scope.watch(workspaceControllerProvider, this, [this]() { rebuild(); });
    gesture_.emplace(*this, *controller_, scope.read(editHistoryProvider));
    addKeyActions();
    fitGrid(size());
    rebuild();
}

GridWorkspaceView::~GridWorkspaceView() = default;

void GridWorkspaceView::rebuild() {
    const WorkspaceStatePtr& next = controller_->state();
    if (next == shown_) {
        return;
    }
    const std::optional<QString> previousActive = shown_ ? shown_->activeItemId : std::nullopt;
    shown_ = next;
    syncItems(next->items);
    syncActive(next->activeItemId, previousActive);
    if (removedTitle_) {
        finishRemoval();
    }
}

void GridWorkspaceView::syncItems(const DockedItemList& next) {
    if (next == items_) {
        return;
    }
    const DockedItemList previous = items_;  // kept alive past the swap below
    const auto& before = *previous;
    const auto& after = *next;
    const size_t common = std::min(before.size(), after.size());
    qsizetype outOfView = outOfView_;
    // Places whose item has a new record, and places that hold another item now (the items
    // after a removed one, or after one brought back, each move one place).
    std::vector<qsizetype> changed;
    std::vector<qsizetype> replaced;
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
        hits_.remove(index, was);
        hits_.insert(index, now);
        invalidate(now);
        if (was.id != now.id) {
            indexById_.remove(was.id, index);
            indexById_.insert(now.id, index);
            replaced.push_back(index);
        } else {
            changed.push_back(index);
        }
        outOfView += qsizetype{isOutOfView(now)} - qsizetype{isOutOfView(was)};
    }
    for (size_t i = common; i < after.size(); ++i) {
        const auto index = static_cast<qsizetype>(i);
        active_.push_back(false);
        hits_.insert(index, *after[i]);
        indexById_.insert(after[i]->id, index);
        invalidate(*after[i]);
        outOfView += qsizetype{isOutOfView(*after[i])};
    }
    for (size_t i = after.size(); i < before.size(); ++i) {
        const auto index = static_cast<qsizetype>(i);
        invalidate(*before[i]);
        hits_.remove(index, *before[i]);
        indexById_.remove(before[i]->id, index);
        outOfView -= qsizetype{isOutOfView(*before[i])};
    }
    if (after.size() < before.size()) {
        active_.resize(after.size());
    }
    // A press belongs to the card it landed on: when that card left its place, the press ends.
    if (const auto pressed = gesture_->pressedIndex()) {
        const auto at = static_cast<size_t>(*pressed);
        if (at >= after.size() || at >= before.size() || after[at]->id != before[at]->id) {
            gesture_->end();
        }
    }
    items_ = next;

    if (after.size() < before.size() || !replaced.empty()) {
        GridWorkspaceAccessibility::itemsGone(*this);
    }
    GridWorkspaceAccessibility::itemsAdded(*this, arrivals(before, after, replaced));
    for (const qsizetype index : changed) {
        const DockedItem& was = *before[static_cast<size_t>(index)];
        const DockedItem& now = *after[static_cast<size_t>(index)];
        // A refused or clamped command may install an equal record: nothing to tell then.
        const bool moved = was.x != now.x || was.y != now.y || was.w != now.w || was.h != now.h;
        const bool renamed = was.title != now.title;
        if (moved || renamed) {
            GridWorkspaceAccessibility::itemChanged(*this, index, moved, renamed);
        }
    }
    if (showsFocusRing() && (!changed.empty() || !replaced.empty())) {
        update();  // the ring may move between a card and the view's edge
    }
    showOutOfView(outOfView);
}

// The places of the items that were not in the list before. Without a shift those are the
// places past the old end; after one (a removal, or its undo) each place that holds another
// item, or lies past the old end, is asked whether its item was there before.
std::vector<qsizetype> GridWorkspaceView::arrivals(const std::vector<DockedItemPtr>& before,
                                                   const std::vector<DockedItemPtr>& after,
                                                   const std::vector<qsizetype>& replaced) {
    QSet<QString> known;
    if (!replaced.empty()) {
        known.reserve(static_cast<qsizetype>(before.size()));
        for (const DockedItemPtr& item : before) {
            known.insert(item->id);
        }
    }
    std::vector<qsizetype> came;
    const auto take = [&](qsizetype index) {
        if (!known.contains(after[static_cast<size_t>(index)]->id)) {
            came.push_back(index);
        }
    };
    for (const qsizetype index : replaced) {
        take(index);
    }
    for (size_t i = before.size(); i < after.size(); ++i) {
        take(static_cast<qsizetype>(i));
    }
    return came;
}

// The marks follow the places; what listeners hear follows the item. After a removal or its
// undo the same place can hold another item and the same item another place, so the active
// item's places before (`was`, read in the new list) and now decide what is told.
void GridWorkspaceView::syncActive(const std::optional<QString>& activeId,
                                   const std::optional<QString>& previousId) {
    std::vector<qsizetype> now = indicesOf(activeId);
    const std::vector<qsizetype> was = indicesOf(previousId);
    if (now == activeIndices_ && was == now) {
        return;
    }
    const qsizetype count = cardCount();
    for (const qsizetype index : activeIndices_) {
        if (index < count && !std::binary_search(now.begin(), now.end(), index)) {
            active_[static_cast<size_t>(index)] = false;
            invalidate(itemAt(index));
        }
    }
    for (const qsizetype index : now) {
        if (!active_[static_cast<size_t>(index)]) {
            active_[static_cast<size_t>(index)] = true;
            invalidate(itemAt(index));
        }
    }
    activeIndices_ = std::move(now);
    refreshAccessibleDescription();
    if (was != activeIndices_) {
        GridWorkspaceAccessibility::activeChanged(*this, was, activeIndices_);
    }
    if (showsFocusRing()) {
        update();  // the ring may move between a card and the view's edge
    }
}

std::vector<qsizetype> GridWorkspaceView::indicesOf(const std::optional<QString>& id) const {
    std::vector<qsizetype> found;
    if (!id) {
        return found;
    }
    for (auto it = indexById_.constFind(*id); it != indexById_.cend() && it.key() == *id; ++it) {
        found.push_back(it.value());
    }
    std::sort(found.begin(), found.end());
    return found;
}

void GridWorkspaceView::refreshAccessibleDescription() {
    // Cards have no widgets of their own, so the view tells which item is the active one.
    const QString title = activeIndices_.empty() ? QString() : itemAt(activeIndices_.front()).title;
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
    GridGeometry next;
    next.columns =
        std::max<qint64>(1, static_cast<qint64>(std::floor(width / kStandardGrid.cellWidth)));
    next.rows =
        std::max<qint64>(1, static_cast<qint64>(std::floor(height / kStandardGrid.cellHeight)));
    next.cellWidth = width / asDouble(next.columns);
    next.cellHeight = height / asDouble(next.rows);
    if (!GridPainter{next}.shouldRepaint(GridPainter{grid_})) {
        return;
    }
    grid_ = next;
    gridDirty_ = true;
    if (grid_.columns != hits_.columns() || grid_.rows != hits_.rows()) {
        hits_.reset(grid_.columns, grid_.rows, *items_);
        recountOutOfView();
    }
    update();
}

bool GridWorkspaceView::isOutOfView(const DockedItem& item) const {
    return item.x < 0 || item.y < 0 || saturatingAdd(item.x, item.w) > grid_.columns ||
           saturatingAdd(item.y, item.h) > grid_.rows;
}

void GridWorkspaceView::recountOutOfView() {
    const auto& items = *items_;
    const auto count = std::count_if(items.begin(), items.end(), [this](const DockedItemPtr& item) {
        return isOutOfView(*item);
    });
    showOutOfView(static_cast<qsizetype>(count));
}

void GridWorkspaceView::showOutOfView(qsizetype count) {
    if (count == outOfView_) {
        return;
    }
    const qsizetype before = outOfView_;
    const QSizeF area(size());
    update(OutOfViewBadge(before).rectIn(area).toAlignedRect().adjusted(-1, -1, 1, 1));
    update(OutOfViewBadge(count).rectIn(area).toAlignedRect().adjusted(-1, -1, 1, 1));
    if (count == 0) {
        // Told while the badge is still there, so that listeners can still name what goes.
        GridWorkspaceAccessibility::outOfViewChanged(*this, before, count);
        outOfView_ = count;
        return;
    }
    outOfView_ = count;
    GridWorkspaceAccessibility::outOfViewChanged(*this, before, count);
}

void GridWorkspaceView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitGrid(size());
}

QRectF GridWorkspaceView::boxOf(const DockedItem& item) const {
    return QRectF(asDouble(item.x) * grid_.cellWidth, asDouble(item.y) * grid_.cellHeight,
                  asDouble(item.w) * grid_.cellWidth, asDouble(item.h) * grid_.cellHeight);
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
    update(shown.toAlignedRect().adjusted(-kRepaintOutset, -kRepaintOutset, kRepaintOutset,
                                          kRepaintOutset));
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
    return hits_.topmostAt(column, row);
}

bool GridWorkspaceView::isOnGrip(qsizetype index, QPointF position) const {
    return gripOf(boxOf(itemAt(index))).contains(position);
}

std::optional<qsizetype> GridWorkspaceView::activeIndex() const {
    if (activeIndices_.empty()) {
        return std::nullopt;
    }
    return activeIndices_.front();
}

// ---- pointer ----------------------------------------------------------------------------------

void GridWorkspaceView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        const auto hit = cardAt(event->position());
        if (!hit) {
            event->ignore();
            return;
        }
        // Opens on the press, at the pointer, as the tab menu does.
        event->accept();
        setKeyboardFocus(false);
        showCardMenu(*hit, event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    gesture_->end();
    setKeyboardFocus(false);
    const auto hit = cardAt(event->position());
    if (!hit) {
        event->ignore();
        return;
    }
    gesture_->press(*hit, event->globalPosition(), isOnGrip(*hit, event->position()));
    event->accept();
}

void GridWorkspaceView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) {
        gesture_->end();  // the release went elsewhere
    }
    const auto pressed = gesture_->pressedIndex();
    if (!pressed) {
        const auto hit = cardAt(event->position());
        showGripCursor(hit && isOnGrip(*hit, event->position()));
        return;
    }
    gesture_->moveTo(event->globalPosition(), (*items_)[static_cast<size_t>(*pressed)], grid_);
}

void GridWorkspaceView::mouseReleaseEvent(QMouseEvent* event) {
    const auto pressed = gesture_->pressedIndex();
    if (event->button() != Qt::LeftButton || !pressed) {
        event->ignore();
        return;
    }
    gesture_->release(itemAt(*pressed));
    const auto hit = cardAt(event->position());
    showGripCursor(hit && isOnGrip(*hit, event->position()));
}

void GridWorkspaceView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (!gesture_->pressedIndex()) {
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

// ---- keys -------------------------------------------------------------------------------------

void GridWorkspaceView::addKeyActions() {
    for (const QKeyCombination keys : GridKeyCommands::keys()) {
        WidgetKeys::add(*this, keys, [this, keys]() { runKeys(keys); });
    }
    removeAction_ = WidgetKeys::add(*this, Qt::Key_Delete, [this]() { removeActive(); });
    // Delete first: the menu shows the first key beside the entry.
    removeAction_->setShortcuts({QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_Backspace)});
    removeAction_->setText(WorkspaceTexts::removeItem());
    removeAction_->setObjectName(QStringLiteral("removeItem"));
    WidgetKeys::add(*this, Qt::Key_Menu, [this]() { showActiveCardMenu(); });

    // Dismissing the menu triggers nothing, so nothing follows.
    cardMenu_ = new QMenu(this);
    cardMenu_->setObjectName(QStringLiteral("cardContextMenu"));
    cardMenu_->addAction(removeAction_);
}

void GridWorkspaceView::runKeys(QKeyCombination keys) {
    setKeyboardFocus(true);
    // Only what the user can see is a place to go: the cards on the visible cells.
    const std::vector<qsizetype> visible = hits_.cardsIn(0, 0, grid_.columns - 1, grid_.rows - 1);
    GridKeyCommands(*controller_).run(keys, *items_, activeIndex(), visible, grid_.columns);
}

void GridWorkspaceView::removeActive() {
    // A card the pointer holds is the pointer's until it lets go.
    if (gesture_->pressedIndex()) {
        return;
    }
    // The card the user sees marked: a key repeated faster than the rebuilds finds the one just
    // removed still marked, and the command refuses an id that names nothing.
    const auto active = activeIndex();
    if (!active) {
        return;
    }
    const DockedItem& item = itemAt(*active);
    const QString title = item.title;
    const WorkspaceStatePtr before = controller_->state();
    controller_->removeItem(item.id);
    if (controller_->state() != before) {
        removedTitle_ = title;
    }
}

// Runs in the rebuild that took the card off the grid, when the nearest card shows its mark.
void GridWorkspaceView::finishRemoval() {
    const QString title = *std::exchange(removedTitle_, std::nullopt);
    // The menu may have been opened from elsewhere: the focus comes to the grid, and with it to
    // the active card.
    if (!hasFocus()) {
        setFocus(Qt::OtherFocusReason);
    }
    const auto active = activeIndex();
    const QString line = WorkspaceTexts::removed(
        title, active ? std::optional(itemAt(*active).title) : std::nullopt);
    // After the focus event the card sends on the next turn, so the line is the last word.
    QMetaObject::invokeMethod(
        this,
        [this, line]() {
            AccessibleAnnouncer::of(*this, QStringLiteral("gridAnnouncer")).announce(line);
        },
        Qt::QueuedConnection);
}

void GridWorkspaceView::showCardMenu(qsizetype index, QPoint globalPos) {
    // A finger held on the card pressed it first; the menu ends that press.
    gesture_->end();
    if (!active_[static_cast<size_t>(index)]) {
        // The menu acts on the active card, so the card it opens on becomes it, and shows so
        // before the menu covers the grid.
        controller_->setActive(itemAt(index).id);
        rebuild();
    }
    cardMenu_->popup(globalPos);
}

void GridWorkspaceView::showActiveCardMenu() {
    const auto active = activeIndex();
    if (!active) {
        return;
    }
    setKeyboardFocus(true);
    // At the middle of what shows of the card; at the grid's corner when none of it does.
    const QRectF shown = boxOf(itemAt(*active)).intersected(QRectF(rect()));
    showCardMenu(*active, mapToGlobal(shown.isEmpty() ? QPoint(0, 0) : shown.center().toPoint()));
}

void GridWorkspaceView::contextMenuEvent(QContextMenuEvent* event) {
    // A right press opens the menu itself, and Qt follows that press with this event; what comes
    // without one (a finger held on a card, the platform's menu request) opens it here.
    if (QApplication::activePopupWidget()) {
        event->accept();
        return;
    }
    if (event->reason() == QContextMenuEvent::Keyboard) {
        event->accept();
        showActiveCardMenu();
        return;
    }
    const auto hit = cardAt(event->pos());
    // A finger held on the grip is how a resize begins on touch, as a handle is held before it
    // is dragged: the grip opens no menu for it, and the finger goes on.
    if (!hit || isOnGrip(*hit, event->pos())) {
        event->ignore();
        return;
    }
    event->accept();
    setKeyboardFocus(false);
    showCardMenu(*hit, event->globalPos());
}

void GridWorkspaceView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Focus given back (a dialog closed, the window came back) keeps how it came.
    FocusRing::keyboardMoved(*this, event->reason());
    GridWorkspaceAccessibility::focusEntered(*this);
}

bool GridWorkspaceView::showsFocusRing() const {
    return FocusRing::showsOn(*this);
}

void GridWorkspaceView::setKeyboardFocus(bool keyboard) {
    if (FocusRing::keyboardUsed(*this, keyboard) && hasFocus()) {
        update();
    }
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
    gridPixmap_.fill(Theme::color(ColorRole::surface));
    {
        // Drawn in device pixels, and given its ratio only afterwards.
        QPainter painter(&gridPixmap_);
        GridPainter{grid_}.paint(painter, device, ratio);
    }
    gridPixmap_.setDevicePixelRatio(ratio);
    gridDirty_ = false;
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
    // On a whole device pixel, so the cache's pixels are copied one to one: at a fractional scale
    // the view's origin can lie between two.
    painter.drawPixmap(DevicePixels::snappedOrigin(painter), gridPixmap());
    if (grid_.cellWidth <= 0.0 || grid_.cellHeight <= 0.0) {
        return;
    }

    // Only the cards in the cells the dirty rectangle touches.
    const QRect dirty = event->rect();
    const auto cellOf = [](double position, double cell, qint64 count) {
        return std::clamp<qint64>(static_cast<qint64>(std::floor(position / cell)), 0, count - 1);
    };
    const std::vector<qsizetype> visible =
        hits_.cardsIn(cellOf(dirty.left(), grid_.cellWidth, grid_.columns),
                      cellOf(dirty.top(), grid_.cellHeight, grid_.rows),
                      cellOf(dirty.right(), grid_.cellWidth, grid_.columns),
                      cellOf(dirty.bottom(), grid_.cellHeight, grid_.rows));

    painter.setRenderHint(QPainter::Antialiasing);
    const QPixmap& gripIcon = gripPixmap();
    for (const qsizetype index : visible) {
        paintCard(painter, itemAt(index), active_[static_cast<size_t>(index)], gripIcon);
    }
    if (showsFocusRing()) {
        paintFocusRing(painter);
    }
    OutOfViewBadge(outOfView_).paint(painter, QSizeF(size()));
}

void GridWorkspaceView::paintFocusRing(QPainter& painter) const {
    const QRectF area(rect());
    const auto active = activeIndex();
    const QRectF box = active ? boxOf(itemAt(*active)) : QRectF();
    if (box.intersects(area)) {
        FocusRing::paint(painter,
                         box.intersected(area.adjusted(-kPaintMargin, -kPaintMargin, kPaintMargin,
                                                       kPaintMargin)),
                         kCornerRadius);
        return;
    }
    // No active card in sight: the ring goes around the grid itself, inside its edge.
    const double inset = FocusRing::kOutset;
    FocusRing::paint(painter, area.adjusted(inset, inset, -inset, -inset), 0.0);
}

void GridWorkspaceView::paintCard(QPainter& painter, const DockedItem& item, bool active,
                                  const QPixmap& gripIcon) const {
    // Edges on whole device pixels, where the grid's lines are: no half-tone column beside them.
    const QRectF box = DevicePixels::snappedRect(painter, boxOf(item));
    const QRectF shown = box.intersected(
        QRectF(rect()).adjusted(-kPaintMargin, -kPaintMargin, kPaintMargin, kPaintMargin));
    if (shown.isEmpty()) {
        return;
    }
    // The border is always there, transparent when inactive, so the inner area never moves. It
    // is the outer shape filled below the inner one rather than a stroke: both outlines then lie
    // on whole device pixels, where a stroke 2 px wide at 125 % would not.
    const QRectF inner = DevicePixels::snappedRect(
        painter, shown.adjusted(kBorderWidth, kBorderWidth, -kBorderWidth, -kBorderWidth));
    painter.setPen(Qt::NoPen);
    if (active) {
        const double radius = kCornerRadius + kBorderWidth;
        painter.setBrush(Theme::color(ColorRole::primary));
        painter.drawRoundedRect(shown, radius, radius);
    }
    painter.setBrush(Theme::color(ColorRole::surfaceContainerLow));
    painter.drawRoundedRect(inner, kCornerRadius, kCornerRadius);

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

// ---- read-only access for the accessibility interfaces and tests ----------------------------

qint64 GridWorkspaceCards::columns() const {
    return view_.grid_.columns;
}

qint64 GridWorkspaceCards::rows() const {
    return view_.grid_.rows;
}

double GridWorkspaceCards::cellWidth() const {
    return view_.grid_.cellWidth;
}

double GridWorkspaceCards::cellHeight() const {
    return view_.grid_.cellHeight;
}

qsizetype GridWorkspaceCards::cardCount() const {
    return view_.cardCount();
}

const DockedItem* GridWorkspaceCards::item(qsizetype index) const {
    if (index < 0 || index >= view_.cardCount()) {
        return nullptr;
    }
    return &view_.itemAt(index);
}

qsizetype GridWorkspaceCards::indexOf(const QString& id, qsizetype hint) const {
    if (const DockedItem* there = item(hint); there && there->id == id) {
        return hint;
    }
    qsizetype first = -1;
    for (auto it = view_.indexById_.constFind(id); it != view_.indexById_.cend() && it.key() == id;
         ++it) {
        first = first < 0 ? it.value() : std::min(first, it.value());
    }
    return first;
}

QRectF GridWorkspaceCards::cardRect(qsizetype index) const {
    const DockedItem* shown = item(index);
    return shown ? view_.boxOf(*shown) : QRectF();
}

bool GridWorkspaceCards::isCardActive(qsizetype index) const {
    return item(index) != nullptr && view_.active_[static_cast<size_t>(index)];
}

QString GridWorkspaceCards::cardTitle(qsizetype index) const {
    const DockedItem* shown = item(index);
    return shown ? shown->title : QString();
}

std::optional<qsizetype> GridWorkspaceCards::activeIndex() const {
    return view_.activeIndex();
}

OutOfViewBadge GridWorkspaceCards::outOfViewBadge() const {
    return OutOfViewBadge(view_.outOfView_);
}

bool GridWorkspaceCards::showsFocusRing() const {
    return view_.showsFocusRing();
}

std::optional<qsizetype> GridWorkspaceCards::cardAt(QPointF position) const {
    return view_.cardAt(position);
}

AccessibleAnnouncer& GridWorkspaceCards::announcer() const {
    return AccessibleAnnouncer::of(view_, QStringLiteral("gridAnnouncer"));
}

bool GridWorkspaceCards::isPointerHolding() const {
    return view_.gesture_->pressedIndex().has_value();
}

qint64 GridWorkspaceCards::gridCacheKey() const {
    return view_.gridPixmap_.cacheKey();
}
