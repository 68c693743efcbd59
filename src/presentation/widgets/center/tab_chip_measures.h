#pragma once
// Where things stand in a tab chip and between chips: the chip paints by these measures, the
// row's metrics place chips by them without a widget, and the strip draws around them.

#include <QRect>
#include <QtGlobal>

namespace TabChipMeasures {

// Between two chips in the row.
inline constexpr int kGap = 6;
inline constexpr qreal kRadius = 8.0;

// Inside a chip: padding, label, then (when the tab can close) a gap and the close target.
inline constexpr int kLabelPadding = 12;
inline constexpr int kCloseGap = 2;
inline constexpr int kCloseTarget = 24;
inline constexpr int kCloseIcon = 16;
inline constexpr int kCloseEndPadding = 6;

// The width a chip adds around its label: padding, and the close target when it has one.
constexpr int chromeWidth(bool canClose) {
    return canClose ? kLabelPadding + kCloseGap + kCloseTarget + kCloseEndPadding
                    : 2 * kLabelPadding;
}

// Where the close target sits in a chip of this label width and height.
inline QRect closeRect(int labelWidth, int chipHeight) {
    return {kLabelPadding + labelWidth + kCloseGap, (chipHeight - kCloseTarget) / 2, kCloseTarget,
            kCloseTarget};
}

}  // namespace TabChipMeasures
