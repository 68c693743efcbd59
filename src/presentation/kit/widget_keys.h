#pragma once
// The one way a focused control takes keys of its own: each is an action of the control with
// Qt::WidgetShortcut, so it acts only while the control has the focus, no other widget gets it,
// and a window shortcut with the same key would be reported as ambiguous rather than win
// silently. A keypad key reaches the same action, since Qt's shortcut map tries a key again
// without the keypad modifier.

#include <QAction>
#include <QKeyCombination>
#include <QWidget>
#include <utility>

namespace WidgetKeys {

// `context` is Qt::WidgetWithChildrenShortcut for a list that takes the keys of whichever of its
// rows has the focus, so thousands of rows share one action per key.
template <typename Command>
QAction* add(QWidget& control, QKeyCombination keys, Command&& command,
             Qt::ShortcutContext context = Qt::WidgetShortcut) {
    auto* action = new QAction(&control);
    action->setShortcut(keys);
    action->setShortcutContext(context);
    QObject::connect(action, &QAction::triggered, &control, std::forward<Command>(command));
    control.addAction(action);
    return action;
}

}  // namespace WidgetKeys
