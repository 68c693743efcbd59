#pragma once
// A scroll area as assistive technology sees it: its viewport, the containers of the scroll bars
// that show, and the corner widget. It stands in for the toolkit's own interface, which reads past
// its list of children when a client asks for a child at or past the count (any client can).

#include <QAccessibleWidget>
#include <QWidgetList>

class QAbstractScrollArea;

class ScrollAreaAccessible : public QAccessibleWidget {
public:
    explicit ScrollAreaAccessible(QAbstractScrollArea* area);

    // An accessible factory: answers for exactly the classes whose interface the toolkit would
    // make from its own scroll area code, so a subclass with an interface of its own keeps it.
    static QAccessibleInterface* create(const QString& className, QObject* object);

    bool isValid() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    QAbstractScrollArea* area() const;
    // The children in the order the toolkit gives them, so the tree reads as it always did.
    QWidgetList parts() const;
};
