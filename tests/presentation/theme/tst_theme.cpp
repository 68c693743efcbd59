#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>

#include "presentation/theme/material_dialog.h"
#include "presentation/theme/theme.h"

class TstTheme : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Theme::apply(*qApp); }

    void styleSheetHasNoUnresolvedRoles() {
        const QString sheet = Theme::styleSheet();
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
        QCOMPARE(pixmap.size(), (QSizeF(24, 24) * ratio).toSize());
        const QImage image = pixmap.toImage();
        // Every painted pixel has the role's colour; the centre of the plus is painted.
        const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
        QCOMPARE(centre.alpha(), 255);
        QCOMPARE(centre.rgb(), Theme::color(ColorRole::primary).rgb());
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    }

    void alphaColoursReachStyleSheets() {
        QCOMPARE(Theme::css(ColorRole::primary, 0.25), QStringLiteral("rgba(208, 188, 255, 64)"));
        QCOMPARE(Theme::stateLayer(ColorRole::primary, ColorRole::onPrimary, 0.0),
                 Theme::color(ColorRole::primary));
        QCOMPARE(Theme::stateLayer(ColorRole::primary, ColorRole::onPrimary, 1.0),
                 Theme::color(ColorRole::onPrimary));
    }

    // The dialog frame: buttons in the order added, the filled one the default, the card on
    // surfaceContainerHigh, and a press on the scrim dismisses.
    void dialogFrame() {
        QWidget host;
        host.resize(600, 400);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        auto* dialog = new MaterialDialog(&host, QStringLiteral("見出し"));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        auto* field = new QLineEdit(dialog->card());
        dialog->contentLayout()->addWidget(field);
        QPushButton* first =
            dialog->addButton(QStringLiteral("一"), MaterialDialog::ButtonStyle::text);
        QPushButton* second =
            dialog->addButton(QStringLiteral("二"), MaterialDialog::ButtonStyle::text);
        QPushButton* third =
            dialog->addButton(QStringLiteral("三"), MaterialDialog::ButtonStyle::filled);
        bool rejected = false;
        connect(dialog, &QDialog::rejected, this, [&rejected]() { rejected = true; });
        dialog->open();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));

        QCOMPARE(QApplication::activeModalWidget(), dialog);
        QCOMPARE(dialog->geometry(), host.geometry());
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
        const QImage picture = dialog->grab().toImage();
        QCOMPARE(picture.pixelColor(card.center().x(), card.top() + 4).rgb(),
                 Theme::color(ColorRole::surfaceContainerHigh).rgb());
        QVERIFY(picture.pixelColor(card.topLeft() + QPoint(1, 1)).rgb() !=
                Theme::color(ColorRole::surfaceContainerHigh).rgb());

        QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {}, card.center());
        QVERIFY(!rejected);
        QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {}, QPoint(4, 4));
        QVERIFY(rejected);
    }
};

QTEST_MAIN(TstTheme)
#include "tst_theme.moc"
