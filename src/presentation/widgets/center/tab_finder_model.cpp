/*
 * Serves a filtered view of a shared tab list to an item view. rows_ holds indexes into tabs_ in
 * ascending order, one per shown row, so filtering replaces numbers and copies no tabs. The
 * indexes are used without a range check, so tabs_ and rows_ must change together, as setTabs()
 * does inside one reset.
 */
#include "presentation/widgets/center/tab_finder_model.h"

#include <numeric>
#include <utility>

#include "presentation/widgets/center/tab_strip_texts.h"

TabFinderModel::TabFinderModel(QObject* parent)
    : QAbstractListModel(parent), tabs_(emptySharedList<TabModel>()) {}

void TabFinderModel::setTabs(TabList tabs, const QString& activeTabId) {
    beginResetModel();
    // A null list becomes an empty one, so the other methods can dereference tabs_ without a test.
    tabs_ = tabs ? std::move(tabs) : emptySharedList<TabModel>();
    activeTabId_ = activeTabId;
    filter_.clear();
    rows_.resize(tabs_->size());
    // Unfiltered, row and tab index are the same: three tabs give 0, 1, 2.
    std::iota(rows_.begin(), rows_.end(), qsizetype{0});
    endResetModel();
}

bool TabFinderModel::matches(qsizetype index) const {
    return (*tabs_)[static_cast<size_t>(index)]->title.contains(filter_, Qt::CaseInsensitive);
}

void TabFinderModel::setFilter(const QString& text) {
    if (text == filter_) {
        return;
    }
    // Every title that holds the longer text holds the shorter one it contains: only the rows
    // shown now can stay. Any other change looks through every tab again.
    const bool narrows = !filter_.isEmpty() && text.contains(filter_, Qt::CaseInsensitive);
    // Set after `narrows` has compared the old filter and before matches() reads the new one.
    // Going from "ma" to "mai" tests only the shown rows; going back to "ma" tests every tab.
    filter_ = text;
    std::vector<qsizetype> kept;
    if (narrows) {
        kept.reserve(rows_.size());
        for (const qsizetype index : rows_) {
            if (matches(index)) {
                kept.push_back(index);
            }
        }
    } else {
        const auto count = static_cast<qsizetype>(tabs_->size());
        kept.reserve(static_cast<size_t>(count));
        for (qsizetype index = 0; index < count; ++index) {
            if (filter_.isEmpty() || matches(index)) {
                kept.push_back(index);
            }
        }
    }
    // The new rows were built aside, so the view is told of the reset only around the swap.
    beginResetModel();
    rows_ = std::move(kept);
    endResetModel();
}

TabModelPtr TabFinderModel::tabAt(int row) const {
    if (row < 0 || static_cast<size_t>(row) >= rows_.size()) {
        return nullptr;
    }
    return (*tabs_)[static_cast<size_t>(rows_[static_cast<size_t>(row)])];
}

// Searches the shown rows only, so a tab that the filter hides gives -1 just as an unknown id
// does.
int TabFinderModel::rowOf(const QString& id) const {
    for (size_t row = 0; row < rows_.size(); ++row) {
        if ((*tabs_)[static_cast<size_t>(rows_[row])]->id == id) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

// A valid parent is a row, and rows of a flat list have no children.
int TabFinderModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant TabFinderModel::data(const QModelIndex& index, int role) const {
    const TabModelPtr tab = index.isValid() ? tabAt(index.row()) : nullptr;
    if (!tab) {
        return {};
    }
    const bool active = tab->id == activeTabId_;
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return tab->title;
        case Qt::AccessibleDescriptionRole:
            return active ? TabStripTexts::currentTab() : QString();
        case ActiveRole:
            return active;
        default:
            return {};
    }
}
