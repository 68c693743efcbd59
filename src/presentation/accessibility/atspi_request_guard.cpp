// Checks every request an assistive client sends through the AT-SPI bus before the toolkit's
// bridge reads it: its arguments must be the ones the method takes, and text ranges and
// positions must lie within the text.
#include "presentation/accessibility/atspi_request_guard.h"

#include <QAccessibleInterface>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QHash>
#include <QSet>
#include <QTimer>
#include <cmath>
#include <optional>

namespace {

// Where Qt 6.4's Linux bridge lives: the connection it makes to the accessibility bus and the
// tree under which it answers for every accessible object.
const QString& bridgeConnectionName() {
    static const QString name = QStringLiteral("a11y");
    return name;
}

const QString& objectTree() {
    static const QString path = QStringLiteral("/org/a11y/atspi/accessible");
    return path;
}

const QString& rootPath() {
    static const QString path = QStringLiteral("/org/a11y/atspi/accessible/root");
    return path;
}

const QString& propertiesInterface() {
    static const QString name = QStringLiteral("org.freedesktop.DBus.Properties");
    return name;
}

const QString& textInterface() {
    static const QString name = QStringLiteral("org.a11y.atspi.Text");
    return name;
}

const QString& valueInterface() {
    static const QString name = QStringLiteral("org.a11y.atspi.Value");
    return name;
}

const QString& tableInterface() {
    static const QString name = QStringLiteral("org.a11y.atspi.Table");
    return name;
}

const QString& editableTextInterface() {
    static const QString name = QStringLiteral("org.a11y.atspi.EditableText");
    return name;
}

// The arguments the bridge reads for each method, as a D-Bus signature. A property read or
// written through org.freedesktop.DBus.Properties reaches the bridge as the method "Get" or "Set"
// followed by the property's name, with the Properties call's own arguments, so a property name
// that spells a method is checked as that method.
const QHash<QString, QString>& signatures() {
    static const QHash<QString, QString> table = [] {
        const auto key = [](const char* interface, const char* method) {
            return QLatin1String("org.a11y.atspi.") + QLatin1String(interface) + QLatin1Char('.') +
                   QLatin1String(method);
        };
        struct Entry {
            const char* interface;
            const char* method;
            const char* signature;
        };
        static constexpr Entry entries[] = {
            {"Accessible", "GetChildAtIndex", "i"},
            {"Application", "SetId", "ssv"},
            {"Component", "Contains", "iiu"},
            {"Component", "GetAccessibleAtPoint", "iiu"},
            {"Component", "GetExtents", "u"},
            {"Component", "GetPosition", "u"},
            {"Action", "DoAction", "i"},
            {"Action", "GetName", "i"},
            {"Action", "GetDescription", "i"},
            {"Action", "GetKeyBinding", "i"},
            {"Text", "AddSelection", "ii"},
            {"Text", "GetAttributeRun", "ib"},
            {"Text", "GetAttributeValue", "is"},
            {"Text", "GetAttributes", "i"},
            {"Text", "GetBoundedRanges", "iiiiuuu"},
            {"Text", "GetCharacterAtOffset", "i"},
            {"Text", "GetCharacterExtents", "iu"},
            {"Text", "GetOffsetAtPoint", "iiu"},
            {"Text", "GetRangeExtents", "iiu"},
            {"Text", "GetSelection", "i"},
            {"Text", "GetText", "ii"},
            {"Text", "GetTextAfterOffset", "iu"},
            {"Text", "GetTextAtOffset", "iu"},
            {"Text", "GetTextBeforeOffset", "iu"},
            {"Text", "RemoveSelection", "i"},
            {"Text", "SetCaretOffset", "i"},
            {"Text", "SetSelection", "iii"},
            {"EditableText", "CopyText", "ii"},
            {"EditableText", "CutText", "ii"},
            {"EditableText", "DeleteText", "ii"},
            {"EditableText", "InsertText", "isi"},
            {"EditableText", "PasteText", "i"},
            {"EditableText", "SetTextContents", "s"},
            {"Value", "SetCurrentValue", "ssv"},
            {"Table", "GetAccessibleAt", "ii"},
            {"Table", "GetIndexAt", "ii"},
            {"Table", "GetRowAtIndex", "i"},
            {"Table", "GetColumnAtIndex", "i"},
            {"Table", "GetRowDescription", "i"},
            {"Table", "GetColumnDescription", "i"},
            {"Table", "GetRowExtentAt", "ii"},
            {"Table", "GetColumnExtentAt", "ii"},
            {"Table", "GetRowHeader", "i"},
            {"Table", "GetColumnHeader", "i"},
            {"Table", "IsRowSelected", "i"},
            {"Table", "IsColumnSelected", "i"},
            {"Table", "IsSelected", "ii"},
            {"Table", "GetRowColumnExtentsAtIndex", "i"},
            {"Table", "AddRowSelection", "i"},
            {"Table", "AddColumnSelection", "i"},
            {"Table", "RemoveRowSelection", "i"},
            {"Table", "RemoveColumnSelection", "i"},
        };
        QHash<QString, QString> made;
        for (const Entry& entry : entries) {
            made.insert(key(entry.interface, entry.method), QLatin1String(entry.signature));
        }
        return made;
    }();
    return table;
}

// The D-Bus signature of what a message carries. One that came over the bus has it in its header;
// one made in the process and not sent has only its arguments, so it is spelled from them as
// sending would spell it. A value that no D-Bus type carries matches no method.
QString signatureOf(const QDBusMessage& message) {
    if (!message.signature().isEmpty()) {
        return message.signature();
    }
    QString signature;
    for (const QVariant& argument : message.arguments()) {
        const char* type = QDBusMetaType::typeToSignature(argument.metaType());
        signature += type ? QLatin1String(type) : QLatin1String("?");
    }
    return signature;
}

// The interface and method the bridge will take a message for, or nothing when it is a
// Properties call that the bridge cannot read (GetAll, or the wrong arguments).
std::optional<std::pair<QString, QString>> target(const QDBusMessage& message) {
    if (message.interface() != propertiesInterface()) {
        return std::pair{message.interface(), message.member()};
    }
    const QString& member = message.member();
    const QString signature = signatureOf(message);
    if (!((member == QLatin1String("Get") && signature == QLatin1String("ss")) ||
          (member == QLatin1String("Set") && signature == QLatin1String("ssv")))) {
        return std::nullopt;
    }
    const QList<QVariant> arguments = message.arguments();
    return std::pair{arguments.at(0).toString(), member + arguments.at(1).toString()};
}

bool isPropertySet(const QDBusMessage& message) {
    return message.type() == QDBusMessage::MethodCallMessage &&
           message.interface() == propertiesInterface() && message.member() == QLatin1String("Set");
}

// Debian 12's libatspi (2.46) aborts its own process when a property Set is answered with an
// error (its set-property path treats any error reply as fatal), so a Set the window does not
// carry out is answered as done and changes nothing. Method calls keep their errors.
QDBusMessage refusalOf(const QDBusMessage& message, const QString& why) {
    return isPropertySet(message) ? message.createReply()
                                  : message.createErrorReply(QDBusError::InvalidArgs, why);
}

// Whether a request acts on the object rather than reads it. A disabled control takes no input
// from the pointer or the keyboard, and Qt's own button interfaces refuse to act for one, but its
// text, value and focus paths do not look: a request through the bus is held to the same rule.
bool changesSomething(const QString& interface, const QString& method) {
    static const QSet<QString> changing = {
        QStringLiteral("org.a11y.atspi.Action.DoAction"),
        QStringLiteral("org.a11y.atspi.Component.GrabFocus"),
        QStringLiteral("org.a11y.atspi.Value.SetCurrentValue"),
        QStringLiteral("org.a11y.atspi.Text.SetCaretOffset"),
        QStringLiteral("org.a11y.atspi.Text.SetSelection"),
        QStringLiteral("org.a11y.atspi.Text.AddSelection"),
        QStringLiteral("org.a11y.atspi.Text.RemoveSelection"),
        QStringLiteral("org.a11y.atspi.EditableText.CutText"),
        QStringLiteral("org.a11y.atspi.EditableText.DeleteText"),
        QStringLiteral("org.a11y.atspi.EditableText.InsertText"),
        QStringLiteral("org.a11y.atspi.EditableText.PasteText"),
        QStringLiteral("org.a11y.atspi.EditableText.SetTextContents"),
        QStringLiteral("org.a11y.atspi.Table.AddRowSelection"),
        QStringLiteral("org.a11y.atspi.Table.AddColumnSelection"),
        QStringLiteral("org.a11y.atspi.Table.RemoveRowSelection"),
        QStringLiteral("org.a11y.atspi.Table.RemoveColumnSelection"),
    };
    return changing.contains(interface + QLatin1Char('.') + method);
}

// A value a client may set: a double that is a number. Anything else would reach the objects as
// a number none of them expects (not-a-number passes every comparison of a clamp unclamped).
bool isNumber(const QVariant& sent) {
    const QVariant value = qvariant_cast<QDBusVariant>(sent).variant();
    return value.metaType().id() == QMetaType::Double && std::isfinite(value.toDouble());
}

QAccessibleInterface* interfaceAt(const QString& path) {
    if (path == rootPath()) {
        return QAccessible::queryAccessibleInterface(QCoreApplication::instance());
    }
    bool isNumber = false;
    const QAccessible::Id id = path.section(QLatin1Char('/'), -1).toUInt(&isNumber);
    return isNumber ? QAccessible::accessibleInterface(id) : nullptr;
}

// Offsets that stand for a place rather than a number, as the bridge passes them on.
constexpr int kTextEnd = -1;
constexpr int kCaretOffset = -2;

bool isSentenceBoundary(uint atspiBoundary) {
    // AtspiTextBoundaryType: SENTENCE_START and SENTENCE_END.
    constexpr uint kSentenceStart = 3;
    constexpr uint kSentenceEnd = 4;
    return atspiBoundary == kSentenceStart || atspiBoundary == kSentenceEnd;
}

// Whether [start, end) lies within a text of `count` characters; an end of -1 stands for the
// end of the text, as the bridge reads it.
bool rangeFits(int start, int end, int count) {
    const int last = end == kTextEnd ? count : end;
    return 0 <= start && start <= last && last <= count;
}

// Whether a text request holds offsets the text has; requests without offsets, and objects
// without text, are the bridge's to answer.
bool offsetsFit(const QString& interface, const QString& method, const QList<QVariant>& arguments,
                QAccessibleInterface* object) {
    QAccessibleTextInterface* text =
        object && object->isValid() ? object->textInterface() : nullptr;
    if (!text) {
        return true;
    }
    const int count = text->characterCount();
    const auto at = [&arguments](qsizetype index) { return arguments.at(index).toInt(); };
    if (interface == textInterface()) {
        // The bridge walks every offset of this range; a selection is made of what it is told.
        if (method == QLatin1String("GetRangeExtents") || method == QLatin1String("AddSelection")) {
            return rangeFits(at(0), at(1), count);
        }
        if (method == QLatin1String("GetText")) {
            // Qt's text objects take the length as end - start, which must not overflow; an end
            // past the text reads up to its end, as a reader whose count is stale expects.
            return 0 <= at(0) && (at(1) == kTextEnd || at(0) <= at(1));
        }
        if (method == QLatin1String("SetSelection")) {
            return rangeFits(at(1), at(2), count);
        }
        if (method == QLatin1String("GetTextAtOffset") &&
            isSentenceBoundary(arguments.at(1).toUInt())) {
            // Qt's text objects look for the end of the sentence at the end of the text forever;
            // a screen reader asks for it whenever the caret is there (offset -2).
            const int offset = at(0) == kTextEnd       ? count
                               : at(0) == kCaretOffset ? text->cursorPosition()
                                                       : at(0);
            return 0 <= offset && offset < count;
        }
        return true;
    }
    if (interface == editableTextInterface()) {
        if (method == QLatin1String("InsertText")) {
            // The bridge pads the text to the length it is told, with whatever memory holds, and
            // Qt's line edit pads the field with spaces up to a position past its end.
            const int length = at(2);
            return 0 <= at(0) && at(0) <= count && 0 <= length &&
                   length <= arguments.at(1).toString().size();
        }
        if (method == QLatin1String("PasteText")) {
            return 0 <= at(0) && at(0) <= count;
        }
        if (method == QLatin1String("DeleteText") || method == QLatin1String("CutText") ||
            method == QLatin1String("CopyText")) {
            return rangeFits(at(0), at(1), count);
        }
    }
    return true;
}

// Whether a table request names a row, a column or a child the table has. Qt 6.4's bridge hands
// rows and columns to the table as they come and uses the cell it gets back without looking
// (GetRowExtentAt, GetColumnExtentAt, GetRowHeader, IsSelected and GetRowColumnExtentsAtIndex read
// cellAt(row, column)->tableCellInterface()), so a place the table does not have never reaches it.
bool placesFit(const QString& method, const QList<QVariant>& arguments,
               QAccessibleInterface* object) {
    QAccessibleTableInterface* table =
        object && object->isValid() ? object->tableInterface() : nullptr;
    if (!table) {
        return true;
    }
    const auto at = [&arguments](qsizetype index) { return arguments.at(index).toInt(); };
    const auto isRow = [table](int row) { return 0 <= row && row < table->rowCount(); };
    const auto isColumn = [table](int column) {
        return 0 <= column && column < table->columnCount();
    };
    static const QSet<QString> byRowAndColumn = {
        QStringLiteral("GetAccessibleAt"), QStringLiteral("GetIndexAt"),
        QStringLiteral("GetRowExtentAt"),  QStringLiteral("GetColumnExtentAt"),
        QStringLiteral("IsSelected"),
    };
    static const QSet<QString> byRow = {
        QStringLiteral("GetRowDescription"),  QStringLiteral("GetRowHeader"),
        QStringLiteral("IsRowSelected"),      QStringLiteral("AddRowSelection"),
        QStringLiteral("RemoveRowSelection"),
    };
    static const QSet<QString> byColumn = {
        QStringLiteral("GetColumnDescription"),  QStringLiteral("GetColumnHeader"),
        QStringLiteral("IsColumnSelected"),      QStringLiteral("AddColumnSelection"),
        QStringLiteral("RemoveColumnSelection"),
    };
    static const QSet<QString> byChild = {
        QStringLiteral("GetRowAtIndex"),
        QStringLiteral("GetColumnAtIndex"),
        QStringLiteral("GetRowColumnExtentsAtIndex"),
    };
    if (byRowAndColumn.contains(method)) {
        return isRow(at(0)) && isColumn(at(1));
    }
    if (byRow.contains(method)) {
        return isRow(at(0));
    }
    if (byColumn.contains(method)) {
        return isColumn(at(0));
    }
    if (byChild.contains(method)) {
        // The bridge reads the child at the index as a cell, and the extents by the index
        // taken as row * columns + column: only a cell's own index holds for both.
        const int index = at(0);
        if (index < 0 || index >= object->childCount()) {
            return false;
        }
        QAccessibleInterface* child = object->child(index);
        QAccessibleTableCellInterface* cell = child ? child->tableCellInterface() : nullptr;
        return cell && cell->rowIndex() * table->columnCount() + cell->columnIndex() == index;
    }
    return true;
}

}  // namespace

AtSpiRequestGuard::AtSpiRequestGuard(QObject* parent) : QDBusVirtualObject(parent) {
    QAccessible::installActivationObserver(this);
}

AtSpiRequestGuard::~AtSpiRequestGuard() {
    QAccessible::removeActivationObserver(this);
}

void AtSpiRequestGuard::install() {
    static QPointer<AtSpiRequestGuard> guard;
    if (guard || !QCoreApplication::instance()) {
        return;
    }
    guard = new AtSpiRequestGuard(QCoreApplication::instance());
    // The bridge may have started before this: look once the event loop runs.
    QTimer::singleShot(0, guard.data(), &AtSpiRequestGuard::standInFront);
}

void AtSpiRequestGuard::accessibilityActiveChanged(bool active) {
    if (active) {
        // The bridge is told before it registers its tree: look once it has.
        QTimer::singleShot(0, this, &AtSpiRequestGuard::standInFront);
    }
}

void AtSpiRequestGuard::standInFront() {
    if (bridge_) {
        return;
    }
    QDBusConnection connection(bridgeConnectionName());
    if (!connection.isConnected()) {
        return;
    }
    auto* bridge = qobject_cast<QDBusVirtualObject*>(connection.objectRegisteredAt(objectTree()));
    if (!bridge || bridge == this) {
        return;
    }
    connection.unregisterObject(objectTree());
    if (!connection.registerVirtualObject(objectTree(), this, QDBusConnection::SubPath)) {
        connection.registerVirtualObject(objectTree(), bridge, QDBusConnection::SubPath);
        return;
    }
    bridge_ = bridge;
}

QString AtSpiRequestGuard::introspect(const QString& path) const {
    const QDBusVirtualObject* bridge = bridge_.data();
    return bridge ? bridge->introspect(path) : QString();
}

std::optional<QDBusMessage> AtSpiRequestGuard::refusal(const QDBusMessage& message) {
    const bool propertySet = isPropertySet(message);
    const auto refuse = [&message](const QString& why) { return refusalOf(message, why); };
    const auto called = target(message);
    if (!called) {
        return refuse(QStringLiteral("Properties takes Get(ss) and Set(ssv) only"));
    }
    const auto& [interface, method] = *called;
    const auto expected = signatures().constFind(interface + QLatin1Char('.') + method);
    if (expected != signatures().cend() && *expected != signatureOf(message)) {
        return refuse(method + QStringLiteral(" takes (") + *expected + QLatin1Char(')'));
    }
    if (interface == valueInterface() && method == QLatin1String("SetCurrentValue") &&
        !isNumber(message.arguments().at(2))) {
        return refuse(QStringLiteral("a value is a finite double"));
    }
    QAccessibleInterface* object = interfaceAt(message.path());
    if (propertySet && !(object && object->isValid())) {
        return refuse(QStringLiteral("no such object"));
    }
    if (changesSomething(interface, method) && object && object->isValid() &&
        object->state().disabled) {
        return refuse(QStringLiteral("the object is disabled"));
    }
    if (message.interface() != propertiesInterface() &&
        !offsetsFit(interface, method, message.arguments(), object)) {
        return refuse(QStringLiteral("offsets outside the text"));
    }
    // Qt 6.4's bridge takes Table requests for a table's cells too (they have a cell
    // interface) and then reads the table interface they lack.
    if (interface == tableInterface() &&
        !(object && object->isValid() && object->tableInterface())) {
        return refuse(QStringLiteral("no table"));
    }
    if (interface == tableInterface() && message.interface() != propertiesInterface() &&
        !placesFit(method, message.arguments(), object)) {
        return refuse(QStringLiteral("no such row, column or cell"));
    }
    return std::nullopt;
}

bool AtSpiRequestGuard::handleMessage(const QDBusMessage& message,
                                      const QDBusConnection& connection) {
    QDBusVirtualObject* bridge = bridge_.data();
    if (!bridge) {
        return false;
    }
    if (const std::optional<QDBusMessage> answer = refusal(message)) {
        connection.send(*answer);
        return true;
    }
    if (bridge->handleMessage(message, connection)) {
        return true;
    }
    // The bridge answers a Set it has no property for with an error: it changes nothing.
    if (isPropertySet(message)) {
        connection.send(refusalOf(message, QStringLiteral("no such property")));
        return true;
    }
    return false;
}
