#pragma once
// The tab list: every tab of the window in an overlay dialog, filtered by what is typed, so a
// tab among thousands is a few keys away.

#include <QObject>
#include <QPointer>

#include "domain/models/tab_model.h"

class AccessibleAnnouncer;
class MaterialDialog;
class QLabel;
class QLineEdit;
class QListView;
class QModelIndex;
class QWidget;
class TabFinderModel;

// Opens the list over the window of its context: a field on top, the count of tabs shown below
// it, and the tabs, the active one marked. Typing filters by any part of the title; Up and Down
// (and the page keys) move the chosen row from the field, as they do in the list itself; Enter or
// a click activates the chosen tab and ends the list; Escape ends it and changes nothing. The
// list shows only the rows in view, so it opens and filters in the same time for any number of
// tabs. Only committed text filters: a Japanese word being composed changes nothing until it is
// committed.
class TabFinder : public QObject {
    Q_OBJECT
public:
    // `context` is the widget whose window the list opens over.
    explicit TabFinder(QWidget* context);

    // Shows these tabs, `activeTabId` marked and chosen. Over another dialog it does not open.
    void open(const TabList& tabs, const QString& activeTabId);
    // The list while it is open, else null.
    MaterialDialog* dialog() const;

signals:
    void selectRequested(const QString& id);

private:
    // The dialog's parts, top to bottom.
    void addField(MaterialDialog& dialog);
    void addCount(MaterialDialog& dialog);
    void addList(MaterialDialog& dialog);
    void filter(const QString& text);
    // Moves the chosen row one up or down, or a page, as the list's own keys would.
    void step(int key);
    // Chooses the active tab and puts it in the middle of the list.
    void showActive();
    void choose(const QModelIndex& index);
    void chooseRow(int row);
    void showCount(bool spoken);

    QWidget* context_;
    QPointer<MaterialDialog> dialog_;
    // Parts of the open dialog; they go with it.
    TabFinderModel* model_ = nullptr;
    QLineEdit* field_ = nullptr;
    QLabel* count_ = nullptr;
    QListView* list_ = nullptr;
    AccessibleAnnouncer* announcer_ = nullptr;
    QString activeTabId_;
};
