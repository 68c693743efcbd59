/*
 * Checks what Theme hands to the widgets: its style sheet, its colours and its icons. The theme is
 * applied once to the running application, and each test then calls Theme's static functions and
 * compares text, colours, pixels or pixmap cache keys. Pixel checks convert the pixmap to an image
 * first, so their coordinates are device pixels, not logical ones.
 */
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

#include "presentation/theme/theme.h"

class TstTheme : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Theme::apply(*qApp); }

    void styleSheetHasNoUnresolvedRoles() {
        const QString sheet = Theme::styleSheet();
        // A percent sign followed by a letter counts as a role left unreplaced; one followed by a
        // semicolon or a space passes. On failure the message shows the first leftover found.
        const QRegularExpression placeholder(QStringLiteral("%[A-Za-z]"));
        QVERIFY2(!sheet.contains(placeholder), qPrintable(placeholder.match(sheet).captured(0)));
        QVERIFY(!sheet.contains(QLatin1Char('@')));
    }

    void iconsAreRecolouredAndSharp_data() {
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("1x") << 1.0;
        QTest::newRow("2x") << 2.0;
    }

    void iconsAreRecolouredAndSharp() {
        QFETCH(qreal, ratio);
        const QIcon icon = Theme::icon(QStringLiteral("add"), ColorRole::primary);
        const QPixmap pixmap = icon.pixmap(QSize(24, 24), ratio);
        QCOMPARE(pixmap.deviceIndependentSize().toSize(), QSize(24, 24));
        // At ratio 2 the pixmap holds 48 x 48 device pixels but still reports a logical size of 24
        // x 24.
        QCOMPARE(pixmap.size(), (QSizeF(24, 24) * ratio).toSize());
        const QImage image = pixmap.toImage();
        // Every painted pixel has the role's colour; the centre of the plus is painted.
        const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
        QCOMPARE(centre.alpha(), 255);
        QCOMPARE(centre.rgb(), Theme::color(ColorRole::primary).rgb());
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    }

    void alphaColoursReachStyleSheets() {
        // An alpha of 0.25 becomes 0.25 * 255 = 63.75, written rounded as 64.
        QCOMPARE(Theme::css(ColorRole::primary, 0.25), QStringLiteral("rgba(208, 188, 255, 64)"));
        QCOMPARE(Theme::stateLayer(ColorRole::primary, ColorRole::onPrimary, 0.0),
                 Theme::color(ColorRole::primary));
        QCOMPARE(Theme::stateLayer(ColorRole::primary, ColorRole::onPrimary, 1.0),
                 Theme::color(ColorRole::onPrimary));
    }

    // The renderings are kept: asking again for the same size gives the very same pixmap, and
    // another size or ratio gets its own, drawn at its own size.
    void iconRenderingsAreKeptPerSizeAndRatio() {
        const QIcon icon = Theme::icon(QStringLiteral("close"), ColorRole::onSurface);
        const QPixmap first = icon.pixmap(QSize(24, 24), 2.0);
        QCOMPARE(icon.pixmap(QSize(24, 24), 2.0).cacheKey(), first.cacheKey());
        // A second QIcon for the same name and role must return the same pixmap, so renderings are
        // shared between icon objects.
        QCOMPARE(Theme::icon(QStringLiteral("close"), ColorRole::onSurface)
                     .pixmap(QSize(24, 24), 2.0)
                     .cacheKey(),
                 first.cacheKey());
        const QPixmap small = icon.pixmap(QSize(18, 18), 1.0);
        QVERIFY(small.cacheKey() != first.cacheKey());
        QCOMPARE(small.size(), QSize(18, 18));
        QCOMPARE(icon.pixmap(QSize(24, 24), 1.0).size(), QSize(24, 24));
        QCOMPARE(first.size(), QSize(48, 48));
        // The disabled look is a rendering of its own, not the normal one.
        const QPixmap disabled = icon.pixmap(QSize(24, 24), 2.0, QIcon::Disabled);
        QVERIFY(disabled.cacheKey() != first.cacheKey());
        // The middle of the 48 x 48 device pixels that both pixmaps have at ratio 2.
        const QPoint centre(24, 24);
        QVERIFY(disabled.toImage().pixelColor(centre).alpha() <
                first.toImage().pixelColor(centre).alpha());
    }
};

QTEST_MAIN(TstTheme)
#include "tst_theme.moc"
