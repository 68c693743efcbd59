// Who answers for a widget once installAccessibility() has run: Qt asks the factory installed
// last first, so the toolkit's defences must come before every area's factory, an area's before
// the floor's own, and of two areas the one handed over later first.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "presentation/accessibility/accessible_announcer.h"
#include "presentation/accessibility/install_accessibility.h"
#include "presentation/accessibility/overlay_dialog_accessibility.h"
#include "presentation/accessibility/scroll_area_accessible.h"

namespace {

// Two areas that claim what others answer for, each marking its interfaces with a role of its own.
QAccessibleInterface* earlierArea(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && widget->objectName().startsWith(QLatin1String("claimed"))) {
        return new QAccessibleWidget(widget, QAccessible::Grouping);
    }
    return nullptr;
}

QAccessibleInterface* laterArea(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && widget->objectName() == QLatin1String("claimed by both")) {
        return new QAccessibleWidget(widget, QAccessible::Pane);
    }
    return nullptr;
}

const std::vector<QAccessible::InterfaceFactory>& areas() {
    static const std::vector<QAccessible::InterfaceFactory> factories{earlierArea, laterArea};
    return factories;
}

// A dialog drawn inside its window, as the kit's dialog is.
class Overlay : public QWidget, public OverlayDialog {
public:
    Overlay() : content_(new QVBoxLayout(this)) {
        content_->addWidget(new QLabel(QStringLiteral("保存しますか？"), this));
    }
    const QLayout* contentLayout() const override { return content_; }

private:
    QVBoxLayout* content_;
};

using Maker = std::function<QWidget*()>;

template <typename W>
Maker named(const QString& name) {
    return [name] {
        auto* widget = new W();
        widget->setObjectName(name);
        return widget;
    };
}

// Which of the installed factories made the interface.
QString whoAnswers(QAccessibleInterface* face) {
    if (dynamic_cast<ScrollAreaAccessible*>(face)) {
        return QStringLiteral("the scroll area defence");
    }
    switch (face->role()) {
        case QAccessible::Grouping:
            return QStringLiteral("the earlier area");
        case QAccessible::Pane:
            return QStringLiteral("the later area");
        case QAccessible::Notification:
            return QStringLiteral("the announcer");
        case QAccessible::Dialog:
            return face->state().modal ? QStringLiteral("the dialog overlay")
                                       : QStringLiteral("the toolkit");
        case QAccessible::EditableText: {
            // The floor's field interface is the one whose attributes cover the whole text.
            QAccessibleTextInterface* text = face->textInterface();
            const int count = text ? text->characterCount() : 0;
            int start = -2;
            int end = -2;
            if (count > 0) {
                text->attributes(count - 1, &start, &end);
            }
            return count > 0 && start == 0 && end == count ? QStringLiteral("the text field")
                                                           : QStringLiteral("the toolkit");
        }
        default:
            return QStringLiteral("the toolkit");
    }
}

}  // namespace

Q_DECLARE_METATYPE(Maker)

class TstInstallAccessibility : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        installAccessibility(areas());
        // Installed again with the same factories: nothing moves, so the order below still holds.
        installAccessibility(areas());
    }

    void whoAnswers_data() {
        QTest::addColumn<Maker>("make");
        QTest::addColumn<QString>("who");
        const auto field = [](const QString& name) {
            return Maker([name] {
                auto* edit = new QLineEdit(QStringLiteral("Tab 2"));
                edit->setObjectName(name);
                return edit;
            });
        };
        QTest::newRow("a field no area claims") << field(QString()) << "the text field";
        QTest::newRow("a field an area claims")
            << field(QStringLiteral("claimed")) << "the earlier area";
        QTest::newRow("a widget both areas claim")
            << named<QWidget>(QStringLiteral("claimed by both")) << "the later area";
        QTest::newRow("a scroll area an area claims")
            << named<QScrollArea>(QStringLiteral("claimed")) << "the scroll area defence";
        QTest::newRow("a scroll area both areas claim")
            << named<QScrollArea>(QStringLiteral("claimed by both")) << "the scroll area defence";
        QTest::newRow("an announcer")
            << Maker([] { return new AccessibleAnnouncer(nullptr); }) << "the announcer";
        QTest::newRow("a dialog overlay")
            << Maker([] { return new Overlay(); }) << "the dialog overlay";
        QTest::newRow("a plain widget") << named<QWidget>(QString()) << "the toolkit";
    }

    void whoAnswers() {
        QFETCH(Maker, make);
        QFETCH(QString, who);
        std::unique_ptr<QWidget> widget(make());
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget.get());
        QVERIFY(face);
        QCOMPARE(::whoAnswers(face), who);
    }

    // The dialog overlay's message is what a screen reader says on entering it.
    void aDialogOverlayIsDescribedByItsLabels() {
        Overlay overlay;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&overlay);
        QCOMPARE(face->text(QAccessible::Description), QStringLiteral("保存しますか？"));
    }
};

QTEST_MAIN(TstInstallAccessibility)
#include "tst_install_accessibility.moc"
