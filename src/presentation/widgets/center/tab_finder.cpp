#include "presentation/widgets/center/tab_finder.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <algorithm>
#include <limits>

#include "presentation/accessibility/accessible_announcer.h"
#include "presentation/kit/material_dialog.h"
#include "presentation/kit/widget_keys.h"
#include "presentation/theme/theme.h"
#include "presentation/widgets/center/tab_finder_delegate.h"
#include "presentation/widgets/center/tab_finder_model.h"
#include "presentation/widgets/center/tab_strip_texts.h"

namespace {

constexpr int kListWidth = 440;
// The list shows this many rows where the window has room, and never fewer than the least.
constexpr int kMostRows = 8;
constexpr int kLeastRows = 3;
// What the card takes around the list: its padding, headline, field, count and gaps.
constexpr int kCardAroundList = 300;

int listHeight(const QWidget* window) {
    const int room =
        window ? (window->height() - kCardAroundList) / TabFinderDelegate::kRowHeight : kMostRows;
    return std::clamp(room, kLeastRows, kMostRows) * TabFinderDelegate::kRowHeight;
}

}  // namespace

TabFinder::TabFinder(QWidget* context) : QObject(context), context_(context) {}

MaterialDialog* TabFinder::dialog() const {
    MaterialDialog* shown = dialog_.data();
    if (shown == nullptr || !shown->isOpen()) {
        return nullptr;
    }
    return shown;
}

void TabFinder::open(const TabList& tabs, const QString& activeTabId) {
    if (dialog()) {
        return;
    }
    auto* dialog = new MaterialDialog(context_, TabStripTexts::tabList());
    dialog->setObjectName(QStringLiteral("tabFinderDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog_ = dialog;
    activeTabId_ = activeTabId;

    model_ = new TabFinderModel(dialog);
    model_->setTabs(tabs, activeTabId);
    addField(*dialog);
    addCount(*dialog);
    addList(*dialog);
    showActive();
    showCount(false);
    field_->setFocus(Qt::OtherFocusReason);
    dialog->open();
}

void TabFinder::addField(MaterialDialog& dialog) {
    field_ = new QLineEdit(dialog.card());
    field_->setObjectName(QStringLiteral("tabFinderField"));
    field_->setPlaceholderText(TabStripTexts::findTab());
    field_->setAccessibleName(TabStripTexts::findTab());
    field_->setMaxLength(std::numeric_limits<int>::max());
    // Only committed text: a composition in progress reaches the field as its preedit, which
    // changes neither its text nor the filter.
    connect(field_, &QLineEdit::textChanged, this, &TabFinder::filter);
    connect(field_, &QLineEdit::returnPressed, this,
            [this]() { chooseRow(list_->currentIndex().row()); });
    for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown}) {
        WidgetKeys::add(*field_, key, [this, key]() { step(key); });
    }
    dialog.contentLayout()->addWidget(field_);
}

// The dialog's message, so a screen reader says it as the list opens; said again whenever a
// filter changes it.
void TabFinder::addCount(MaterialDialog& dialog) {
    count_ = new QLabel(dialog.card());
    count_->setObjectName(QStringLiteral("dialogMessage"));
    count_->setFont(Theme::bodySmall());
    dialog.contentLayout()->addWidget(count_);
    announcer_ = new AccessibleAnnouncer(dialog.card());
}

void TabFinder::addList(MaterialDialog& dialog) {
    list_ = new QListView(dialog.card());
    list_->setObjectName(QStringLiteral("tabFinderList"));
    list_->setAccessibleName(TabStripTexts::tabList());
    list_->setUniformItemSizes(true);
    list_->setItemDelegate(new TabFinderDelegate(list_));
    list_->setModel(model_);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setMouseTracking(true);
    list_->setMinimumWidth(kListWidth);
    list_->setFixedHeight(listHeight(context_->window()));
    // The list's own Enter and a click on a row both choose; a row chosen once ends the list.
    connect(list_, &QListView::activated, this, &TabFinder::choose);
    connect(list_, &QListView::clicked, this, &TabFinder::choose);
    dialog.contentLayout()->addWidget(list_);
}

void TabFinder::filter(const QString& text) {
    model_->setFilter(text);
    // With no filter the active tab is chosen, as at the start; else the first tab that matches.
    if (text.isEmpty()) {
        showActive();
    } else if (model_->rowCount() > 0) {
        const QModelIndex first = model_->index(0);
        list_->setCurrentIndex(first);
        list_->scrollTo(first);
    }
    showCount(true);
}

void TabFinder::step(int key) {
    const int count = model_->rowCount();
    if (count == 0) {
        return;
    }
    const int page = std::max(1, list_->viewport()->height() / TabFinderDelegate::kRowHeight);
    const int at = list_->currentIndex().row();
    int row = at;
    switch (key) {
        case Qt::Key_Up:
            row = at - 1;
            break;
        case Qt::Key_Down:
            row = at + 1;
            break;
        case Qt::Key_PageUp:
            row = at - page;
            break;
        case Qt::Key_PageDown:
            row = at + page;
            break;
        default:
            return;
    }
    const QModelIndex index = model_->index(std::clamp(row, 0, count - 1));
    list_->setCurrentIndex(index);
    list_->scrollTo(index);
}

void TabFinder::choose(const QModelIndex& index) {
    if (index.isValid()) {
        chooseRow(index.row());
    }
}

void TabFinder::showActive() {
    const int active = model_->rowOf(activeTabId_);
    if (active < 0) {
        return;
    }
    const QModelIndex index = model_->index(active);
    list_->setCurrentIndex(index);
    list_->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

// Activates the tab on this row and ends the list; a row the list does not have (Enter on an
// empty list) changes nothing.
void TabFinder::chooseRow(int row) {
    const TabModelPtr tab = model_->tabAt(row);
    MaterialDialog* open = dialog();
    if (!tab || !open) {
        return;
    }
    const QString id = tab->id;
    open->accept();
    emit selectRequested(id);
}

void TabFinder::showCount(bool spoken) {
    const QString text = TabStripTexts::matchCount(model_->rowCount(), model_->totalCount());
    count_->setText(text);
    field_->setAccessibleDescription(text);
    if (spoken) {
        announcer_->announce(text);
    }
}
