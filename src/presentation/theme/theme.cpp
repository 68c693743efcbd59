#include "presentation/theme/theme.h"

#include <QApplication>
#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>

namespace {

QRgb rgbOf(ColorRole role) {
    switch (role) {
        case ColorRole::primary: return 0xD0BCFF;
        case ColorRole::onPrimary: return 0x381E72;
        case ColorRole::primaryContainer: return 0x4F378B;
        case ColorRole::onPrimaryContainer: return 0xEADDFF;
        case ColorRole::secondaryContainer: return 0x4A4458;
        case ColorRole::onSecondaryContainer: return 0xE8DEF8;
        case ColorRole::surface: return 0x141218;
        case ColorRole::onSurface: return 0xE6E0E9;
        case ColorRole::onSurfaceVariant: return 0xCAC4D0;
        case ColorRole::outline: return 0x938F99;
        case ColorRole::outlineVariant: return 0x49454F;
        case ColorRole::surfaceContainerLowest: return 0x0F0D13;
        case ColorRole::surfaceContainerLow: return 0x1D1B20;
        case ColorRole::surfaceContainer: return 0x211F26;
        case ColorRole::surfaceContainerHigh: return 0x2B2930;
        case ColorRole::surfaceContainerHighest: return 0x36343B;
        case ColorRole::inverseSurface: return 0xE6E0E9;
        case ColorRole::inverseOnSurface: return 0x322F35;
        case ColorRole::grey700: return 0x616161;
        case ColorRole::error: return 0xF2B8B5;
    }
    return 0xFF00FF;
}

// Renders the SVG at the exact device pixel size and paints the role's colour through its
// alpha, so icons stay sharp on HiDPI screens and follow the theme.
class TintedSvgIconEngine : public QIconEngine {
public:
    TintedSvgIconEngine(QString path, QColor color) : path_(std::move(path)), color_(color) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, render(rect.size(), ratio, mode));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        return render(size, 1.0, mode);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State,
                         qreal scale) override {
        return render(size, scale, mode);
    }

    QIconEngine* clone() const override { return new TintedSvgIconEngine(path_, color_); }

private:
    QPixmap render(const QSize& size, qreal ratio, QIcon::Mode mode) const {
        const QSize device = (QSizeF(size) * ratio).toSize();
        QImage image(device, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QSvgRenderer renderer(path_);
        QPainter painter(&image);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(device)));
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        QColor tint = color_;
        if (mode == QIcon::Disabled) {
            tint.setAlphaF(0.38f);
        }
        painter.fillRect(image.rect(), tint);
        painter.end();
        QPixmap pixmap = QPixmap::fromImage(image);
        pixmap.setDevicePixelRatio(ratio);
        return pixmap;
    }

    QString path_;
    QColor color_;
};

}  // namespace

QColor Theme::color(ColorRole role) { return QColor::fromRgb(rgbOf(role)); }

QColor Theme::color(ColorRole role, double alpha) {
    QColor c = color(role);
    c.setAlphaF(static_cast<float>(alpha));
    return c;
}

QString Theme::css(ColorRole role) { return color(role).name(QColor::HexRgb); }

QString Theme::css(ColorRole role, double alpha) {
    const QColor c = color(role);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(qRound(alpha * 255));
}

QFont Theme::font(int pixelSize, QFont::Weight weight) {
    QFont f(QStringList{QStringLiteral("Roboto"), QStringLiteral("Noto Sans CJK JP")});
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    return f;
}

QFont Theme::titleSmall() { return font(14, QFont::Medium); }
QFont Theme::bodySmall() { return font(12, QFont::Normal); }
QFont Theme::bodyMedium() { return font(14, QFont::Normal); }
QFont Theme::labelLarge() { return font(14, QFont::Medium); }

QIcon Theme::icon(const QString& name, ColorRole role) {
    return QIcon(new TintedSvgIconEngine(QStringLiteral(":/icons/%1.svg").arg(name), color(role)));
}

void Theme::apply(QApplication& app) {
    app.setStyle(QStringLiteral("Fusion"));
    QPalette p;
    p.setColor(QPalette::Window, color(ColorRole::surface));
    p.setColor(QPalette::WindowText, color(ColorRole::onSurface));
    p.setColor(QPalette::Base, color(ColorRole::surfaceContainerLowest));
    p.setColor(QPalette::AlternateBase, color(ColorRole::surfaceContainerLow));
    p.setColor(QPalette::Text, color(ColorRole::onSurface));
    p.setColor(QPalette::PlaceholderText, color(ColorRole::onSurfaceVariant));
    p.setColor(QPalette::Button, color(ColorRole::surfaceContainer));
    p.setColor(QPalette::ButtonText, color(ColorRole::onSurface));
    p.setColor(QPalette::Highlight, color(ColorRole::primary));
    p.setColor(QPalette::HighlightedText, color(ColorRole::onPrimary));
    p.setColor(QPalette::ToolTipBase, color(ColorRole::inverseSurface));
    p.setColor(QPalette::ToolTipText, color(ColorRole::inverseOnSurface));
    p.setColor(QPalette::Link, color(ColorRole::primary));
    p.setColor(QPalette::Mid, color(ColorRole::outlineVariant));
    p.setColor(QPalette::Disabled, QPalette::Text, color(ColorRole::onSurface, 0.38));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, color(ColorRole::onSurface, 0.38));
    app.setPalette(p);
    app.setFont(bodyMedium());
    app.setStyleSheet(styleSheet());
}

QString Theme::styleSheet() {
    // Component looks shared by every view. Widgets add only what is specific to them.
    QString sheet = QStringLiteral(R"(
QToolTip { background: %inverseSurface; color: %inverseOnSurface; border: none;
           border-radius: 4px; padding: 4px 8px; }
QMenu { background: %surfaceContainer; color: %onSurface; border-radius: 4px; padding: 4px 0; }
QMenu::item { min-height: 48px; padding: 0 16px; }
QMenu::item:selected { background: rgba(230, 224, 233, 20); }
QToolButton[iconButton="true"] { border: none; border-radius: 20px; background: transparent; }
QToolButton[iconButton="true"]:hover { background: rgba(202, 196, 208, 20); }
QToolButton[iconButton="true"]:pressed { background: rgba(202, 196, 208, 31); }
QToolButton[iconButton="true"]:focus { border: 2px solid %primary; }
QScrollBar:horizontal { height: 6px; background: transparent; }
QScrollBar:vertical { width: 6px; background: transparent; }
QScrollBar::handle { background: %outlineVariant; border-radius: 3px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
)");
    const std::pair<const char*, ColorRole> roles[] = {
        {"%inverseSurface", ColorRole::inverseSurface},
        {"%inverseOnSurface", ColorRole::inverseOnSurface},
        {"%surfaceContainer", ColorRole::surfaceContainer},
        {"%onSurface", ColorRole::onSurface},
        {"%primary", ColorRole::primary},
        {"%outlineVariant", ColorRole::outlineVariant},
    };
    for (const auto& [key, role] : roles) {
        sheet.replace(QLatin1String(key), css(role));
    }
    return sheet;
}
