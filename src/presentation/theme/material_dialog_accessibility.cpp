// How a dialog overlay presents itself to assistive technology: a modal dialog named by its
// title, although to Qt it is a plain child widget.
#include "presentation/theme/material_dialog_accessibility.h"

#include <QAccessibleWidget>

#include "presentation/theme/material_dialog.h"

namespace {

class AccessibleMaterialDialog : public QAccessibleWidget {
public:
    explicit AccessibleMaterialDialog(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Dialog) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.modal = true;
        return state;
    }
};

QAccessibleInterface* dialogFactory(const QString& className, QObject* object) {
    if (className != QLatin1String("MaterialDialog") || !object || !object->isWidgetType()) {
        return nullptr;
    }
    return new AccessibleMaterialDialog(static_cast<QWidget*>(object));
}

}  // namespace

void installMaterialDialogAccessibility() {
    static const bool installed = []() {
        QAccessible::installFactory(dialogFactory);
        return true;
    }();
    Q_UNUSED(installed);
}
