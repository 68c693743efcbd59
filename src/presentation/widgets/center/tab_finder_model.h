#pragma once

#include <QAbstractListModel>
#include <QString>
#include <vector>

#include "domain/models/tab_model.h"

// The tabs the tab list shows: every tab of a snapshot, or those whose title holds the filter
// text anywhere, without regard to case. A filter keeps the snapshot and builds only a vector of
// indices into it, so a keystroke costs one pass over the titles and no record is copied; a
// longer filter that holds the last one looks only through the last matches.
class TabFinderModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { ActiveRole = Qt::UserRole + 1 };

    explicit TabFinderModel(QObject* parent = nullptr);

    // Shows every tab of this list, `activeTabId` marked, with no filter.
    void setTabs(TabList tabs, const QString& activeTabId);
    // Keeps the tabs whose title holds `text`; an empty text keeps every tab.
    void setFilter(const QString& text);

    const QString& filter() const { return filter_; }
    qsizetype totalCount() const { return static_cast<qsizetype>(tabs_->size()); }
    // The tab on this row, or null for a row the list does not have.
    TabModelPtr tabAt(int row) const;
    // The row of the tab with this id, or -1 when the filter hides it or no tab has it.
    int rowOf(const QString& id) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    bool matches(qsizetype index) const;

    TabList tabs_;
    QString activeTabId_;
    QString filter_;
    // The indices into tabs_ of the rows shown, in the tabs' order.
    std::vector<qsizetype> rows_;
};
