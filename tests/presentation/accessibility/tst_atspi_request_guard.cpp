// What the request guard does with a request an assistive client sends, decided from the message
// and the objects its path names, without a bus: a request the bridge would misread is refused
// (a method call with an error, a property Set as done, changing nothing), every other goes on
// to the bridge as it came.
#include <QAccessible>
#include <QApplication>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <limits>
#include <memory>
#include <optional>

#include "presentation/accessibility/atspi_request_guard.h"
#include "presentation/accessibility/install_accessibility.h"

namespace {

// The prefix of each object path used here: pathOf() appends an accessible's number to it, while
// the root ends in a word and so has its own constant.
const QString kTree = QStringLiteral("/org/a11y/atspi/accessible/");
const QString kRoot = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// Joins the common prefix and a short name: atspi("Text") gives "org.a11y.atspi.Text". The
// properties interface lies outside that prefix, hence its separate constant.
QString atspi(const char* interface) {
    return QLatin1String("org.a11y.atspi.") + QLatin1String(interface);
}

// Needs a living widget: the query yields the widget's accessible object, whose unique id in
// decimal becomes the last part of the path.
QString pathOf(QWidget* widget) {
    return kTree +
           QString::number(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(widget)));
}

// Wraps a value as D-Bus carries it in a property Set, a variant inside the argument list. A bare
// double would give the message a different signature.
QVariant boxed(const QVariant& value) {
    return QVariant::fromValue(QDBusVariant(value));
}

// A window with one object of each kind the guard tells apart, and the paths a client knows them
// by; two of them are gone again.
class Window {
public:
    // The window is never shown; the requests only need the objects to exist and to have
    // accessible ids.
    Window() {
        auto* column = new QVBoxLayout(&window_);
        field_ = new QLineEdit(QStringLiteral("Tab 2"));
        slider_ = new QSlider(Qt::Horizontal);
        // The range comes before the value: a new slider ends at 99, so setting 300 first would be
        // clamped to 99 and stay there.
        slider_->setRange(0, 1000);
        slider_->setValue(300);
        button_ = new QPushButton(QStringLiteral("閉じる"));
        auto* disabled = new QPushButton(QStringLiteral("保存"));
        disabled->setEnabled(false);
        auto* table = new QTableWidget(3, 1);
        for (QWidget* part : {static_cast<QWidget*>(field_), static_cast<QWidget*>(slider_),
                              static_cast<QWidget*>(button_), static_cast<QWidget*>(disabled),
                              static_cast<QWidget*>(table)}) {
            // Adding a part to the window's layout makes it a child of window_, which deletes it.
            // The raw pointers kept as fields therefore own nothing.
            column->addWidget(part);
        }
        // The keys are the words the test rows use in their "object" column; a row can only name
        // an object listed here or inserted below.
        paths_ = {{QStringLiteral("root"), kRoot},
                  {QStringLiteral("field"), pathOf(field_)},
                  {QStringLiteral("slider"), pathOf(slider_)},
                  {QStringLiteral("button"), pathOf(button_)},
                  {QStringLiteral("disabled"), pathOf(disabled)},
                  {QStringLiteral("table"), pathOf(table)}};
        // These two have no parent, so they are deleted by hand, and their paths must be read
        // before that. What stays in the map are well-formed paths whose numbers belonged to real
        // objects of the right kind.
        auto* goneSlider = new QSlider(Qt::Horizontal);
        auto* goneTable = new QTableWidget(3, 1);
        paths_.insert(QStringLiteral("gone slider"), pathOf(goneSlider));
        paths_.insert(QStringLiteral("gone table"), pathOf(goneTable));
        delete goneSlider;
        delete goneTable;
        // Counts presses, so a DoAction carried out while the guard decides would show up in
        // state().
        QObject::connect(button_, &QPushButton::clicked, [this] { ++clicks_; });
    }

    // An unknown name gives an empty string, which answers() rejects before it builds a request.
    QString path(const QString& object) const { return paths_.value(object); }

    // What a request could have changed.
    QString state() const {
        // A fresh window reads "Tab 2|5|300|0": the cursor starts behind the fifth character, the
        // slider is at 300 and the button has not been clicked.
        return QStringLiteral("%1|%2|%3|%4")
            .arg(field_->text())
            .arg(field_->cursorPosition())
            .arg(slider_->value())
            .arg(clicks_);
    }

private:
    QWidget window_;
    QLineEdit* field_;
    QSlider* slider_;
    QPushButton* button_;
    int clicks_ = 0;
    QHash<QString, QString> paths_;
};

}  // namespace

class TstAtSpiRequestGuard : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installAccessibility({}); }

    // Each row streams its values in the order of the columns, and the types must match those
    // fetched in answers(). Plain integers go out as signed and those with a u suffix as unsigned,
    // which is part of the request's signature.
    void answers_data() {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariantList>("arguments");
        // "goes on" to the bridge, refused with an "error", or refused as "done".
        QTest::addColumn<QString>("answer");
        // These names serve twice: as the interface a call is made on, and as the first argument
        // of the Get, GetAll and Set rows.
        const QString text = atspi("Text");
        const QString editable = atspi("EditableText");
        const QString action = atspi("Action");
        const QString table = atspi("Table");
        const QString value = atspi("Value");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double infinity = std::numeric_limits<double>::infinity();
        // The field reads "Tab 2": five characters.

        // Arguments the method does not take.
        QTest::newRow("text without its range")
            << "field" << text << "GetText" << QVariantList{} << "error";
        QTest::newRow("text with one offset")
            << "field" << text << "GetText" << QVariantList{0} << "error";
        QTest::newRow("an action by name")
            << "button" << action << "DoAction" << QVariantList{QStringLiteral("click")} << "error";
        QTest::newRow("a child at an index in words")
            << "root" << atspi("Accessible") << "GetChildAtIndex"
            << QVariantList{QStringLiteral("0")} << "error";
        // The single interface name is all that GetAll takes, yet the call is refused as a whole;
        // reading one property with Get goes on.
        QTest::newRow("every property at once")
            << "field" << kProperties << "GetAll" << QVariantList{text} << "error";
        QTest::newRow("a property read without its name")
            << "field" << kProperties << "Get" << QVariantList{text} << "error";
        // Short of an argument like the rows above, but answered "done", because the method is a
        // property Set.
        QTest::newRow("a property Set without its value")
            << "slider" << kProperties << "Set"
            << QVariantList{value, QStringLiteral("CurrentValue")} << "done";

        // Ranges and offsets the text does not have.
        QTest::newRow("extents past the end")
            << "field" << text << "GetRangeExtents" << QVariantList{0, 99, 0u} << "error";
        QTest::newRow("a selection backwards")
            << "field" << text << "AddSelection" << QVariantList{3, 1} << "error";
        // The first number is the selection's index, the other two its range. With five characters
        // the last valid offset is 5, so an end of 6 is one too far.
        QTest::newRow("a selection past the end")
            << "field" << text << "SetSelection" << QVariantList{0, 0, 6} << "error";
        QTest::newRow("text from before the start")
            << "field" << text << "GetText" << QVariantList{-1, 2} << "error";
        // An end before the start is refused, except for -1, which "all of the text" below uses
        // for the end of the text.
        QTest::newRow("text backwards")
            << "field" << text << "GetText" << QVariantList{3, 1} << "error";
        QTest::newRow("a sentence at the end")
            << "field" << text << "GetTextAtOffset" << QVariantList{-1, 3u} << "error";
        // The length counts characters of the string sent along: 5 is claimed, "ab" has 2.
        QTest::newRow("an insertion longer than its text")
            << "field" << editable << "InsertText" << QVariantList{0, QStringLiteral("ab"), 5}
            << "error";
        // The length is right here, so the position alone decides: 6 is refused, while 5, directly
        // behind the last character, goes on below.
        QTest::newRow("an insertion past the end")
            << "field" << editable << "InsertText" << QVariantList{6, QStringLiteral("ab"), 2}
            << "error";
        QTest::newRow("a deletion past the end")
            << "field" << editable << "DeleteText" << QVariantList{2, 99} << "error";

        // Values that are no finite number.
        QTest::newRow("a value that is not a number")
            << "slider" << kProperties << "Set"
            << QVariantList{value, QStringLiteral("CurrentValue"), boxed(nan)} << "done";
        QTest::newRow("an infinite value")
            << "slider" << kProperties << "Set"
            << QVariantList{value, QStringLiteral("CurrentValue"), boxed(-infinity)} << "done";
        QTest::newRow("a value in words")
            << "slider" << kProperties << "Set"
            << QVariantList{value, QStringLiteral("CurrentValue"), boxed(QStringLiteral("300"))}
            << "done";
        // The type decides, not the amount: the integer 300 lies within the slider's range but is
        // refused, whereas the double 450.0 goes on.
        QTest::newRow("a whole number as the value")
            << "slider" << kProperties << "Set"
            << QVariantList{value, QStringLiteral("CurrentValue"), boxed(300)} << "done";

        // Objects that are gone, and requests a table or an enabled object alone takes.
        QTest::newRow("a Set on an object that is gone")
            << "gone slider" << kProperties << "Set"
            << QVariantList{value, QStringLiteral("CurrentValue"), boxed(300.0)} << "done";
        // Cell 0, 0 would exist in a table of three rows and one column, so only the missing
        // object can cause the refusal.
        QTest::newRow("a cell of a table that is gone")
            << "gone table" << table << "GetAccessibleAt" << QVariantList{0, 0} << "error";
        QTest::newRow("a row header of a field")
            << "field" << table << "GetRowHeader" << QVariantList{0} << "error";
        // Rows count from 0, so three rows end at 2; "a cell of the table" below asks for that
        // last one.
        QTest::newRow("a cell past the rows")
            << "table" << table << "GetAccessibleAt" << QVariantList{3, 0} << "error";
        QTest::newRow("a cell past the columns")
            << "table" << table << "GetAccessibleAt" << QVariantList{0, 1} << "error";
        QTest::newRow("a row selected before the first")
            << "table" << table << "AddRowSelection" << QVariantList{-1} << "error";
        // The same request as for the enabled button below; only the object's state differs.
        QTest::newRow("an action on a disabled button")
            << "disabled" << action << "DoAction" << QVariantList{0} << "error";

        // Well-formed requests.
        QTest::newRow("the root's children")
            << "root" << atspi("Accessible") << "GetChildren" << QVariantList{} << "goes on";
        QTest::newRow("a property read")
            << "field" << kProperties << "Get"
            << QVariantList{atspi("Accessible"), QStringLiteral("Name")} << "goes on";
        QTest::newRow("all of the text")
            << "field" << text << "GetText" << QVariantList{0, -1} << "goes on";
        // GetText tolerates an end past the text, while GetRangeExtents with the same 0 and 99 is
        // refused above.
        QTest::newRow("text up to past the end, as a stale count asks")
            << "field" << text << "GetText" << QVariantList{0, 99} << "goes on";
        // The end is exclusive, so 5 covers all five characters and is the largest end accepted
        // here.
        QTest::newRow("extents of the text")
            << "field" << text << "GetRangeExtents" << QVariantList{0, 5, 0u} << "goes on";
        QTest::newRow("a sentence at the start")
            << "field" << text << "GetTextAtOffset" << QVariantList{0, 3u} << "goes on";
        QTest::newRow("an insertion of its text")
            << "field" << editable << "InsertText" << QVariantList{5, QStringLiteral("ab"), 2}
            << "goes on";
        QTest::newRow("a value") << "slider" << kProperties << "Set"
                                 << QVariantList{value, QStringLiteral("CurrentValue"),
                                                 boxed(450.0)}
                                 << "goes on";
        QTest::newRow("an action on a button")
            << "button" << action << "DoAction" << QVariantList{0} << "goes on";
        QTest::newRow("a cell of the table")
            << "table" << table << "GetAccessibleAt" << QVariantList{2, 0} << "goes on";
    }

    // Runs once for each row with a window of its own, so nothing one row does can reach the next.
    void answers() {
        QFETCH(QString, object);
        QFETCH(QString, interface);
        QFETCH(QString, method);
        QFETCH(QVariantList, arguments);
        QFETCH(QString, answer);
        Window window;
        const QString path = window.path(object);
        QVERIFY(!path.isEmpty());
        // The message is only built and handed to the guard, never sent, so the destination name
        // needs no owner on a bus.
        QDBusMessage request =
            QDBusMessage::createMethodCall(QStringLiteral(":1.7"), path, interface, method);
        request.setArguments(arguments);
        // Taken before the guard sees the request, for the comparison at the end.
        const QString before = window.state();

        const std::optional<QDBusMessage> refusal = AtSpiRequestGuard::refusal(request);

        if (answer == QLatin1String("goes on")) {
            // An empty optional means the request passes. The conditional keeps the message text
            // from being read out of an empty optional, since the macro may evaluate its
            // description even when the check holds.
            QVERIFY2(!refusal, qPrintable(refusal ? refusal->errorMessage() : QString()));
        } else if (answer == QLatin1String("error")) {
            // A failed QVERIFY returns from the test, so the lines after it can dereference the
            // refusal.
            QVERIFY(refusal);
            QCOMPARE(refusal->type(), QDBusMessage::ErrorMessage);
            QCOMPARE(refusal->errorName(),
                     QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
        } else {
            // Debian 12's libatspi aborts a client whose property Set gets an error.
            QVERIFY(refusal);
            // An ordinary reply without arguments is what a successful Set returns, so the client
            // sees no difference.
            QCOMPARE(refusal->type(), QDBusMessage::ReplyMessage);
            QVERIFY(refusal->arguments().isEmpty());
        }
        // Deciding changes nothing; what goes on is the bridge's to carry out.
        QCOMPARE(window.state(), before);
    }
};

QTEST_MAIN(TstAtSpiRequestGuard)
#include "tst_atspi_request_guard.moc"
