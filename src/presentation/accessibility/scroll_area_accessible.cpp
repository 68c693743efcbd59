// A scroll area as assistive technology sees it, with every index a client sends checked.
#include "presentation/accessibility/scroll_area_accessible.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace {

// The toolkit puts each scroll bar into a container widget of its own with these names; a bar
// that was moved elsewhere is not a part of the area.
const QString& horizontalContainerName() {
    static const QString name = QStringLiteral("qt_scrollarea_hcontainer");
    return name;
}

const QString& verticalContainerName() {
    static const QString name = QStringLiteral("qt_scrollarea_vcontainer");
    return name;
}

// Gives the toolkit's container rather than the bar itself, since the container is what the area
// lists as its child. A missing or hidden bar, or one whose parent has another name, gives null.
QWidget* shownContainer(const QScrollBar* bar, const QString& name) {
    if (!bar || !bar->isVisible()) {
        return nullptr;
    }
    QWidget* container = bar->parentWidget();
    return container && container->objectName() == name ? container : nullptr;
}

}  // namespace

ScrollAreaAccessible::ScrollAreaAccessible(QAbstractScrollArea* area)
    : QAccessibleWidget(area, QAccessible::Client) {}

QAccessibleInterface* ScrollAreaAccessible::create(const QString& className, QObject* object) {
    // Qt asks with the object's own class name first and then with each base class's, so a
    // subclass gets here only when nothing answered for its own name.
    if (className != QLatin1String("QAbstractScrollArea") &&
        className != QLatin1String("QScrollArea")) {
        return nullptr;
    }
    auto* area = qobject_cast<QAbstractScrollArea*>(object);
    return area ? new ScrollAreaAccessible(area) : nullptr;
}

QAbstractScrollArea* ScrollAreaAccessible::area() const {
    // The cast holds because the constructor takes nothing but a QAbstractScrollArea; the result
    // is null once the widget is gone.
    return static_cast<QAbstractScrollArea*>(widget());
}

bool ScrollAreaAccessible::isValid() const {
    // The base check has to come first: it fails for a widget that is gone, for which area() would
    // be null.
    return QAccessibleWidget::isValid() && area()->viewport();
}

// Built afresh on each call, so an index holds only while the same parts show: with the vertical
// bar alone its container is child 1, and once the horizontal bar shows too it becomes child 2.
QWidgetList ScrollAreaAccessible::parts() const {
    QWidgetList found;
    const QAbstractScrollArea* scrollArea = area();
    if (QWidget* viewport = scrollArea->viewport()) {
        found.append(viewport);
    }
    if (QWidget* bar =
            shownContainer(scrollArea->horizontalScrollBar(), horizontalContainerName())) {
        found.append(bar);
    }
    if (QWidget* bar = shownContainer(scrollArea->verticalScrollBar(), verticalContainerName())) {
        found.append(bar);
    }
    if (QWidget* corner = scrollArea->cornerWidget(); corner && corner->isVisible()) {
        found.append(corner);
    }
    return found;
}

int ScrollAreaAccessible::childCount() const {
    return static_cast<int>(parts().size());
}

QAccessibleInterface* ScrollAreaAccessible::child(int index) const {
    // The check and the look-up use the same list, so a bar that hides between two calls can't
    // leave the index past the end.
    const QWidgetList shown = parts();
    if (index < 0 || index >= shown.size()) {
        return nullptr;
    }
    return QAccessible::queryAccessibleInterface(shown.at(index));
}

int ScrollAreaAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (!child || !child->object()) {
        return -1;
    }
    // An object that is no widget casts to null, which parts() never holds, so it gives -1 as
    // well.
    return static_cast<int>(parts().indexOf(qobject_cast<QWidget*>(child->object())));
}

QAccessibleInterface* ScrollAreaAccessible::childAt(int x, int y) const {
    if (!area()->isVisible()) {
        return nullptr;
    }
    for (QWidget* part : parts()) {
        // The point comes in screen coordinates, so each part's rectangle is moved there before
        // the test.
        if (QRect(part->mapToGlobal(QPoint(0, 0)), part->size()).contains(x, y)) {
            return QAccessible::queryAccessibleInterface(part);
        }
    }
    return nullptr;
}
