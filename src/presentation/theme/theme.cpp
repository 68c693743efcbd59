/*
 * Gives the widgets one dark look: a fixed colour table, a set of fonts, icons drawn from SVG and
 * a style sheet filled in from a template. Colours start in the role table and go out as a QColor,
 * as style sheet text, as an icon's tint or as a palette entry. Named icons are built on first
 * request and kept in a table that is emptied when the application object goes. The engine behind
 * an icon parses its drawing when constructed and renders a pixmap the first time a size is asked
 * for. Applying the theme sets style, palette, font and sheet on an existing application.
 */
#include "presentation/theme/theme.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <memory>
#include <optional>

#include "presentation/theme/vector_icon.h"

namespace {

// Values are 0xRRGGBB with no alpha byte; Theme::color makes an opaque QColor of them. A new role
// needs its own case here, or it gets the colour after the switch.
QRgb rgbOf(ColorRole role) {
    switch (role) {
        case ColorRole::primary:
            return 0xD0BCFF;
        case ColorRole::onPrimary:
            return 0x381E72;
        case ColorRole::secondary:
            return 0xCCC2DC;
        case ColorRole::primaryContainer:
            return 0x4F378B;
        case ColorRole::onPrimaryContainer:
            return 0xEADDFF;
        case ColorRole::secondaryContainer:
            return 0x4A4458;
        case ColorRole::onSecondaryContainer:
            return 0xE8DEF8;
        case ColorRole::surface:
            return 0x141218;
        case ColorRole::onSurface:
            return 0xE6E0E9;
        case ColorRole::onSurfaceVariant:
            return 0xCAC4D0;
        case ColorRole::outline:
            return 0x938F99;
        case ColorRole::outlineVariant:
            return 0x49454F;
        case ColorRole::surfaceContainerLowest:
            return 0x0F0D13;
        case ColorRole::surfaceContainerLow:
            return 0x1D1B20;
        case ColorRole::surfaceContainer:
            return 0x211F26;
        case ColorRole::surfaceContainerHigh:
            return 0x2B2930;
        case ColorRole::surfaceContainerHighest:
            return 0x36343B;
        case ColorRole::inverseSurface:
            return 0xE6E0E9;
        case ColorRole::inverseOnSurface:
            return 0x322F35;
        case ColorRole::grey700:
            return 0x616161;
        case ColorRole::error:
            return 0xF2B8B5;
        case ColorRole::scrim:
            return 0x000000;
        case ColorRole::gridLine:
            return 0xFFFFFF;
    }
    // Reached by a value that matches no case. Magenta stands out on the dark surfaces, so a
    // forgotten role is easy to notice.
    return 0xFF00FF;
}

// Renders the SVG at the exact device pixel size and, for a themed icon, paints the role's colour
// through its alpha, so icons stay sharp on HiDPI screens and follow the theme. The SVG is read
// once per icon, and each rendering is kept per device size, pixel ratio, mode and state, so a
// repaint costs a lookup rather than a parse and a render.
class VectorIconEngine : public QIconEngine {
public:
    // Without a tint the drawing keeps its own colours (the application's icon).
    VectorIconEngine(const QString& path, std::optional<QColor> tint)
        : shared_(std::make_shared<Shared>(path, tint)) {}

    // The rectangle is in logical pixels. A 24x24 rectangle on a device with ratio 2 gets a 48x48
    // pixmap, one image pixel per device pixel as long as the painter itself is not scaled.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, render(rect.size(), ratio, mode, state));
    }

    // No device is known here, so the ratio is 1 and the size is taken as the pixel count.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return render(size, 1.0, mode, state);
    }

    // QIcon asks with the size already in device pixels.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        // Guards the division below against a zero or negative scale. Dividing first lets render
        // multiply again: 48x48 at scale 2 becomes 24x24 logical and then 48x48 device pixels.
        const qreal ratio = scale > 0 ? scale : 1.0;
        return render((QSizeF(size) / ratio).toSize(), ratio, mode, state);
    }

    // Copies share the parsed SVG and the renderings: an icon's look never changes.
    QIconEngine* clone() const override { return new VectorIconEngine(shared_); }

private:
    // Few sizes are asked of one icon; past this many, the oldest renderings are dropped.
    static constexpr qsizetype kMaxRenderings = 16;

    // What identifies a stored rendering. The ratio counts besides the device size because 24x24
    // at 2 and 48x48 at 1 have the same pixels, yet their pixmaps carry different ratios and so
    // different logical sizes.
    struct Key {
        QSize device;
        qreal ratio;
        QIcon::Mode mode;
        QIcon::State state;
        bool operator==(const Key&) const = default;
    };

    // Held jointly by an engine and its clones. The file is parsed in the constructor; one that
    // cannot be opened leaves an empty drawing, which renders as a fully transparent pixmap.
    struct Shared {
        Shared(const QString& path, std::optional<QColor> color)
            : drawing(VectorIcon::fromFile(path)), tint(color) {}
        VectorIcon drawing;
        std::optional<QColor> tint;
        // In order of creation and at most kMaxRenderings long, short enough to search from the
        // front without a hash for Key.
        QList<std::pair<Key, QPixmap>> renderings;
    };

    // Used by clone: it takes over the existing state, so nothing is parsed again.
    explicit VectorIconEngine(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

    // The paint and pixmap calls above all end here. It is const, yet it changes the list through
    // the shared pointer, so a rendering made by one clone is found by the others.
    QPixmap render(const QSize& size, qreal ratio, QIcon::Mode mode, QIcon::State state) const {
        // The size is rounded to whole pixels before the lookup, so 17x17 at 1.5 (25.5) is stored
        // as 26x26.
        const Key key{(QSizeF(size) * ratio).toSize(), ratio, mode, state};
        auto& renderings = shared_->renderings;
        for (const auto& [known, pixmap] : std::as_const(renderings)) {
            if (known == key) {
                return pixmap;
            }
        }
        // Drops the entry created first, not the one unused longest, since a hit above does not
        // reorder the list. Making room before the append keeps the limit exact.
        if (renderings.size() >= kMaxRenderings) {
            renderings.removeFirst();
        }
        renderings.append({key, draw(key)});
        return renderings.back().second;
    }

    // Works in device pixels throughout; the ratio is attached only to the finished pixmap. The
    // mode matters just for the disabled look of a tinted icon.
    QPixmap draw(const Key& key) const {
        QImage image(key.device, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels. They must be cleared, as the tinting below relies
        // on alpha being 0 wherever nothing is drawn.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        shared_->drawing.paint(painter, QRectF(QPointF(0, 0), QSizeF(key.device)));
        if (shared_->tint) {
            // SourceIn replaces the colour and multiplies the alpha by what is already there. The
            // drawing's own colours vanish, while its shape and smoothed edges remain.
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            QColor tint = *shared_->tint;
            if (key.mode == QIcon::Disabled) {
                // The alphas multiply: an edge pixel covered by half ends at 0.5 * 0.38 = 0.19. An
                // untinted drawing skips this and looks the same when disabled.
                tint.setAlphaF(0.38f);
            }
            painter.fillRect(image.rect(), tint);
        }
        // Painting has to be finished before the image is converted.
        painter.end();
        QPixmap pixmap = QPixmap::fromImage(image);
        // Set last, so that the painting above was not scaled by it. A 48x48 pixmap with ratio 2
        // then measures 24x24 in layouts.
        pixmap.setDevicePixelRatio(key.ratio);
        return pixmap;
    }

    std::shared_ptr<Shared> shared_;
};

}  // namespace

QColor Theme::color(ColorRole role) {
    return QColor::fromRgb(rgbOf(role));
}

// Alpha runs from 0 (clear) to 1 (opaque) and replaces the full opacity of the plain role colour.
QColor Theme::color(ColorRole role, double alpha) {
    QColor c = color(role);
    c.setAlphaF(static_cast<float>(alpha));
    return c;
}

QString Theme::css(ColorRole role) {
    return color(role).name(QColor::HexRgb);
}

// The alpha is written as an integer from 0 to 255, which Qt style sheets accept: 0.08 gives 20
// and 0.12 gives 31.
QString Theme::css(ColorRole role, double alpha) {
    const QColor c = color(role);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(qRound(alpha * 255));
}

// The type styles below all come from here, so a change to the family list reaches each of them.
QFont Theme::font(int pixelSize, QFont::Weight weight) {
    // Material's typefaces first; where a system lacks them (Windows ships neither), its own
    // interface fonts: Segoe UI for Latin text, Yu Gothic UI (Windows 8.1 and later) or Meiryo
    // UI for Japanese.
    QFont f(QStringList{QStringLiteral("Roboto"), QStringLiteral("Noto Sans CJK JP"),
                        QStringLiteral("Segoe UI"), QStringLiteral("Yu Gothic UI"),
                        QStringLiteral("Meiryo UI")});
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    return f;
}

QFont Theme::titleSmall() {
    return font(14, QFont::Medium);
}
QFont Theme::bodySmall() {
    return font(12, QFont::Normal);
}
QFont Theme::bodyMedium() {
    return font(14, QFont::Normal);
}
QFont Theme::labelLarge() {
    return font(14, QFont::Medium);
}
QFont Theme::labelSmall() {
    return font(11, QFont::Medium);
}
QFont Theme::titleLarge() {
    return font(22, QFont::Normal);
}
QFont Theme::headlineSmall() {
    return font(24, QFont::Normal);
}
QFont Theme::tabLabel() {
    return font(13, QFont::Normal);
}

// The returned QIcon shares its engine with the stored one, so handing out copies is cheap.
QIcon Theme::icon(const QString& name, ColorRole role) {
    // One engine per icon and role for the whole application: every chip's close icon shares
    // one parsed SVG and one set of renderings.
    static QHash<QString, QIcon> icons;
    // A static initialiser runs once, so the clean-up is registered a single time, on the first
    // call. The hash object itself outlives the application, but is empty by then.
    static const bool releasedAtExit = []() {
        // Pixmaps must go before the application object does.
        qAddPostRoutine([]() { icons.clear(); });
        return true;
    }();
    Q_UNUSED(releasedAtExit);
    // The role is part of the key because the tint is fixed in the engine: one name in two colours
    // needs two entries.
    const QString key = name + QLatin1Char('/') + QString::number(static_cast<int>(role));
    if (const auto found = icons.constFind(key); found != icons.constEnd()) {
        return *found;
    }
    // QIcon takes ownership of the engine.
    const QIcon made(new VectorIconEngine(QStringLiteral(":/icons/%1.svg").arg(name), color(role)));
    icons.insert(key, made);
    return made;
}

// Not kept in the table above: each call reads and parses the file again. Keep the returned icon
// and copy it where it is needed often.
QIcon Theme::drawing(const QString& resourcePath) {
    return QIcon(new VectorIconEngine(resourcePath, std::nullopt));
}

void Theme::apply(QApplication& app) {
    // Fusion paints from the palette on every platform, whereas native styles may ignore some of
    // its entries.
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
    // The calls above set a role for all colour groups at once, so the disabled overrides have to
    // follow them or they would be overwritten.
    p.setColor(QPalette::Disabled, QPalette::Text, color(ColorRole::onSurface, 0.38));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, color(ColorRole::onSurface, 0.38));
    app.setPalette(p);
    app.setFont(bodyMedium());
    app.setStyleSheet(styleSheet());
}

// Mixes each channel linearly and returns an opaque colour. Primary with 8% onPrimary gives red
// 208 + (56 - 208) * 0.08 = 195.84, so 196, and #c4aff4 overall. A filled button needs this
// because its hover background replaces the fill: a translucent one would let the parent show
// through.
QColor Theme::stateLayer(ColorRole base, ColorRole content, double opacity) {
    const QColor b = color(base);
    const QColor c = color(content);
    const auto mix = [opacity](int under, int over) {
        return qRound(under + (over - under) * opacity);
    };
    return QColor(mix(b.red(), c.red()), mix(b.green(), c.green()), mix(b.blue(), c.blue()));
}

// Fills the %tokens of a template by plain text replacement. In the line edit rules the padding
// shrinks as the focus border grows (1 + 15 = 2 + 14), which keeps the text from shifting
// sideways; change both together.
QString Theme::styleSheet() {
    // Component looks shared by every view. Widgets add only what is specific to them. The
    // keyboard focus ring is the FocusRing's, drawn outside the control, so no rule here draws
    // one on a control's own border.
    QString sheet = QStringLiteral(R"(
QToolTip { background: %inverseSurface; color: %inverseOnSurface; border: none;
           border-radius: 4px; padding: 4px 8px; }
QMenu { background: %surfaceContainer; color: %onSurface; border-radius: 4px; padding: 8px 0;
        min-width: 112px; }
QMenu::item { min-height: 48px; max-height: 48px; padding: 0 12px; }
QMenu::item:selected { background: %onSurface@0.08; }
QMenu::separator { height: 1px; background: %outlineVariant; margin: 8px 0; }
QMenu#addMenu::item { min-height: 20px; max-height: 20px; padding: 4px 24px 4px 16px; }
QToolButton[iconButton="true"] { border: none; border-radius: 20px; background: transparent; }
QToolButton[iconButton="true"]:hover { background: %onSurfaceVariant@0.08; }
QToolButton[iconButton="true"]:pressed { background: %onSurfaceVariant@0.12; }
QToolButton[chipClose="true"] { border: none; border-radius: 12px; background: transparent; }
QToolButton[chipClose="true"]:hover { background: %onSurfaceVariant@0.08; }
QToolButton[chipClose="true"]:pressed { background: %onSurfaceVariant@0.12; }
QPushButton[buttonStyle="filled"] { background: %primary; color: %onPrimary; border: none;
    border-radius: 20px; min-height: 40px; max-height: 40px; padding: 0 24px; }
QPushButton[buttonStyle="filled"]:hover { background: %primaryHover; }
QPushButton[buttonStyle="filled"]:pressed { background: %primaryPressed; }
QPushButton[buttonStyle="text"] { background: transparent; color: %primary; border: none;
    border-radius: 20px; min-height: 40px; max-height: 40px; padding: 0 12px; }
QPushButton[buttonStyle="text"]:hover { background: %primary@0.08; }
QPushButton[buttonStyle="text"]:pressed { background: %primary@0.12; }
QLineEdit { background: transparent; color: %onSurface; border: 1px solid %outline;
    border-radius: 4px; padding: 0 15px; min-height: 54px;
    selection-background-color: %primary; selection-color: %onPrimary; }
QLineEdit:hover { border-color: %onSurface; }
QLineEdit:focus { border: 2px solid %primary; padding: 0 14px; }
QLineEdit#titleEditor { border: 1px solid %outline; padding: 0 8px; min-height: 0px; }
QLineEdit#titleEditor:focus { border: 2px solid %primary; padding: 0 7px; }
QFrame#dialogCard { background: %surfaceContainerHigh; border-radius: 28px; }
QLabel#dialogTitle { color: %onSurface; }
QLabel#dialogMessage { color: %onSurfaceVariant; }
QListView#tabFinderList { background: transparent; border: none; }
QScrollBar:horizontal { height: 6px; background: transparent; }
QScrollBar:vertical { width: 6px; background: transparent; }
QScrollBar::handle { background: %outlineVariant; border-radius: 3px; }
QScrollBar::handle:horizontal { min-width: 24px; }
QScrollBar::handle:vertical { min-height: 24px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
)");
    // Longer keys first, so "%primaryHover" is not read as "%primary" followed by "Hover".
    const std::pair<const char*, QString> derived[] = {
        {"%primaryHover", stateLayer(ColorRole::primary, ColorRole::onPrimary, 0.08).name()},
        {"%primaryPressed", stateLayer(ColorRole::primary, ColorRole::onPrimary, 0.12).name()},
        {"%onSurfaceVariant@0.08", css(ColorRole::onSurfaceVariant, 0.08)},
        {"%onSurfaceVariant@0.12", css(ColorRole::onSurfaceVariant, 0.12)},
        {"%onSurface@0.08", css(ColorRole::onSurface, 0.08)},
        {"%primary@0.08", css(ColorRole::primary, 0.08)},
        {"%primary@0.12", css(ColorRole::primary, 0.12)},
    };
    for (const auto& [key, value] : derived) {
        sheet.replace(QLatin1String(key), value);
    }
    // The order matters here too: with "%surfaceContainer" first, "%surfaceContainerHigh" would
    // end as "#211f26High". A token used in the sheet needs a row here or above, or it stays in
    // the text unreplaced.
    const std::pair<const char*, ColorRole> roles[] = {
        {"%inverseSurface", ColorRole::inverseSurface},
        {"%inverseOnSurface", ColorRole::inverseOnSurface},
        {"%surfaceContainerHigh", ColorRole::surfaceContainerHigh},
        {"%surfaceContainer", ColorRole::surfaceContainer},
        {"%onSurfaceVariant", ColorRole::onSurfaceVariant},
        {"%onSurface", ColorRole::onSurface},
        {"%onPrimary", ColorRole::onPrimary},
        {"%primary", ColorRole::primary},
        {"%secondary", ColorRole::secondary},
        {"%outlineVariant", ColorRole::outlineVariant},
        {"%outline", ColorRole::outline},
    };
    for (const auto& [key, role] : roles) {
        sheet.replace(QLatin1String(key), css(role));
    }
    return sheet;
}
