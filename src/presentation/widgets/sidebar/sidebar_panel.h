#pragma once

#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "domain/models/sidebar_item.h"

class AccessibleAnnouncer;
class InlineTitleEditor;
class FocusRing;
class PanelColumnLayout;
class PanelReorderDrag;
class PanelRow;
class QScrollArea;

// The list of panels of one sidebar: one card per panel, keyed by id, reordered by dragging or
// by key, renamed inline and removed. Its only own state is the inline edit; everything else
// comes from the items it is given and goes back through its signals.
class SidebarPanel : public QWidget {
    Q_OBJECT
public:
    explicit SidebarPanel(QWidget* parent = nullptr);
    ~SidebarPanel() override;

    // Syncs the rows in place: rows are matched by id, so an open editor, focus and a drag in
    // progress survive.
    void setItems(SidebarItemList items);

    // The id of the panel whose title is being edited.
    std::optional<QString> editingId() const;

    // Gives the keyboard focus to the row of this panel, scrolled into view; false when the list
    // shows no such row.
    bool focusRow(const QString& id);

    // The control after which the rows come in the Tab order; rows made later keep that place.
    void setTabPredecessor(QWidget* widget);

signals:
    // newIndex counts positions in the list after the panel has been taken out.
    void moveRequested(qsizetype oldIndex, qsizetype newIndex);
    void removeRequested(const QString& id);
    // The editor's raw text; the command trims it.
    void renameRequested(const QString& id, const QString& text);
    // The row that had the focus was removed, and no row is left to take it.
    void emptiedWithFocus();

private:
    void sync();
    PanelRow* makeRow(const QString& id);
    void removeUnseenRows();
    void beginEdit(PanelRow* row);
    void removeRow(PanelRow* row);
    void addRowKeys();
    void drop(PanelRow* row, qsizetype dropPosition);
    void step(PanelRow* row, int step);
    void move(qsizetype oldIndex, qsizetype newIndex);
    void chainTabOrder(std::size_t from);
    void restoreFocusAfterRemoval();

    SidebarItemList items_;
    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    PanelColumnLayout* column_ = nullptr;
    InlineTitleEditor* editor_ = nullptr;
    PanelReorderDrag* drag_ = nullptr;
    FocusRing* ring_ = nullptr;
    QPointer<QWidget> tabPredecessor_;
    QPixmap handlePixmap_;
    QHash<QString, PanelRow*> rows_;
    // The rows in display order, as the last sync left them.
    std::vector<PanelRow*> order_;
    quint64 syncMark_ = 0;
    // The display position of a focused row whose removal was asked, until the next sync.
    std::optional<std::size_t> focusedRemoval_;
    // The row moved by a key, until the sync that shows it at its new place.
    QPointer<PanelRow> movedByKey_;
    AccessibleAnnouncer* announcer_ = nullptr;
};
