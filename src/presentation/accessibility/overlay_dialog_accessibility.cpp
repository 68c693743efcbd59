#include "presentation/accessibility/overlay_dialog_accessibility.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QLayout>

namespace {

// A screen reader that enters a dialog says its name, its role and then its loose labels, but only
// labels of three space-separated words or more, which a Japanese sentence never has; failing
// those, it says the dialog's description. So the message shown above the answers is the
// description, unless the dialog was given one of its own.
class AccessibleOverlayDialog : public QAccessibleWidget {
public:
    explicit AccessibleOverlayDialog(QWidget* dialog)
        : QAccessibleWidget(dialog, QAccessible::Dialog) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.modal = true;
        return state;
    }

    QString text(QAccessible::Text type) const override {
        QString text = QAccessibleWidget::text(type);
        if (type == QAccessible::Description && text.isEmpty()) {
            text = message();
        }
        return text;
    }

private:
    // The labels among the dialog's content, top to bottom.
    QString message() const {
        QStringList lines;
        const QLayout* content = dynamic_cast<const OverlayDialog&>(*widget()).contentLayout();
        for (int i = 0; content && i < content->count(); ++i) {
            const auto* label = qobject_cast<const QLabel*>(content->itemAt(i)->widget());
            if (label && !label->isHidden() && !label->text().isEmpty()) {
                lines << label->text();
            }
        }
        return lines.join(QLatin1Char('\n'));
    }
};

QAccessibleInterface* dialogFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (dynamic_cast<const OverlayDialog*>(widget)) {
        return new AccessibleOverlayDialog(widget);
    }
    return nullptr;
}

}  // namespace

QAccessible::InterfaceFactory overlayDialogAccessibleFactory() {
    return dialogFactory;
}
