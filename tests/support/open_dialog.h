#pragma once
// Finds the dialog that is open over a window, wherever the dialog lives in the widget tree, and
// its answers.

#include <QApplication>
#include <QPushButton>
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

// The dialog's answer with this text, or null.
inline QPushButton* buttonOf(const MaterialDialog* dialog, const QString& text) {
    for (auto* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

}  // namespace TestSupport
