/*
 * Drives a grid workspace view with synthetic mouse, key and context-menu input and checks it from
 * three sides: the controller's state, the geometry and flags read back through a cards accessor,
 * and pixels of the rendered image. Input on the view becomes controller commands; a new state
 * then rebuilds the cards, so tests settle between sending input and reading cards, while
 * controller state can be read at once. With the default fixture the grid is 4 × 3 cells of 250 ×
 * 160 px, which most pixel offsets here rely on. Cards and items share indexes, in the order in
 * which the items were placed. Table-driven tests take their rows from the slot of the same name
 * ending in _data.
 */
#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <cmath>
#include <memory>

#include "application/controllers/workspace_controller.h"
#include "application/providers/provider_scope.h"
#include "application/providers/workspace_provider.h"
#include "presentation/accessibility/accessible_announcer.h"
#include "presentation/accessibility/install_accessibility.h"
#include "presentation/kit/drag_end_guard.h"
#include "presentation/theme/theme.h"
#include "presentation/widgets/workspace/grid_painter.h"
#include "presentation/widgets/workspace/grid_workspace_accessibility.h"
#include "presentation/widgets/workspace/grid_workspace_view.h"
#include "presentation/widgets/workspace/grid_workspace_view_p.h"
#include "presentation/workspace/workspace_fixture.h"
#include "support/settle.h"

namespace {

// Compares channel by channel with a tolerance of 2, so rounding in blending does not fail a test;
// alpha is ignored. An expected red of 20 accepts 18 to 22.
bool sameColor(QRgb pixel, const QColor& expected) {
    return qAbs(qRed(pixel) - expected.red()) <= 2 && qAbs(qGreen(pixel) - expected.green()) <= 2 &&
           qAbs(qBlue(pixel) - expected.blue()) <= 2;
}

// Positions along a scan line where the image differs from the bare surface.
QList<int> linesAlong(const QImage& image, Qt::Orientation across, int at) {
    // `at` is the fixed coordinate: a row when scanning horizontally, a column when scanning
    // vertically. Differing pixels are listed one by one and not grouped, so a line two pixels
    // thick gives two entries and breaks the counts in geometry().
    const QColor surface = Theme::color(ColorRole::surface);
    QList<int> found;
    const int length = across == Qt::Horizontal ? image.width() : image.height();
    for (int i = 0; i < length; ++i) {
        const QRgb pixel = across == Qt::Horizontal ? image.pixel(i, at) : image.pixel(at, i);
        if (!sameColor(pixel, surface)) {
            found.append(i);
        }
    }
    return found;
}

}  // namespace

// Qt Test runs the private slots in declaration order and pairs a slot with its _data slot by
// name, so renaming one means renaming the other. The slots share no fixture: a test builds its
// own scope or workspace, and so does not depend on the state another left behind.
class TestGridWorkspaceView : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first test function.
    void initTestCase();
    void geometry_data();
    void geometry();
    void followsTheParentsSize();
    void gridPainterShouldRepaint_data();
    void gridPainterShouldRepaint();
    void gridIsRedrawnOnlyWhenItsValuesChange();
    void cardGeometryAndActiveBorder();
    void gripShowsTheResizeCursor();
    void cardsAreAccessible();
    void tap_data();
    void tap();
    void moveDrag_data();
    void moveDrag();
    void moveJumpsOverAnItemOnceThePlaceIsFree();
    void resizeDrag_data();
    void resizeDrag();
    void dragSurvivesRebuilds();
    void dragRoutedThroughTheWindow();
    void lostReleaseDoesNotBlockTheNextGesture();
    void screenAndPressesFollowAMovedCard();
    void itemBeyondTheVisibleColumnsCannotBePressed();
    void dragEndsWhenItsReleaseIsLost_data();
    void dragEndsWhenItsReleaseIsLost();
    void interfaceComesFromTheFactory();
    void keys_data();
    void keys();
    void tabGivesTheGridOneStop();
    void focusRingShowsOnlyForKeyboardFocus();
    void outOfViewBadge_data();
    void outOfViewBadge();
    void outOfViewBadgeFollowsResizes();
    void removeKeys_data();
    void removeKeys();
    void cardMenu_data();
    void cardMenu();
    void removalWaitsForThePointer();
    void aPressEndsWhenItsCardLeavesItsPlace();
};

void TestGridWorkspaceView::initTestCase() {
    // Has to come before the first accessible interface is asked for: Qt consults the installed
    // factories when it creates the interface of an object, and then keeps that interface for the
    // object.
    installAccessibility({gridWorkspaceAccessibleFactory()});
}

// The expected counts follow from a smallest cell of 220 × 160: divide, round down, and take at
// least one. Width 1000 gives 1000 / 220 = 4.5, so 4 columns of 250; height 500 gives 500 / 160 =
// 3.1, so 3 rows of 166.67.
void TestGridWorkspaceView::geometry_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qint64>("columns");
    QTest::addColumn<qint64>("rows");
    QTest::addColumn<double>("cellWidth");
    QTest::addColumn<double>("cellHeight");

    // The braces give the values the exact column type. Qt Test checks the type of streamed data
    // at run time, so a plain int would be rejected in a qint64 column.
    QTest::newRow("1000x500") << QSize(1000, 500) << qint64{4} << qint64{3} << 250.0 << 500.0 / 3;
    // The boundary case: 440 / 220 and 320 / 160 are exactly 2, so a second cell must appear as
    // soon as it fits and not one pixel later.
    QTest::newRow("exactly 2x2 cells")
        << QSize(440, 320) << qint64{2} << qint64{2} << 220.0 << 160.0;
    QTest::newRow("narrower than a cell")
        << QSize(200, 500) << qint64{1} << qint64{3} << 200.0 << 500.0 / 3;
    QTest::newRow("lower than a cell")
        << QSize(1000, 100) << qint64{4} << qint64{1} << 250.0 << 100.0;
    // One pixel short of the smallest cell both ways. The count must not fall to 0, which would
    // also make the cell size a division by zero; the single cell takes the whole view.
    QTest::newRow("smaller than a cell")
        << QSize(219, 159) << qint64{1} << qint64{1} << 219.0 << 159.0;
}

void TestGridWorkspaceView::geometry() {
    QFETCH(QSize, size);
    QFETCH(qint64, columns);
    QFETCH(qint64, rows);
    QFETCH(double, cellWidth);
    QFETCH(double, cellHeight);

    Workspace workspace(size);
    QCOMPARE(GridWorkspaceCards(workspace.view).columns(), columns);
    QCOMPARE(GridWorkspaceCards(workspace.view).rows(), rows);
    // QCOMPARE compares doubles approximately, so 500.0 / 3 need not match to the last bit.
    QCOMPARE(GridWorkspaceCards(workspace.view).cellWidth(), cellWidth);
    QCOMPARE(GridWorkspaceCards(workspace.view).cellHeight(), cellHeight);

    // An empty workspace shows the lines only: one 1 px line on each inner cell boundary,
    // none on the outer edges.
    const QImage image = workspace.image();
    // Scanning through the middle of the first cell keeps the scan off the lines that run along
    // it. On a horizontal line nearly the whole row would differ from the surface and the count
    // would mean nothing.
    const int midRow = static_cast<int>(cellHeight / 2);
    const int midColumn = static_cast<int>(cellWidth / 2);
    const QList<int> vertical = linesAlong(image, Qt::Horizontal, midRow);
    const QList<int> horizontal = linesAlong(image, Qt::Vertical, midColumn);
    // The exact count also proves the thickness and the bare outer edges: 4 columns must give 3
    // differing pixels, so a second pixel on a line or a line at the border would make it 4.
    QCOMPARE(static_cast<qint64>(vertical.size()), columns - 1);
    QCOMPARE(static_cast<qint64>(horizontal.size()), rows - 1);
    // One pixel of slack is needed because boundaries can fall between pixels: with 3 rows in 500
    // px they lie at 166.67 and 333.33.
    for (qsizetype i = 0; i < vertical.size(); ++i) {
        QVERIFY2(std::abs(vertical[i] - static_cast<double>(i + 1) * cellWidth) <= 1.0,
                 qPrintable(QStringLiteral("vertical line %1 at %2").arg(i).arg(vertical[i])));
    }
    for (qsizetype i = 0; i < horizontal.size(); ++i) {
        QVERIFY2(std::abs(horizontal[i] - static_cast<double>(i + 1) * cellHeight) <= 1.0,
                 qPrintable(QStringLiteral("horizontal line %1 at %2").arg(i).arg(horizontal[i])));
    }
    // With a single column there is no line to sample, and first() on an empty list is not
    // allowed.
    if (!vertical.isEmpty()) {
        // White at 6 % over the surface.
        const QColor surface = Theme::color(ColorRole::surface);
        // Blending 6 % white adds at most 0.06 × 255, about 15, to a channel, so 20 is a bound the
        // line stays under, while the lower bound demands that it is visible at all.
        const QRgb line = image.pixel(vertical.first(), midRow);
        QVERIFY(qRed(line) > surface.red() && qRed(line) < surface.red() + 20);
    }
}

void TestGridWorkspaceView::followsTheParentsSize() {
    // Declared before the parent, so it is destroyed after it: the view keeps working with the
    // scope until the parent widget deletes it.
    ProviderScope scope;
    QWidget parent;
    auto* layout = new QVBoxLayout(&parent);
    // Without this the layout's default margins would make the view smaller than the parent, and
    // the sizes below would not match.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new GridWorkspaceView(scope);
    layout->addWidget(view);
    parent.resize(1000, 500);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    QCOMPARE(view->size(), QSize(1000, 500));
    QCOMPARE(GridWorkspaceCards(*view).columns(), qint64{4});

    parent.resize(440, 320);
    // The window system may deliver the resize later, hence the retry. Once the size has arrived
    // the columns are read with no further wait, so the cell layout must follow the size directly.
    QTRY_COMPARE(view->size(), QSize(440, 320));
    QCOMPARE(GridWorkspaceCards(*view).columns(), qint64{2});
    QCOMPARE(GridWorkspaceCards(*view).rows(), qint64{2});
    QCOMPARE(GridWorkspaceCards(*view).cellWidth(), 220.0);
}

void TestGridWorkspaceView::gridPainterShouldRepaint_data() {
    QTest::addColumn<GridPainter>("previous");
    QTest::addColumn<GridPainter>("next");
    QTest::addColumn<bool>("repaint");

    // NaN is unequal even to itself, so a comparison of the values reports a change although both
    // sides are written the same. The last row pins that outcome: repaint.
    const double nan = std::nan("");
    const GridPainter base{4, 3, 250.0, 160.0};
    // The braces hold columns, rows, cell width and cell height. The rows that follow change one
    // value at a time, so a field left out of the comparison makes exactly its own row fail.
    QTest::newRow("same values") << base << base << false;
    QTest::newRow("columns") << base << GridPainter{5, 3, 250.0, 160.0} << true;
    QTest::newRow("rows") << base << GridPainter{4, 2, 250.0, 160.0} << true;
    QTest::newRow("cell width") << base << GridPainter{4, 3, 250.5, 160.0} << true;
    QTest::newRow("cell height") << base << GridPainter{4, 3, 250.0, 160.25} << true;
    QTest::newRow("NaN on both sides")
        << GridPainter{4, 3, nan, 160.0} << GridPainter{4, 3, nan, 160.0} << true;
}

void TestGridWorkspaceView::gridPainterShouldRepaint() {
    QFETCH(GridPainter, previous);
    QFETCH(GridPainter, next);
    QFETCH(bool, repaint);
    // The question is put to the new painter, with the old one as the argument.
    QCOMPARE(next.shouldRepaint(previous), repaint);
}

void TestGridWorkspaceView::gridIsRedrawnOnlyWhenItsValuesChange() {
    Workspace workspace;
    // Renders once so that the grid has been drawn and has a cache key to compare with.
    workspace.image();
    const qint64 drawn = workspace.cards.gridCacheKey();

    // New workspace states alone leave the lines as they are.
    workspace.controller.addDefaultItem();
    // No item has this id, so the call leaves nothing active: a real change of state that still
    // does not touch the column count, row count or cell size.
    workspace.controller.setActive(QStringLiteral("nothing"));
    Workspace::settle();
    workspace.image();
    QCOMPARE(workspace.cards.gridCacheKey(), drawn);

    // A resize changes a cell size and draws the lines again.
    workspace.view.resize(1001, 480);
    workspace.image();
    QVERIFY(workspace.cards.gridCacheKey() != drawn);
}

void TestGridWorkspaceView::cardGeometryAndActiveBorder() {
    Workspace workspace;  // cells of 250 × 160
    // In cells: column 1, row 2, two wide, one high. In pixels that is 1 × 250, 2 × 160, 2 × 250
    // and 1 × 160, the rectangle expected below.
    workspace.place(1, 2, 2, 1);
    const QString other = workspace.place(0, 0, 1, 1);
    QCOMPARE(workspace.cards.cardCount(), 2);
    QCOMPARE(workspace.cards.cardRect(0), QRectF(250, 320, 500, 160));

    const QColor primary = Theme::color(ColorRole::primary);
    const QColor fill = Theme::color(ColorRole::surfaceContainerLow);
    // The card's top edge is at y = 320, so row 321 lies in the border, and x = 500 is the middle
    // of a card that spans 250 to 750.
    const QPoint onBorder(500, 321);  // inside the top border, away from the corners
    const QPoint inside(500, 360);

    workspace.controller.setActive(workspace.item(0).id);
    // setActive() changes the controller's state at once; the cards show it only after the view
    // has been rebuilt, which settling allows to happen.
    Workspace::settle();
    QVERIFY(workspace.cards.isCardActive(0));
    QVERIFY(!workspace.cards.isCardActive(1));
    // The view's own description carries the title of the active item, so the choice is available
    // to assistive technology as well as visible in the border.
    QCOMPARE(workspace.view.accessibleDescription(), workspace.item(0).title);
    QImage image = workspace.image();
    QVERIFY(sameColor(image.pixel(onBorder), primary));
    QVERIFY(sameColor(image.pixel(inside), fill));

    workspace.controller.setActive(other);
    Workspace::settle();
    QVERIFY(!workspace.cards.isCardActive(0));
    QCOMPARE(workspace.view.accessibleDescription(), workspace.item(1).title);
    image = workspace.image();
    QVERIFY(!sameColor(image.pixel(onBorder), primary));
    QVERIFY(!sameColor(image.pixel(onBorder), fill));  // transparent: the grid shows through
    QVERIFY(sameColor(image.pixel(inside), fill));     // the inner area did not move
    QVERIFY(!workspace.view.accessibleName().isEmpty());
}

// The moves are made with no button pressed, so this covers hovering. Going back to the middle of
// the card matters too: a cursor that is set but not reset would stay on the whole card.
void TestGridWorkspaceView::gripShowsTheResizeCursor() {
    Workspace workspace;
    workspace.place(0, 0, 2, 2);
    QTest::mouseMove(&workspace.view, workspace.gripOf(0));
    QCOMPARE(workspace.view.cursor().shape(), Qt::SizeFDiagCursor);
    QTest::mouseMove(&workspace.view, workspace.centerOf(0));
    QCOMPARE(workspace.view.cursor().shape(), Qt::ArrowCursor);
}

void TestGridWorkspaceView::cardsAreAccessible() {
    Workspace workspace(QSize(440, 320));  // two columns
    workspace.place(0, 0, 1, 1);
    // Two columns of 220 end at x = 440, which is exactly where column 2 begins, so no pixel of
    // this card is in view.
    workspace.place(2, 0, 1, 1);  // beyond the visible columns
    workspace.controller.setActive(workspace.item(0).id);
    Workspace::settle();

    // The interfaces reached from here belong to the accessibility layer: the test reads them and
    // never deletes them.
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(&workspace.view);
    QVERIFY(view);
    QCOMPARE(view->text(QAccessible::Name), QStringLiteral("グリッドワークスペース"));
    QCOMPARE(view->text(QAccessible::Description), workspace.item(0).title);
    // The two items, then the badge that counts the one out of view.
    QCOMPARE(view->childCount(), 3);
    QAccessibleInterface* first = view->child(0);
    QAccessibleInterface* second = view->child(1);
    QCOMPARE(first->role(), QAccessible::Row);
    QCOMPARE(first->text(QAccessible::Name), workspace.item(0).title);
    QCOMPARE(second->text(QAccessible::Name), workspace.item(1).title);
    // Spoken positions count from 1 while the items count from 0, so x = 0 is read as column 1 and
    // x = 2 as column 3. Width and height are read unchanged.
    QCOMPARE(first->text(QAccessible::Description), QStringLiteral("列 1、行 1、幅 1、高さ 1"));
    QCOMPARE(second->text(QAccessible::Description), QStringLiteral("列 3、行 1、幅 1、高さ 1"));
    QCOMPARE(view->indexOfChild(second), 1);
    // This compares pointers. Clients hold on to a child between queries, so asking again must
    // give the same object rather than a fresh one for the same card.
    QCOMPARE(view->child(0), first);  // made once, then kept
    QCOMPARE(first->parent(), view);
    // Accessible rectangles are in screen coordinates, hence the mapping of the view's origin.
    QCOMPARE(first->rect(), QRect(workspace.view.mapToGlobal(QPoint(0, 0)), QSize(220, 160)));
    QVERIFY(first->state().selected);
    QVERIFY(first->state().selectable);
    QVERIFY(first->state().focusable);
    QVERIFY(!first->state().invisible);
    QVERIFY(!second->state().selected);
    // A card out of view stays in the tree and is only flagged. Removing it would shift the child
    // indexes and leave its item out of reach.
    QVERIFY(second->state().invisible);
    QVERIFY(second->state().offscreen);
    const QPoint center = workspace.view.mapToGlobal(workspace.centerOf(0));
    QCOMPARE(view->childAt(center.x(), center.y()), first);
    // The badge comes after the cards, so its index equals the number of items, and cards keep
    // child index = item index whether or not the badge is there.
    QAccessibleInterface* badge = view->child(2);
    QCOMPARE(badge->text(QAccessible::Name), QStringLiteral("表示範囲外のアイテム: 1 件"));
    QCOMPARE(view->indexOfChild(badge), 2);

    // An item beyond the visible columns can still be made active through the controller. The
    // interfaces fetched earlier are asked again without a new query, so they must read the
    // current state and not a copy.
    workspace.controller.setActive(workspace.item(1).id);
    Workspace::settle();
    QVERIFY(!first->state().selected);
    QVERIFY(second->state().selected);
    // The view names the active item even while it lies out of view.
    QCOMPARE(view->text(QAccessible::Description), workspace.item(1).title);

    // The focused state follows the view's focus, on the active item only.
    workspace.view.activateWindow();
    workspace.view.setFocus(Qt::OtherFocusReason);
    // Activation and focus go through the window system and may arrive later, so the test waits
    // for them instead of checking once.
    QTRY_VERIFY(workspace.view.hasFocus());
    QVERIFY(second->state().focused);
    QVERIFY(!first->state().focused);
    QCOMPARE(view->focusChild(), second);
}

void TestGridWorkspaceView::tap_data() {
    QTest::addColumn<bool>("onGrip");
    QTest::addColumn<QPoint>("wiggle");

    // The longest movement that must still count as a tap: with a drag distance of 10 this is 9
    // px.
    const int below = QApplication::startDragDistance() - 1;
    QTest::newRow("body") << false << QPoint();
    QTest::newRow("grip") << true << QPoint();
    QTest::newRow("body, moved less than the drag distance") << false << QPoint(below, 0);
    QTest::newRow("grip, moved less than the drag distance") << true << QPoint(0, below);
}

void TestGridWorkspaceView::tap() {
    QFETCH(bool, onGrip);
    QFETCH(QPoint, wiggle);

    Workspace workspace;
    workspace.place(0, 0, 2, 2);
    const QString other = workspace.place(2, 0, 2, 2);
    // The item placed last is the active one. That is why the test taps the first: becoming active
    // is then a change that can be seen.
    QCOMPARE(workspace.controller.state()->activeItemId, other);
    QSignalSpy installs(&workspace.controller, &StateNotifier::changed);

    const QPoint at = onGrip ? workspace.gripOf(0) : workspace.centerOf(0);
    QTest::mousePress(&workspace.view, Qt::LeftButton, {}, at);
    QTest::mouseMove(&workspace.view, at + wiggle);
    QCOMPARE(installs.size(), 0);  // nothing until the button comes up
    QTest::mouseRelease(&workspace.view, Qt::LeftButton, {}, at + wiggle);
    Workspace::settle();

    // Exactly one new state: the tap activates the item once, and the small movement adds no move
    // or resize of its own.
    QCOMPARE(installs.size(), 1);
    QCOMPARE(workspace.controller.state()->activeItemId, workspace.item(0).id);
    // The position and width are unchanged, so a tap on the body has not moved the item and a tap
    // on the grip has not resized it.
    QCOMPARE(workspace.item(0).x, qint64{0});
    QCOMPARE(workspace.item(0).w, qint64{2});
    QVERIFY(workspace.cards.isCardActive(0));
}

void TestGridWorkspaceView::moveDrag_data() {
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<qint64>("x");
    QTest::addColumn<qint64>("y");

    // The item starts at column 1, row 1, 2 × 1, with 4 columns of 250 and rows of 160.
    QTest::newRow("124 right stays") << QPoint(124, 0) << qint64{1} << qint64{1};
    // Travel is divided by the cell size and rounded to whole cells, with halves going away from
    // zero: 124 / 250 = 0.496 gives 0, 125 / 250 = 0.5 gives 1, and −125 gives −1.
    QTest::newRow("125 right, one column") << QPoint(125, 0) << qint64{2} << qint64{1};
    QTest::newRow("125 left, one column") << QPoint(-125, 0) << qint64{0} << qint64{1};
    QTest::newRow("half a row down") << QPoint(0, 80) << qint64{1} << qint64{2};
    QTest::newRow("half a row up") << QPoint(0, -80) << qint64{1} << qint64{0};
    // 79 / 160 = 0.494 rounds to 0, the counterpart of the row above, where 80 / 160 = 0.5 moves a
    // whole row.
    QTest::newRow("just under half a row up") << QPoint(0, -79) << qint64{1} << qint64{1};
    // The item is 2 wide on 4 columns, so its last position is 4 − 2 = 2; 5000 px would otherwise
    // be 20 columns.
    QTest::newRow("past the right edge") << QPoint(5000, 0) << qint64{2} << qint64{1};
    QTest::newRow("past the left edge") << QPoint(-5000, 0) << qint64{0} << qint64{1};
    QTest::newRow("past the top edge") << QPoint(0, -5000) << qint64{1} << qint64{0};
    // There is no limit downwards: 320 / 160 = 2 rows takes the item from row 1 to row 3, although
    // the view shows only rows 0 to 2.
    QTest::newRow("below the view") << QPoint(0, 320) << qint64{1} << qint64{3};
}

void TestGridWorkspaceView::moveDrag() {
    QFETCH(QPoint, delta);
    QFETCH(qint64, x);
    QFETCH(qint64, y);

    Workspace workspace;
    workspace.place(1, 1, 2, 1);
    // Placed last to take the active mark, and out of the way of the targets in the table. The
    // closest is column 1, row 2, where the dragged item covers columns 1 and 2 and leaves column
    // 0 free.
    const QString other = workspace.place(0, 2, 1, 1);
    QCOMPARE(workspace.controller.state()->activeItemId, other);
    const QString title = workspace.item(0).title;
    QSignalSpy installs(&workspace.controller, &StateNotifier::changed);

    workspace.drag(workspace.centerOf(0), delta);

    // Even a step that stays on its cell installs a state and makes the item active.
    QCOMPARE(installs.size(), 1);
    QCOMPARE(workspace.item(0).x, x);
    QCOMPARE(workspace.item(0).y, y);
    QCOMPARE(workspace.item(0).w, qint64{2});
    QCOMPARE(workspace.item(0).title, title);
    QCOMPARE(workspace.controller.state()->activeItemId, workspace.item(0).id);
    QCOMPARE(workspace.cards.cardRect(0),
             QRectF(static_cast<double>(x) * 250, static_cast<double>(y) * 160, 500, 160));
    QVERIFY(workspace.cards.isCardActive(0));
}

// Only the cells under the target count, not the path to them. 250 px asks for column 1, which is
// taken, so the item stays at 0; 500 px asks for column 2, which is free, so it goes there past
// its neighbour.
void TestGridWorkspaceView::moveJumpsOverAnItemOnceThePlaceIsFree() {
    Workspace workspace;
    workspace.place(0, 0, 1, 1);
    workspace.place(1, 0, 1, 1);
    const QPoint from = workspace.centerOf(0);

    QTest::mousePress(&workspace.view, Qt::LeftButton, {}, from);
    QTest::mouseMove(&workspace.view, from + QPoint(250, 0));
    Workspace::settle();
    QCOMPARE(workspace.item(0).x, qint64{0});  // refused: the other item is there
    QCOMPARE(workspace.cards.cardRect(0).left(), 0.0);
    // The drag goes on after a refusal: the next movement is judged afresh from the press, without
    // a new press.
    QTest::mouseMove(&workspace.view, from + QPoint(500, 0));
    Workspace::settle();
    QCOMPARE(workspace.item(0).x, qint64{2});
    QCOMPARE(workspace.item(1).x, qint64{1});
    QCOMPARE(workspace.cards.cardRect(0).left(), 500.0);
    QTest::mouseRelease(&workspace.view, Qt::LeftButton, {}, from + QPoint(500, 0));
}

void TestGridWorkspaceView::resizeDrag_data() {
    // Travel of the pointer in cells, turned into pixels by resizeDrag(): 1.5 and −0.4 become 375
    // px right and 64 px up.
    QTest::addColumn<QPointF>("cells");
    QTest::addColumn<qint64>("w");
    QTest::addColumn<qint64>("h");

    // A 2 × 2 item at column 0, row 0, with 4 columns.
    QTest::newRow("1.5 right, 0.4 up") << QPointF(1.5, -0.4) << qint64{4} << qint64{2};
    // The travel is rounded before it is added: −0.5 becomes −1 and 2 − 1 = 1. Rounding the sum
    // 1.5 instead would give 2 and fail this row.
    QTest::newRow("half a cell each way") << QPointF(-0.5, 0.5) << qint64{1} << qint64{3};
    // Each side stops at one cell; 2 − 5 would otherwise be −3.
    QTest::newRow("up and left past the first cell") << QPointF(-5, -5) << qint64{1} << qint64{1};
    // The width is cut to what fits to the right of the item's column: 4 − 0 = 4, not 2 + 9 = 11.
    QTest::newRow("past the right edge") << QPointF(9, 0) << qint64{4} << qint64{2};
}

void TestGridWorkspaceView::resizeDrag() {
    QFETCH(QPointF, cells);
    QFETCH(qint64, w);
    QFETCH(qint64, h);

    Workspace workspace;
    workspace.place(0, 0, 2, 2);
    // In the bottom-right corner, clear of the sizes in the table: 4 × 2 covers rows 0 and 1 only,
    // and 1 × 3 stays in column 0.
    const QString other = workspace.place(3, 2, 1, 1);
    QCOMPARE(workspace.controller.state()->activeItemId, other);
    const QPoint from = workspace.gripOf(0);
    const QPoint delta(qRound(cells.x() * 250), qRound(cells.y() * 160));

    QTest::mousePress(&workspace.view, Qt::LeftButton, {}, from);
    // Travel that starts the drag but stays within the same cell count.
    QTest::mouseMove(&workspace.view, from + QPoint(QApplication::startDragDistance(), 0));
    QCOMPARE(workspace.controller.state()->activeItemId, workspace.item(0).id);
    QCOMPARE(workspace.item(0).w, qint64{2});
    QTest::mouseMove(&workspace.view, from + delta);
    Workspace::settle();
    QTest::mouseRelease(&workspace.view, Qt::LeftButton, {}, from + delta);
    Workspace::settle();

    QCOMPARE(workspace.item(0).w, w);
    QCOMPARE(workspace.item(0).h, h);
    QCOMPARE(workspace.item(0).x, qint64{0});  // a grip drag never moves the item
    QCOMPARE(workspace.item(0).y, qint64{0});
    QCOMPARE(workspace.cards.cardRect(0).size(),
             QSizeF(static_cast<double>(w) * 250, static_cast<double>(h) * 160));
}

void TestGridWorkspaceView::dragSurvivesRebuilds() {
    Workspace workspace;
    workspace.place(0, 0, 1, 1);
    // The press point is kept, because the later positions in this test are all given relative to
    // it.
    const QPoint from = workspace.centerOf(0);

    QTest::mousePress(&workspace.view, Qt::LeftButton, {}, from);
    QTest::mouseMove(&workspace.view, from + QPoint(250, 0));
    Workspace::settle();
    QCOMPARE(workspace.item(0).x, qint64{1});

    // Other commands rebuild the view mid-drag: a new item appears, another becomes active.
    workspace.controller.addDefaultItem();
    Workspace::settle();
    QCOMPARE(workspace.cards.cardCount(), 2);
    // The active mark moves to the other item, yet the drag still belongs to the card that was
    // pressed. The later moves must change item 0, not the active one.
    workspace.controller.setActive(workspace.item(1).id);
    Workspace::settle();

    // The displacement still counts from the press, not from where the card stands now.
    QTest::mouseMove(&workspace.view, from + QPoint(250, 160));
    Workspace::settle();
    QCOMPARE(workspace.item(0).x, qint64{1});
    QCOMPARE(workspace.item(0).y, qint64{1});
    // 750 / 250 = 3 and 320 / 160 = 2, the last visible cell, again measured from the press.
    QTest::mouseMove(&workspace.view, from + QPoint(750, 320));
    Workspace::settle();
    QCOMPARE(workspace.item(0).x, qint64{3});
    QCOMPARE(workspace.item(0).y, qint64{2});
    QTest::mouseRelease(&workspace.view, Qt::LeftButton, {}, from + QPoint(750, 320));
    Workspace::settle();

    // The drag has ended: moving without the button does nothing.
    QSignalSpy installs(&workspace.controller, &StateNotifier::changed);
    QTest::mouseMove(&workspace.view, from);
    Workspace::settle();
    QCOMPARE(installs.size(), 0);
}

void TestGridWorkspaceView::dragRoutedThroughTheWindow() {
    // Below a header, as under the tab strip; input goes through the window as real input
    // does, and the pointer leaves the view on the way without losing the drag.
    ProviderScope scope;
    auto& controller = scope.read(workspaceControllerProvider);
    controller.addDefaultItem();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* header = new QWidget;
    // The header takes 40 of the 520 px, so the view is 480 high and its cells are 250 × 160. It
    // also makes view and window coordinates differ, so a mix-up of the two shows.
    header->setFixedHeight(40);
    layout->addWidget(header);
    auto* view = new GridWorkspaceView(scope);
    layout->addWidget(view);
    window.resize(1000, 520);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(view->geometry(), QRect(0, 40, 1000, 480));
    QWindow* handle = window.windowHandle();

    const GridWorkspaceCards cards(*view);
    // The default item is 2 × 2, so its centre is 250, 160 in the view and 250, 200 in the window.
    // Events sent to the window handle need the second.
    const QPoint from = view->mapTo(&window, cards.cardRect(0).center().toPoint());
    QTest::mousePress(handle, Qt::LeftButton, {}, from);
    // Window y becomes 0, which is on the header. Qt goes on sending the moves to the widget that
    // took the press, and the view must neither end the drag nor lose its starting point; only the
    // next position decides the result.
    QTest::mouseMove(handle, from + QPoint(0, -200));  // over the header
    QTest::mouseMove(handle, from + QPoint(250, 160));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, from + QPoint(250, 160));
    TestSupport::settle();
    const DockedItem& item = *controller.state()->items->front();
    QCOMPARE(item.x, qint64{1});
    QCOMPARE(item.y, qint64{1});
    // One cell right and down: 250, 160, with the default size of 2 × 250 by 2 × 160.
    QCOMPARE(cards.cardRect(0), QRectF(250, 160, 500, 320));
}

void TestGridWorkspaceView::lostReleaseDoesNotBlockTheNextGesture() {
    Workspace workspace;
    workspace.place(0, 0, 1, 1);
    const QString other = workspace.place(2, 0, 1, 1);
    const QPoint from = workspace.centerOf(0);
    QTest::mousePress(&workspace.view, Qt::LeftButton, {}, from);
    QTest::mouseMove(&workspace.view, from + QPoint(250, 0));
    Workspace::settle();
    QCOMPARE(workspace.item(0).x, qint64{1});
    // The release went elsewhere (a popup took the mouse); the next press starts afresh.
    QMouseEvent lostRelease(QEvent::MouseMove, QPointF(from),
                            workspace.view.mapToGlobal(QPointF(from)), Qt::NoButton, Qt::NoButton,
                            Qt::NoModifier);
    QApplication::sendEvent(&workspace.view, &lostRelease);
    // Created after the interruption, so it counts only what the stray movement causes. If the
    // drag were still alive, 500 px would ask for column 2.
    QSignalSpy installs(&workspace.controller, &StateNotifier::changed);
    QTest::mouseMove(&workspace.view, from + QPoint(500, 0));
    Workspace::settle();
    QCOMPARE(installs.size(), 0);

    QTest::mouseClick(&workspace.view, Qt::LeftButton, {}, workspace.centerOf(1));
    Workspace::settle();
    QCOMPARE(workspace.controller.state()->activeItemId, other);
    // The item keeps the column it had reached: losing the release ends the drag but does not undo
    // it.
    QCOMPARE(workspace.item(0).x, qint64{1});
}

void TestGridWorkspaceView::screenAndPressesFollowAMovedCard() {
    Workspace workspace;
    const QString moved = workspace.place(0, 0, 1, 1);
    const QString other = workspace.place(3, 2, 1, 1);
    QVERIFY(QTest::qWaitForWindowExposed(&workspace.view));
    const QColor fill = Theme::color(ColorRole::surfaceContainerLow);
    const QColor surface = Theme::color(ColorRole::surface);
    // Two points at the same place within neighbouring cells, 250 px apart, so after a move of one
    // column the fill must have gone from the first and appeared at the second.
    const QPoint oldPlace(60, 100);
    const QPoint newPlace(310, 100);
    QVERIFY(sameColor(workspace.screen().pixel(oldPlace), fill));

    workspace.drag(workspace.centerOf(0), QPoint(250, 0));
    QCOMPARE(workspace.item(0).x, qint64{1});
    const QImage shown = workspace.screen();
    // The place the card has left must be painted again, not only the place it came to; otherwise
    // the old card would remain on the screen.
    QVERIFY(sameColor(shown.pixel(oldPlace), surface));
    QVERIFY(sameColor(shown.pixel(newPlace), fill));

    // Presses find the card where it stands now.
    workspace.controller.setActive(other);
    Workspace::settle();
    QTest::mouseClick(&workspace.view, Qt::LeftButton, {}, oldPlace);
    Workspace::settle();
    QCOMPARE(workspace.controller.state()->activeItemId, other);
    QTest::mouseClick(&workspace.view, Qt::LeftButton, {}, newPlace);
    Workspace::settle();
    QCOMPARE(workspace.controller.state()->activeItemId, moved);
}

void TestGridWorkspaceView::itemBeyondTheVisibleColumnsCannotBePressed() {
    Workspace workspace(QSize(440, 320));  // two columns
    const QString visible = workspace.place(0, 0, 1, 1);
    // Column 2 begins at 2 × 220 = 440, the first pixel outside the view.
    const QString beyond = workspace.place(2, 0, 2, 2);
    workspace.controller.setActive(visible);
    Workspace::settle();
    QSignalSpy installs(&workspace.controller, &StateNotifier::changed);

    // The middle of the empty second column, the view's last pixel column, and a point outside the
    // view where the hidden card would stand if it were laid out at 440 to 880.
    for (const QPoint at : {QPoint(330, 80), QPoint(439, 10), QPoint(500, 80)}) {
        QTest::mouseClick(&workspace.view, Qt::LeftButton, {}, at);
        Workspace::settle();
    }
    QCOMPARE(installs.size(), 0);
    QCOMPARE(workspace.controller.state()->activeItemId, visible);
    // Nothing of it is painted: the empty column shows only the surface and the lines.
    const QImage image = workspace.image();
    QVERIFY(sameColor(image.pixel(330, 80), Theme::color(ColorRole::surface)));

    // Widened far enough, it comes into view and takes presses.
    workspace.view.resize(1000, 320);
    // 1000 px give 4 columns of 250, so the card spans 500 to 1000. This is read without settling,
    // so cards must be laid out during the resize itself.
    QCOMPARE(workspace.cards.cardRect(1), QRectF(500, 0, 500, 320));
    QTest::mouseClick(&workspace.view, Qt::LeftButton, {}, workspace.centerOf(1));
    Workspace::settle();
    QCOMPARE(workspace.controller.state()->activeItemId, beyond);
}

void TestGridWorkspaceView::dragEndsWhenItsReleaseIsLost_data() {
    QTest::addColumn<QString>("interruption");
    QTest::addColumn<bool>("onGrip");

    // Eight rows, named for instance "move, hide", so a failure tells both the kind of drag and
    // what interrupted it.
    for (const bool grip : {false, true}) {
        const char* kind = grip ? "resize" : "move";
        for (const char* interruption : {"hide", "deactivate", "dialog", "new press"}) {
            QTest::addRow("%s, %s", kind, interruption)
                << QString::fromLatin1(interruption) << grip;
        }
    }
}

void TestGridWorkspaceView::dragEndsWhenItsReleaseIsLost() {
    QFETCH(QString, interruption);
    QFETCH(bool, onGrip);

    Workspace workspace;  // cells of 250 × 160
    workspace.place(0, 0, 1, 1);
    workspace.view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&workspace.view));
    // Worked out at the time of the call, since the card moves or grows during the test: the
    // second drag must start from where the grip or the centre is then.
    const auto pointOnCard = [&] { return onGrip ? workspace.gripOf(0) : workspace.centerOf(0); };
    const auto reached = [&] { return onGrip ? workspace.item(0).w : workspace.item(0).x; };

    const QPoint from = pointOnCard();
    QTest::mousePress(&workspace.view, Qt::LeftButton, {}, from);
    QTest::mouseMove(&workspace.view, from + QPoint(250, 0));
    Workspace::settle();
    // One cell of travel: the width goes from 1 to 2 on the grip, or the column from 0 to 1 on the
    // body.
    QCOMPARE(reached(), qint64{onGrip ? 2 : 1});

    // The release goes elsewhere.
    QWidget other;
    if (interruption == QLatin1String("hide")) {
        workspace.view.hide();
        workspace.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&workspace.view));
    } else if (interruption == QLatin1String("deactivate")) {
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
    } else if (interruption == QLatin1String("dialog")) {
        // Ends drags in progress without any event sent to the view, so this row tests that the
        // view's drag takes part in the guard.
        DragEndGuard::interruptAll();
    } else {
        // Column 3, row 2, where no card stands. The press comes with no release before it and
        // must end the old drag rather than continue it.
        const QPoint empty(900, 400);
        QTest::mousePress(&workspace.view, Qt::LeftButton, {}, empty);
        QTest::mouseRelease(&workspace.view, Qt::LeftButton, {}, empty);
    }
    // The value reached so far stays, and a movement with the button still reported down no
    // longer drags.
    QSignalSpy installs(&workspace.controller, &StateNotifier::changed);
    const QPointF stray = QPointF(from + QPoint(750, 0));
    // The event still reports the left button as down, so the button state cannot tell the view
    // that the drag is over; it must have ended it at the interruption. Otherwise 750 px would go
    // three columns further than the start.
    QMouseEvent move(QEvent::MouseMove, stray, workspace.view.mapToGlobal(stray), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&workspace.view, &move);
    Workspace::settle();
    QCOMPARE(installs.size(), 0);
    QCOMPARE(reached(), qint64{onGrip ? 2 : 1});
    QTest::mouseRelease(&workspace.view, Qt::LeftButton, {}, from + QPoint(750, 0));

    // A fresh drag counts from the item as it is now.
    workspace.drag(pointOnCard(), QPoint(250, 0));
    // One more cell counted from the present value: 2 + 1 = 3 wide, or column 1 + 1 = 2. Counting
    // from the first press would give the old value again.
    QCOMPARE(reached(), qint64{onGrip ? 3 : 2});
}

void TestGridWorkspaceView::interfaceComesFromTheFactory() {
    // Installed again before any view exists in this function: nothing changes, nothing breaks.
    installAccessibility({gridWorkspaceAccessibleFactory()});
    ProviderScope scope;
    scope.read(workspaceControllerProvider).addDefaultItem();
    GridWorkspaceView view(scope);
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(&view);
    QVERIFY(shown);
    // A table of one column, one row an item: Orca 43 counts it by its rows.
    QCOMPARE(shown->role(), QAccessible::Table);
    QVERIFY(shown->tableInterface());
    QCOMPARE(shown->tableInterface()->rowCount(), 1);
    QCOMPARE(shown->tableInterface()->columnCount(), 1);
    // One child for one item: with nothing out of view there is no badge, so the number of
    // children and the number of rows agree.
    QCOMPARE(shown->childCount(), 1);
    QCOMPARE(shown->child(0)->role(), QAccessible::Row);
    QCOMPARE(shown->child(0)->text(QAccessible::Name), QStringLiteral("Item 1"));
}

void TestGridWorkspaceView::keys_data() {
    // Indexes follow the order of placing in keys(): A 0, B 1, C 2, D 3, E 4; −1 means nothing
    // active. The sign matters, as keys() tests for a negative start.
    QTest::addColumn<qsizetype>("startActive");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<qsizetype>("active");
    QTest::addColumn<QRect>("cells");  // of item 0, A

    // 4 × 3 cells. A (item 0) at column 1, row 1; B right of it; C above and left; D below it;
    // E level with B but beyond the visible columns.
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    // A's starting cell, used as the expected value wherever A must not change.
    const QRect a(1, 1, 1, 1);
    QTest::newRow("right moves") << qsizetype{0} << int{Qt::Key_Right} << none << qsizetype{0}
                                 << QRect(2, 1, 1, 1);
    QTest::newRow("left moves") << qsizetype{0} << int{Qt::Key_Left} << none << qsizetype{0}
                                << QRect(0, 1, 1, 1);
    QTest::newRow("up moves") << qsizetype{0} << int{Qt::Key_Up} << none << qsizetype{0}
                              << QRect(1, 0, 1, 1);
    // D holds column 1, row 2, so the move is dropped as a whole; A neither overlaps it nor jumps
    // over it.
    QTest::newRow("down onto D is refused")
        << qsizetype{0} << int{Qt::Key_Down} << none << qsizetype{0} << a;
    // Qt adds KeypadModifier to keys from the keypad, so the modifiers cannot simply be compared
    // with "none".
    QTest::newRow("keypad right moves")
        << qsizetype{0} << int{Qt::Key_Right} << Qt::KeyboardModifiers(Qt::KeypadModifier)
        << qsizetype{0} << QRect(2, 1, 1, 1);
    QTest::newRow("shift right grows")
        << qsizetype{0} << int{Qt::Key_Right} << shift << qsizetype{0} << QRect(1, 1, 2, 1);
    QTest::newRow("shift down onto D is refused")
        << qsizetype{0} << int{Qt::Key_Down} << shift << qsizetype{0} << a;
    // Width 1 − 1 would be 0; an item keeps at least one cell, so nothing changes.
    QTest::newRow("shift left clamps to one cell")
        << qsizetype{0} << int{Qt::Key_Left} << shift << qsizetype{0} << a;
    QTest::newRow("shift up clamps to one cell")
        << qsizetype{0} << int{Qt::Key_Up} << shift << qsizetype{0} << a;
    QTest::newRow("ctrl right chooses B")
        << qsizetype{0} << int{Qt::Key_Right} << ctrl << qsizetype{1} << a;
    QTest::newRow("ctrl down chooses D")
        << qsizetype{0} << int{Qt::Key_Down} << ctrl << qsizetype{3} << a;
    // C is not straight above A but diagonal to it, and both up and left lead there: a card does
    // not have to share the row or column to be chosen.
    QTest::newRow("ctrl up chooses C")
        << qsizetype{0} << int{Qt::Key_Up} << ctrl << qsizetype{2} << a;
    QTest::newRow("ctrl left chooses C")
        << qsizetype{0} << int{Qt::Key_Left} << ctrl << qsizetype{2} << a;
    // E is at column 5 of 4 visible ones, so the keys do not lead to it; B stays active because
    // nothing else lies to its right.
    QTest::newRow("ctrl right from B skips E out of view")
        << qsizetype{1} << int{Qt::Key_Right} << ctrl << qsizetype{1} << a;
    QTest::newRow("ctrl left from B chooses A")
        << qsizetype{1} << int{Qt::Key_Left} << ctrl << qsizetype{0} << a;
    // The first card is the one at the top left, C, and not the first in the list, which would be
    // A.
    QTest::newRow("ctrl right with nothing active takes the first card")
        << qsizetype{-1} << int{Qt::Key_Right} << ctrl << qsizetype{2} << a;
    QTest::newRow("right with nothing active does nothing")
        << qsizetype{-1} << int{Qt::Key_Right} << none << qsizetype{-1} << a;
    // Only here does B move, from column 3 to 2, which is free. The table has no column for B, so
    // keys() checks this case separately.
    QTest::newRow("left moves the active item, here B")
        << qsizetype{1} << int{Qt::Key_Left} << none << qsizetype{1} << a;
    // B is one cell wide, so its last column is 4 − 1 = 3, where it already stands.
    QTest::newRow("right at the last visible column is clamped there")
        << qsizetype{1} << int{Qt::Key_Right} << none << qsizetype{1} << a;
    // Two cells from column 3 would reach column 5, beyond the 4 visible ones, so the width stays
    // 1.
    QTest::newRow("shift right at the last visible column is clamped there")
        << qsizetype{1} << int{Qt::Key_Right} << shift << qsizetype{1} << a;
    QTest::newRow("alt right is not the grid's")
        << qsizetype{0} << int{Qt::Key_Right} << Qt::KeyboardModifiers(Qt::AltModifier)
        << qsizetype{0} << a;
}

void TestGridWorkspaceView::keys() {
    QFETCH(qsizetype, startActive);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(qsizetype, active);
    QFETCH(QRect, cells);

    Workspace workspace;
    workspace.place(1, 1, 1, 1);  // A
    workspace.place(3, 1, 1, 1);  // B
    workspace.place(0, 0, 1, 1);  // C
    workspace.place(1, 2, 1, 1);  // D
    workspace.place(5, 1, 1, 1);  // E
    const QRect b = workspace.cellsOf(1);
    // An id that belongs to no item leaves nothing active, which activeIndex() reports as −1.
    workspace.controller.setActive(startActive < 0 ? QStringLiteral("none")
                                                   : workspace.item(startActive).id);
    Workspace::settle();

    QTest::keyClick(&workspace.view, static_cast<Qt::Key>(key), modifiers);
    Workspace::settle();

    QCOMPARE(workspace.activeIndex(), active);
    QCOMPARE(workspace.cellsOf(0), cells);
    if (startActive == 1 && key == Qt::Key_Left && modifiers == Qt::NoModifier) {
        QCOMPARE(workspace.cellsOf(1), b.translated(-1, 0));
    } else {
        QCOMPARE(workspace.cellsOf(1), b);
    }
}

void TestGridWorkspaceView::tabGivesTheGridOneStop() {
    ProviderScope scope;
    scope.read(workspaceControllerProvider).addDefaultItem();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit;
    auto* view = new GridWorkspaceView(scope);
    auto* after = new QLineEdit;
    // Adding the widgets in this order also sets the Tab order: before, the grid, after.
    layout->addWidget(before);
    layout->addWidget(view);
    layout->addWidget(after);
    window.resize(800, 600);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    before->setFocus();

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), view);
    // Arrows stay in the grid; Tab leaves it.
    QTest::keyClick(view, Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), view);
    QTest::keyClick(view, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), after);
    QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), view);
}

void TestGridWorkspaceView::focusRingShowsOnlyForKeyboardFocus() {
    Workspace workspace;  // cells of 250 × 160
    workspace.place(1, 1, 1, 1);
    workspace.view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&workspace.view));
    const QColor secondary = Theme::color(ColorRole::secondary);
    const QColor primary = Theme::color(ColorRole::primary);
    // The card starts at x = 250 and y = 160; y = 240 is half-way down its side, away from the
    // corners. The ring point is at x = 247 and the border point at x = 251.
    const QPoint ringLeft(250 - 3, 240);    // 2 px out from the card, in the 2 px ring
    const QPoint borderLeft(250 + 1, 240);  // the card's own border
    const QPoint viewEdge(1, 10);

    // The reason for a focus change travels with the focus-in event, and setFocus() on a widget
    // that already has the focus sends none. Clearing it first makes the Tab reason reach the
    // view.
    workspace.view.clearFocus();  // the window gave it the focus when it became active
    workspace.view.setFocus(Qt::TabFocusReason);
    QVERIFY(workspace.cards.showsFocusRing());
    QImage image = workspace.image();
    QVERIFY(sameColor(image.pixel(ringLeft), secondary));
    QVERIFY(sameColor(image.pixel(borderLeft), primary));
    QVERIFY(!sameColor(image.pixel(viewEdge), secondary));

    // With no active item the ring goes around the grid's edge.
    workspace.controller.setActive(QStringLiteral("none"));
    Workspace::settle();
    image = workspace.image();
    QVERIFY(sameColor(image.pixel(viewEdge), secondary));
    QVERIFY(!sameColor(image.pixel(ringLeft), secondary));

    // A press of the pointer is not keyboard focus.
    QTest::mouseClick(&workspace.view, Qt::LeftButton, {}, workspace.centerOf(0));
    Workspace::settle();
    QVERIFY(!workspace.cards.showsFocusRing());
    image = workspace.image();
    QVERIFY(!sameColor(image.pixel(ringLeft), secondary));
    QVERIFY(sameColor(image.pixel(borderLeft), primary));
    // A key brings it back; losing the focus takes it away.
    QTest::keyClick(&workspace.view, Qt::Key_Right, Qt::ControlModifier);
    QVERIFY(workspace.cards.showsFocusRing());
    workspace.view.clearFocus();
    QVERIFY(!workspace.cards.showsFocusRing());
    QVERIFY(!sameColor(workspace.image().pixel(ringLeft), secondary));
}

void TestGridWorkspaceView::outOfViewBadge_data() {
    QTest::addColumn<QList<QRect>>("items");  // in cells
    QTest::addColumn<qsizetype>("count");

    // 4 × 3 visible cells.
    QTest::newRow("all in view") << QList<QRect>{{0, 0, 2, 2}, {2, 0, 2, 3}} << qsizetype{0};
    // One visible column is not enough: 3 + 2 = 5 goes past 4, so an item that is partly cut off
    // is counted.
    QTest::newRow("cut by the right edge") << QList<QRect>{{3, 0, 2, 1}} << qsizetype{1};
    QTest::newRow("cut by the bottom edge") << QList<QRect>{{0, 2, 1, 2}} << qsizetype{1};
    // Only the first item is in view. The last lies outside in both directions and is still
    // counted once, which gives 3.
    QTest::newRow("beyond the columns and below the rows")
        << QList<QRect>{{0, 0, 1, 1}, {4, 0, 2, 2}, {0, 9, 1, 1}, {7, 7, 2, 2}} << qsizetype{3};
}

void TestGridWorkspaceView::outOfViewBadge() {
    QFETCH(QList<QRect>, items);
    QFETCH(qsizetype, count);

    Workspace workspace;
    for (const QRect& cells : items) {
        workspace.place(cells.x(), cells.y(), cells.width(), cells.height());
    }
    workspace.controller.setActive(QStringLiteral("none"));
    Workspace::settle();

    const OutOfViewBadge badge = workspace.cards.outOfViewBadge();
    QCOMPARE(badge.count(), count);
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(&workspace.view);
    // The badge is a child of its own only while it has something to count; at 0 there is neither
    // a child nor anything painted.
    QCOMPARE(view->childCount(), items.size() + (count > 0 ? 1 : 0));
    // 988, 468 in the default view: 12 px from both edges of the corner, so the same pixel can be
    // checked with and without the badge.
    const QPoint corner(1000 - 12, 480 - 12);  // inside the badge when it shows
    const QRgb pixel = workspace.image().pixel(corner);
    if (count == 0) {
        QVERIFY(!sameColor(pixel, Theme::color(ColorRole::secondaryContainer)));
        return;
    }
    // The box is worked out from the view's size, so it stays in the corner when the view is
    // resized; it may be at most 48 × 24 and must lie wholly within the view.
    const QRectF box = badge.rectIn(QSizeF(workspace.view.size()));
    QVERIFY(box.contains(corner));
    QVERIFY(box.width() <= 48.0 && box.height() <= 24.0);
    QVERIFY(QRectF(workspace.view.rect()).contains(box));
    QVERIFY(sameColor(pixel, Theme::color(ColorRole::secondaryContainer)));
    QAccessibleInterface* named = view->child(view->childCount() - 1);
    QCOMPARE(named->text(QAccessible::Name),
             QStringLiteral("表示範囲外のアイテム: %1 件").arg(count));
}

void TestGridWorkspaceView::outOfViewBadgeFollowsResizes() {
    Workspace workspace(QSize(440, 320));   // 2 × 2 cells
    workspace.controller.addDefaultItem();  // column 0
    workspace.controller.addDefaultItem();  // column 2: beyond
    workspace.controller.addDefaultItem();  // column 4: beyond
    Workspace::settle();
    // Default items are 2 × 2, and the view shows columns 0 and 1, so the items at columns 2 and 4
    // are both out.
    QCOMPARE(workspace.cards.outOfViewBadge().count(), qsizetype{2});

    // 880 / 220 = 4 columns take in the second item (2 + 2 = 4), and 1320 / 220 = 6 take in the
    // third (4 + 2 = 6). The counts are read without settling, so the resize itself must bring
    // them up to date.
    workspace.view.resize(880, 320);  // 4 columns
    QCOMPARE(workspace.cards.outOfViewBadge().count(), qsizetype{1});
    workspace.view.resize(1320, 320);  // 6 columns
    QCOMPARE(workspace.cards.outOfViewBadge().count(), qsizetype{0});
    QCOMPARE(QAccessible::queryAccessibleInterface(&workspace.view)->childCount(), 3);

    // Dragged out again, one step at a time: counted on the step that crosses the edge.
    const QPoint from = workspace.centerOf(2);
    QTest::mousePress(&workspace.view, Qt::LeftButton, {}, from);
    // One row down puts the 2 high item on rows 1 and 2, while 320 px show only rows 0 and 1. The
    // count changes with the button still down, not at the release.
    QTest::mouseMove(&workspace.view, from + QPoint(0, 160));
    Workspace::settle();
    QCOMPARE(workspace.cards.outOfViewBadge().count(), qsizetype{1});
    QTest::mouseRelease(&workspace.view, Qt::LeftButton, {}, from + QPoint(0, 160));
}

// ---- removal -----------------------------------------------------------------------------------

namespace {

// Four cards, in list order: Item 1 at column 1, row 1; Item 2 just below it; Item 3 two
// columns right of Item 1; Item 4 at the top-left corner. All 1 × 1 on the 4 × 3 cells.
// The nearest to Item 1 is Item 2, which takes Item 1's place in the list when it goes; the
// nearest to every other card is Item 1.
void placeRemovalBoard(Workspace& workspace, int cards) {
    // `cards` takes the first so many places and must be between 0 and 4, the length of this
    // array; 0 leaves the grid empty. The card placed last is the active one.
    const QPoint places[] = {{1, 1}, {1, 2}, {3, 1}, {0, 0}};
    for (int i = 0; i < cards; ++i) {
        workspace.place(places[i].x(), places[i].y(), 1, 1);
    }
}

QStringList titlesOf(const Workspace& workspace) {
    // In list order. The titles are numbered and differ from one another, so a test can take one
    // out of this list to get the expected result of a removal.
    QStringList titles;
    for (const auto& item : *workspace.controller.state()->items) {
        titles << item->title;
    }
    return titles;
}

// Makes the view the focused widget of the active window, as Tab into the grid does.
bool focusGrid(Workspace& workspace) {
    workspace.view.activateWindow();
    // Activation needs the window system and can fail or take time. The result is handed back
    // because a failed QVERIFY returns only from the function it stands in; callers wrap this call
    // in QVERIFY instead.
    if (!QTest::qWaitForWindowActive(&workspace.view)) {
        return false;
    }
    workspace.view.setFocus(Qt::TabFocusReason);
    return QApplication::focusWidget() == &workspace.view;
}

QMenu* shownCardMenu() {
    // With no popup open the cast gives null, which is returned as it is. The object name tells
    // the card menu from other popups.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu && menu->objectName() == QLatin1String("cardContextMenu") ? menu : nullptr;
}

}  // namespace

// Delete and Backspace take the active card off the grid; the nearest card becomes active and
// keeps the focus in the grid, and what went and what is active now is spoken.
void TestGridWorkspaceView::removeKeys_data() {
    QTest::addColumn<int>("cards");
    QTest::addColumn<int>("startActive");  // -1: no card active
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("removed");  // empty: nothing goes
    QTest::addColumn<QString>("active");   // the active card's title after; empty: none

    const int none = Qt::NoModifier;
    // Converts literals to the column types; the key and modifier enums become int through the
    // parameters.
    const auto row = [](const char* name, int cards, int startActive, int key, int modifiers,
                        const char* removed, const char* active) {
        QTest::newRow(name) << cards << startActive << key << modifiers
                            << QString::fromUtf8(removed) << QString::fromUtf8(active);
    };
    // The active position in the list stays 0 here while the card behind it changes from Item 1 to
    // Item 2, so a view that compares indexes alone would miss the change.
    row("Delete: the nearest takes the removed card's place", 4, 0, Qt::Key_Delete, none, "Item 1",
        "Item 2");
    row("Backspace: the same", 4, 0, Qt::Key_Backspace, none, "Item 1", "Item 2");
    row("keypad Delete", 4, 0, Qt::Key_Delete, Qt::KeypadModifier, "Item 1", "Item 2");
    // The opposite case: the card at index 2 goes and the active one is index 0, whose own place
    // in the list does not change.
    row("Delete: the nearest stays where it stood", 4, 2, Qt::Key_Delete, none, "Item 3", "Item 1");
    // The removed index 3 no longer exists among the 3 cards left, so keeping the old index would
    // point past the end.
    row("Backspace: the last card of the list", 4, 3, Qt::Key_Backspace, none, "Item 4", "Item 1");
    row("Delete: the only card leaves the grid empty", 1, 0, Qt::Key_Delete, none, "Item 1", "");
    row("Delete with no active card does nothing", 4, -1, Qt::Key_Delete, none, "", "");
    row("Backspace with no active card does nothing", 4, -1, Qt::Key_Backspace, none, "", "");
    row("Delete on an empty grid does nothing", 0, -1, Qt::Key_Delete, none, "", "");
    row("Shift+Delete is not the grid's", 4, 0, Qt::Key_Delete, Qt::ShiftModifier, "", "Item 1");
    row("Ctrl+Backspace is not the grid's", 4, 0, Qt::Key_Backspace, Qt::ControlModifier, "",
        "Item 1");
}

void TestGridWorkspaceView::removeKeys() {
    QFETCH(int, cards);
    QFETCH(int, startActive);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, removed);
    QFETCH(QString, active);

    Workspace workspace;
    placeRemovalBoard(workspace, cards);
    workspace.controller.setActive(startActive < 0 ? QStringLiteral("none")
                                                   : workspace.item(startActive).id);
    Workspace::settle();
    QVERIFY(focusGrid(workspace));
    QStringList expected = titlesOf(workspace);
    // Keeps the old state, and with it the old list, for the comparison below.
    const auto before = workspace.controller.state();

    QTest::keyClick(&workspace.view, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
    Workspace::settle();

    if (removed.isEmpty()) {
        // Compares the list itself and not its contents: a key that does nothing must not even put
        // an equal copy in place.
        QCOMPARE(workspace.controller.state()->items, before->items);
        QVERIFY(workspace.cards.announcer().accessibleName().isEmpty());
    } else {
        expected.removeOne(removed);
        // The announcement is read from the accessible name of the announcer. It names the removed
        // item and then the active one, or says that no items are left.
        QCOMPARE(workspace.cards.announcer().accessibleName(),
                 active.isEmpty()
                     ? QStringLiteral("「%1」を削除しました。アイテムはありません").arg(removed)
                     : QStringLiteral("「%1」を削除しました。選択中: %2").arg(removed, active));
    }
    QCOMPARE(titlesOf(workspace), expected);
    QCOMPARE(workspace.cards.cardCount(), expected.size());
    // The mark, the accessible description and the focus follow the model.
    const qsizetype marked = workspace.activeIndex();
    QCOMPARE(marked < 0 ? QString() : workspace.item(marked).title, active);
    // The view's index is an optional; no value corresponds to −1 on the model's side.
    QCOMPARE(workspace.cards.activeIndex().value_or(-1), marked);
    for (qsizetype i = 0; i < workspace.cards.cardCount(); ++i) {
        QCOMPARE(workspace.cards.isCardActive(i), i == marked);
    }
    QCOMPARE(workspace.view.accessibleDescription(), active);
    // The focus stays on the view even when its last card has gone, so the keyboard user is not
    // thrown out of the grid.
    QCOMPARE(QApplication::focusWidget(), &workspace.view);
}

// The card menu: opened by a right press, the Menu key or a finger held on a card (the event
// a hold sends), it acts on the card it opened on, which becomes active; its one entry is the
// action Delete runs.
void TestGridWorkspaceView::cardMenu_data() {
    QTest::addColumn<QString>("opening");  // "right press", "menu key", "hold"
    QTest::addColumn<int>("startActive");  // -1: no card active
    QTest::addColumn<int>("target");       // the card pressed or held; -1: the empty grid
    QTest::addColumn<bool>("choose");      // choose the entry, or press Escape
    QTest::addColumn<QString>("removed");  // empty: no menu, or nothing goes
    QTest::addColumn<QString>("active");   // the active card's title after

    const auto row = [](const char* name, const char* opening, int startActive, int target,
                        bool choose, const char* removed, const char* active) {
        QTest::newRow(name) << QString::fromLatin1(opening) << startActive << target << choose
                            << QString::fromUtf8(removed) << QString::fromUtf8(active);
    };
    // The card under the pointer goes, not the one that was active: Item 1 is active at first,
    // Item 3 is pressed and removed, and Item 1, the nearest, is active again.
    row("right press on another card removes that card", "right press", 0, 2, true, "Item 3",
        "Item 1");
    row("right press on the active card", "right press", 0, 0, true, "Item 1", "Item 2");
    row("a held finger on a card", "hold", 3, 1, true, "Item 2", "Item 1");
    row("the Menu key: the active card", "menu key", 2, -1, true, "Item 3", "Item 1");
    row("the Menu key with no active card opens nothing", "menu key", -1, -1, true, "", "");
    row("right press on the empty grid opens nothing", "right press", 0, -1, true, "", "Item 1");
    row("a hold on the empty grid opens nothing", "hold", 0, -1, true, "", "Item 1");
    // Opening alone changes the active card from Item 1 to Item 4, and Escape does not change it
    // back.
    row("a dismissed menu removes nothing, the card stays active", "right press", 0, 3, false, "",
        "Item 4");
}

void TestGridWorkspaceView::cardMenu() {
    QFETCH(QString, opening);
    QFETCH(int, startActive);
    QFETCH(int, target);
    QFETCH(bool, choose);
    QFETCH(QString, removed);
    QFETCH(QString, active);

    Workspace workspace;
    placeRemovalBoard(workspace, 4);
    workspace.controller.setActive(startActive < 0 ? QStringLiteral("none")
                                                   : workspace.item(startActive).id);
    Workspace::settle();
    QVERIFY(focusGrid(workspace));
    QStringList expected = titlesOf(workspace);
    // 990, 10 is in column 3, row 0; Item 3 stands in that column but one row lower. For the Menu
    // key the point is not used.
    const QPoint at = target < 0 ? QPoint(workspace.view.width() - 10, 10)  // no card there
                                 : workspace.centerOf(target);
    // Found before anything is opened, so the menu exists from the start, and the comparison below
    // shows that opening uses this same object.
    auto* const made = workspace.view.findChild<QMenu*>(QStringLiteral("cardContextMenu"));
    QVERIFY(made);

    if (opening == QLatin1String("right press")) {
        // No release is sent: the menu must open on the press.
        QTest::mousePress(&workspace.view, Qt::RightButton, {}, at);
    } else if (opening == QLatin1String("hold")) {
        QContextMenuEvent hold(QContextMenuEvent::Mouse, at, workspace.view.mapToGlobal(at));
        QCoreApplication::sendEvent(&workspace.view, &hold);
    } else {
        QTest::keyClick(&workspace.view, Qt::Key_Menu);
    }
    QMenu* menu = shownCardMenu();
    // A menu needs a card: the one under the point or, for the Menu key, the active one.
    const bool opens = target >= 0 || (opening == QLatin1String("menu key") && startActive >= 0);
    QCOMPARE(menu != nullptr, opens);
    if (menu) {
        // The one menu, made once; its entry is the grid's own removal, showing its key.
        QCOMPARE(menu, made);
        QCOMPARE(menu->actions().size(), 1);
        QAction* entry = menu->actions().front();
        QCOMPARE(entry->text(), QStringLiteral("削除"));
        QCOMPARE(entry->shortcut(), QKeySequence(Qt::Key_Delete));
        // The entry is one of the view's own actions, so the menu and the key run the same removal
        // and cannot drift apart.
        QVERIFY(workspace.view.actions().contains(entry));
        // The card it opened on shows as the active one while the menu is open.
        const int shownActive = target >= 0 ? target : startActive;
        QVERIFY(workspace.cards.isCardActive(shownActive));
        if (choose) {
            // A popup is a window of its own, so input goes to its handle, and the action's
            // geometry within the menu already is in that window's coordinates.
            QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {},
                              menu->actionGeometry(entry).center());
        } else {
            QTest::keyClick(menu->windowHandle(), Qt::Key_Escape);
        }
        Workspace::settle();
        QVERIFY(!QApplication::activePopupWidget());
    }
    if (!removed.isEmpty()) {
        expected.removeOne(removed);
    }
    QCOMPARE(titlesOf(workspace), expected);
    const qsizetype marked = workspace.activeIndex();
    QCOMPARE(marked < 0 ? QString() : workspace.item(marked).title, active);
    // With nothing active this asks about index −1, which must give false rather than fail.
    QCOMPARE(workspace.cards.isCardActive(marked), marked >= 0);
}

// The pointer holds a card from press to release: Delete waits until it lets go.
void TestGridWorkspaceView::removalWaitsForThePointer() {
    Workspace workspace;
    placeRemovalBoard(workspace, 2);
    QVERIFY(focusGrid(workspace));
    const QPoint from = workspace.centerOf(0);
    // Holds the list from before the press, to show below that the same one is still in place.
    const auto items = workspace.controller.state()->items;

    QTest::mousePress(&workspace.view, Qt::LeftButton, {}, from);
    // The button is down but the pointer has not moved, so this is not yet a drag; the press alone
    // already has to hold back the removal.
    QTest::keyClick(&workspace.view, Qt::Key_Delete);
    Workspace::settle();
    QCOMPARE(workspace.controller.state()->items, items);
    QTest::mouseMove(&workspace.view, from + QPoint(250, 0));  // a drag, one column right
    Workspace::settle();
    QTest::keyClick(&workspace.view, Qt::Key_Backspace);
    Workspace::settle();
    QCOMPARE(workspace.cards.cardCount(), 2);
    QTest::mouseRelease(&workspace.view, Qt::LeftButton, {}, from + QPoint(250, 0));
    Workspace::settle();

    // 1 + 250 / 250 = 2. It also shows that the keys pressed meanwhile were dropped and not run at
    // the release: otherwise item 0 would now be Item 2, at column 1.
    QCOMPARE(workspace.item(0).x, qint64{2});
    QCOMPARE(workspace.activeIndex(), 0);
    QTest::keyClick(&workspace.view, Qt::Key_Delete);
    Workspace::settle();
    QCOMPARE(titlesOf(workspace), QStringList{QStringLiteral("Item 2")});
}

// Cards are matched to items by their place in the list. When the list loses an item before
// the pressed card, another card comes to the pressed place: the press ends rather than pass
// to it.
void TestGridWorkspaceView::aPressEndsWhenItsCardLeavesItsPlace() {
    Workspace workspace;
    placeRemovalBoard(workspace, 4);
    const QPoint from = workspace.centerOf(2);  // Item 3
    QTest::mousePress(&workspace.view, Qt::LeftButton, {}, from);
    QVERIFY(workspace.cards.isPointerHolding());
    // Items 2 to 4 move up one place, so index 2, where Item 3 was pressed, now belongs to Item 4.
    // Without ending the press, the next move would drag Item 4.
    workspace.controller.removeItem(workspace.item(0).id);
    Workspace::settle();
    QVERIFY(!workspace.cards.isPointerHolding());
    // A copy of the list of pointers, so the last comparison shows that the same item objects
    // stand in the same order.
    const std::vector<DockedItemPtr> after = *workspace.controller.state()->items;

    // 160 px is a full row and well beyond a tap, so a press that had survived would change some
    // item's row.
    QTest::mouseMove(&workspace.view, from + QPoint(0, 160));
    QTest::mouseRelease(&workspace.view, Qt::LeftButton, {}, from + QPoint(0, 160));
    Workspace::settle();
    QCOMPARE(*workspace.controller.state()->items, after);
}

// Supplies main() with the application object that widgets need. The class with Q_OBJECT is
// defined in a source file rather than a header, so the generated moc code has to be included
// after it.
QTEST_MAIN(TestGridWorkspaceView)
#include "tst_grid_workspace_view.moc"
