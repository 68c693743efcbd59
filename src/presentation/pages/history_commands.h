#pragma once
// What the window's undo, redo and reopen keys do around the edit history: they leave the keys
// to text fields and wait while a pointer button is held; afterwards the keyboard focus goes
// where the change shows, and a change that only took something away is spoken.

#include <QObject>
#include <QString>

#include "application/history/edit_outcome.h"

class AccessibleAnnouncer;
class CenterArea;
class EditHistory;
class ResizableSidebar;
class QWidget;
class WorkspaceController;

class HistoryCommands : public QObject {
    Q_OBJECT
public:
    // `window` holds what is spoken; the areas are where the focus goes after a step.
    HistoryCommands(QWidget& window, CenterArea& center, ResizableSidebar& left,
                    ResizableSidebar& right, EditHistory& history, WorkspaceController& workspace);

    void undo();
    void redo();
    void reopen();

    // A text field keeps Ctrl+Z for its own typing, and a drag in progress is left alone; the
    // window's tab jumps and moves wait the same way.
    static bool keysBelongElsewhere();

private:
    friend class FileManagerPageParts;

    void showLater(const EditOutcome& outcome, const QString& verb);
    void show(const EditOutcome& outcome, const QString& verb);
    bool focus(const EditOutcome& outcome);

    CenterArea& center_;
    ResizableSidebar& left_;
    ResizableSidebar& right_;
    EditHistory& history_;
    WorkspaceController& workspace_;
    AccessibleAnnouncer* announcer_;
};
