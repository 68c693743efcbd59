/*
 * Drives the two collapsible sidebars with mouse, keyboard and accessibility calls and checks
 * widgets, stored state and requested commands against each other. Input on a widget puts a
 * command text such as "widthLeft(310)" in the harness log and changes the controller's state; the
 * widgets catch up once the test lets the event loop settle. That is why log checks can come right
 * after the input, while checks of widths and panels wait. Setup goes straight to the controller,
 * and the log is cleared where earlier steps could have left entries. Most behaviour is mirrored,
 * so many tests run once per side.
 */
#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <limits>

#include "presentation/widgets/sidebar/panel_row.h"
#include "sidebar_harness.h"

// Lets the side travel through the test data table, which stores its values as variants.
Q_DECLARE_METATYPE(SidebarSide)

namespace {

// Searches the whole subtree and returns null when nothing matches. The open and close buttons
// belong to different forms of the sidebar, so the form decides what is found.
QToolButton* buttonNamed(QWidget* root, const char* name) {
    return root->findChild<QToolButton*>(QString::fromLatin1(name));
}

QWidget* widgetNamed(QWidget* root, const char* name) {
    return root->findChild<QWidget*>(QString::fromLatin1(name));
}

QString sideName(SidebarSide side) {
    return side == SidebarSide::left ? QStringLiteral("Left") : QStringLiteral("Right");
}

double widthOf(const LayoutState& state, SidebarSide side) {
    return side == SidebarSide::left ? state.leftSidebarWidth : state.rightSidebarWidth;
}

// Calls the controller instead of clicking, so no toggle entry lands in the log; the drag and add
// menu tests compare the log without clearing it first. Settling lets the widgets take on the new
// form.
void toggle(SidebarHarness& h, SidebarSide side) {
    side == SidebarSide::left ? h.controller().toggleLeftSidebar()
                              : h.controller().toggleRightSidebar();
    TestSupport::settle();
}

QStringList rowLabels(QWidget* root) {
    QList<QWidget*> rows = root->findChildren<QWidget*>(QStringLiteral("panelRow"));
    // Child lookup follows the object tree, not the screen, so the rows are sorted by their
    // vertical position to read from top to bottom.
    std::sort(rows.begin(), rows.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    QStringList labels;
    for (QWidget* row : rows) {
        labels << row->accessibleName();
    }
    return labels;
}

}  // namespace

// Each test builds its own harness, so no width, panel or log entry carries over from one test or
// data row to the next.
class TstResizableSidebar : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { SidebarHarness::initTestCase(); }

    // Shared rows for tests that differ only by side. Qt Test does not run a slot ending in _data
    // as a test, so this one can be called from the others.
    void sides_data() {
        QTest::addColumn<SidebarSide>("side");
        QTest::newRow("left") << SidebarSide::left;
        QTest::newRow("right") << SidebarSide::right;
    }

    void railOpensToWidthPlusHandle_data() { sides_data(); }
    void railOpensToWidthPlusHandle() {
        QFETCH(SidebarSide, side);
        SidebarHarness h;
        h.show();
        // Exposure is enough where a test sends mouse events or reads geometry. Tests that check
        // keyboard focus wait for the window to become active instead.
        QVERIFY(QTest::qWaitForWindowExposed(&h));
        ResizableSidebar* sidebar = h.sidebar(side);
        QCOMPARE(sidebar->width(), 44);

        QToolButton* open = buttonNamed(sidebar, "openButton");
        const QString tip = side == SidebarSide::left ? QStringLiteral("左サイドバーを開く")
                                                      : QStringLiteral("右サイドバーを開く");
        QCOMPARE(open->toolTip(), tip);
        QCOMPARE(open->accessibleName(), tip);
        QVERIFY(SidebarHarness::showsIcon(open, QStringLiteral("menu")));
        QTest::mouseClick(open, Qt::LeftButton);
        // The click asks for the toggle at once, so the log is checked before settling. The new
        // width is checked after it.
        QCOMPARE(h.log, QStringList{QStringLiteral("toggle") + sideName(side)});
        TestSupport::settle();

        // Not animated: the expanded form has its width at once.
        QCOMPARE(sidebar->width(), 264);
        QWidget* area = widgetNamed(sidebar, "panelArea");
        QWidget* handle = widgetNamed(sidebar, "resizeHandle");
        QCOMPARE(area->width(), 260);
        QCOMPARE(widgetNamed(sidebar, "sidebarHeader")->height(), 44);
        QWidget* divider = widgetNamed(sidebar, "sidebarDivider");
        // The header takes y 0 to 43, the divider is the single line at 44, and the panel
        // therefore begins at 45.
        QCOMPARE(divider->geometry(), QRect(0, 44, 260, 1));
        QCOMPARE(sidebar->panel()->geometry().top(), 45);
        // The bottom of a QRect is its last row of pixels, so a panel that fills the area ends at
        // the height minus one.
        QCOMPARE(sidebar->panel()->geometry().bottom(), area->height() - 1);
        // The handle lies on the edge that faces the center area.
        QCOMPARE(handle->geometry(),
                 QRect(side == SidebarSide::left ? 260 : 0, 0, 4, sidebar->height()));
        QCOMPARE(handle->cursor().shape(), Qt::SizeHorCursor);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(handle);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Slider);
        const SidebarSide other =
            side == SidebarSide::left ? SidebarSide::right : SidebarSide::left;
        // Opening one side must leave the other as its 44 px rail.
        QCOMPARE(h.sidebar(other)->width(), 44);
    }

    // The width starts at 260 in each row. Moving right adds to the left sidebar and takes from
    // the right one, so an offset of 50 gives 310 or 210.
    void dragResizes_data() {
        QTest::addColumn<SidebarSide>("side");
        // Pointer positions relative to the press, one movement each.
        QTest::addColumn<QList<int>>("offsets");
        // Whether the page rebuilds between movements.
        QTest::addColumn<bool>("rebuildBetween");
        QTest::addColumn<QList<double>>("reported");

        QTest::newRow("left, right by 50: wider")
            << SidebarSide::left << QList<int>{50} << true << QList<double>{310};
        QTest::newRow("right, right by 50: narrower")
            << SidebarSide::right << QList<int>{50} << true << QList<double>{210};
        QTest::newRow("left, left by 50: narrower")
            << SidebarSide::left << QList<int>{-50} << true << QList<double>{210};
        QTest::newRow("right, left by 50: wider")
            << SidebarSide::right << QList<int>{-50} << true << QList<double>{310};
        // Widths count from the press and are then limited: 260 + 300 and 260 + 290 both give 500,
        // and 260 + 200 gives 460. Counting from the limited width would turn the way back into
        // 400.
        QTest::newRow("left stops at 500 and follows the pointer back")
            << SidebarSide::left << QList<int>{300, 290, 200} << true
            << QList<double>{500, 500, 460};
        // Mirrored at the lower bound: 260 - 100 and 260 - 90 both stop at 180, while 260 - 30
        // gives 230.
        QTest::newRow("right stops at 180 and follows the pointer back")
            << SidebarSide::right << QList<int>{100, 90, 30} << true
            << QList<double>{180, 180, 230};
        QTest::newRow("left stops at 180")
            << SidebarSide::left << QList<int>{-200} << true << QList<double>{180};
        // With no rebuild in between, the shown width is still the old one. Adding steps of 12 to
        // it would report 272 three times; measuring from the press gives 272, 284 and 296.
        QTest::newRow("left, movements before one rebuild all count")
            << SidebarSide::left << QList<int>{12, 24, 36} << false << QList<double>{272, 284, 296};
        QTest::newRow("right, movements before one rebuild all count")
            << SidebarSide::right << QList<int>{12, 24, 36} << false
            << QList<double>{248, 236, 224};
        // An empty list means that no command at all is expected, not even one repeating the
        // present width.
        QTest::newRow("a wobble shorter than a drag changes nothing")
            << SidebarSide::left << QList<int>{3} << true << QList<double>{};
    }

    void dragResizes() {
        QFETCH(SidebarSide, side);
        QFETCH(QList<int>, offsets);
        QFETCH(bool, rebuildBetween);
        QFETCH(QList<double>, reported);
        SidebarHarness h;
        h.show();
        QVERIFY(QTest::qWaitForWindowExposed(&h));
        toggle(h, side);
        ResizableSidebar* sidebar = h.sidebar(side);
        QWidget* handle = widgetNamed(sidebar, "resizeHandle");
        QWidget* area = widgetNamed(sidebar, "panelArea");

        // Kept in screen coordinates because the handle moves with the width. A position relative
        // to the handle would shift under the pointer, so each event is mapped again just before
        // it is sent.
        const QPoint press = handle->mapToGlobal(QPoint(2, 200));
        // The press is 2 px inside the handle, so this is -2 and should stay -2 while the edge
        // follows the pointer.
        const int edgeToPointer = handle->mapToGlobal(QPoint(0, 0)).x() - press.x();
        QTest::mousePress(handle, Qt::LeftButton, {}, handle->mapFromGlobal(press));
        QPoint pointer = press;
        for (const int offset : offsets) {
            pointer = press + QPoint(offset, 0);
            QTest::mouseMove(handle, handle->mapFromGlobal(pointer));
            if (!rebuildBetween) {
                continue;
            }
            TestSupport::settle();
            // Follows at once while dragging, and the edge stays under the pointer unless the
            // width stands at a bound.
            const double width = widthOf(h.state(), side);
            QCOMPARE(area->width(), qRound(width));
            // Skipped at 180 and 500, where the edge stops and the pointer goes on, and for the
            // wobble, where the pointer moves 3 px and the edge stays.
            if (!reported.isEmpty() && width > 180 && width < 500) {
                QCOMPARE(handle->mapToGlobal(QPoint(0, 0)).x() - pointer.x(), edgeToPointer);
            }
        }
        QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->mapFromGlobal(pointer));
        TestSupport::settle();
        // After the release the pointer moves the width no more.
        QTest::mouseMove(handle, handle->mapFromGlobal(pointer + QPoint(30, 0)));
        TestSupport::settle();

        QStringList expected;
        // One entry per movement, including repeats: a drag held at the upper bound logs 500
        // twice.
        for (const double width : reported) {
            expected << QStringLiteral("width%1(%2)").arg(sideName(side)).arg(width);
        }
        QCOMPARE(h.log, expected);
        // Without a drag the width is still the initial 260.
        const double last = reported.isEmpty() ? 260 : reported.last();
        QCOMPARE(widthOf(h.state(), side), last);
        // Released before the last rebuild, the sidebar animates the rest of the way.
        QTRY_COMPARE(sidebar->width(), qRound(last) + 4);
        QCOMPARE(area->width(), qRound(last));
    }

    // Outside a drag a new width animates; switching forms never does.
    void widthAnimatesOnlyOutsideDrags() {
        SidebarHarness h;
        h.show();
        QVERIFY(QTest::qWaitForWindowExposed(&h));
        toggle(h, SidebarSide::left);
        ResizableSidebar* sidebar = h.sidebar(SidebarSide::left);
        h.controller().setLeftSidebarWidth(400);
        TestSupport::settle();
        // Still below the goal right after settling, which shows that the change is not immediate.
        // 404 is the 400 asked for plus the handle.
        QVERIFY(sidebar->width() < 404);
        QTRY_COMPARE_WITH_TIMEOUT(sidebar->width(), 404, 2000);
        QCOMPARE(widgetNamed(sidebar, "panelArea")->width(), 400);

        toggle(h, SidebarSide::left);
        // Compared without waiting, so an animated change of form would fail here and again on
        // reopening.
        QCOMPARE(sidebar->width(), 44);
        toggle(h, SidebarSide::left);
        QCOMPARE(sidebar->width(), 404);
    }

    // Tooltips and icons are listed from left to right as they stand on screen, so the right side
    // has the order reversed.
    void headerIsMirrored_data() {
        QTest::addColumn<SidebarSide>("side");
        QTest::addColumn<QStringList>("toolTips");
        QTest::addColumn<QStringList>("icons");
        QTest::newRow("left: add menu ... close")
            << SidebarSide::left << QStringList{QStringLiteral("追加"), QStringLiteral("閉じる")}
            << QStringList{QStringLiteral("more_horiz"), QStringLiteral("chevron_left")};
        QTest::newRow("right: close ... add menu")
            << SidebarSide::right << QStringList{QStringLiteral("閉じる"), QStringLiteral("追加")}
            << QStringList{QStringLiteral("chevron_right"), QStringLiteral("more_horiz")};
    }

    void headerIsMirrored() {
        QFETCH(SidebarSide, side);
        QFETCH(QStringList, toolTips);
        QFETCH(QStringList, icons);
        SidebarHarness h;
        h.show();
        QVERIFY(QTest::qWaitForWindowExposed(&h));
        toggle(h, side);
        QWidget* header = widgetNamed(h.sidebar(side), "sidebarHeader");
        // Direct children only, so that a button nested deeper in the header would not be counted.
        QList<QToolButton*> buttons =
            header->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
        std::sort(buttons.begin(), buttons.end(),
                  [](QToolButton* a, QToolButton* b) { return a->x() < b->x(); });
        QStringList tips;
        QStringList names;
        for (QToolButton* button : buttons) {
            tips << button->toolTip();
            names << SidebarHarness::iconOf(button, icons);
            QCOMPARE(button->accessibleName(), button->toolTip());
        }
        QCOMPARE(tips, toolTips);
        QCOMPARE(names, icons);
        // A small gap at both ends, the free space between the two buttons.
        QVERIFY(buttons.first()->x() > 0 && buttons.first()->x() <= 8);
        // The area is 260 px wide and its last column is 259, so a right edge from 251 to 258
        // leaves a gap of 8 to 1 px, the same range as on the left.
        QVERIFY(buttons.last()->geometry().right() < 259 &&
                buttons.last()->geometry().right() >= 251);

        QTest::mouseClick(buttonNamed(header, "closeButton"), Qt::LeftButton);
        QCOMPARE(h.log, QStringList{QStringLiteral("toggle") + sideName(side)});
    }

    void addMenuOffersTheTwelveKinds_data() { sides_data(); }
    void addMenuOffersTheTwelveKinds() {
        QFETCH(SidebarSide, side);
        SidebarHarness h;
        h.show();
        QVERIFY(QTest::qWaitForWindowExposed(&h));
        toggle(h, side);
        // Held on to so that the item lists from before the click can be compared with those after
        // it.
        const LayoutStatePtr before = h.controller().state();
        QToolButton* add = buttonNamed(h.sidebar(side), "addButton");

        QTest::mouseClick(add, Qt::LeftButton);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QStringList texts;
        QStringList expected;
        // The expected titles follow the order of the type list, so the comparison checks the
        // order of the entries as well as their texts.
        for (const SidebarSectionType type : kAllSidebarSectionTypes) {
            expected << SidebarSectionTypeLabel::title(type);
        }
        QAction* search = nullptr;
        for (QAction* action : menu->actions()) {
            texts << action->text();
            const int height = menu->actionGeometry(action).height();
            // Accepts heights from 20 to 47 px, a range instead of one value.
            QVERIFY2(height >= 20 && height < 48, qPrintable(QString::number(height)));
            if (action->text() == QStringLiteral("検索")) {
                search = action;
            }
        }
        QCOMPARE(texts, expected);
        QVERIFY(search);

        // The click goes to the middle of the entry as the menu itself places it, so the path from
        // pointer to command is tested and not just the action.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(search).center());
        QCOMPARE(h.log, QStringList{QStringLiteral("add%1(検索)").arg(sideName(side))});
        TestSupport::settle();
        const LayoutState& after = h.state();
        const SidebarItemList& changed =
            side == SidebarSide::left ? after.leftSidebarItems : after.rightSidebarItems;
        const SidebarItemList& same =
            side == SidebarSide::left ? after.rightSidebarItems : after.leftSidebarItems;
        const SidebarItemList& changedBefore =
            side == SidebarSide::left ? before->leftSidebarItems : before->rightSidebarItems;
        const SidebarItemList& sameBefore =
            side == SidebarSide::left ? before->rightSidebarItems : before->leftSidebarItems;
        QCOMPARE(changed->size(), changedBefore->size() + 1);
        // A new panel goes to the end of its own side, and the other side's list stays equal to
        // what it was.
        QCOMPARE(changed->back()->type, SidebarSectionType::search);
        QCOMPARE(same, sameBefore);
        QCOMPARE(rowLabels(h.sidebar(side)).size(), static_cast<qsizetype>(changed->size()));

        // Dismissed: nothing is added.
        h.log.clear();
        QTest::mouseClick(add, Qt::LeftButton);
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QTest::keyClick(menu, Qt::Key_Escape);
        // The popup may close a little after the key press, so its disappearance is awaited before
        // the log is checked.
        QTRY_VERIFY(!QApplication::activePopupWidget());
        TestSupport::settle();
        QVERIFY(h.log.isEmpty());
    }

    // Collapsing disposes the panel list with its edit; the state brings back width and panels.
    void collapseAndReopen() {
        SidebarHarness h;
        h.show();
        // The title editor can hold the focus only in an active window, so exposure would not be
        // enough here.
        QVERIFY(QTest::qWaitForWindowActive(&h));
        toggle(h, SidebarSide::left);
        h.controller().setLeftSidebarWidth(333);
        h.controller().addLeftSidebarItem(SidebarSectionType::shortcuts);
        TestSupport::settle();
        ResizableSidebar* sidebar = h.sidebar(SidebarSide::left);
        QTRY_COMPARE(sidebar->width(), 337);

        // Turns null once the panel is destroyed, which is how the test later tells disposal from
        // mere hiding.
        QPointer<SidebarPanel> panel = sidebar->panel();
        const QString firstId = h.state().leftSidebarItems->front()->id;
        QTest::mouseClick(buttonNamed(sidebar, "editButton"), Qt::LeftButton);
        // The editor may receive focus after the click has returned. Typing before that could send
        // the key elsewhere.
        QTRY_VERIFY(panel->findChild<QWidget*>(QStringLiteral("titleEditor"))->hasFocus());
        QTest::keyClicks(panel->findChild<QWidget*>(QStringLiteral("titleEditor")),
                         QStringLiteral("x"));
        h.log.clear();

        // The press on the close button lies outside the editor: the edit commits first.
        QTest::mouseClick(buttonNamed(sidebar, "closeButton"), Qt::LeftButton);
        // The order matters: a toggle first would dispose the panel together with the uncommitted
        // title. The single typed letter has replaced the whole old title.
        QCOMPARE(h.log, (QStringList{QStringLiteral("renameLeft(%1,x)").arg(firstId),
                                     QStringLiteral("toggleLeft")}));
        TestSupport::settle();
        QCOMPARE(sidebar->width(), 44);
        QVERIFY(panel.isNull());
        QVERIFY(!sidebar->panel());
        QVERIFY(sidebar->findChildren<QWidget*>(QStringLiteral("panelRow")).isEmpty());

        QTest::mouseClick(buttonNamed(sidebar, "openButton"), Qt::LeftButton);
        TestSupport::settle();
        QCOMPARE(sidebar->width(), 337);
        QVERIFY(sidebar->panel());
        // The reopened sidebar has a new panel, and it must not resume the edit that was open when
        // the old one went away.
        QCOMPARE(sidebar->panel()->editingId(), std::nullopt);
        // The renamed panel is still first and the added one last, so both changes outlived the
        // widgets that showed them.
        QCOMPARE(rowLabels(sidebar),
                 (QStringList{QStringLiteral("x"), QStringLiteral("開いている項目"),
                              QStringLiteral("ファイル履歴"), QStringLiteral("ショートカット")}));
    }

    // A drag whose release never comes ends where it stands; the next press starts afresh from
    // the width reached, so the second drag adds to it instead of to the width before the first.
    void lostReleaseEndsTheDrag_data() {
        QTest::addColumn<SidebarSide>("side");
        QTest::addColumn<QString>("interruption");
        QTest::addColumn<double>("afterFirst");
        QTest::addColumn<double>("afterSecond");
        // Each name is one way for a release to go missing. On the left the widths go from 260 to
        // 310 to 320; a second drag counted from the old start would end at 270.
        for (const char* how : {"hide", "deactivate", "interruptAll", "newPress"}) {
            QTest::addRow("left, %s", how)
                << SidebarSide::left << QString::fromLatin1(how) << 310.0 << 320.0;
            QTest::addRow("right, %s", how)
                << SidebarSide::right << QString::fromLatin1(how) << 210.0 << 200.0;
        }
    }

    void lostReleaseEndsTheDrag() {
        QFETCH(SidebarSide, side);
        QFETCH(QString, interruption);
        QFETCH(double, afterFirst);
        QFETCH(double, afterSecond);
        SidebarHarness h;
        h.show();
        QVERIFY(QTest::qWaitForWindowActive(&h));
        toggle(h, side);
        ResizableSidebar* sidebar = h.sidebar(side);
        QWidget* handle = widgetNamed(sidebar, "resizeHandle");

        const QPoint press = handle->mapToGlobal(QPoint(2, 200));
        QTest::mousePress(handle, Qt::LeftButton, {}, handle->mapFromGlobal(press));
        QTest::mouseMove(handle, handle->mapFromGlobal(press + QPoint(50, 0)));
        TestSupport::settle();
        QCOMPARE(widthOf(h.state(), side), afterFirst);

        // This case has no separate interruption, since the second press itself arrives while the
        // first drag is still recorded.
        if (interruption != QLatin1String("newPress")) {
            QVERIFY(h.interruptDrag(interruption));
            TestSupport::settle();
            QCOMPARE(widthOf(h.state(), side), afterFirst);
            // The drag is over: the pointer moving on with the button still held (its release
            // went elsewhere) resizes nothing.
            QTest::mouseMove(handle, handle->mapFromGlobal(press + QPoint(90, 0)));
            TestSupport::settle();
            QCOMPARE(widthOf(h.state(), side), afterFirst);
        }
        // The second drag; its press is the new press that ends a drag still recorded.
        const QPoint again = handle->mapToGlobal(QPoint(2, 300));
        QTest::mousePress(handle, Qt::LeftButton, {}, handle->mapFromGlobal(again));
        QTest::mouseMove(handle, handle->mapFromGlobal(again + QPoint(10, 0)));
        QTest::mouseRelease(handle, Qt::LeftButton, {},
                            handle->mapFromGlobal(again + QPoint(10, 0)));
        TestSupport::settle();
        QCOMPARE(widthOf(h.state(), side), afterSecond);
    }

    // A screen reader reads the width as the handle's value, with its bounds, and sets it through
    // the width command. The handle is a slider, whose value changes a screen reader speaks.
    // (Value-change events reach only an active bridge, which the offscreen platform never has;
    // the Orca suite hears them.)
    void handleExposesTheWidthAsItsValue() {
        // The accessible object is fetched once and used throughout, so it must report the live
        // width, 260 at first and 333 after the change, and not a value from when it was created.
        SidebarHarness h;
        h.show();
        QVERIFY(QTest::qWaitForWindowExposed(&h));
        toggle(h, SidebarSide::left);
        QWidget* handle = widgetNamed(h.sidebar(SidebarSide::left), "resizeHandle");
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(handle);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Slider);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("サイドバーの幅"));
        QVERIFY(accessible->state().focusable);
        QAccessibleValueInterface* value = accessible->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->currentValue().toDouble(), 260.0);
        QCOMPARE(value->minimumValue().toDouble(), 180.0);
        QCOMPARE(value->maximumValue().toDouble(), 500.0);

        h.controller().setLeftSidebarWidth(333);
        TestSupport::settle();
        QCOMPARE(value->currentValue().toDouble(), 333.0);
        handle->setFocus(Qt::TabFocusReason);
        QVERIFY(accessible->state().focused);

        // Set by the tool: through the width command, clamped as a drag is.
        h.log.clear();
        value->setCurrentValue(900.0);
        // The log holds the limited 500, not the 900 that was set, so the bound is applied before
        // the command goes out.
        QCOMPARE(h.log, QStringList{QStringLiteral("widthLeft(500)")});
    }

    // Whatever an assistive tool sets, the width stays within its bounds, and a value that is no
    // finite number changes nothing; none of it is logged as a warning.
    void handleValueFromATool_data() {
        QTest::addColumn<QVariant>("value");
        // The width the command is asked for; empty: no command at all.
        QTest::addColumn<QStringList>("log");
        // Infinity is ignored, while 1e308 is huge but finite and is therefore limited to 500. The
        // two rows keep those rules apart.
        constexpr double inf = std::numeric_limits<double>::infinity();
        const auto asked = [](const char* width) {
            return QStringList{QStringLiteral("widthLeft(%1)").arg(QLatin1String(width))};
        };
        QTest::newRow("inside") << QVariant(333.0) << asked("333");
        // The fraction must survive: the width is stored as a double, and rounding is left to the
        // widgets.
        QTest::newRow("a fraction") << QVariant(333.25) << asked("333.25");
        QTest::newRow("below the least") << QVariant(-5.0) << asked("180");
        QTest::newRow("above the most") << QVariant(1e308) << asked("500");
        QTest::newRow("far below") << QVariant(-1e308) << asked("180");
        QTest::newRow("NaN") << QVariant(std::numeric_limits<double>::quiet_NaN()) << QStringList{};
        QTest::newRow("+infinity") << QVariant(inf) << QStringList{};
        QTest::newRow("-infinity") << QVariant(-inf) << QStringList{};
        // A failed conversion to double yields 0, which would be limited to 180 if it were taken
        // as a number. The empty list requires that it is refused instead.
        QTest::newRow("not a number at all") << QVariant(QStringLiteral("wide")) << QStringList{};
    }

    void handleValueFromATool() {
        QFETCH(QVariant, value);
        QFETCH(QStringList, log);
        // The pattern matches a message with at least one character. It is set before the harness
        // is built, so warnings during setup fail the test too.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        SidebarHarness h;
        h.show();
        QVERIFY(QTest::qWaitForWindowExposed(&h));
        toggle(h, SidebarSide::left);
        QWidget* handle = widgetNamed(h.sidebar(SidebarSide::left), "resizeHandle");
        QAccessibleValueInterface* accessible =
            QAccessible::queryAccessibleInterface(handle)->valueInterface();
        QVERIFY(accessible);
        h.log.clear();
        const LayoutStatePtr before = h.controller().state();
        accessible->setCurrentValue(value);
        TestSupport::settle();
        QCOMPARE(h.log, log);
        if (log.isEmpty()) {
            // An ignored value must leave the state as it was, in addition to logging nothing.
            QCOMPARE(h.controller().state(), before);
        }
        // Reading back must give the stored width in every row, including those where the value
        // was refused.
        QCOMPARE(accessible->currentValue().toDouble(), widthOf(h.state(), SidebarSide::left));
    }

    // Arrow keys push the handle the way they point, by 10 px, so Left widens the right sidebar.
    // Home and End go to the bounds, not to the ends of the screen.
    void handleKeys_data() {
        QTest::addColumn<SidebarSide>("side");
        QTest::addColumn<double>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<double>("reported");
        QTest::newRow("left, Right widens")
            << SidebarSide::left << 260.0 << int(Qt::Key_Right) << 270.0;
        QTest::newRow("left, Left narrows")
            << SidebarSide::left << 260.0 << int(Qt::Key_Left) << 250.0;
        QTest::newRow("right, Left widens")
            << SidebarSide::right << 260.0 << int(Qt::Key_Left) << 270.0;
        QTest::newRow("right, Right narrows")
            << SidebarSide::right << 260.0 << int(Qt::Key_Right) << 250.0;
        QTest::newRow("left, Home: the least")
            << SidebarSide::left << 260.0 << int(Qt::Key_Home) << 180.0;
        QTest::newRow("right, End: the most")
            << SidebarSide::right << 260.0 << int(Qt::Key_End) << 500.0;
        // At a bound the key still sends the command, with the width unchanged, so the log expects
        // 500 here.
        QTest::newRow("left, Right at the most stays")
            << SidebarSide::left << 500.0 << int(Qt::Key_Right) << 500.0;
        QTest::newRow("right, Right at the least stays")
            << SidebarSide::right << 180.0 << int(Qt::Key_Right) << 180.0;
        // A full step would give 175, so the result is limited to 180.
        QTest::newRow("left, 5 px from the least")
            << SidebarSide::left << 185.0 << int(Qt::Key_Left) << 180.0;
    }

    void handleKeys() {
        QFETCH(SidebarSide, side);
        QFETCH(double, start);
        QFETCH(int, key);
        QFETCH(double, reported);
        SidebarHarness h;
        h.show();
        QVERIFY(QTest::qWaitForWindowActive(&h));
        toggle(h, side);
        side == SidebarSide::left ? h.controller().setLeftSidebarWidth(start)
                                  : h.controller().setRightSidebarWidth(start);
        TestSupport::settle();
        QWidget* handle = widgetNamed(h.sidebar(side), "resizeHandle");
        handle->setFocus(Qt::TabFocusReason);
        QVERIFY(handle->hasFocus());
        // Removes whatever the setup may have logged, so that the key press alone accounts for the
        // entry.
        h.log.clear();
        QTest::keyClick(handle, static_cast<Qt::Key>(key));
        QCOMPARE(h.log,
                 QStringList{QStringLiteral("width%1(%2)").arg(sideName(side)).arg(reported)});
        TestSupport::settle();
        QCOMPARE(widthOf(h.state(), side), reported);
        // The rebuild that follows must keep the handle and its focus, or a second key press would
        // not reach it.
        QVERIFY(handle->hasFocus());
    }

    // Tab visits the header, the rows and the handle in the order they stand, and a focus that
    // came by key shows the ring around its control.
    void tabOrderAndFocusRing_data() {
        // The handle faces the center area, so it is the last stop on the left and the first on
        // the right. The right header also has its two buttons the other way round.
        QTest::addColumn<SidebarSide>("side");
        QTest::addColumn<QStringList>("stops");
        QTest::newRow("left") << SidebarSide::left
                              << QStringList{
                                     QStringLiteral("addButton"), QStringLiteral("closeButton"),
                                     QStringLiteral("row0"),      QStringLiteral("row1"),
                                     QStringLiteral("row2"),      QStringLiteral("resizeHandle")};
        QTest::newRow("right") << SidebarSide::right
                               << QStringList{QStringLiteral("resizeHandle"),
                                              QStringLiteral("closeButton"),
                                              QStringLiteral("addButton"), QStringLiteral("row0")};
    }

    void tabOrderAndFocusRing() {
        QFETCH(SidebarSide, side);
        QFETCH(QStringList, stops);
        SidebarHarness h;
        h.show();
        QVERIFY(QTest::qWaitForWindowActive(&h));
        toggle(h, side);
        ResizableSidebar* sidebar = h.sidebar(side);
        const SidebarItemList& items =
            side == SidebarSide::left ? h.state().leftSidebarItems : h.state().rightSidebarItems;
        // Rows share one object name, so "row1" is resolved through the id of the second item in
        // the state. Other stops are found by their own object names.
        const auto stopNamed = [&](const QString& name) -> QWidget* {
            if (name.startsWith(QLatin1String("row"))) {
                const auto index = name.mid(3).toULongLong();
                for (QWidget* row : sidebar->findChildren<QWidget*>(QStringLiteral("panelRow"))) {
                    // The cast is unchecked and relies on the name "panelRow" being given to
                    // PanelRow widgets alone.
                    if (static_cast<PanelRow*>(row)->id() == items->at(index)->id) {
                        return row;
                    }
                }
                return nullptr;
            }
            return widgetNamed(sidebar, name.toLatin1().constData());
        };
        QWidget* first = stopNamed(stops.first());
        // The reason counts as keyboard focus. This stop is just the starting point; the checks
        // begin with the next one.
        first->setFocus(Qt::TabFocusReason);
        for (qsizetype i = 1; i < stops.size(); ++i) {
            // The key goes to whichever widget has the focus now, so one wrong stop also throws
            // off those after it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* expected = stopNamed(stops[i]);
            QVERIFY2(QApplication::focusWidget() == expected, qPrintable(stops[i]));
            // Rows and the handle have no focus state of their own: the ring stands 2 px outside
            // them, drawn by a parent, never by the control.
            if (stops[i].endsWith(QLatin1String("Button"))) {
                continue;
            }
            QWidget* ring = nullptr;
            // The search covers the whole window, since a ring may be drawn by any parent. Hidden
            // rings are passed over, and a second visible one is a failure.
            for (QWidget* candidate : h.findChildren<QWidget*>(QStringLiteral("focusRing"))) {
                if (candidate->isVisible()) {
                    QVERIFY2(!ring, "one ring at a time");
                    ring = candidate;
                }
            }
            QVERIFY2(ring, qPrintable(stops[i]));
            QVERIFY(!expected->isAncestorOf(ring));
            // Mapping works only towards an ancestor, so the ring's parent has to contain the
            // control. Both rectangles are then in the same coordinates.
            const QRect around(expected->mapTo(ring->parentWidget(), QPoint(0, 0)),
                               expected->size());
            // The ring widget reaches 4 px past the control on each side: a control at (0, 45) of
            // 260 by 30 needs a ring at (-4, 41) of 268 by 38.
            QCOMPARE(ring->geometry(), around.adjusted(-4, -4, 4, 4));
        }
    }

    // Focus never falls to nowhere: opened by key, the keyboard goes on into the sidebar; closed
    // with the focus inside, it comes back to the rail's button.
    void focusFollowsOpenAndClose_data() {
        QTest::addColumn<SidebarSide>("side");
        QTest::addColumn<QString>("firstControl");
        QTest::newRow("left: the add menu first")
            << SidebarSide::left << QStringLiteral("addButton");
        QTest::newRow("right: the close button first")
            << SidebarSide::right << QStringLiteral("closeButton");
    }

    // Space on a focused button stands for keyboard use in both directions. The window has to be
    // active, or there would be no focus widget to compare.
    void focusFollowsOpenAndClose() {
        QFETCH(SidebarSide, side);
        QFETCH(QString, firstControl);
        SidebarHarness h;
        h.show();
        QVERIFY(QTest::qWaitForWindowActive(&h));
        ResizableSidebar* sidebar = h.sidebar(side);
        QToolButton* open = buttonNamed(sidebar, "openButton");
        open->setFocus(Qt::TabFocusReason);
        QTest::keyClick(open, Qt::Key_Space);
        TestSupport::settle();
        QVERIFY(sidebar->panel());
        // The header is mirrored, so the first control is the add button on the left and the close
        // button on the right.
        QCOMPARE(QApplication::focusWidget(), widgetNamed(sidebar, qPrintable(firstControl)));

        QToolButton* close = buttonNamed(sidebar, "closeButton");
        close->setFocus(Qt::TabFocusReason);
        QTest::keyClick(close, Qt::Key_Space);
        TestSupport::settle();
        QVERIFY(!sidebar->panel());
        // Compared with the button pressed at the start, so the rail's button has to outlive the
        // time the sidebar is open.
        QCOMPARE(QApplication::focusWidget(), open);
    }
};

QTEST_MAIN(TstResizableSidebar)
#include "tst_resizable_sidebar.moc"
