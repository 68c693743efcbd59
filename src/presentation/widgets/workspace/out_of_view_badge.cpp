/*
 * Draws the count of out-of-view items as a pill in the view's bottom-right corner. The label sets
 * the width, rectIn turns width and view size into a box, and paint fills that box and centres the
 * same label in it. A zero count gives an empty box, which is also what stops paint.
 */
#include "presentation/widgets/workspace/out_of_view_badge.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

#include "presentation/theme/theme.h"
#include "presentation/widgets/workspace/workspace_texts.h"

namespace {

// Material's small badge: a pill of label-small text, kept within 48 × 24 so that it never
// hides more than a corner of the last cell.
constexpr double kHeight = 20.0;
constexpr double kPaddingX = 6.0;
constexpr double kMaxWidth = 48.0;
constexpr double kMargin = 8.0;
constexpr qsizetype kLargestShown = 999;

}  // namespace

// 999 still reads "999" and 1000 reads "999+", so the text stays within four characters.
QString OutOfViewBadge::label() const {
    if (count_ > kLargestShown) {
        return QString::number(kLargestShown) + QLatin1Char('+');
    }
    return QString::number(count_);
}

QRectF OutOfViewBadge::rectIn(const QSizeF& viewSize) const {
    if (!isShown()) {
        return {};
    }
    const QFontMetricsF metrics(Theme::labelSmall());
    // The lower bound is the height, so one digit makes a circle: text 7 wide gives 7 + 12 = 19,
    // raised to 20.
    const double width =
        std::clamp(metrics.horizontalAdvance(label()) + 2.0 * kPaddingX, kHeight, kMaxWidth);
    return QRectF(viewSize.width() - kMargin - width, viewSize.height() - kMargin - kHeight, width,
                  kHeight);
}

void OutOfViewBadge::paint(QPainter& painter, const QSizeF& viewSize) const {
    const QRectF box = rectIn(viewSize);
    if (box.isEmpty()) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::color(ColorRole::secondaryContainer));
    painter.drawRoundedRect(box, kHeight / 2.0, kHeight / 2.0);
    painter.setFont(Theme::labelSmall());
    painter.setPen(Theme::color(ColorRole::onSecondaryContainer));
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, label());
    painter.restore();
}

QString OutOfViewBadge::accessibleName() const {
    return WorkspaceTexts::outOfView(count_);
}
