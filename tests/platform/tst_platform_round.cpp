// A start, a dialog round and a close of the real window on the platform the environment names
// (offscreen, xcb under Xvfb, wayland under a headless Weston), as a user would do them.
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "application/controllers/layout_controller.h"
#include "application/providers/layout_provider.h"
#include "application/providers/provider_scope.h"
#include "presentation/pages/file_manager_app.h"
#include "presentation/pages/file_manager_page.h"
#include "presentation/theme/material_dialog.h"
#include "presentation/theme/theme.h"
#include "support/open_dialog.h"
#include "support/settle.h"

class TstPlatformRound : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        Theme::apply(*qApp);
        qInfo("platform: %s", qPrintable(QGuiApplication::platformName()));
    }

    void init() {
        scope_ = std::make_unique<ProviderScope>();
        app_ = std::make_unique<FileManagerApp>(*scope_);
        page().resize(1280, 720);
        app_->show();
        QVERIFY(QTest::qWaitForWindowExposed(&page()));
        TestSupport::settle();
    }

    void cleanup() {
        app_.reset();
        scope_.reset();
        TestSupport::settle();
    }

    // The close question opens inside the window, answers, and hands the keys back.
    void dialogRound_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("tabsAfter");
        QTest::newRow("escape keeps the tab") << QString() << 2;
        QTest::newRow("close without saving") << QStringLiteral("保存せず閉じる") << 1;
        QTest::newRow("save and close") << QStringLiteral("保存して閉じる") << 1;
    }

    void dialogRound() {
        QFETCH(QString, answer);
        QFETCH(int, tabsAfter);

        key(Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(tabCount(), 2);

        key(Qt::Key_W, Qt::ControlModifier);
        MaterialDialog* dialog = TestSupport::openDialog();
        QVERIFY2(dialog, "Ctrl+W opened no dialog");
        // Inside the window: no top-level of its own, covering the window's content.
        QVERIFY(!dialog->isWindow());
        QCOMPARE(dialog->window(), &page());
        QCOMPARE(visibleTopLevels(), 1);
        QVERIFY(dialog->mapTo(&page(), QPoint(0, 0)).manhattanLength() <= 1);
        QVERIFY(dialog->width() >= page().width() - 1);
        QVERIFY(dialog->height() >= page().height() - 1 - page().contentsMargins().top());
        QVERIFY2(dialog->isAncestorOf(QApplication::focusWidget()),
                 "the keyboard focus is not inside the dialog");

        if (answer.isEmpty()) {
            key(Qt::Key_Escape);
        } else {
            QPushButton* button = buttonOf(dialog, answer);
            QVERIFY(button);
            QTest::mouseClick(button, Qt::LeftButton);
        }
        TestSupport::settle();
        QVERIFY(!TestSupport::openDialog());
        QCOMPARE(tabCount(), tabsAfter);

        // The window's keys work again at once, without a click.
        key(Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(tabCount(), tabsAfter + 1);
    }

    void closeWindow() {
        QVERIFY(page().close());
        TestSupport::settle();
        QVERIFY(!page().isVisible());
    }

private:
    FileManagerPage& page() const { return app_->page(); }

    int tabCount() const {
        return static_cast<int>(
            scope_->read(layoutControllerProvider).state()->tabs->size());
    }

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(page().windowHandle(), key, modifiers);
        TestSupport::settle();
    }

    static int visibleTopLevels() {
        int count = 0;
        for (const QWidget* top : QApplication::topLevelWidgets()) {
            count += top->isVisible() ? 1 : 0;
        }
        return count;
    }

    static QPushButton* buttonOf(MaterialDialog* dialog, const QString& text) {
        for (auto* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == text) {
                return button;
            }
        }
        return nullptr;
    }

    std::unique_ptr<ProviderScope> scope_;
    std::unique_ptr<FileManagerApp> app_;
};

QTEST_MAIN(TstPlatformRound)
#include "tst_platform_round.moc"
