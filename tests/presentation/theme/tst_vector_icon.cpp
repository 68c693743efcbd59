/*
 * Checks the SVG path parser and the icon drawing built on it. Path tests feed data to svgPathData
 * and compare the resulting elements, or sample points along the curve for arcs. Drawing tests
 * build a VectorIcon from SVG text or a file, paint it into a transparent image and look at single
 * pixels. Where Qt's SVG module is available, the shipped icons are also compared pixel by pixel
 * with QSvgRenderer.
 */
#include <QDirIterator>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTest>
#include <cmath>

#ifdef FM_HAVE_QT_SVG
#include <QSvgRenderer>
#endif

#include "presentation/theme/svg_path_data.h"
#include "presentation/theme/vector_icon.h"

namespace {

// A path as a list of its elements, so a failure shows where two paths part.
QString describe(const QPainterPath& path) {
    QStringList parts;
    for (int i = 0; i < path.elementCount(); ++i) {
        // A cubic curve takes three elements: the first holds the first control point and is
        // marked "C", the next two hold the second control point and the end and are marked "c".
        const QPainterPath::Element e = path.elementAt(i);
        const char* kind = e.isMoveTo() ? "M" : e.isLineTo() ? "L" : e.isCurveTo() ? "C" : "c";
        // Rounding to thousandths keeps floating-point noise from failing the comparison:
        // 3.0000001 and 3 print alike.
        parts << QStringLiteral("%1%2,%3")
                     .arg(QLatin1String(kind))
                     .arg(std::round(e.x * 1000) / 1000)
                     .arg(std::round(e.y * 1000) / 1000);
    }
    return parts.join(QLatin1Char(' '));
}

// Paints the icon over a whole square image. The image must be cleared first, because a new QImage
// holds undefined pixels and the tests read alpha 0 as "nothing painted here".
QImage rendered(const VectorIcon& icon, int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(painter, QRectF(0, 0, side, side));
    return image;
}

}  // namespace

class TstVectorIcon : public QObject {
    Q_OBJECT

private slots:
    // Each row's data must draw exactly what the reference, written in plain absolute
    // commands, draws.
    void pathDataMatchesItsPlainForm_data() {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("plain");
        // A leading relative move counts from (0, 0), giving (1, 2); then 1+3, 2+4 gives (4, 6),
        // and 4-1 gives (3, 6).
        QTest::newRow("relative lines") << "m1 2l3 4l-1 0"
                                        << "M1 2L4 6L3 6";
        QTest::newRow("horizontal and vertical") << "M1 1H5V4h-2v-1"
                                                 << "M1 1L5 1L5 4L3 4L3 3";
        QTest::newRow("implicit line after move") << "M1 2 3 4 5 6"
                                                  << "M1 2L3 4L5 6";
        QTest::newRow("implicit relative line after relative move") << "m1 1 2 2"
                                                                    << "M1 1L3 3";
        // A second decimal point or a minus sign starts a new number, so ".5.5" is 0.5 and 0.5,
        // and "-1-2" is -1 and -2.
        QTest::newRow("numbers touching") << "M.5.5L-1-2"
                                          << "M0.5 0.5L-1 -2";
        QTest::newRow("commas and no spaces") << "M1,2,3,4"
                                              << "M1 2L3 4";
        QTest::newRow("exponents") << "M1e1 2E0L1e-1 0"
                                   << "M10 2L0.1 0";
        // Closing moves the current point back to (1, 1), so the relative line ends at (2, 1), and
        // it begins a new subpath there.
        QTest::newRow("close returns to the start") << "M1 1h2v2zl1 0"
                                                    << "M1 1L3 1L3 3L1 1M1 1L2 1";
        // The first control point of S is the previous one mirrored in the current point: (2, 1)
        // about (3, 0) gives (4, -1).
        QTest::newRow("smooth cubic reflects") << "M0 0C1 1 2 1 3 0S5 -1 6 0"
                                               << "M0 0C1 1 2 1 3 0C4 -1 5 -1 6 0";
        // With no curve before it there is nothing to mirror, so the first control point is the
        // current point, (3, 0).
        QTest::newRow("smooth cubic after a line starts at the point") << "M0 0L3 0S5 -1 6 0"
                                                                       << "M0 0L3 0C3 0 5 -1 6 0";
        QTest::newRow("relative cubic") << "m1 1c1 1 2 1 3 0"
                                        << "M1 1C2 2 3 2 4 1";
        // Each arc flag is a single digit, so "015" reads as flag 0, flag 1 and then the x
        // coordinate 5.
        QTest::newRow("compact arc flags") << "M0 0a5 5 0 015 5"
                                           << "M0 0A5 5 0 0 1 5 5";
        QTest::newRow("zero radius arc is a line") << "M0 0A0 5 0 0 1 5 5"
                                                   << "M0 0L5 5";
        QTest::newRow("arc to itself draws nothing") << "M1 1A5 5 0 0 1 1 1L2 2"
                                                     << "M1 1L2 2";
        // Data in error ends the path at the last good command.
        QTest::newRow("missing coordinate") << "M1 2L3 4L5"
                                            << "M1 2L3 4";
        QTest::newRow("unknown letter") << "M1 2L3 4X5 6"
                                        << "M1 2L3 4";
        // Close takes no numbers, so the "3 3" after it cannot repeat a command and ends the path.
        QTest::newRow("numbers after close") << "M1 1L2 2z3 3"
                                             << "M1 1L2 2z";
        // Only 0 and 1 are flags. The 2 drops the whole arc, while the line before it stays.
        QTest::newRow("bad flag") << "M0 0L1 1A5 5 0 2 1 5 5"
                                  << "M0 0L1 1";
        QTest::newRow("no move first") << "L1 2"
                                       << "";
        QTest::newRow("empty") << ""
                               << "";
        // 1e999 does not fit a double. The line must be dropped rather than end at infinity.
        QTest::newRow("overflowing number") << "M1 1L1e999 0"
                                            << "M1 1";
    }

    void pathDataMatchesItsPlainForm() {
        QFETCH(QString, data);
        QFETCH(QString, plain);
        const QPainterPath path = svgPathData(data);
        const QPainterPath expected = svgPathData(plain);
        QCOMPARE(describe(path), describe(expected));
        // QPainterPath starts out with the odd-even rule, so the parser has to set SVG's nonzero
        // rule itself, even for a path that ends up empty.
        QCOMPARE(path.fillRule(), Qt::WindingFill);
    }

    // The reference rows above lean on the plain commands: those must be what they say.
    void plainCommandsDrawTheirPoints() {
        const QPainterPath path = svgPathData(u"M1 2L3 4C5 6 7 8 9 10z");
        // Closing shows up as a line back to the start, which is why the last element is L1,2.
        QCOMPARE(describe(path), QStringLiteral("M1,2 L3,4 C5,6 c7,8 c9,10 L1,2"));
    }

    // Both halves of a circle through (0, 0) and (10, 0): the sweep flag picks the side (SVG's
    // positive angles turn clockwise on screen), and radii too small to reach the end grow.
    void arcsFollowTheirEllipse_data() {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QPointF>("middle");
        QTest::addColumn<qreal>("radius");
        // With y growing downwards, going clockwise from (0, 0) to (10, 0) passes over the top, so
        // the middle is at y = -5.
        QTest::newRow("sweep drawn above") << "M0 0A5 5 0 0 1 10 0" << QPointF(5, -5) << 5.0;
        QTest::newRow("no sweep drawn below") << "M0 0A5 5 0 0 0 10 0" << QPointF(5, 5) << 5.0;
        // The ends are 10 apart, so a radius of 1 cannot span them; it is scaled up to 5, half the
        // distance.
        QTest::newRow("radius grows to reach") << "M0 0A1 1 0 0 1 10 0" << QPointF(5, -5) << 5.0;
        // The centre lies sqrt(10² - 5²) = 8.660 above the chord, and the far side of the large
        // arc is another radius of 10 higher, at y = -18.660.
        QTest::newRow("large arc of a bigger circle")
            << "M0 0A10 10 0 1 1 10 0" << QPointF(5, -8.660 - 10) << 10.0;
        QTest::newRow("rotated ellipse of equal radii")
            << "M0 0A5 5 45 0 1 10 0" << QPointF(5, -5) << 5.0;
    }

    void arcsFollowTheirEllipse() {
        QFETCH(QString, data);
        QFETCH(QPointF, middle);
        QFETCH(qreal, radius);
        const QPainterPath path = svgPathData(data);
        QCOMPARE(path.elementAt(0).x, 0.0);
        const QPainterPath::Element last = path.elementAt(path.elementCount() - 1);
        // The arc is drawn with curves, yet it must end exactly on the given point so that a
        // following command starts in the right place.
        QCOMPARE(QPointF(last.x, last.y), QPointF(10, 0));
        const QPointF halfway = path.pointAtPercent(0.5);
        QVERIFY2(QLineF(halfway, middle).length() < 0.05,
                 qPrintable(QStringLiteral("%1,%2").arg(halfway.x()).arg(halfway.y())));
        // The centre lies on the perpendicular bisector, a radius from both ends.
        const qreal centreY = middle.y() < 0 ? middle.y() + radius : middle.y() - radius;
        // Samples 21 points from start to end, since an arc could have the right middle and still
        // bulge elsewhere. For the large arc the centre is at y = -18.660 + 10 = -8.660.
        for (int i = 0; i <= 20; ++i) {
            const QPointF p = path.pointAtPercent(i / 20.0);
            QVERIFY2(std::abs(QLineF(p, QPointF(5, centreY)).length() - radius) < 0.01,
                     qPrintable(QStringLiteral("%1: %2,%3").arg(i).arg(p.x()).arg(p.y())));
        }
    }

    // What the application's own icon uses beyond the Material icons: a rounded rectangle and
    // fills in their own colours.
    void drawingsKeepTheirColoursAndShapes() {
        const VectorIcon icon = VectorIcon::fromSvg(
            "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'>"
            "<rect x='2' y='2' width='20' height='20' rx='6' fill='#4F378B'/>"
            "<g><path d='M8 8h8v8H8z' fill='#D0BCFF'/></g>"
            "<path d='M0 0h1v1H0z' fill='none'/>"
            "</svg>");
        QVERIFY(!icon.isNull());
        QCOMPARE(icon.viewBox(), QRectF(0, 0, 24, 24));
        const QImage image = rendered(icon, 48);
        // The 24-unit view box is drawn at 48 pixels, two per unit. Pixel (24, 24) is at (12, 12),
        // inside the inner square from 8 to 16; pixel (10, 24) is at (5, 12), where only the
        // rectangle reaches. Pixel (5, 5) ends at (3, 3), about 7.07 from the corner's centre at
        // (8, 8) and so outside its radius of 6.
        QCOMPARE(image.pixelColor(24, 24).rgb(), QColor(0xD0BCFF).rgb());
        QCOMPARE(image.pixelColor(10, 24).rgb(), QColor(0x4F378B).rgb());
        // The rounded corner leaves the rectangle's corner pixel empty, and "none" paints nothing.
        QCOMPARE(image.pixelColor(5, 5).alpha(), 0);
        // The unfilled path covers the first unit, pixels 0 and 1 each way, so it would show here
        // if it were painted.
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    }

    void unreadableDrawingsAreNull_data() {
        QTest::addColumn<QByteArray>("svg");
        // The text breaks off inside a tag. Nothing may be kept from the part read before the
        // error.
        QTest::newRow("not xml") << QByteArray("<svg viewBox='0 0 24 24'><path d='M0 0h1'");
        QTest::newRow("no size") << QByteArray("<svg><path d='M0 0h4v4z'/></svg>");
        QTest::newRow("empty viewBox")
            << QByteArray("<svg viewBox='0 0 0 24'><path d='M0 0h4v4z'/></svg>");
        // A valid view box is not enough: a drawing with nothing to paint is null too.
        QTest::newRow("no shapes") << QByteArray("<svg viewBox='0 0 24 24'/>");
        QTest::newRow("empty") << QByteArray();
    }

    void unreadableDrawingsAreNull() {
        QFETCH(QByteArray, svg);
        const VectorIcon icon = VectorIcon::fromSvg(svg);
        QVERIFY(icon.isNull());
        QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // Painting a null icon must be harmless: the call returns and leaves the image as it was.
        icon.paint(painter, QRectF(0, 0, 8, 8));
        painter.end();
        QCOMPARE(image.pixelColor(4, 4).alpha(), 0);
    }

    void sizeWithoutViewBoxIsTheDrawingsOwn() {
        const VectorIcon icon =
            VectorIcon::fromSvg("<svg width='12' height='6'><path d='M0 0h12v3H0z'/></svg>");
        QCOMPARE(icon.viewBox(), QRectF(0, 0, 12, 6));
        const QImage image = rendered(icon, 24);
        // The path fills the upper half of the drawing. Row 4 is painted only if the drawing
        // starts at the top of the square; centred with its proportions kept, it would fill rows 6
        // to 11 only.
        QCOMPARE(image.pixelColor(12, 4).alpha(), 255);
        QCOMPARE(image.pixelColor(12, 20).alpha(), 0);
    }

#ifdef FM_HAVE_QT_SVG
    // Every icon the application ships draws the same pixels as Qt's own SVG renderer, up to
    // antialiasing, at the sizes the window asks for.
    void shippedIconsMatchQtsRenderer_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("side");
        QDirIterator icons(QStringLiteral(FM_ICON_DIR), {QStringLiteral("*.svg")});
        QStringList paths;
        while (icons.hasNext()) {
            paths << icons.next();
        }
        paths << QStringLiteral(FM_APP_ICON);
        // The directory iterator promises no order, so sorting keeps the rows in the same order on
        // every run.
        paths.sort();
        // The application icon is added unconditionally, so more than one path means the directory
        // gave at least one. A wrong directory fails here instead of quietly testing a single
        // icon.
        QVERIFY(paths.size() > 1);
        for (const QString& path : std::as_const(paths)) {
            for (const int side : {16, 24, 36, 48, 256}) {
                QTest::addRow("%s@%d", qPrintable(QFileInfo(path).fileName()), side)
                    << path << side;
            }
        }
    }

    void shippedIconsMatchQtsRenderer() {
        QFETCH(QString, path);
        QFETCH(int, side);
        const VectorIcon icon = VectorIcon::fromFile(path);
        QVERIFY(!icon.isNull());
        const QImage ours = rendered(icon, side);
        QImage reference(side, side, QImage::Format_ARGB32_Premultiplied);
        reference.fill(Qt::transparent);
        QPainter painter(&reference);
        QSvgRenderer(path).render(&painter, QRectF(0, 0, side, side));
        painter.end();
        long long totalDifference = 0;
        int worst = 0;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const QRgb a = ours.pixel(x, y);
                const QRgb b = reference.pixel(x, y);
                // The largest difference among the four channels, from 0 to 255, so an error in
                // one channel is not averaged away by the others.
                const int difference =
                    std::max({std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)),
                              std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
                totalDifference += difference;
                worst = std::max(worst, difference);
            }
        }
        // Edges may differ by less than half a pixel's coverage (the two approximate a rounded
        // corner's quarter ellipse with different curves); a wrong shape differs by whole pixels.
        const double meanDifference = double(totalDifference) / (side * side);
        QVERIFY2(worst < 128 && meanDifference < 1.0,
                 qPrintable(QStringLiteral("worst %1, mean %2").arg(worst).arg(meanDifference)));
    }
#endif
};

QTEST_MAIN(TstVectorIcon)
#include "tst_vector_icon.moc"
