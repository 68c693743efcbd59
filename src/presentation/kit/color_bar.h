#pragma once

#include <QWidget>

#include "presentation/theme/color_role.h"

// A solid bar in one colour role: dividers, the sidebar's resize handle, drop indicators.
// Cheaper than a styled QFrame, and the colour follows the theme.
class ColorBar : public QWidget {
public:
    ColorBar(ColorRole role, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ColorRole role_;
};
