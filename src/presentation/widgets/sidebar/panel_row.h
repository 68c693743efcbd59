// The card of one panel in a sidebar's list: its label, its kind and id, the edit and delete
// buttons and the drag grip. It stays the same widget for as long as its panel's id is listed.
#pragma once

#include <QPixmap>
#include <QPointF>
#include <QString>
#include <QWidget>

#include "domain/models/sidebar_item.h"

// A row knows its panel but runs no command: it reports what the user asked for, by pointer or
// by key, and the list that holds it decides. One Tab stop per row: F2 renames, Delete removes,
// Alt+Up and Alt+Down move it, the same requests as its buttons and its drag.
class PanelRow : public QWidget {
    Q_OBJECT
public:
    PanelRow(QString id, const QPixmap& handlePixmap, QWidget* parent);

    const QString& id() const { return id_; }
    const QString& label() const;

    // Shows the panel's record with the label the list computed for it; nothing happens when
    // both are what the row shows already.
    void setItem(const SidebarItemPtr& item, const QString& label);

    // The inline editor takes the title line's place, at exactly its size.
    void showEditor(QWidget* editor);
    // Gives the editor back to `keeper`, which holds it between edits.
    void hideEditor(QWidget* keeper);
    bool holdsEditor() const { return editor_ != nullptr; }

    // Raised while it is being dragged.
    void setLifted(bool lifted);

    // The list marks the rows each sync sees, so the unmarked ones are the removed panels.
    quint64 syncMark() const { return syncMark_; }
    void setSyncMark(quint64 mark) { syncMark_ = mark; }
    // Where the row stood in the Tab order after the last sync; -1 for a new row.
    qsizetype tabPosition() const { return tabPosition_; }
    void setTabPosition(qsizetype position) { tabPosition_ = position; }

signals:
    void editRequested();
    void removeRequested();
    void focusEntered(Qt::FocusReason reason);
    void focusLeft();
    // A left-button drag on the row, in global coordinates.
    void dragPressed(QPointF global);
    void dragMoved(QPointF global);
    void dragReleased(QPointF global);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    friend class PanelRowLook;

    class TextLine;

    QString id_;
    SidebarItemPtr item_;
    TextLine* title_ = nullptr;
    TextLine* subtitle_ = nullptr;
    QWidget* editor_ = nullptr;
    quint64 syncMark_ = 0;
    qsizetype tabPosition_ = -1;
    bool lifted_ = false;
};
