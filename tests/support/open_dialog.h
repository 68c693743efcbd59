#pragma once
// Finds the dialog that is open over a window, wherever the dialog lives in the widget tree.

#include <QApplication>
#include <QWidget>

#include "presentation/theme/material_dialog.h"

namespace TestSupport {

// The visible dialog of the application, or null. Dialogs belong to the window they cover, so
// they are found among the children of the top-level widgets.
inline MaterialDialog* openDialog() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<MaterialDialog*>(top); dialog && dialog->isVisible()) {
            return dialog;
        }
        for (auto* dialog : top->findChildren<MaterialDialog*>()) {
            if (dialog->isVisible()) {
                return dialog;
            }
        }
    }
    return nullptr;
}

}  // namespace TestSupport
