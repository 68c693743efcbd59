#include "presentation/widgets/sidebar/sidebar_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QToolButton>
#include <cmath>

#include "presentation/widgets/sidebar/panel_column_layout.h"
#include "presentation/widgets/sidebar/panel_row.h"
#include "presentation/widgets/sidebar/sidebar_resize_handle.h"

namespace {

// The handle is a slider whose value is the sidebar's width in pixels, within the bounds a drag
// keeps to: a screen reader speaks the new value of a focused slider (never of a separator). A tool
// that sets the value resizes the sidebar through the same command as a key, clamped alike; a value
// that is no finite number asks for nothing.
class ResizeHandleAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ResizeHandleAccessible(SidebarResizeHandle* handle)
        : QAccessibleWidget(handle, QAccessible::Slider) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return handle()->value(); }
    void setCurrentValue(const QVariant& value) override {
        // Behind an open dialog the handle takes no input, from a tool no more than from keys.
        if (!handle()->isEnabled() || !handle()->isVisible()) {
            return;
        }
        bool isNumber = false;
        const double width = value.toDouble(&isNumber);
        if (isNumber && std::isfinite(width)) {
            handle()->requestValue(width);
        }
    }
    QVariant maximumValue() const override { return handle()->maximum(); }
    QVariant minimumValue() const override { return handle()->minimum(); }
    QVariant minimumStepSize() const override { return SidebarResizeHandle::kKeyStep; }

private:
    SidebarResizeHandle* handle() const { return static_cast<SidebarResizeHandle*>(widget()); }
};

// A row's edit and delete buttons say which panel they act on: their own name, then the row's
// label. Read when asked, so relabelling a long list costs no name events per button.
class RowButtonAccessible : public QAccessibleWidget {
public:
    RowButtonAccessible(QToolButton* button, const PanelRow* row)
        : QAccessibleWidget(button, QAccessible::Button), row_(row) {}

    QString text(QAccessible::Text type) const override {
        const QString own = QAccessibleWidget::text(type);
        if (type != QAccessible::Name || row_->label().isEmpty()) {
            return own;
        }
        return own + QLatin1Char(' ') + row_->label();
    }

    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        if (action == pressAction()) {
            static_cast<QToolButton*>(widget())->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    // The button's parent: it outlives the button.
    const PanelRow* const row_;
};

// The panel list holds its rows in the order they stand. Widgets keep the order in which they were
// made, so without this a screen reader would read a moved panel at its old place.
class PanelListAccessible : public QAccessibleWidget {
public:
    explicit PanelListAccessible(QWidget* content)
        : QAccessibleWidget(content, QAccessible::List) {}

    int childCount() const override { return static_cast<int>(rows().size()); }

    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> shown = rows();
        if (index < 0 || index >= shown.size()) {
            return nullptr;
        }
        return QAccessible::queryAccessibleInterface(shown[index]);
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) {
            return -1;
        }
        return static_cast<int>(rows().indexOf(qobject_cast<QWidget*>(child->object())));
    }

private:
    QList<QWidget*> rows() const {
        QList<QWidget*> shown;
        const QLayout* layout = widget()->layout();
        for (int i = 0; layout && i < layout->count(); ++i) {
            if (QWidget* row = layout->itemAt(i)->widget(); row && !row->isHidden()) {
                shown.append(row);
            }
        }
        return shown;
    }
};

QAccessibleInterface* sidebarFactory(const QString&, QObject* object) {
    if (auto* handle = qobject_cast<SidebarResizeHandle*>(object)) {
        return new ResizeHandleAccessible(handle);
    }
    // A card of the list is an item of it, named by its label.
    if (auto* row = qobject_cast<PanelRow*>(object)) {
        return new QAccessibleWidget(row, QAccessible::ListItem);
    }
    if (auto* content = qobject_cast<QWidget*>(object);
        content && dynamic_cast<PanelColumnLayout*>(content->layout())) {
        return new PanelListAccessible(content);
    }
    if (auto* button = qobject_cast<QToolButton*>(object)) {
        if (const auto* row = qobject_cast<const PanelRow*>(button->parentWidget())) {
            return new RowButtonAccessible(button, row);
        }
    }
    return nullptr;
}

}  // namespace

QAccessible::InterfaceFactory sidebarAccessibleFactory() {
    return sidebarFactory;
}
