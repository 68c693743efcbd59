#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

#include "presentation/theme/color_role.h"

class QApplication;

// The Material 3 baseline dark theme: colour roles, type styles and recoloured icons. Widgets
// take every colour and font from here, never hard-coded.
class Theme {
public:
    // Palette, application font and the one style sheet.
    static void apply(QApplication& app);

    static QColor color(ColorRole role);
    static QColor color(ColorRole role, double alpha);
    // "#RRGGBB" or "rgba(r, g, b, a)" for style sheets.
    static QString css(ColorRole role);
    static QString css(ColorRole role, double alpha);

    // Type styles: title-small 14/20 w500, body-small 12/16, body-medium 14/20, label-large
    // 14/20 w500, label-small 11/16 w500. Pixel sizes, so they scale with the device pixel ratio
    // and not the DPI.
    static QFont titleSmall();
    static QFont bodySmall();
    static QFont bodyMedium();
    static QFont labelLarge();
    static QFont labelSmall();
    // The top bar's title 22/28, a dialog's headline 24/32, a tab chip's label 13.
    static QFont titleLarge();
    static QFont headlineSmall();
    static QFont tabLabel();

    // A Material icon from the resources (":/icons/<name>.svg"), recoloured to the role, drawn
    // crisp at every device pixel ratio.
    static QIcon icon(const QString& name, ColorRole role = ColorRole::onSurfaceVariant);
    // An SVG drawing in its own colours (the application's icon), as crisp as the icons.
    static QIcon drawing(const QString& resourcePath);

    // `base` with `content` laid over it at `opacity`: Material's hover and pressed states.
    static QColor stateLayer(ColorRole base, ColorRole content, double opacity);

    static QString styleSheet();

private:
    static QFont font(int pixelSize, QFont::Weight weight);
};
