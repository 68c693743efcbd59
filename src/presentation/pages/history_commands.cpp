/*
 * Runs undo, redo and reopen against the edit history and then makes the result noticeable. Each
 * command first checks whether the keys belong to something else, then asks the history for a
 * step; an empty outcome ends it there. Otherwise the outcome and the command's verb go through a
 * queued call to show(), which tries to move the focus to the change and has the announcer speak
 * only when focus() reports false.
 */
#include "presentation/pages/history_commands.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "application/controllers/workspace_controller.h"
#include "application/history/edit_history.h"
#include "presentation/accessibility/accessible_announcer.h"
#include "presentation/pages/page_texts.h"
#include "presentation/widgets/center/center_area.h"
#include "presentation/widgets/center/tab_strip.h"
#include "presentation/widgets/sidebar/resizable_sidebar.h"
#include "presentation/widgets/sidebar/sidebar_panel.h"

HistoryCommands::HistoryCommands(QWidget& window, CenterArea& center, ResizableSidebar& left,
                                 ResizableSidebar& right, EditHistory& history,
                                 WorkspaceController& workspace)
    : QObject(&window),
      center_(center),
      left_(left),
      right_(right),
      history_(history),
      workspace_(workspace),
      announcer_(new AccessibleAnnouncer(&window)) {
    announcer_->setObjectName(QStringLiteral("historyAnnouncer"));
}

// Judges the focused widget itself, subclasses included, not its ancestors. With no focused widget
// the casts yield null, so the keys stay with the window.
bool HistoryCommands::keysBelongElsewhere() {
    if (QGuiApplication::mouseButtons() != Qt::NoButton) {
        return true;
    }
    QWidget* focus = QApplication::focusWidget();
    return qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) ||
           qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QAbstractSpinBox*>(focus);
}

void HistoryCommands::undo() {
    if (keysBelongElsewhere()) {
        return;
    }
    if (const auto outcome = history_.undo()) {
        showLater(*outcome, PageTexts::undo());
    }
}

void HistoryCommands::redo() {
    if (keysBelongElsewhere()) {
        return;
    }
    if (const auto outcome = history_.redo()) {
        showLater(*outcome, PageTexts::redo());
    }
}

void HistoryCommands::reopen() {
    if (keysBelongElsewhere()) {
        return;
    }
    if (const auto outcome = history_.reopenClosedTab()) {
        showLater(*outcome, PageTexts::reopen());
    }
}

// After the rebuilds that the new states scheduled, so the rows and chips to focus exist.
void HistoryCommands::showLater(const EditOutcome& outcome, const QString& verb) {
    // The lambda copies outcome and verb, because the caller's references are gone by the time the
    // event loop runs it. With this as the context object, Qt drops the call if the object is
    // destroyed first.
    QMetaObject::invokeMethod(
        this, [this, outcome, verb]() { show(outcome, verb); }, Qt::QueuedConnection);
}

void HistoryCommands::show(const EditOutcome& outcome, const QString& verb) {
    if (focus(outcome)) {
        return;
    }
    // Reopening a closed tab has the same words for verb and step, so they are spoken once; an
    // undo that concerns a reopened tab still names both.
    announcer_->announce(outcome.kind == EditStepKind::reopenTab && verb == PageTexts::reopen()
                             ? verb
                             : verb + QStringLiteral(": ") + PageTexts::stepName(outcome.kind));
}

// The focus goes to what the step put back or changed, where that shows without changing
// anything else: the tab's chip, the panel's row in an open sidebar, the item while it is the
// active one (the grid's focus is on its active item).
bool HistoryCommands::focus(const EditOutcome& outcome) {
    // A step without an id to show has nothing to focus, so it is spoken instead.
    if (!outcome.shownId) {
        return false;
    }
    const QString& id = *outcome.shownId;
    switch (outcome.list) {
        case EditList::tabs:
            return center_.tabStrip()->focusTabById(id);
        case EditList::leftPanels:
        case EditList::rightPanels: {
            const bool left = outcome.list == EditList::leftPanels;
            SidebarPanel* panel = (left ? left_ : right_).panel();
            // A side without a panel also counts as not focused, which leads to the announcement.
            return panel && panel->focusRow(id);
        }
        case EditList::items:
            // Focusing the workspace for an item that is not active would land on a different one.
            if (workspace_.state()->activeItemId != id) {
                return false;
            }
            center_.workspaceView()->setFocus(Qt::ShortcutFocusReason);
            return true;
    }
    return false;
}
