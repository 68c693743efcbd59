// A start, a dialog round, a card removed and brought back, a round through the tab list and a
// close of the real window on the platform the environment names (offscreen, xcb under Xvfb,
// wayland under a headless Weston), as a user would do them.
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <optional>

#include "application/controllers/layout_controller.h"
#include "application/controllers/workspace_controller.h"
#include "application/providers/layout_provider.h"
#include "application/providers/provider_scope.h"
#include "application/providers/workspace_provider.h"
#include "presentation/accessibility/install_accessibility.h"
#include "presentation/kit/material_dialog.h"
#include "presentation/pages/accessible_factories.h"
#include "presentation/pages/file_manager_app.h"
#include "presentation/pages/file_manager_page.h"
#include "presentation/pages/file_manager_page_p.h"
#include "presentation/theme/theme.h"
#include "presentation/widgets/center/center_area.h"
#include "support/open_dialog.h"
#include "support/page_window.h"
#include "support/settle.h"

class TstPlatformRound : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        TestSupport::PageWindow::prepare();
        qInfo("platform: %s", qPrintable(QGuiApplication::platformName()));
    }

    void init() {
        window_.emplace();
        QVERIFY(window_->showExposed(QSize(1280, 720)));
        // A headless Weston has no seat, so no window ever holds the keyboard there and the
        // window's shortcuts cannot fire; its round triggers the same actions instead. Every other
        // platform must give the window the keyboard.
        if (QGuiApplication::platformName() == QLatin1String("wayland")) {
            static_cast<void>(
                QTest::qWaitFor([]() { return QGuiApplication::focusWindow() != nullptr; }, 1000));
        } else {
            QVERIFY(QTest::qWaitForWindowActive(&page()));
        }
        shortcutsReachWindow_ = QGuiApplication::focusWindow() == page().windowHandle();
        TestSupport::settle();
    }

    void cleanup() { window_.reset(); }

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

        shortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
        QCOMPARE(tabCount(), 2);

        shortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
        MaterialDialog* dialog = TestSupport::openDialog();
        QVERIFY2(dialog, "Ctrl+W opened no dialog");
        // Inside the window: no top-level of its own, covering the window's content.
        QVERIFY(!dialog->isWindow());
        QCOMPARE(dialog->window(), &page());
        QCOMPARE(visibleTopLevels(), 1);
        QVERIFY(dialog->mapTo(&page(), QPoint(0, 0)).manhattanLength() <= 1);
        QVERIFY(dialog->width() >= page().width() - 1);
        QVERIFY(dialog->height() >= page().height() - 1 - page().contentsMargins().top());
        // The window's own focus widget: the one that has the keyboard while the window does.
        QVERIFY2(dialog->isAncestorOf(page().focusWidget()),
                 "the keyboard focus is not inside the dialog");

        if (answer.isEmpty()) {
            key(Qt::Key_Escape);
        } else {
            QPushButton* button = TestSupport::buttonOf(dialog, answer);
            QVERIFY(button);
            QTest::mouseClick(button, Qt::LeftButton);
        }
        TestSupport::settle();
        QVERIFY(!TestSupport::openDialog());
        QCOMPARE(tabCount(), tabsAfter);

        // The window keeps the keyboard, so its keys work again at once, without a click.
        if (shortcutsReachWindow_) {
            QCOMPARE(QGuiApplication::focusWindow(), page().windowHandle());
        }
        shortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
        QCOMPARE(tabCount(), tabsAfter + 1);
    }

    // A card added from the command bar, removed by Delete on the grid, and brought back by
    // Ctrl+Z as the same record.
    void cardRemovedAndBroughtBack() {
        QToolButton* add = nullptr;
        for (auto* button : page().findChildren<QToolButton*>()) {
            add = button->toolTip() == QStringLiteral("コンテンツ追加（2x2）") ? button : add;
        }
        QVERIFY(add);
        QTest::mouseClick(add, Qt::LeftButton);
        TestSupport::settle();
        const auto& items = window_->workspace().state()->items;
        QCOMPARE(items->size(), size_t{1});
        const DockedItemPtr card = items->front();

        QWidget* grid = &window_->grid();
        grid->setFocus(Qt::TabFocusReason);
        if (shortcutsReachWindow_) {
            QCOMPARE(QApplication::focusWidget(), grid);
            key(Qt::Key_Delete);
        } else {
            // The grid's own key, as the window would route it to the focused grid.
            auto* remove = grid->findChild<QAction*>(QStringLiteral("removeItem"));
            QVERIFY(remove && remove->shortcuts().contains(QKeySequence(Qt::Key_Delete)));
            remove->trigger();
            TestSupport::settle();
        }
        QVERIFY(window_->workspace().state()->items->empty());

        shortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
        QCOMPARE(window_->workspace().state()->items->size(), size_t{1});
        QCOMPARE(window_->workspace().state()->items->front(), card);
    }

    // The tab list opens inside the window as the dialogs do, takes the typing and the keys,
    // and hands the keyboard back; Enter activates the match, Escape changes nothing.
    void tabListRound_data() {
        QTest::addColumn<Qt::Key>("answer");
        QTest::addColumn<QString>("activeAfter");
        QTest::newRow("enter activates the match") << Qt::Key_Return << QStringLiteral("Tab 1");
        QTest::newRow("escape changes nothing") << Qt::Key_Escape << QStringLiteral("Tab 3");
    }

    void tabListRound() {
        QFETCH(Qt::Key, answer);
        QFETCH(QString, activeAfter);
        shortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
        shortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
        QCOMPARE(activeTitle(), QStringLiteral("Tab 3"));

        shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
        MaterialDialog* dialog = TestSupport::openDialog();
        QVERIFY2(dialog, "Ctrl+Shift+A opened no tab list");
        QVERIFY(!dialog->isWindow());
        QCOMPARE(dialog->window(), &page());
        QCOMPARE(visibleTopLevels(), 1);
        QVERIFY2(dialog->isAncestorOf(page().focusWidget()),
                 "the keyboard focus is not inside the tab list");
        if (shortcutsReachWindow_) {
            key(Qt::Key_1);
            key(answer);
        } else {
            answerTabListByPointer(*dialog, answer);
        }
        QVERIFY(!TestSupport::openDialog());
        QCOMPARE(activeTitle(), activeAfter);
        shortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
        QCOMPARE(tabCount(), 4);
    }

    void closeWindow() {
        QVERIFY(page().close());
        TestSupport::settle();
        QVERIFY(!page().isVisible());
    }

private:
    FileManagerPage& page() const { return window_->page(); }

    // Without a seat (a headless Weston) a key into a text field crashes Qt's Wayland input
    // context, which asks for the seat's text input; the text goes in as a commit would put it,
    // and the pointer answers: a click on the chosen row, or on the scrim.
    static void answerTabListByPointer(MaterialDialog& dialog, Qt::Key answer) {
        auto* field = dialog.findChild<QLineEdit*>();
        auto* list = dialog.findChild<QListView*>();
        QVERIFY(field && list);
        field->insert(QStringLiteral("1"));
        TestSupport::settle();
        if (answer == Qt::Key_Return) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualRect(list->currentIndex()).center());
        } else {
            QTest::mouseClick(&dialog, Qt::LeftButton, {}, QPoint(2, 2));
        }
        TestSupport::settle();
    }

    QString activeTitle() const {
        const LayoutStatePtr state = window_->layout().state();
        for (const TabModelPtr& tab : *state->tabs) {
            if (tab->id == state->activeTabId) {
                return tab->title;
            }
        }
        return {};
    }

    int tabCount() const { return static_cast<int>(window_->layout().state()->tabs->size()); }

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(page().windowHandle(), key, modifiers);
        TestSupport::settle();
    }

    // Presses the keys where the window can hold the keyboard; elsewhere triggers the window's
    // action that carries them, which is what the keys would do.
    void shortcut(const QKeySequence& keys) {
        if (shortcutsReachWindow_) {
            const QKeyCombination combination = keys[0];
            key(combination.key(), combination.keyboardModifiers());
            return;
        }
        for (QAction* action : page().actions()) {
            if (action->shortcuts().contains(keys)) {
                QVERIFY(action->isEnabled());
                action->trigger();
                TestSupport::settle();
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no action of the window has ") + keys.toString()));
    }

    static int visibleTopLevels() {
        int count = 0;
        for (const QWidget* top : QApplication::topLevelWidgets()) {
            count += top->isVisible() ? 1 : 0;
        }
        return count;
    }

    bool shortcutsReachWindow_ = false;
    std::optional<TestSupport::PageWindow> window_;
};

QTEST_MAIN(TstPlatformRound)
#include "tst_platform_round.moc"
