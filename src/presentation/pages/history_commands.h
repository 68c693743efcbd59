#pragma once
// What the window's undo, redo and reopen keys do around the edit history: they leave the keys
// to text fields and wait while a pointer button is held; afterwards the keyboard focus goes
// where the change shows, and a change that only took something away is spoken.

#include <QObject>
#include <QString>

#include "application/history/edit_outcome.h"

class AccessibleAnnouncer;
class EditHistory;
class FileManagerPage;
class WorkspaceController;

class HistoryCommands : public QObject {
    Q_OBJECT
public:
    HistoryCommands(FileManagerPage& page, EditHistory& history, WorkspaceController& workspace);

    // The actions' texts, also the first word of what is spoken.
    static QString undoText();
    static QString redoText();
    static QString reopenText();
    // What the spoken line calls a step: short, and the same words everywhere.
    static QString stepName(EditStepKind kind);

    void undo();
    void redo();
    void reopen();

    // What a screen reader is told when the focus cannot show the change.
    AccessibleAnnouncer* announcer() const { return announcer_; }

private:
    // A text field keeps Ctrl+Z for its own typing, and a drag in progress is left alone.
    static bool keysBelongElsewhere();
    void showLater(const EditOutcome& outcome, const QString& verb);
    void show(const EditOutcome& outcome, const QString& verb);
    bool focus(const EditOutcome& outcome);

    FileManagerPage& page_;
    EditHistory& history_;
    WorkspaceController& workspace_;
    AccessibleAnnouncer* announcer_;
};
