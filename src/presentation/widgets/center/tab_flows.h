#pragma once
// The three flows that a tab chip starts: the context menu, the rename dialog and the close
// confirmation. Each acts on the tab and the tab list as the strip showed them at the gesture.

#include <QObject>
#include <QPoint>

#include "domain/models/tab_model.h"

class QAction;
class QMenu;
class QWidget;

// Owned by the strip: when the strip goes away, an answer still to come is dropped. The menu and
// its entries are made once; each entry acts on the tab that was right-clicked and is never
// disabled (the window's own keys for the same commands act on the active tab instead).
class TabFlows : public QObject {
    Q_OBJECT
public:
    // `context` is the widget whose window the menu and dialogs open over.
    explicit TabFlows(QWidget* context);

    void showContextMenu(const TabModelPtr& tab, const TabList& snapshot, QPoint globalPos);
    void showRenameDialog(const TabModelPtr& tab);
    // Asks nothing when the snapshot holds one tab or none.
    void confirmClose(const QString& id, const TabList& snapshot);

signals:
    // What the flows ask of the tab commands, by tab id.
    void closeRequested(const QString& id);
    void renameRequested(const QString& id, const QString& title);
    void duplicateRequested(const QString& id);
    void saveWorkspaceRequested(const QString& id);

private:
    QAction* addMenuAction(const QString& text, void (TabFlows::*run)());
    void closeMenuTab();
    void renameMenuTab();
    void saveMenuTab();
    void duplicateMenuTab();

    QWidget* context_;
    // The menu's entries, in menu order.
    QList<QAction*> menuActions_;
    QMenu* menu_ = nullptr;
    // What the open menu acts on: the tab and the list as the strip showed them at the press.
    TabModelPtr menuTab_;
    TabList menuSnapshot_;
};
