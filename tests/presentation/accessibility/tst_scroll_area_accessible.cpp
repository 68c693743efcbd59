// A scroll area answers a child index out of range with nothing, for every widget that would get
// the toolkit's own scroll area interface, and only for those.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QGraphicsView>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTest>
#include <functional>
#include <limits>
#include <memory>

#include "presentation/accessibility/install_accessibility.h"
#include "presentation/accessibility/scroll_area_accessible.h"

namespace {

using Maker = std::function<QWidget*()>;

// Gives a scroll area around a label of fixed size. The caller owns the area; setWidget() makes
// the label its child, so deleting the area is enough.
QWidget* scrollAreaWith(QSize content, Qt::ScrollBarPolicy policy) {
    auto* area = new QScrollArea();
    auto* inside = new QLabel(QStringLiteral("content"));
    // The fixed size decides which bars show under ScrollBarAsNeeded: in the 200 by 150 widget of
    // the test, 50 by 50 fits and 2000 by 2000 overflows both ways.
    inside->setFixedSize(content);
    area->setWidget(inside);
    // Both directions share one policy.
    area->setHorizontalScrollBarPolicy(policy);
    area->setVerticalScrollBarPolicy(policy);
    return area;
}

}  // namespace

// Lets Maker travel through QVariant, which addColumn() and QFETCH need.
Q_DECLARE_METATYPE(Maker)

class TstScrollAreaAccessible : public QObject {
    Q_OBJECT

private slots:
    // No area hands over a factory, so a claim by an area cannot explain an answer here.
    void initTestCase() { installAccessibility({}); }

    void childrenOutOfRangeAreNothing_data() {
        QTest::addColumn<Maker>("make");
        QTest::addColumn<int>("children");
        // The viewport, then the container of each scroll bar that shows.
        QTest::newRow("fits: viewport only") << Maker([] {
            return scrollAreaWith({50, 50}, Qt::ScrollBarAsNeeded);
        }) << 1;
        QTest::newRow("overflows: viewport and both bars") << Maker([] {
            return scrollAreaWith({2000, 2000}, Qt::ScrollBarAsNeeded);
        }) << 3;
        QTest::newRow("bars always on") << Maker([] {
            return scrollAreaWith({50, 50}, Qt::ScrollBarAlwaysOn);
        }) << 3;
        // No interface of its own: the toolkit would fall back to its scroll area code.
        QTest::newRow("a subclass without an interface")
            << Maker([] { return new QGraphicsView(); }) << 1;
    }

    void childrenOutOfRangeAreNothing() {
        QFETCH(Maker, make);
        QFETCH(int, children);
        std::unique_ptr<QWidget> widget(make());
        // The bars depend on the final size and on layout, so the widget is sized and shown before
        // its children are counted.
        widget->resize(200, 150);
        widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(widget.get()));

        QAccessibleInterface* area = QAccessible::queryAccessibleInterface(widget.get());
        QVERIFY(dynamic_cast<ScrollAreaAccessible*>(area));
        QCOMPARE(area->childCount(), children);
        // Both sides of the valid range and both ends of int. With one child the indexes asked for
        // are -1, 1, 2 and the two limits.
        for (int index : {-1, children, children + 1, std::numeric_limits<int>::max(),
                          std::numeric_limits<int>::min()}) {
            QCOMPARE(area->child(index), nullptr);
        }
        // Every index in range must make the round trip: child to index and child to parent lead
        // back to where they started.
        for (int index = 0; index < children; ++index) {
            QAccessibleInterface* child = area->child(index);
            QVERIFY(child);
            QCOMPARE(area->indexOfChild(child), index);
            QCOMPARE(child->parent(), area);
        }
        auto* scrollArea = qobject_cast<QAbstractScrollArea*>(widget.get());
        QCOMPARE(area->child(0)->object(), scrollArea->viewport());
        // childAt() takes screen coordinates, so the point is mapped out of the viewport first.
        const QPoint inViewport = scrollArea->viewport()->mapToGlobal(QPoint(5, 5));
        QCOMPARE(area->childAt(inViewport.x(), inViewport.y()), area->child(0));
    }

    // Widgets the toolkit gives an interface of their own keep it.
    void otherScrollAreasKeepTheirInterfaces() {
        QListView list;
        QPlainTextEdit text;
        // The casts give the braced list one element type; the two pointer types alone would not
        // deduce.
        for (QWidget* widget : {static_cast<QWidget*>(&list), static_cast<QWidget*>(&text)}) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
            QVERIFY(iface);
            QVERIFY2(!dynamic_cast<ScrollAreaAccessible*>(iface),
                     widget->metaObject()->className());
        }
    }
};

QTEST_MAIN(TstScrollAreaAccessible)
#include "tst_scroll_area_accessible.moc"
