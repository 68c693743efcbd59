#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "presentation/accessibility/install_accessibility.h"
#include "presentation/kit/drag_end_guard.h"
#include "presentation/kit/focus_ring.h"
#include "presentation/kit/material_dialog.h"
#include "presentation/theme/theme.h"
#include "support/open_dialog.h"
class TstKit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        installAccessibility({});
        Theme::apply(*qApp);
        FocusRing::install();
    }

    // The dialog frame: an overlay inside the window, never a window of its own; buttons in
    // the order added, the filled one the default, the card on surfaceContainerHigh, and a
    // press on the scrim dismisses while a press on the card does not.
    void dialogFrame() {
        Host host;
        MaterialDialog* dialog = host.dialog();
        QPushButton* first =
            dialog->addButton(QStringLiteral("一"), MaterialDialog::ButtonStyle::text);
        QPushButton* second =
            dialog->addButton(QStringLiteral("二"), MaterialDialog::ButtonStyle::text);
        QPushButton* third =
            dialog->addButton(QStringLiteral("三"), MaterialDialog::ButtonStyle::filled);
        QSignalSpy rejected(dialog, &MaterialDialog::rejected);
        QVERIFY(!dialog->isVisible());
        dialog->open();

        QVERIFY(!dialog->isWindow());
        QCOMPARE(dialog->parentWidget(), &host.window);
        QCOMPARE(QApplication::topLevelWidgets(), QWidgetList{&host.window});
        QCOMPARE(TestSupport::openDialog(), dialog);
        QCOMPARE(dialog->geometry(), host.window.rect());
        host.window.resize(700, 500);
        QCOMPARE(dialog->geometry(), QRect(0, 0, 700, 500));
        QCOMPARE(dialog->card()->geometry().center(), dialog->rect().center());

        QVERIFY(first->x() < second->x());
        QVERIFY(second->x() < third->x());
        QVERIFY(third->isDefault());
        QVERIFY(!first->isDefault());
        QCOMPARE(third->height(), 40);
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("dialogTitle"))->text(),
                 QStringLiteral("見出し"));

        // 24 px padding around the content, and the card's colour inside its rounded corner.
        const QRect card = dialog->card()->geometry();
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("dialogTitle"))->pos(), QPoint(24, 24));
        const QImage picture = host.window.grab().toImage();
        QCOMPARE(picture.pixelColor(card.center().x(), card.top() + 4).rgb(),
                 Theme::color(ColorRole::surfaceContainerHigh).rgb());
        QVERIFY(picture.pixelColor(card.topLeft() + QPoint(1, 1)).rgb() !=
                Theme::color(ColorRole::surfaceContainerHigh).rgb());

        // Routed like real input: the press lands on whatever lies under it.
        QTest::mouseClick(host.window.windowHandle(), Qt::LeftButton, {}, card.center());
        QCOMPARE(rejected.count(), 0);
        QVERIFY(dialog->isVisible());
        // The dialog may be gone before the release of that press comes: the release reaches
        // nothing that lay below the scrim.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QTest::mousePress(host.window.windowHandle(), Qt::LeftButton, {}, QPoint(4, 4));
        QCOMPARE(rejected.count(), 1);
        QVERIFY(!TestSupport::openDialog());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::mouseMove(host.window.windowHandle(), QPoint(8, 8));
        QTest::mouseRelease(host.window.windowHandle(), Qt::LeftButton, {}, QPoint(8, 8));
        QCOMPARE(host.field->releases, 0);
        QVERIFY(!host.field->hasSelectedText());
    }

    // The scrim dims the window as it is now, not a picture of it from when the dialog opened.
    void scrimShowsTheLiveWindow() {
        Host host;
        host.dialog()->open();
        const auto scrimOver = [](QColor below) {
            const auto dim = [](int channel) { return qRound(channel * (1.0 - 0.32)); };
            return QColor(dim(below.red()), dim(below.green()), dim(below.blue())).rgb();
        };
        const QPoint corner(590, 390);
        const auto near = [](QRgb a, QRgb b) {
            return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 &&
                   std::abs(qBlue(a) - qBlue(b)) <= 2;
        };
        const QRgb before = host.window.grab().toImage().pixel(corner);
        QVERIFY2(near(before, scrimOver(host.background)), qPrintable(QColor(before).name()));
        host.background = QColor(Qt::white);
        host.window.update();
        const QRgb after = host.window.grab().toImage().pixel(corner);
        QVERIFY2(near(after, scrimOver(host.background)), qPrintable(QColor(after).name()));
    }

    // The keyboard goes into the dialog when it opens and back to where it was when it ends,
    // however it ends.
    void focusRoundTrip_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("callerFocusesField");
        QTest::addColumn<int>("result");
        QTest::newRow("escape") << QStringLiteral("escape") << false
                                << int{MaterialDialog::Rejected};
        QTest::newRow("enter") << QStringLiteral("enter") << true << int{MaterialDialog::Accepted};
        QTest::newRow("first button")
            << QStringLiteral("button 0") << false << int{MaterialDialog::Rejected};
        QTest::newRow("second button")
            << QStringLiteral("button 1") << true << int{MaterialDialog::Rejected};
        QTest::newRow("filled button")
            << QStringLiteral("button 2") << false << int{MaterialDialog::Accepted};
        QTest::newRow("scrim") << QStringLiteral("scrim") << false << int{MaterialDialog::Rejected};
    }

    void focusRoundTrip() {
        QFETCH(QString, how);
        QFETCH(bool, callerFocusesField);
        QFETCH(int, result);
        Host host;
        MaterialDialog* dialog = host.dialog();
        auto* name = new QLineEdit(dialog->card());
        dialog->contentLayout()->addWidget(name);
        const QList<QPushButton*> buttons = host.addAnswers(dialog);
        QSignalSpy finished(dialog, &MaterialDialog::finished);
        QVERIFY(host.field->hasFocus());
        if (callerFocusesField) {
            name->setFocus(Qt::OtherFocusReason);
        }
        dialog->open();
        QWidget* inside = QApplication::focusWidget();
        QCOMPARE(inside, callerFocusesField ? static_cast<QWidget*>(name)
                                            : static_cast<QWidget*>(buttons[2]));

        QWindow* window = host.window.windowHandle();
        if (how == QLatin1String("escape")) {
            QTest::keyClick(window, Qt::Key_Escape);
        } else if (how == QLatin1String("enter")) {
            QTest::keyClick(window, Qt::Key_Return);
        } else if (how == QLatin1String("scrim")) {
            QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(3, 3));
        } else {
            QPushButton* button = buttons[how.back().digitValue()];
            QTest::mouseClick(window, Qt::LeftButton, {},
                              button->mapTo(&host.window, button->rect().center()));
        }
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.front().front().toInt(), result);
        QVERIFY(!dialog->isVisible());
        QVERIFY(host.field->hasFocus());
    }

    // The widget that had the focus may go while the dialog is open: the window takes it.
    void focusGoesToTheWindowWhenItsOwnerIsGone() {
        Host host;
        MaterialDialog* dialog = host.dialog();
        host.addAnswers(dialog);
        dialog->open();
        delete host.field;
        QTest::keyClick(host.window.windowHandle(), Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), &host.window);
    }

    // Tab and Shift+Tab go round the card's controls, and the focus never leaves the dialog.
    void tabCyclesInsideTheCard_data() {
        QTest::addColumn<bool>("forward");
        QTest::newRow("tab") << true;
        QTest::newRow("shift+tab") << false;
    }

    void tabCyclesInsideTheCard() {
        QFETCH(bool, forward);
        Host host;
        MaterialDialog* dialog = host.dialog();
        auto* name = new QLineEdit(dialog->card());
        dialog->contentLayout()->addWidget(name);
        const QList<QPushButton*> buttons = host.addAnswers(dialog);
        name->setFocus(Qt::OtherFocusReason);
        dialog->open();
        const QWidgetList ring = {name, buttons[0], buttons[1], buttons[2]};
        QWidgetList visited;
        for (int i = 0; i < 2 * ring.size(); ++i) {
            QTest::keyClick(host.window.windowHandle(), forward ? Qt::Key_Tab : Qt::Key_Backtab,
                            forward ? Qt::NoModifier : Qt::ShiftModifier);
            QWidget* now = QApplication::focusWidget();
            QVERIFY2(now && dialog->isAncestorOf(now), "the focus left the dialog");
            visited << now;
        }
        for (qsizetype i = 0; i < visited.size(); ++i) {
            const qsizetype step = forward ? i + 1 : -(i + 1);
            const qsizetype expected = ((step % ring.size()) + ring.size()) % ring.size();
            QCOMPARE(visited[i], ring[expected]);
        }
    }

    // Opening a dialog takes the pointer away from a drag below it, which ends the drag.
    void openingEndsDrags() {
        Host host;
        int ended = 0;
        new DragEndGuard(host.field, [&ended]() { ++ended; });
        MaterialDialog* dialog = host.dialog();
        host.addAnswers(dialog);
        dialog->open();
        QCOMPARE(ended, 1);
    }

    // To a screen reader the overlay is a modal dialog named by its title.
    void dialogIsAModalDialogToAssistiveTechnology() {
        Host host;
        MaterialDialog* dialog = host.dialog();
        host.addAnswers(dialog);
        dialog->open();
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(dialog);
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::Dialog);
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("見出し"));
        QVERIFY(face->state().modal);
    }

    // A screen reader that enters a dialog reads its description, and skips a Japanese message
    // shown as a label: the message is the description, unless the dialog has its own.
    void dialogIsDescribedByItsMessage_data() {
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QString>("own");
        QTest::addColumn<QString>("description");
        const QString message =
            QStringLiteral("このタブに紐づくワークスペース状態を保存しますか？");
        QTest::newRow("a message") << QStringList{message} << QString() << message;
        QTest::newRow("two lines")
            << QStringList{QStringLiteral("一行目"), QStringLiteral("二行目")} << QString()
            << QStringLiteral("一行目\n二行目");
        QTest::newRow("a field only") << QStringList{} << QString() << QString();
        QTest::newRow("its own") << QStringList{message} << QStringLiteral("独自")
                                 << QStringLiteral("独自");
    }

    void dialogIsDescribedByItsMessage() {
        QFETCH(QStringList, labels);
        QFETCH(QString, own);
        QFETCH(QString, description);
        Host host;
        MaterialDialog* dialog = host.dialog();
        for (const QString& text : labels) {
            dialog->contentLayout()->addWidget(new QLabel(text, dialog->card()));
        }
        dialog->contentLayout()->addWidget(new QLineEdit(QStringLiteral("Tab 1"), dialog->card()));
        if (!own.isNull()) {
            dialog->setAccessibleDescription(own);
        }
        host.addAnswers(dialog);
        dialog->open();
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(dialog);
        QCOMPARE(face->text(QAccessible::Description), description);
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("見出し"));
    }

    // Deleted on close when asked, once its signals have gone out.
    void deleteOnCloseAfterTheAnswer() {
        Host host;
        QPointer<MaterialDialog> dialog = host.dialog();
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        host.addAnswers(dialog);
        QSignalSpy finished(dialog.data(), &MaterialDialog::finished);
        dialog->open();
        dialog->accept();
        QCOMPARE(finished.count(), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(dialog.isNull());
    }

    // The ring shows around a standard control that the keyboard focused, just outside it, in
    // the secondary colour, and is no object for a screen reader; a press of the pointer hides
    // it, and a widget that is no standard control (it draws its own ring) never gets it.
    void focusRingFollowsTheKeyboard_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("ringed");
        QTest::newRow("button") << QStringLiteral("button") << true;
        QTest::newRow("text field") << QStringLiteral("field") << true;
        QTest::newRow("plain widget") << QStringLiteral("plain") << false;
    }

    void focusRingFollowsTheKeyboard() {
        QFETCH(QString, control);
        QFETCH(bool, ringed);
        Host host;
        auto* panel = new QWidget(&host.window);
        panel->setGeometry(0, 100, 600, 300);
        QWidget* target = nullptr;
        if (control == QLatin1String("button")) {
            target = new QPushButton(QStringLiteral("押す"), panel);
        } else if (control == QLatin1String("field")) {
            target = new QLineEdit(panel);
        } else {
            target = new QWidget(panel);
            target->setFocusPolicy(Qt::StrongFocus);
        }
        target->setGeometry(100, 100, 120, 40);
        panel->show();
        QWindow* window = host.window.windowHandle();
        // Clicked first: no ring while the pointer is in use.
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(300, 50));
        host.field->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(window, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), target);

        FocusRing* ring = panel->findChild<FocusRing*>();
        if (!ringed) {
            QVERIFY(!ring || !ring->isVisible());
            return;
        }
        QVERIFY(ring && ring->isVisible());
        QCOMPARE(ring->target(), target);
        QCOMPARE(panel->children().back(), ring);
        // A screen reader finds the control among the panel's children, never the ring.
        QAccessibleInterface* panelInterface = QAccessible::queryAccessibleInterface(panel);
        QList<QObject*> accessibleChildren;
        for (int i = 0; i < panelInterface->childCount(); ++i) {
            accessibleChildren << panelInterface->child(i)->object();
        }
        QVERIFY(accessibleChildren.contains(target));
        QVERIFY(!accessibleChildren.contains(ring));
        QCOMPARE(ring->geometry(), target->geometry().adjusted(-4, -4, 4, 4));
        QVERIFY(ring->testAttribute(Qt::WA_TransparentForMouseEvents));
        // The ring's stroke lies in the 2 px band just outside the 2 px gap.
        const QImage picture = panel->grab().toImage();
        const QPoint onRing(target->geometry().center().x(), target->geometry().top() - 3);
        QCOMPARE(picture.pixelColor(onRing).rgb(), Theme::color(ColorRole::secondary).rgb());

        target->move(140, 150);
        QCOMPARE(ring->geometry(), target->geometry().adjusted(-4, -4, 4, 4));
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(300, 50));
        QVERIFY(!ring->isVisible());
    }

    // A press of the pointer that focuses a button shows no focus of any kind: no ring, and the
    // button looks exactly as it did before it had the focus.
    void pointerFocusShowsNothing() {
        Host host;
        auto* button = new QPushButton(QStringLiteral("押す"), &host.window);
        button->setProperty("buttonStyle", QStringLiteral("filled"));
        button->setGeometry(100, 200, 120, 40);
        button->show();
        QWindow* window = host.window.windowHandle();
        const QPoint away(300, 50);
        QTest::mouseMove(window, away);
        const QImage unfocused = button->grab().toImage();
        QTest::mouseClick(window, Qt::LeftButton, {}, button->geometry().center());
        QCOMPARE(QApplication::focusWidget(), button);
        QTest::mouseMove(window, away);
        QCoreApplication::processEvents();
        FocusRing* ring = host.window.findChild<FocusRing*>();
        QVERIFY(!ring || !ring->isVisible());
        QCOMPARE(button->grab().toImage(), unfocused);
    }

private:
    // A field that counts the releases it is sent.
    class CountingField : public QLineEdit {
    public:
        using QLineEdit::QLineEdit;
        int releases = 0;

    protected:
        void mouseReleaseEvent(QMouseEvent* event) override {
            ++releases;
            QLineEdit::mouseReleaseEvent(event);
        }
    };

    // A window painted in one colour that can change, with a field that has the focus.
    struct Host {
        class Window : public QWidget {
        public:
            explicit Window(Host& host) : host_(host) {}

        protected:
            void paintEvent(QPaintEvent*) override {
                QPainter(this).fillRect(rect(), host_.background);
            }

        private:
            Host& host_;
        };

        QColor background = Theme::color(ColorRole::primaryContainer);
        Window window{*this};
        CountingField* field = new CountingField(&window);

        Host() {
            window.resize(600, 400);
            field->setGeometry(0, 0, 120, 40);
            window.show();
            window.activateWindow();
            if (!QTest::qWaitForWindowActive(&window)) {
                qWarning("the host window did not become active");
            }
            field->setFocus(Qt::OtherFocusReason);
        }

        MaterialDialog* dialog() { return new MaterialDialog(field, QStringLiteral("見出し")); }

        QList<QPushButton*> addAnswers(MaterialDialog* dialog) const {
            QList<QPushButton*> buttons;
            buttons << dialog->addButton(QStringLiteral("取消"), MaterialDialog::ButtonStyle::text);
            buttons << dialog->addButton(QStringLiteral("他"), MaterialDialog::ButtonStyle::text);
            buttons << dialog->addButton(QStringLiteral("決定"),
                                         MaterialDialog::ButtonStyle::filled);
            QObject::connect(buttons[0], &QPushButton::clicked, dialog, &MaterialDialog::reject);
            QObject::connect(buttons[1], &QPushButton::clicked, dialog, &MaterialDialog::reject);
            QObject::connect(buttons[2], &QPushButton::clicked, dialog, &MaterialDialog::accept);
            return buttons;
        }
    };
};

QTEST_MAIN(TstKit)
#include "tst_kit.moc"
