// The grid at the scale the run was started with (CTest runs it at 125, 150, 175 and 200 %), in a
// parent that puts the view's origin between two device pixels: each line one device pixel wide,
// and a card's edges on whole device pixels, with no half-tone column beside them.
#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <cmath>
#include <set>

#include "application/controllers/workspace_controller.h"
#include "application/providers/provider_scope.h"
#include "application/providers/workspace_provider.h"
#include "presentation/accessibility/install_accessibility.h"
#include "presentation/theme/theme.h"
#include "presentation/widgets/workspace/grid_workspace_accessibility.h"
#include "presentation/widgets/workspace/grid_workspace_view.h"
#include "presentation/widgets/workspace/grid_workspace_view_p.h"
#include "support/settle.h"

namespace {

// Runs of equal pixels along a scan: (first index, length, colour).
struct Run {
    int first;
    int length;
    QRgb color;
};

QList<Run> runsOf(const QList<QRgb>& scan) {
    QList<Run> runs;
    for (int i = 0; i < scan.size(); ++i) {
        if (!runs.isEmpty() && runs.back().color == scan[i]) {
            ++runs.back().length;
        } else {
            runs.append({i, 1, scan[i]});
        }
    }
    return runs;
}

QList<QRgb> rowOf(const QImage& image, int y) {
    QList<QRgb> row;
    for (int x = 0; x < image.width(); ++x) {
        row.append(image.pixel(x, y));
    }
    return row;
}

QList<QRgb> columnOf(const QImage& image, int x) {
    QList<QRgb> column;
    for (int y = 0; y < image.height(); ++y) {
        column.append(image.pixel(x, y));
    }
    return column;
}

}  // namespace

class TestGridPixels : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void linesAreOneDevicePixel();
    void cardEdgesLieOnWholePixels();

private:
    // A view 1001 × 481 at an origin of 7, 3: at 125 to 175 % neither lies on a whole pixel.
    struct Window {
        ProviderScope scope;
        QWidget parent;
        GridWorkspaceView* view = nullptr;

        Window() {
            auto* layout = new QHBoxLayout(&parent);
            layout->setContentsMargins(7, 3, 0, 0);
            view = new GridWorkspaceView(scope);
            layout->addWidget(view);
            parent.resize(1008, 484);
            parent.show();
            TestSupport::settle();
        }

        QImage image() {
            const QImage whole = parent.grab().toImage();
            const double ratio = parent.devicePixelRatioF();
            // The view's own pixels, from the first whole pixel inside it.
            const int left = static_cast<int>(std::ceil(7 * ratio));
            const int top = static_cast<int>(std::ceil(3 * ratio));
            return whole.copy(left, top, whole.width() - left, whole.height() - top);
        }
    };
};

void TestGridPixels::initTestCase() {
    installAccessibility({gridWorkspaceAccessibleFactory()});
    Theme::apply(*qApp);
}

void TestGridPixels::linesAreOneDevicePixel() {
    Window window;
    const GridWorkspaceCards cards(*window.view);
    const QImage image = window.image();
    const QRgb surface = Theme::color(ColorRole::surface).rgb();
    const double ratio = window.parent.devicePixelRatioF();
    std::set<int> columns;
    // The middle of every row of cells crosses every vertical line.
    for (qint64 row = 0; row < cards.rows(); ++row) {
        const int y =
            static_cast<int>((static_cast<double>(row) + 0.5) * cards.cellHeight() * ratio);
        std::set<int> here;
        for (const Run& run : runsOf(rowOf(image, y))) {
            if (run.color == surface) {
                continue;
            }
            QVERIFY2(run.length == 1, qPrintable(QStringLiteral("a line %1 px wide at %2, row %3")
                                                     .arg(run.length)
                                                     .arg(run.first)
                                                     .arg(y)));
            here.insert(run.first);
        }
        QCOMPARE(static_cast<qint64>(here.size()), cards.columns() - 1);
        if (row > 0) {
            QVERIFY2(here == columns, "a vertical line moves from one row of cells to the next");
        }
        columns = here;
    }
    const int x = static_cast<int>(0.5 * cards.cellWidth() * ratio);
    int horizontal = 0;
    for (const Run& run : runsOf(columnOf(image, x))) {
        if (run.color != surface) {
            QCOMPARE(run.length, 1);
            ++horizontal;
        }
    }
    QCOMPARE(static_cast<qint64>(horizontal), cards.rows() - 1);
}

void TestGridPixels::cardEdgesLieOnWholePixels() {
    Window window;
    WorkspaceController& controller = window.scope.read(workspaceControllerProvider);
    // The default item is 2 × 2 at the first free cell, and the active one.
    controller.addDefaultItem();
    TestSupport::settle();
    const QImage image = window.image();
    const double ratio = window.parent.devicePixelRatioF();
    const QRectF box = GridWorkspaceCards(*window.view).cardRect(0);
    const QRgb surface = Theme::color(ColorRole::surface).rgb();
    // A quarter of the way in, off the grid's lines and the card's title and grip.
    const int y = static_cast<int>((box.top() + box.height() / 4) * ratio);
    const int x = static_cast<int>((box.left() + box.width() / 4) * ratio);
    const QList<QList<QRgb>> scans = {rowOf(image, y), columnOf(image, x)};
    for (const QList<QRgb>& scan : scans) {
        // Every colour across an edge fills two pixels or more (the fill, the border), or is
        // the surface or a grid line; a half tone between two of them stands alone.
        for (const Run& run : runsOf(scan)) {
            const bool gridLine = qRed(run.color) < qRed(surface) + 20;
            QVERIFY2(run.length > 1 || run.color == surface || gridLine,
                     qPrintable(QStringLiteral("a half-tone pixel %1 at %2")
                                    .arg(run.color, 8, 16)
                                    .arg(run.first)));
        }
    }
}

QTEST_MAIN(TestGridPixels)
#include "tst_grid_pixels.moc"
