#pragma once
// The three flows that a tab chip starts: the context menu, the rename dialog and the close
// confirmation. Each acts on the tab and the tab list as the strip showed them at the gesture.

#include <QObject>
#include <QPoint>

#include "domain/models/tab_model.h"
#include "presentation/widgets/center/tab_strip_callbacks.h"

class QWidget;

// Owned by the strip: when the strip goes away, an answer still to come is dropped.
class TabFlows : public QObject {
    Q_OBJECT
public:
    // `context` is the widget whose window the menu and dialogs open over.
    TabFlows(QWidget* context, TabStripCallbacks callbacks);

    void showContextMenu(const TabModelPtr& tab, const TabList& snapshot, QPoint globalPos);
    void showRenameDialog(const TabModelPtr& tab);
    // Asks nothing when the snapshot holds one tab or none.
    void confirmClose(const QString& id, const TabList& snapshot);

private:
    QWidget* context_;
    TabStripCallbacks callbacks_;
};
