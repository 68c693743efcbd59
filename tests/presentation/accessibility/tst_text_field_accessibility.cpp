// How a one-line text field answers assistive technology: text attributes over its whole text,
// and requests from a tool held to the field's range and to whether it may be edited.
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <utility>

#include "presentation/accessibility/install_accessibility.h"

class TstTextFieldAccessibility : public QObject {
    Q_OBJECT

private slots:
    // With no area factories, what answers for a field comes from installAccessibility() itself.
    void initTestCase() { installAccessibility({}); }

    // A screen reader reads a field's line as runs of text attributes; a run that ends before the
    // last character loses it ("Tab 2" read as "Tab ").
    void textFieldAttributesCoverItsText_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("Latin") << QStringLiteral("Tab 2");
        QTest::newRow("Japanese") << QStringLiteral("作業メモ");
        QTest::newRow("one character") << QStringLiteral("x");
    }

    void textFieldAttributesCoverItsText() {
        QFETCH(QString, text);
        QLineEdit field(text);
        // The interface belongs to Qt's cache for the field, so nothing here deletes it.
        QAccessibleTextInterface* face =
            QAccessible::queryAccessibleInterface(&field)->textInterface();
        QVERIFY(face);
        // The lengths in the data are counted in QChar units: 5 for "Tab 2", 4 for the Japanese
        // text, 1 for "x".
        const int n = static_cast<int>(text.size());
        QCOMPARE(face->characterCount(), n);
        for (int offset = 0; offset < n; ++offset) {
            // -2 is neither a valid offset nor the -1 that means no attributes, so a call that
            // leaves the outputs alone cannot pass.
            int start = -2;
            int end = -2;
            face->attributes(offset, &start, &end);
            // Whatever offset is asked for, the run is the whole text. For "Tab 2" offsets 0 to 4
            // all give (0, 5).
            QCOMPARE(std::pair(start, end), std::pair(0, n));
        }
        QCOMPARE(face->text(0, n), text);
    }

    // What an assistive tool asks of a field, in range or not: a request out of range answers
    // with nothing and changes nothing; one in range edits as typing would, but never a read-only
    // field.
    void textFieldRequestsFromATool_data() {
        // The name picks the branch in the test below. A request that needs one offset reads start
        // and ignores end.
        QTest::addColumn<QString>("request");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<bool>("readOnly");
        // The field's text and cursor afterwards; it starts as "Tab 2" with the cursor at 5.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("answer");
        const QString same = QStringLiteral("Tab 2");
        // The end is exclusive: characters 1 and 2 of "Tab 2" are "ab".
        QTest::newRow("read a range") << "read" << 1 << 3 << false << same << 5 << "ab";
        // An end of -1 stands for the end of the text, so reading from 4 gives "2"; a start of -1
        // has no such meaning, as the next row shows.
        QTest::newRow("read to the end (-1)") << "read" << 4 << -1 << false << same << 5 << "2";
        QTest::newRow("read from -1") << "read" << -1 << 2 << false << same << 5 << "";
        QTest::newRow("read a reversed range") << "read" << 3 << 1 << false << same << 5 << "";
        QTest::newRow("read past the end") << "read" << 0 << 99 << false << same << 5 << "";
        QTest::newRow("rectangle before the text") << "rect" << -1 << 0 << false << same << 5 << "";
        QTest::newRow("rectangle at the end") << "rect" << 5 << 0 << false << same << 5 << "";
        QTest::newRow("rectangle of a character") << "rect" << 0 << 0 << false << same << 5 << "T";
        QTest::newRow("cursor inside") << "cursor" << 2 << 0 << false << same << 2 << "";
        QTest::newRow("cursor at -5") << "cursor" << -5 << 0 << false << same << 5 << "";
        QTest::newRow("cursor past the end") << "cursor" << 6 << 0 << false << same << 5 << "";
        // The cursor ends up at the end of the selection, here 3.
        QTest::newRow("select a range") << "select" << 0 << 3 << false << same << 3 << "Tab";
        QTest::newRow("select past the end") << "select" << 0 << 6 << false << same << 5 << "";
        QTest::newRow("select from -1") << "select" << -1 << 2 << false << same << 5 << "";
        QTest::newRow("attributes at -1")
            << "attributes" << -1 << 0 << false << same << 5 << "-1,-1";
        QTest::newRow("attributes far out")
            << "attributes" << 1000000 << 0 << false << same << 5 << "-1,-1";
        // Removing characters 0 to 3 leaves "2", and the cursor goes back by the four removed,
        // from 5 to 1.
        QTest::newRow("delete a range") << "delete" << 0 << 4 << false << "2" << 1 << "";
        QTest::newRow("delete past the end") << "delete" << 2 << 99 << false << same << 5 << "";
        // The offset just after the last character is valid for an insertion, though it has no
        // rectangle of its own.
        QTest::newRow("insert at the end") << "insert" << 5 << 0 << false << "Tab 2!" << 6 << "";
        QTest::newRow("insert at -1") << "insert" << -1 << 0 << false << same << 5 << "";
        QTest::newRow("insert past the end") << "insert" << 6 << 0 << false << same << 5 << "";
        // Three characters go and two come, so the cursor moves from 5 to 5 - 3 + 2 = 4.
        QTest::newRow("replace a range") << "replace" << 0 << 3 << false << "!! 2" << 4 << "";
        QTest::newRow("replace a reversed range")
            << "replace" << 3 << 0 << false << same << 5 << "";
        QTest::newRow("insert into a read-only field")
            << "insert" << 0 << 0 << true << same << 5 << "";
        QTest::newRow("replace all of a read-only field")
            << "value" << 0 << 0 << true << same << 5 << "";
        QTest::newRow("replace all") << "value" << 0 << 0 << false << "!" << 1 << "";
    }

    void textFieldRequestsFromATool() {
        QFETCH(QString, request);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(bool, readOnly);
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QFETCH(QString, answer);
        // Character rectangles and hit tests need a field that is laid out on screen, so it sits
        // in a shown window, which also owns it.
        QWidget window;
        auto* field = new QLineEdit(QStringLiteral("Tab 2"), &window);
        field->setReadOnly(readOnly);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(field);
        QAccessibleTextInterface* reading = face->textInterface();
        QAccessibleEditableTextInterface* editing = face->editableTextInterface();
        // Even a read-only field must offer the editing interface; it is the requests that have no
        // effect.
        QVERIFY(reading && editing);
        QString answered;
        if (request == QLatin1String("read")) {
            answered = reading->text(start, end);
        } else if (request == QLatin1String("rect")) {
            const QRect rect = reading->characterRect(start);
            if (!rect.isEmpty()) {
                // The rectangle is checked by a round trip: its centre must hit the same offset
                // again, so start 0 reads text(0, 1), "T". An empty rectangle leaves the answer
                // empty.
                answered = reading->text(reading->offsetAtPoint(rect.center()), start + 1);
            }
        } else if (request == QLatin1String("cursor")) {
            reading->setCursorPosition(start);
        } else if (request == QLatin1String("select")) {
            reading->setSelection(0, start, end);
            // A refused selection leaves the count at 0, and the answer stays empty.
            if (reading->selectionCount() == 1) {
                int from = 0;
                int to = 0;
                reading->selection(0, &from, &to);
                answered = reading->text(from, to);
            }
        } else if (request == QLatin1String("attributes")) {
            // Starting from 0 shows that the call itself wrote the -1 pair.
            int from = 0;
            int to = 0;
            reading->attributes(start, &from, &to);
            answered = QStringLiteral("%1,%2").arg(from).arg(to);
        } else if (request == QLatin1String("delete")) {
            editing->deleteText(start, end);
        } else if (request == QLatin1String("insert")) {
            editing->insertText(start, QStringLiteral("!"));
        } else if (request == QLatin1String("replace")) {
            editing->replaceText(start, end, QStringLiteral("!!"));
        } else if (request == QLatin1String("value")) {
            // Setting the value replaces the whole text, the way a tool writes a field without
            // using offsets.
            face->setText(QAccessible::Value, QStringLiteral("!"));
        }
        // Every row checks the answer, the text and the cursor, so a refused request is also shown
        // to have changed nothing.
        QCOMPARE(answered, answer);
        QCOMPARE(field->text(), text);
        QCOMPARE(field->cursorPosition(), cursor);
        // The value a tool reads afterwards must agree with the field, whether or not the request
        // edited it.
        QCOMPARE(face->text(QAccessible::Value), field->text());
    }
};

QTEST_MAIN(TstTextFieldAccessibility)
#include "tst_text_field_accessibility.moc"
