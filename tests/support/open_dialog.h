#pragma once
// Finds the dialog that is open over a window, wherever the dialog lives in the widget tree.

#include <QApplication>
#include <QWidget>

#include "presentation/kit/material_dialog.h"

namespace TestSupport {

// The visible dialog of the application, or null. Dialogs are overlays inside the window they
// cover, never windows of their own, so they are found among the windows' children.
inline MaterialDialog* openDialog() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (auto* dialog : top->findChildren<MaterialDialog*>()) {
            if (dialog->isVisible()) {
                return dialog;
            }
        }
    }
    return nullptr;
}

}  // namespace TestSupport
