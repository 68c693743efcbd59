/*
 * Paints a finder row in layers: background, check mark, then title. Being chosen and being active
 * are independent, the first coming from the view's option and the second from the model's
 * ActiveRole, so a row can show both at once.
 */
#include "presentation/widgets/center/tab_finder_delegate.h"

#include <QPainter>
#include <algorithm>

#include "presentation/theme/theme.h"
#include "presentation/widgets/center/tab_finder_model.h"

namespace {

constexpr int kPadding = 12;
constexpr int kMarkSize = 20;
constexpr int kMarkGap = 12;
constexpr int kRadius = 8;
constexpr double kHoverOpacity = 0.08;

}  // namespace

TabFinderDelegate::TabFinderDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void TabFinderDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    // The view uses one painter for many rows, so the pen, brush, font and hint set here must be
    // undone by the restore() at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect;
    // The chosen row (what Enter activates) stands out as a selected list item does; the row
    // under the pointer gets the lighter hover layer of a menu entry.
    const bool chosen = (option.state & QStyle::State_Selected) != 0;
    if (chosen || (option.state & QStyle::State_MouseOver) != 0) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(chosen ? Theme::color(ColorRole::secondaryContainer)
                                 : Theme::color(ColorRole::onSurface, kHoverOpacity));
        painter->drawRoundedRect(row, kRadius, kRadius);
    }
    const bool active = index.data(TabFinderModel::ActiveRole).toBool();
    // QRect::center() rounds down for an even height, hence the 1: a row from 0 to 39 has its
    // centre at 19, and 19 - 10 + 1 puts the mark at 10, with 10 pixels free above and below.
    const QRect mark(row.left() + kPadding, row.center().y() - kMarkSize / 2 + 1, kMarkSize,
                     kMarkSize);
    if (active) {
        Theme::icon(QStringLiteral("check"), ColorRole::primary).paint(painter, mark);
    }
    // QRect::right() is the last pixel inside, so 1 is added to step past it. The mark's room is
    // kept on inactive rows too, which lines up the titles.
    const int textLeft = mark.right() + 1 + kMarkGap;
    const QRect text(textLeft, row.top(), std::max(0, row.right() - kPadding - textLeft),
                     row.height());
    painter->setFont(Theme::bodyMedium());
    // Active wins over chosen, so the active title stays primary even on the selection background.
    const ColorRole ink = active   ? ColorRole::primary
                          : chosen ? ColorRole::onSecondaryContainer
                                   : ColorRole::onSurface;
    painter->setPen(Theme::color(ink));
    const QString title = index.data(Qt::DisplayRole).toString();
    painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                      painter->fontMetrics().elidedText(title, Qt::ElideRight, text.width()));
    painter->restore();
}

QSize TabFinderDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), kRowHeight};
}
