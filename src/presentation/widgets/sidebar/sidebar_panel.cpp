#include "presentation/widgets/sidebar/sidebar_panel.h"

#include <QAccessible>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>

#include "presentation/accessibility/accessible_announcer.h"
#include "presentation/accessibility/accessible_events.h"
#include "presentation/kit/drag_end_guard.h"
#include "presentation/kit/focus_ring.h"
#include "presentation/kit/touch_flick.h"
#include "presentation/kit/widget_keys.h"
#include "presentation/theme/theme.h"
#include "presentation/widgets/sidebar/inline_title_editor.h"
#include "presentation/widgets/sidebar/panel_column_layout.h"
#include "presentation/widgets/sidebar/panel_reorder_drag.h"
#include "presentation/widgets/sidebar/panel_row.h"
#include "presentation/widgets/sidebar/sidebar_item_label.h"
#include "presentation/widgets/sidebar/sidebar_measures.h"

namespace {

constexpr int kListMargin = 8;
constexpr int kRowSpacing = 8;

const std::vector<SidebarItemPtr>& itemsOf(const SidebarItemList& items) {
    static const std::vector<SidebarItemPtr> empty;
    return items ? *items : empty;
}

qsizetype indexOfId(const std::vector<SidebarItemPtr>& items, const QString& id) {
    const auto found = std::find_if(items.begin(), items.end(), [&id](const SidebarItemPtr& item) {
        return item && item->id == id;
    });
    return found == items.end() ? -1 : static_cast<qsizetype>(found - items.begin());
}

}  // namespace

SidebarPanel::SidebarPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("sidebarPanel"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("panelScrollArea"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Qt's own scroll bar menu runs a nested event loop and speaks English; the list has none.
    scroll_->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
    scroll_->horizontalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
    scroll_->viewport()->setAutoFillBackground(false);
    // The rows are the Tab stops; the list scrolls to the focused one.
    scroll_->setFocusPolicy(Qt::NoFocus);
    content_ = new QWidget;
    content_->setObjectName(QStringLiteral("panelContent"));
    content_->setAutoFillBackground(false);
    column_ = new PanelColumnLayout(content_, kRowSpacing);
    column_->setContentsMargins(kListMargin, kListMargin, kListMargin, kListMargin);
    scroll_->setWidget(content_);
    TouchFlick::enable(*scroll_->viewport());
    outer->addWidget(scroll_);

    handlePixmap_ = Theme::icon(QStringLiteral("drag_handle"))
                        .pixmap(QSize(SidebarMeasures::kGripIcon, SidebarMeasures::kGripIcon),
                                devicePixelRatioF());

    editor_ = new InlineTitleEditor(this);
    connect(editor_, &InlineTitleEditor::committed, this, &SidebarPanel::renameRequested);
    drag_ = new PanelReorderDrag(order_, scroll_, content_, kRowSpacing, kListMargin);
    connect(drag_, &PanelReorderDrag::dropped, this, &SidebarPanel::drop);
    // The row drag ends, dropping nothing, when its release may never come.
    new DragEndGuard(this, [this]() { drag_->end(); });
    ring_ = new FocusRing(content_, SidebarMeasures::kRowRadius);
    announcer_ = new AccessibleAnnouncer(this);
    addRowKeys();
}

SidebarPanel::~SidebarPanel() {
    // The editor and the drag go first, while the rows they refer to still exist.
    delete editor_;
    drag_->end();
}

void SidebarPanel::setItems(SidebarItemList items) {
    // Every state change reaches the sidebars, a width step of a resize drag and a tab switch
    // alike; they hand over the very list shown, which has nothing to sync.
    if (items == items_) {
        return;
    }
    items_ = std::move(items);
    sync();
}

std::optional<QString> SidebarPanel::editingId() const {
    return editor_->editingId();
}

bool SidebarPanel::focusRow(const QString& id) {
    PanelRow* row = rows_.value(id);
    if (!row || (row->isHidden() && row->testAttribute(Qt::WA_WState_ExplicitShowHide))) {
        return false;  // a removed row, hidden until it is deleted
    }
    // A row that the last sync made is shown by its layout only on the next turn of the event
    // loop; it is shown now, so the focus can go to it.
    row->show();
    row->setFocus(Qt::ShortcutFocusReason);
    return isVisible();
}

void SidebarPanel::setTabPredecessor(QWidget* widget) {
    tabPredecessor_ = widget;
    for (PanelRow* row : order_) {
        row->setTabPosition(-1);
    }
    chainTabOrder(0);
}

void SidebarPanel::sync() {
    const std::vector<SidebarItemPtr>& items = itemsOf(items_);
    const std::vector<QString> labels = SidebarItemLabel::buildAll(items);
    ++syncMark_;
    std::vector<PanelRow*> order;
    order.reserve(items.size());
    std::size_t firstNew = items.size();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const SidebarItemPtr& item = items[i];
        if (!item) {
            continue;
        }
        PanelRow*& row = rows_[item->id];
        if (!row) {
            row = makeRow(item->id);
            firstNew = std::min(firstNew, order.size());
        } else if (row->syncMark() == syncMark_) {
            continue;  // a second record with the same id: the first one has the row
        }
        row->setSyncMark(syncMark_);
        row->setItem(item, labels[i]);
        order.push_back(row);
    }
    // Every row left unmarked belongs to a removed panel; none when the counts agree.
    if (order.size() != static_cast<std::size_t>(rows_.size())) {
        removeUnseenRows();
    }
    const std::optional<std::size_t> changedFrom = column_->setOrder(order);
    order_ = std::move(order);
    if (changedFrom && AccessibleEvents::listening()) {
        // The rows stand in a new order: a screen reader reads the list again.
        QAccessibleEvent reorder(content_, QAccessible::ObjectReorder);
        AccessibleEvents::send(reorder);
    }
    // New rows stand in the layout already but not yet in the Tab chain.
    if (changedFrom || firstNew < order_.size()) {
        chainTabOrder(std::min(changedFrom.value_or(firstNew), firstNew));
    }
    // A row moved by key keeps the focus, so no focus change tells a screen reader that it moved:
    // the row is named again at its new place.
    if (PanelRow* moved = std::exchange(movedByKey_, nullptr);
        moved && changedFrom && moved->hasFocus()) {
        announcer_->announce(moved->label());
    }
    if (const std::optional<QString>& editing = editor_->editingId();
        editing && !rows_.contains(*editing)) {
        editor_->cancel();
    }
    restoreFocusAfterRemoval();
}

// New rows join the window's Tab chain at its end, and a reorder leaves the chain in the old
// order. QWidget::setTabOrder moves one widget at a time, so only the rows outside the longest
// run that kept its old relative order are moved: one call for a row moved by a command, one per
// new row, instead of a cascade through the list.
void SidebarPanel::chainTabOrder(std::size_t from) {
    const std::size_t n = order_.size();
    // Longest increasing subsequence of the old Tab positions (patience sorting), from `from` on.
    std::vector<std::size_t> tails;
    std::vector<std::ptrdiff_t> previous(n, -1);
    for (std::size_t i = from; i < n; ++i) {
        const qsizetype position = order_[i]->tabPosition();
        if (position < 0) {
            continue;
        }
        const auto at = std::lower_bound(
            tails.begin(), tails.end(), position,
            [this](std::size_t index, qsizetype p) { return order_[index]->tabPosition() < p; });
        if (at != tails.begin()) {
            previous[i] = static_cast<std::ptrdiff_t>(*(at - 1));
        }
        if (at == tails.end()) {
            tails.push_back(i);
        } else {
            *at = i;
        }
    }
    std::vector<bool> kept(n, false);
    for (auto i = tails.empty() ? std::ptrdiff_t{-1} : static_cast<std::ptrdiff_t>(tails.back());
         i >= 0; i = previous[static_cast<std::size_t>(i)]) {
        kept[static_cast<std::size_t>(i)] = true;
    }
    for (std::size_t i = from; i < n; ++i) {
        QWidget* before = i == 0 ? tabPredecessor_.data() : order_[i - 1];
        if (!kept[i] && before) {
            QWidget::setTabOrder(before, order_[i]);
        }
        order_[i]->setTabPosition(static_cast<qsizetype>(i));
    }
}

void SidebarPanel::restoreFocusAfterRemoval() {
    const std::optional<std::size_t> removed = std::exchange(focusedRemoval_, std::nullopt);
    if (!removed) {
        return;
    }
    if (order_.empty()) {
        emit emptiedWithFocus();
        return;
    }
    // The row that took its place, or the one above it at the end of the list.
    order_[std::min(*removed, order_.size() - 1)]->setFocus(Qt::OtherFocusReason);
}

PanelRow* SidebarPanel::makeRow(const QString& id) {
    auto* row = new PanelRow(id, handlePixmap_, content_);
    column_->addWidget(row);
    connect(row, &PanelRow::editRequested, this, [this, row]() { beginEdit(row); });
    connect(row, &PanelRow::removeRequested, this, [this, row]() { removeRow(row); });
    connect(row, &PanelRow::focusEntered, this, [this, row](Qt::FocusReason reason) {
        scroll_->ensureWidgetVisible(row, 0, FocusRing::kOutset);
        if (FocusRing::keyboardMoved(*row, reason)) {
            ring_->setTarget(row);
        }
    });
    connect(row, &PanelRow::focusLeft, ring_, [this, row]() {
        if (ring_->target() == row) {
            ring_->setTarget(nullptr);
        }
    });
    connect(row, &PanelRow::dragPressed, drag_,
            [this, row](QPointF global) { drag_->press(row, global); });
    connect(row, &PanelRow::dragMoved, drag_,
            [this, row](QPointF global) { drag_->move(row, global); });
    connect(row, &PanelRow::dragReleased, drag_,
            [this, row](QPointF global) { drag_->release(row, global); });
    return row;
}

void SidebarPanel::removeUnseenRows() {
    for (auto it = rows_.begin(); it != rows_.end();) {
        PanelRow* row = it.value();
        if (row->syncMark() == syncMark_) {
            ++it;
            continue;
        }
        if (drag_->row() == row) {
            drag_->end();
        }
        if (row->holdsEditor()) {
            editor_->cancel();
        }
        // A focused row that a new state took away (an undo, say) hands the focus on as its own
        // delete does: to the row that takes its place.
        QWidget* focus = QApplication::focusWidget();
        if (!focusedRemoval_ && focus && (focus == row || row->isAncestorOf(focus))) {
            if (const auto at = std::find(order_.begin(), order_.end(), row); at != order_.end()) {
                focusedRemoval_ = static_cast<std::size_t>(at - order_.begin());
            }
        }
        row->hide();
        // Later, because the removal may have been asked from one of the row's own buttons.
        row->deleteLater();
        it = rows_.erase(it);
    }
}

void SidebarPanel::beginEdit(PanelRow* row) {
    const std::vector<SidebarItemPtr>& items = itemsOf(items_);
    const qsizetype index = indexOfId(items, row->id());
    if (index < 0) {
        return;
    }
    const SidebarItem& item = *items[static_cast<std::size_t>(index)];
    editor_->begin(row, item.title.value_or(QString()));
}

void SidebarPanel::removeRow(PanelRow* row) {
    QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == row || row->isAncestorOf(focus))) {
        const auto at = std::find(order_.begin(), order_.end(), row);
        if (at != order_.end()) {
            focusedRemoval_ = static_cast<std::size_t>(at - order_.begin());
        }
    }
    emit removeRequested(row->id());
}

// A focused row's keys, one action each for the whole list rather than each row: a list holds
// thousands of rows. The actions reach the focused row and the editor inside it; the editor keeps
// its own keys (a line edit claims Delete), so they act only on a row that has the focus itself.
void SidebarPanel::addRowKeys() {
    const auto onFocusedRow = [this](auto command) {
        return [this, command]() {
            auto* row = qobject_cast<PanelRow*>(QApplication::focusWidget());
            if (row && rows_.value(row->id()) == row && !row->holdsEditor()) {
                command(row);
            }
        };
    };
    const QKeyCombination keys[] = {QKeyCombination(Qt::Key_Delete),
                                    QKeyCombination(Qt::AltModifier, Qt::Key_Up),
                                    QKeyCombination(Qt::AltModifier, Qt::Key_Down)};
    const std::function<void(PanelRow*)> commands[] = {
        [this](PanelRow* row) { removeRow(row); },
        [this](PanelRow* row) { step(row, -1); },
        [this](PanelRow* row) { step(row, 1); },
    };
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        WidgetKeys::add(*content_, keys[i], onFocusedRow(commands[i]),
                        Qt::WidgetWithChildrenShortcut);
    }
}

void SidebarPanel::drop(PanelRow* row, qsizetype dropPosition) {
    const std::vector<SidebarItemPtr>& items = itemsOf(items_);
    const qsizetype oldIndex = indexOfId(items, row->id());
    if (oldIndex < 0 || dropPosition < 0 || dropPosition > static_cast<qsizetype>(items.size())) {
        return;
    }
    move(oldIndex, PanelReorderDrag::indexAfterRemoval(oldIndex, dropPosition));
}

void SidebarPanel::step(PanelRow* row, int by) {
    const qsizetype oldIndex = indexOfId(itemsOf(items_), row->id());
    const auto n = static_cast<qsizetype>(itemsOf(items_).size());
    if (oldIndex < 0 || oldIndex + by < 0 || oldIndex + by >= n) {
        return;
    }
    movedByKey_ = row;
    move(oldIndex, oldIndex + by);
}

// Indices that do not fit the list never reach the command, which would fail on them: the list
// is the page's copy of the controller's, so a move checked here is a move the command takes.
void SidebarPanel::move(qsizetype oldIndex, qsizetype newIndex) {
    const auto n = static_cast<qsizetype>(itemsOf(items_).size());
    if (oldIndex < 0 || oldIndex >= n || newIndex < 0 || newIndex >= n) {
        return;
    }
    emit moveRequested(oldIndex, newIndex);
}
