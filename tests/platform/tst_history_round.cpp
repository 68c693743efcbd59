// Undo, redo and reopen in the real window, as a user does them: a tab closed through the close
// question, a panel deleted by key, a card dragged across cells, a card removed by key and
// through its menu, and a closed tab reopened.
// On X11 the keys and the pointer go through the X server (XTest, by xdotool), so they arrive
// exactly as a keyboard's and a mouse's do; elsewhere (offscreen) QTest delivers them to the
// window.
#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <optional>

#include "application/history/edit_history.h"
#include "application/history/edit_history_p.h"
#include "application/providers/edit_history_provider.h"
#include "application/providers/layout_provider.h"
#include "application/providers/provider_scope.h"
#include "application/providers/workspace_provider.h"
#include "presentation/accessibility/accessible_announcer.h"
#include "presentation/accessibility/install_accessibility.h"
#include "presentation/kit/material_dialog.h"
#include "presentation/pages/accessible_factories.h"
#include "presentation/pages/file_manager_app.h"
#include "presentation/pages/file_manager_page.h"
#include "presentation/pages/file_manager_page_p.h"
#include "presentation/pages/history_commands.h"
#include "presentation/theme/theme.h"
#include "presentation/widgets/center/center_area.h"
#include "presentation/widgets/center/tab_chip.h"
#include "presentation/widgets/center/tab_strip_p.h"
#include "presentation/widgets/sidebar/panel_row.h"
#include "presentation/widgets/sidebar/resizable_sidebar.h"
#include "presentation/widgets/workspace/grid_workspace_view.h"
#include "presentation/widgets/workspace/grid_workspace_view_p.h"
#include "support/open_dialog.h"
#include "support/page_window.h"
#include "support/settle.h"

namespace {

// One key as xdotool names it and as QTest sends it.
struct Key {
    const char* xName;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

const Key kNewTab{"ctrl+t", Qt::Key_T, Qt::ControlModifier};
const Key kCloseTab{"ctrl+w", Qt::Key_W, Qt::ControlModifier};
const Key kUndo{"ctrl+z", Qt::Key_Z, Qt::ControlModifier};
const Key kRedo{"ctrl+shift+z", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier};
const Key kRedoY{"ctrl+y", Qt::Key_Y, Qt::ControlModifier};
const Key kReopen{"ctrl+shift+t", Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier};
const Key kTab{"Tab", Qt::Key_Tab, Qt::NoModifier};
const Key kDelete{"Delete", Qt::Key_Delete, Qt::NoModifier};

}  // namespace

class TstHistoryRound : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        TestSupport::PageWindow::prepare();
        xtest_ = QGuiApplication::platformName() == QLatin1String("xcb") &&
                 !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
        qInfo("platform: %s, input: %s", qPrintable(QGuiApplication::platformName()),
              xtest_ ? "XTest" : "QTest");
    }

    void init() {
        window_.emplace();
        QVERIFY(window_->show(QSize(1280, 720)));
        TestSupport::settle();
    }

    void cleanup() { window_.reset(); }

    // A tab closed with "保存せず閉じる" comes back as the same record, active and focused; redo
    // closes it again, and reopening brings it back to its place.
    void closeUndoRedoReopen() {
        press(kNewTab);
        QTRY_COMPARE(tabs().size(), size_t{2});
        const TabModelPtr second = tabs()[1];

        press(kCloseTab);
        QTRY_VERIFY(TestSupport::openDialog());
        click(TestSupport::buttonOf(TestSupport::openDialog(), QStringLiteral("保存せず閉じる")));
        QTRY_COMPARE(tabs().size(), size_t{1});
        QTRY_VERIFY(!TestSupport::openDialog());

        press(kUndo);
        QTRY_COMPARE(tabs().size(), size_t{2});
        QCOMPARE(tabs()[1], second);
        QCOMPARE(layout().state()->activeTabId, second->id);
        QTRY_COMPARE(focusedTabId(), second->id);

        press(kRedo);
        QTRY_COMPARE(tabs().size(), size_t{1});

        press(kReopen);
        QTRY_COMPARE(tabs().size(), size_t{2});
        QCOMPARE(tabs()[1], second);
        QCOMPARE(layout().state()->activeTabId, second->id);
        QTRY_COMPARE(focusedTabId(), second->id);

        // Reopening is a step of its own.
        press(kUndo);
        QTRY_COMPARE(tabs().size(), size_t{1});
        press(kRedoY);
        QTRY_COMPARE(tabs().size(), size_t{2});
        QCOMPARE(tabs()[1], second);
    }

    // A panel deleted with the Delete key on its row comes back, the same record in its place,
    // with the keyboard on its row; redoing the delete is spoken.
    void panelDeleteUndoRedo() {
        click(openButton());
        QTRY_VERIFY((&window_->sidebar(true))->panel());
        TestSupport::settle();
        PanelRow* row = nullptr;
        for (int presses = 0; presses < 12 && !row; ++presses) {
            press(kTab);
            row = qobject_cast<PanelRow*>(QApplication::focusWidget());
        }
        QVERIFY2(row, "Tab never reached a panel row");
        const QString id = row->id();
        const std::vector<SidebarItemPtr> before = *layout().state()->leftSidebarItems;

        press(kDelete);
        QTRY_COMPARE(panels().size(), before.size() - 1);

        press(kUndo);
        QTRY_VERIFY(panels() == before);
        QTRY_COMPARE(focusedRowId(), id);

        press(kRedo);
        QTRY_COMPARE(panels().size(), before.size() - 1);
        AccessibleAnnouncer* announcer = FileManagerPageParts(page()).historyAnnouncer();
        QTRY_VERIFY(announcer->isVisible());
        QCOMPARE(announcer->accessibleName(), QStringLiteral("やり直し: パネルの削除"));
        QCOMPARE(QAccessible::queryAccessibleInterface(announcer)->role(),
                 QAccessible::Notification);
    }

    // A card dragged three cells right and one down is one step: one undo puts back the record
    // it was, one redo the one the drag left.
    void cardDragUndoRedo() {
        QToolButton* add = nullptr;
        for (auto* button : page().findChildren<QToolButton*>()) {
            add = button->toolTip() == QStringLiteral("コンテンツ追加（2x2）") ? button : add;
        }
        click(add);
        QTRY_COMPARE(items().size(), size_t{1});
        TestSupport::settle();
        const DockedItemPtr before = items().front();
        const std::size_t steps = EditHistorySteps(history()).undoCount();

        auto* grid = static_cast<GridWorkspaceView*>(
            FileManagerPageParts(page()).centerArea()->workspaceView());
        const QPoint from =
            grid->mapTo(&page(), GridWorkspaceCards(*grid).cardRect(0).center().toPoint());
        const QPoint by(static_cast<int>(3 * GridWorkspaceCards(*grid).cellWidth()),
                        static_cast<int>(GridWorkspaceCards(*grid).cellHeight()));
        drag(from, by);
        QTRY_COMPARE(std::pair(items().front()->x, items().front()->y), std::pair(3LL, 1LL));
        QTRY_COMPARE(EditHistorySteps(history()).undoCount(), steps + 1);
        const DockedItemPtr dropped = items().front();

        press(kUndo);
        QTRY_COMPARE(items().front(), before);
        press(kRedoY);
        QTRY_COMPARE(items().front(), dropped);
    }

    // A card removed with the Delete key, and another through the menu a right click opens on
    // it: each undo puts the same record back at its place.
    void cardRemoveUndo() {
        QToolButton* add = nullptr;
        for (auto* button : page().findChildren<QToolButton*>()) {
            add = button->toolTip() == QStringLiteral("コンテンツ追加（2x2）") ? button : add;
        }
        click(add);
        click(add);
        QTRY_COMPARE(items().size(), size_t{2});
        TestSupport::settle();
        const std::vector<DockedItemPtr> before = items();
        auto* grid = static_cast<GridWorkspaceView*>(
            FileManagerPageParts(page()).centerArea()->workspaceView());
        const auto cardAt = [&](qsizetype index) {
            return grid->mapTo(&page(),
                               GridWorkspaceCards(*grid).cardRect(index).center().toPoint());
        };

        clickAt(cardAt(0), 1);
        QTRY_COMPARE(QApplication::focusWidget(), grid);
        QTRY_VERIFY(GridWorkspaceCards(*grid).isCardActive(0));
        press(kDelete);
        QTRY_VERIFY(items() == std::vector<DockedItemPtr>{before[1]});
        QTRY_COMPARE(QApplication::focusWidget(), grid);
        press(kUndo);
        QTRY_VERIFY(items() == before);

        clickAt(cardAt(1), 3);
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
        const QPoint entry = menu->actionGeometry(menu->actions().front()).center();
        if (xtest_) {
            const QPoint g = menu->mapToGlobal(entry);
            xdotool({QStringLiteral("mousemove"), QString::number(g.x()), QString::number(g.y()),
                     QStringLiteral("click"), QStringLiteral("1")});
        } else {
            QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, entry);
            TestSupport::settle();
        }
        QTRY_VERIFY(items() == std::vector<DockedItemPtr>{before[0]});
        QTRY_COMPARE(QApplication::focusWidget(), grid);
        press(kUndo);
        QTRY_VERIFY(items() == before);
    }

private:
    FileManagerPage& page() const { return window_->page(); }
    LayoutController& layout() const { return window_->layout(); }
    EditHistory& history() const { return window_->history(); }
    std::vector<TabModelPtr> tabs() const { return *layout().state()->tabs; }
    std::vector<SidebarItemPtr> panels() const { return *layout().state()->leftSidebarItems; }
    std::vector<DockedItemPtr> items() const { return *window_->workspace().state()->items; }

    QString focusedTabId() const {
        TabChip* chip = TabStripChips(*(&window_->tabStrip())).focusedChip();
        return chip && chip->tab() ? chip->tab()->id : QString();
    }

    static QString focusedRowId() {
        auto* row = qobject_cast<PanelRow*>(QApplication::focusWidget());
        return row ? row->id() : QString();
    }

    QToolButton* openButton() const {
        for (auto* button : (&window_->sidebar(true))->findChildren<QToolButton*>()) {
            if (button->isVisible() && button->toolTip() == QStringLiteral("左サイドバーを開く")) {
                return button;
            }
        }
        return nullptr;
    }

    static void xdotool(const QStringList& args) {
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), args), 0);
        // The X server has the input; the application reads it on later turns of its loop.
        QTest::qWait(50);
        TestSupport::settle();
    }

    QPoint global(QPoint inWindow) const { return page().mapToGlobal(inWindow); }

    void press(const Key& key) {
        if (xtest_) {
            xdotool({QStringLiteral("key"), QString::fromLatin1(key.xName)});
            return;
        }
        QTest::keyClick(page().windowHandle(), key.key, key.modifiers);
        TestSupport::settle();
    }

    void click(QWidget* widget) {
        QVERIFY(widget);
        const QPoint at = widget->mapTo(&page(), widget->rect().center());
        if (xtest_) {
            const QPoint g = global(at);
            xdotool({QStringLiteral("mousemove"), QString::number(g.x()), QString::number(g.y()),
                     QStringLiteral("click"), QStringLiteral("1")});
            return;
        }
        QTest::mouseClick(page().windowHandle(), Qt::LeftButton, {}, at);
        TestSupport::settle();
    }

    // A click of this button (1 the primary, 3 the secondary) at a point of the window.
    void clickAt(QPoint at, int button) {
        if (xtest_) {
            const QPoint g = global(at);
            xdotool({QStringLiteral("mousemove"), QString::number(g.x()), QString::number(g.y()),
                     QStringLiteral("click"), QString::number(button)});
            return;
        }
        QTest::mouseClick(page().windowHandle(), button == 1 ? Qt::LeftButton : Qt::RightButton, {},
                          at);
        TestSupport::settle();
    }

    // A press, several movements, and a release where the last movement ended.
    void drag(QPoint from, QPoint by) {
        constexpr int kSteps = 6;
        if (xtest_) {
            const QPoint g = global(from);
            QStringList args{QStringLiteral("mousemove"), QString::number(g.x()),
                             QString::number(g.y()), QStringLiteral("mousedown"),
                             QStringLiteral("1")};
            for (int i = 1; i <= kSteps; ++i) {
                const QPoint at = g + by * i / kSteps;
                args << QStringLiteral("sleep") << QStringLiteral("0.03")
                     << QStringLiteral("mousemove") << QString::number(at.x())
                     << QString::number(at.y());
            }
            args << QStringLiteral("mouseup") << QStringLiteral("1");
            xdotool(args);
            return;
        }
        QWindow* window = page().windowHandle();
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        for (int i = 1; i <= kSteps; ++i) {
            QTest::mouseMove(window, from + by * i / kSteps);
        }
        QTest::mouseRelease(window, Qt::LeftButton, {}, from + by);
        TestSupport::settle();
    }

    bool xtest_ = false;
    std::optional<TestSupport::PageWindow> window_;
};

QTEST_MAIN(TstHistoryRound)
#include "tst_history_round.moc"
