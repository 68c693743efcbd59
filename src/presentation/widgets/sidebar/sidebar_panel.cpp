#include "presentation/widgets/sidebar/sidebar_panel.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "presentation/theme/theme.h"
#include "presentation/widgets/sidebar/inline_title_editor.h"
#include "presentation/widgets/sidebar/panel_reorder_drag.h"
#include "presentation/widgets/sidebar/panel_row.h"
#include "presentation/widgets/sidebar/sidebar_item_label.h"

namespace {

constexpr int kListMargin = 8;
constexpr int kRowSpacing = 8;
constexpr int kHandleIcon = 24;

const std::vector<SidebarItemPtr>& itemsOf(const SidebarPanelConfig& config) {
    static const std::vector<SidebarItemPtr> empty;
    return config.items ? *config.items : empty;
}

qsizetype indexOfId(const std::vector<SidebarItemPtr>& items, const QString& id) {
    const auto found = std::find_if(items.begin(), items.end(), [&id](const SidebarItemPtr& item) {
        return item && item->id == id;
    });
    return found == items.end() ? -1 : static_cast<qsizetype>(found - items.begin());
}

// Puts the column's rows in `order`; rows not named leave it. Only the part below the longest
// unchanged top is taken out and put back, and the layout items are reused, so a sync that moves
// nothing costs one comparison per row and any reorder stays linear in the rows.
void arrangeColumn(QVBoxLayout& column, const std::vector<PanelRow*>& order) {
    const int count = column.count();
    const auto wanted = static_cast<int>(order.size());
    int same = 0;
    while (same < count && same < wanted &&
           column.itemAt(same)->widget() == order[static_cast<std::size_t>(same)]) {
        ++same;
    }
    if (same == count && same == wanted) {
        return;
    }
    QHash<QWidget*, QLayoutItem*> taken;
    taken.reserve(count - same);
    for (int i = count - 1; i >= same; --i) {
        QLayoutItem* item = column.takeAt(i);
        taken.insert(item->widget(), item);
    }
    for (int i = same; i < wanted; ++i) {
        QWidget* row = order[static_cast<std::size_t>(i)];
        if (QLayoutItem* item = taken.take(row)) {
            column.insertItem(-1, item);
        } else {
            column.addWidget(row);
        }
    }
    qDeleteAll(taken);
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
    content_ = new QWidget;
    content_->setObjectName(QStringLiteral("panelContent"));
    content_->setAutoFillBackground(false);
    column_ = new QVBoxLayout(content_);
    column_->setContentsMargins(kListMargin, kListMargin, kListMargin, kListMargin);
    column_->setSpacing(kRowSpacing);
    // Rows stand at their own height from the top; the space below them stays empty.
    column_->setAlignment(Qt::AlignTop);
    scroll_->setWidget(content_);
    outer->addWidget(scroll_);

    handlePixmap_ = Theme::icon(QStringLiteral("drag_handle"))
                        .pixmap(QSize(kHandleIcon, kHandleIcon), devicePixelRatioF());

    editor_ = new InlineTitleEditor(this);
    connect(editor_, &InlineTitleEditor::committed, this,
            [this](const QString& id, const QString& text) {
                if (auto onRename = config_.onRename) {
                    onRename(id, text);
                }
            });
    drag_ = new PanelReorderDrag(order_, scroll_, content_, kRowSpacing, kListMargin);
    connect(drag_, &PanelReorderDrag::dropped, this, &SidebarPanel::drop);
}

SidebarPanel::~SidebarPanel() {
    // The editor and the drag go first, while the rows they refer to still exist.
    delete editor_;
    drag_->end();
}

void SidebarPanel::setConfig(SidebarPanelConfig config) {
    config_ = std::move(config);
    sync();
}

void SidebarPanel::setItems(SidebarItemList items) {
    config_.items = std::move(items);
    sync();
}

std::optional<QString> SidebarPanel::editingId() const {
    return editor_->editingId();
}

void SidebarPanel::sync() {
    const std::vector<SidebarItemPtr>& items = itemsOf(config_);
    const std::vector<QString> labels = SidebarItemLabel::buildAll(items);
    ++syncMark_;
    std::vector<PanelRow*> order;
    order.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const SidebarItemPtr& item = items[i];
        if (!item) {
            continue;
        }
        PanelRow*& row = rows_[item->id];
        if (!row) {
            row = makeRow(item->id);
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
    arrangeColumn(*column_, order);
    order_ = std::move(order);
    if (const std::optional<QString>& editing = editor_->editingId();
        editing && !rows_.contains(*editing)) {
        editor_->cancel();
    }
}

PanelRow* SidebarPanel::makeRow(const QString& id) {
    auto* row = new PanelRow(id, handlePixmap_, content_);
    connect(row, &PanelRow::editRequested, this, [this, row]() { beginEdit(row); });
    connect(row, &PanelRow::removeRequested, this, [this, row]() { remove(row->id()); });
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
        row->hide();
        // Later, because the removal may have been asked from one of the row's own buttons.
        row->deleteLater();
        it = rows_.erase(it);
    }
}

void SidebarPanel::beginEdit(PanelRow* row) {
    const std::vector<SidebarItemPtr>& items = itemsOf(config_);
    const qsizetype index = indexOfId(items, row->id());
    if (index < 0) {
        return;
    }
    const SidebarItem& item = *items[static_cast<std::size_t>(index)];
    editor_->begin(row, item.title.value_or(QString()));
}

void SidebarPanel::remove(const QString& id) {
    if (auto onRemove = config_.onRemove) {
        onRemove(id);
    }
}

void SidebarPanel::drop(PanelRow* row, qsizetype dropPosition) {
    const std::vector<SidebarItemPtr>& items = itemsOf(config_);
    const qsizetype oldIndex = indexOfId(items, row->id());
    if (oldIndex < 0 || dropPosition < 0 || dropPosition > static_cast<qsizetype>(items.size())) {
        return;
    }
    move(oldIndex, PanelReorderDrag::indexAfterRemoval(oldIndex, dropPosition));
}

// Indices that do not fit the list never reach the command, which would fail on them.
void SidebarPanel::move(qsizetype oldIndex, qsizetype newIndex) {
    const auto n = static_cast<qsizetype>(itemsOf(config_).size());
    if (oldIndex < 0 || oldIndex >= n || newIndex < 0 || newIndex >= n) {
        return;
    }
    if (auto onMove = config_.onMove) {
        onMove(oldIndex, newIndex);
    }
}
