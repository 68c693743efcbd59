// A tab chip dragged along the strip, and the middle button on a chip: where the chips stand
// during a drag, what the drop asks of the tab commands, what cancels a drag, and that a drag is
// never also a tap.
#include <QApplication>
#include <QScrollBar>
#include <QStyleHints>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "application/providers/layout_provider.h"
#include "application/providers/provider_scope.h"
#include "presentation/accessibility/install_accessibility.h"
#include "presentation/kit/drag_end_guard.h"
#include "presentation/kit/material_dialog.h"
#include "presentation/theme/theme.h"
#include "presentation/widgets/center/center_area.h"
#include "presentation/widgets/center/tab_chip.h"
#include "presentation/widgets/center/tab_strip.h"
#include "presentation/widgets/center/tab_strip_accessibility.h"
#include "presentation/widgets/center/tab_strip_p.h"
#include "support/open_dialog.h"
#include "support/settle.h"

namespace {

// Short, so the checks that no tap follows a drag wait little.
constexpr int kDoubleClickInterval = 40;

int tapInterval() {
    return QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

}  // namespace

class TstTabStripDrag : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ProviderScope> scope_;
    std::unique_ptr<QWidget> window_;
    CenterArea* area_ = nullptr;

    LayoutController& layout() { return scope_->read(layoutControllerProvider); }
    const LayoutState& state() { return *layout().state(); }
    TabStrip* strip() { return area_->tabStrip(); }
    TabStripChips chips() { return TabStripChips(*strip()); }
    QWindow* handle() { return window_->windowHandle(); }

    void addTabs(int count) {
        for (int i = 0; i < count; ++i) {
            layout().addTab();
        }
        TestSupport::settle();
    }

    // The tabs by their titles' numbers, in the order the state holds them.
    QList<int> order() {
        QList<int> numbers;
        for (const TabModelPtr& tab : *state().tabs) {
            numbers << tab->title.mid(4).toInt();
        }
        return numbers;
    }

    // The chip's box and middle in window coordinates, as the row places it now.
    QRect chipBox(qsizetype index) {
        const QRect box = chips().chipRect(index);
        return QRect(strip()->mapTo(window_.get(), box.topLeft()), box.size());
    }
    QPoint middleOf(qsizetype index) { return chipBox(index).center(); }

    TabChip* chipOf(const QString& id) { return chips().chipFor(id); }
    QRect shownBox(const QString& id) {
        TabChip* chip = chipOf(id);
        return chip ? QRect(chip->mapTo(window_.get(), QPoint(0, 0)), chip->size()) : QRect();
    }

    // Presses at `from` and moves to `to` in small steps, the button held.
    void dragTo(QPoint from, QPoint to) {
        QTest::mousePress(handle(), Qt::LeftButton, {}, from);
        constexpr int kSteps = 8;
        for (int step = 1; step <= kSteps; ++step) {
            QTest::mouseMove(handle(), from + (to - from) * step / kSteps);
        }
        TestSupport::settle();
    }

private slots:
    void initTestCase() {
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(kDoubleClickInterval);
        installAccessibility({tabStripAccessibleFactory()});
        Theme::apply(*qApp);
    }

    void init() {
        scope_ = std::make_unique<ProviderScope>();
        window_ = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(window_.get());
        column->setContentsMargins(0, 0, 0, 0);
        area_ = new CenterArea(*scope_, window_.get());
        column->addWidget(area_);
        window_->resize(800, 400);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    void cleanup() {
        if (MaterialDialog* dialog = TestSupport::openDialog()) {
            dialog->reject();
        }
        TestSupport::settle();
        window_.reset();
        scope_.reset();
    }

    // The drop puts the tab where the chip was let go: before the first chip whose middle lies
    // right of the dragged chip's middle. Nothing moves before the drop, the active tab stays
    // active, and the press that started the drag is no tap.
    void dropMovesTheTab_data() {
        QTest::addColumn<int>("dragged");
        QTest::addColumn<int>("overChip");  // the pointer ends over this chip's middle …
        QTest::addColumn<int>("dx");        // … plus this
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("first past the third") << 0 << 2 << 10 << QList<int>{2, 3, 1, 4};
        QTest::newRow("first past the second only") << 0 << 1 << 10 << QList<int>{2, 1, 3, 4};
        QTest::newRow("last to the front") << 3 << 0 << -10 << QList<int>{4, 1, 2, 3};
        QTest::newRow("third one left") << 2 << 1 << -10 << QList<int>{1, 3, 2, 4};
        // Not past the neighbour's middle: it goes back to its place and nothing is asked.
        QTest::newRow("short of the neighbour") << 1 << 1 << 20 << QList<int>{1, 2, 3, 4};
        QTest::newRow("far past the row's end") << 1 << 3 << 600 << QList<int>{1, 3, 4, 2};
        QTest::newRow("far before the row's start") << 2 << 0 << -400 << QList<int>{3, 1, 2, 4};
    }

    void dropMovesTheTab() {
        QFETCH(int, dragged);
        QFETCH(int, overChip);
        QFETCH(int, dx);
        QFETCH(QList<int>, expected);
        addTabs(3);
        layout().setActiveTab((*state().tabs)[1]->id);
        TestSupport::settle();
        const std::vector<TabModelPtr> before = *state().tabs;
        const QString active = state().activeTabId;
        const QString id = before[static_cast<size_t>(dragged)]->id;
        const LayoutStatePtr stateBefore = layout().state();
        const QPoint to = middleOf(overChip) + QPoint(dx, 0);

        dragTo(middleOf(dragged), to);
        // Until the drop, only the chips move: the dragged one under the pointer (inside the
        // row), the others out of its way.
        QCOMPARE(layout().state(), stateBefore);
        const QRect row(chipBox(0).topLeft(), chipBox(3).bottomRight());
        const QRect pressed = chipBox(dragged);
        const int grab = pressed.center().x() - pressed.left();
        QCOMPARE(shownBox(id).left(),
                 std::clamp(to.x() - grab, row.left(), row.right() + 1 - pressed.width()));

        QTest::mouseRelease(handle(), Qt::LeftButton, {}, to);
        TestSupport::settle();
        QCOMPARE(order(), expected);
        if (expected == QList<int>{1, 2, 3, 4}) {
            QCOMPARE(layout().state(), stateBefore);
        }
        // The same records, the same active tab, and no tap after the interval.
        for (const TabModelPtr& tab : before) {
            QVERIFY(std::find(state().tabs->begin(), state().tabs->end(), tab) !=
                    state().tabs->end());
        }
        QTest::qWait(tapInterval() + 60);
        QCOMPARE(state().activeTabId, active);
        // Every chip stands at its place in the new row.
        for (qsizetype i = 0; i < 4; ++i) {
            QCOMPARE(shownBox((*state().tabs)[static_cast<size_t>(i)]->id), chipBox(i));
        }
    }

    // While a chip is dragged, the others make room for it at the place it would drop into.
    void othersMakeRoom() {
        addTabs(3);
        const std::vector<TabModelPtr> tabs = *state().tabs;
        const QRect first = chipBox(0);
        const QRect second = chipBox(1);
        const QRect third = chipBox(2);
        dragTo(middleOf(0), middleOf(2) + QPoint(10, 0));
        // Tab 2 and Tab 3 stand where the row without Tab 1 puts them; Tab 4 stays.
        QCOMPARE(shownBox(tabs[1]->id).left(), first.left());
        QCOMPARE(shownBox(tabs[2]->id).left(), first.left() + third.left() - second.left());
        QCOMPARE(shownBox(tabs[3]->id), chipBox(3));
        QTest::keyClick(handle(), Qt::Key_Escape);
        QTest::mouseRelease(handle(), Qt::LeftButton, {}, middleOf(2));
    }

    // Escape or a release that never comes ends the drag where it stands: nothing moves, the
    // chips go back, the late release is no tap, and the next press starts afresh.
    void cancelledDragMovesNothing_data() {
        QTest::addColumn<QString>("cancel");
        QTest::newRow("Escape") << QStringLiteral("escape");
        QTest::newRow("the window hides") << QStringLiteral("hide");
        QTest::newRow("a dialog opens") << QStringLiteral("dialog");
        QTest::newRow("every drag is interrupted") << QStringLiteral("interrupt");
    }

    void cancelledDragMovesNothing() {
        QFETCH(QString, cancel);
        addTabs(2);
        const QString active = state().activeTabId;
        const QString first = (*state().tabs)[0]->id;
        const QPoint to = middleOf(2) + QPoint(10, 0);
        dragTo(middleOf(0), to);
        QVERIFY(shownBox(first) != chipBox(0));
        const LayoutStatePtr during = layout().state();
        if (cancel == QLatin1String("escape")) {
            QTest::keyClick(handle(), Qt::Key_Escape);
        } else if (cancel == QLatin1String("hide")) {
            window_->hide();
            window_->show();
            QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        } else if (cancel == QLatin1String("dialog")) {
            strip()->closeActiveTab();
            MaterialDialog* dialog = TestSupport::openDialog();
            QVERIFY(dialog);
            dialog->reject();
        } else {
            DragEndGuard::interruptAll();
        }
        TestSupport::settle();
        QCOMPARE(shownBox(first), chipBox(0));
        QTest::mouseMove(handle(), to + QPoint(30, 0));
        QTest::mouseRelease(handle(), Qt::LeftButton, {}, to + QPoint(30, 0));
        TestSupport::settle();
        QCOMPARE(layout().state(), during);
        QCOMPARE(shownBox(first), chipBox(0));
        QTest::qWait(tapInterval() + 60);
        QCOMPARE(state().activeTabId, active);

        // A fresh press is a tap again, and a fresh drag moves.
        QTest::mouseClick(handle(), Qt::LeftButton, {}, middleOf(0));
        QTRY_COMPARE_WITH_TIMEOUT(state().activeTabId, first, tapInterval() + 1000);
        dragTo(middleOf(0), middleOf(1) + QPoint(10, 0));
        QTest::mouseRelease(handle(), Qt::LeftButton, {}, middleOf(1) + QPoint(10, 0));
        TestSupport::settle();
        QCOMPARE(order(), (QList<int>{2, 1, 3}));
    }

    // Held near an end of the row, a dragged chip scrolls it, and stays under the pointer.
    void dragNearAnEndScrollsTheRow() {
        addTabs(299);
        QScrollBar* bar = chips().scrollBar();
        bar->setValue(0);
        TestSupport::settle();
        const QString first = (*state().tabs)[0]->id;
        const QRect view = strip()->rect();
        const QPoint nearEnd = strip()->mapTo(window_.get(), QPoint(view.right() - 12, 20));
        dragTo(middleOf(0), nearEnd);
        QTRY_VERIFY_WITH_TIMEOUT(bar->value() > 400, 5000);
        QVERIFY(qAbs(shownBox(first).center().x() - nearEnd.x()) <= 1);
        // Only the chips in view exist while it scrolls.
        QVERIFY(chips().visibleChips().size() < 20);
        QTest::mouseRelease(handle(), Qt::LeftButton, {}, nearEnd);
        TestSupport::settle();
        const auto& tabs = *state().tabs;
        const auto at = std::find_if(tabs.begin(), tabs.end(),
                                     [&first](const TabModelPtr& tab) { return tab->id == first; });
        QVERIFY(at - tabs.begin() > 5);
        QCOMPARE(shownBox(first), chipBox(at - tabs.begin()));
    }

    // The middle button on a chip asks what its close icon asks: the save question, and nothing
    // while only one tab is open.
    void middleClickClosesAsTheCloseIcon_data() {
        QTest::addColumn<int>("tabs");
        QTest::addColumn<int>("clicked");
        QTest::addColumn<bool>("asks");
        QTest::newRow("a middle tab") << 3 << 1 << true;
        QTest::newRow("the rightmost tab") << 3 << 2 << true;
        QTest::newRow("the only tab") << 1 << 0 << false;
    }

    void middleClickClosesAsTheCloseIcon() {
        QFETCH(int, tabs);
        QFETCH(int, clicked);
        QFETCH(bool, asks);
        addTabs(tabs - 1);
        layout().setActiveTab((*state().tabs)[0]->id);
        TestSupport::settle();
        const std::vector<TabModelPtr> before = *state().tabs;
        const LayoutStatePtr stateBefore = layout().state();
        QTest::mouseClick(handle(), Qt::MiddleButton, {}, middleOf(clicked));
        TestSupport::settle();
        MaterialDialog* dialog = TestSupport::openDialog();
        QCOMPARE(dialog != nullptr, asks);
        QCOMPARE(layout().state(), stateBefore);
        if (!asks) {
            return;
        }
        QCOMPARE(dialog->windowTitle(), QStringLiteral("タブを閉じますか？"));
        QTest::mouseClick(TestSupport::buttonOf(dialog, QStringLiteral("保存せず閉じる")),
                          Qt::LeftButton);
        TestSupport::settle();
        std::vector<TabModelPtr> expected = before;
        expected.erase(expected.begin() + clicked);
        QVERIFY(*state().tabs == expected);
        QCOMPARE(state().activeTabId, before[0]->id);
    }

    // A middle press that leaves the chip before its release closes nothing.
    void middlePressSlidOffClosesNothing() {
        addTabs(2);
        const LayoutStatePtr before = layout().state();
        QTest::mousePress(handle(), Qt::MiddleButton, {}, middleOf(1));
        QTest::mouseMove(handle(), middleOf(1) + QPoint(0, 200));
        QTest::mouseRelease(handle(), Qt::MiddleButton, {}, middleOf(1) + QPoint(0, 200));
        TestSupport::settle();
        QVERIFY(!TestSupport::openDialog());
        QCOMPARE(layout().state(), before);
    }
};

QTEST_MAIN(TstTabStripDrag)
#include "tst_tab_strip_drag.moc"
