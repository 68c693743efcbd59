#pragma once
// How a dialog overlay presents itself to assistive technology: a modal dialog named by its
// title and described by its message, although to Qt it is a plain child widget.

#include <QAccessible>

class QLayout;

// What a widget that is a dialog drawn inside its window, rather than a window of its own,
// tells the interface that presents it. Implemented beside QWidget by the dialog itself, so the
// floor knows every such dialog without knowing its class.
class OverlayDialog {
public:
    // The layout between the headline and the buttons; its labels are the dialog's message.
    virtual const QLayout* contentLayout() const = 0;

protected:
    ~OverlayDialog() = default;
};

// The accessible factory for every OverlayDialog, which installAccessibility() installs.
QAccessible::InterfaceFactory overlayDialogAccessibleFactory();
