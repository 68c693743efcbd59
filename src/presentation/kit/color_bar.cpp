/*
 * Fills the whole widget with its role's colour, asked of the theme at each paint.
 */
#include "presentation/kit/color_bar.h"

#include <QPainter>

#include "presentation/theme/theme.h"

ColorBar::ColorBar(ColorRole role, QWidget* parent) : QWidget(parent), role_(role) {}

void ColorBar::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Theme::color(role_));
}
