#pragma once
// What the edit history reports after an undo, a redo or a reopen: which kind of step it was,
// which list it changed, and where the user can see the change.

#include <QString>
#include <QtGlobal>
#include <optional>

// The kind of a step, named after the command that made it. A gesture or several commands in
// one gesture that fit no single kind are `other`.
enum class EditStepKind : quint8 {
    addTab,
    closeTab,
    renameTab,
    reopenTab,
    moveTab,
    addPanel,
    removePanel,
    renamePanel,
    movePanel,
    addItem,
    moveItem,
    resizeItem,
    removeItem,
    other,
};

// The lists a step can change.
enum class EditList : quint8 { tabs, leftPanels, rightPanels, items };

struct EditOutcome {
    EditStepKind kind = EditStepKind::other;
    // The first list the step changed, in the order tabs, left panels, right panels, items.
    EditList list = EditList::tabs;
    // A record of that list that the step put there (brought back, renamed, moved): where the
    // focus can show the change. Absent when the step only took records away.
    std::optional<QString> shownId;
};
