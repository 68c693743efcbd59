#include "presentation/widgets/center/tab_chip.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <utility>

#include "presentation/theme/theme.h"
#include "presentation/widgets/center/tab_chip_measures.h"
#include "presentation/widgets/center/tab_strip_texts.h"

using namespace TabChipMeasures;

namespace {

constexpr double kActiveAlpha = 0.25;
constexpr double kInactiveAlpha = 0.15;

}  // namespace

TabChip::TabChip(QWidget* parent) : QWidget(parent), close_(new QToolButton(this)) {
    setObjectName(QStringLiteral("tabChip"));
    // The strip holds the keyboard focus for its tabs and draws the ring outside the chip.
    setFocusPolicy(Qt::NoFocus);
    setFont(Theme::tabLabel());
    close_->setObjectName(QStringLiteral("tabChipClose"));
    close_->setProperty("chipClose", true);
    close_->setToolTip(TabStripTexts::closeTab());
    close_->setIcon(Theme::icon(QStringLiteral("close")));
    close_->setIconSize(QSize(kCloseIcon, kCloseIcon));
    close_->setFixedSize(kCloseTarget, kCloseTarget);
    close_->setFocusPolicy(Qt::NoFocus);
    close_->setCursor(Qt::PointingHandCursor);
    connect(close_, &QToolButton::clicked, this, [this]() {
        if (tab_) {
            emit closeClicked(tab_);
        }
    });
}

void TabChip::present(const TabModelPtr& tab, qsizetype index, bool active, bool canClose,
                      int labelWidth) {
    index_ = index;
    if (tab == tab_ && active == active_ && canClose == canClose_ && labelWidth == labelWidth_) {
        return;
    }
    tab_ = tab;
    active_ = active;
    canClose_ = canClose;
    labelWidth_ = labelWidth;
    close_->setVisible(canClose);
    placeCloseButton();
    update();
}

void TabChip::placeCloseButton() {
    close_->move(closeRect(labelWidth_, height()).topLeft());
}

void TabChip::resizeEvent(QResizeEvent*) {
    placeCloseButton();
}

void TabChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The border is always there, transparent when inactive, so a chip keeps its size.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(active_ ? Theme::color(ColorRole::primary) : QColor(Qt::transparent), 1.0));
    painter.setBrush(active_ ? Theme::color(ColorRole::primary, kActiveAlpha)
                             : Theme::color(ColorRole::surfaceContainerHighest, kInactiveAlpha));
    painter.drawRoundedRect(box, kRadius, kRadius);
    if (!tab_) {
        return;
    }
    painter.setPen(Theme::color(ColorRole::onSurface));
    painter.drawText(QRect(kLabelPadding, 0, labelWidth_, height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, tab_->title);
}

void TabChip::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (!tab_) {
        return;
    }
    if (event->button() == Qt::RightButton) {
        // Opens on the press, at the pointer, not on the release.
        emit contextMenuRequested(tab_, event->globalPosition().toPoint());
        return;
    }
    if (event->button() == Qt::LeftButton) {
        emit pressed(tab_, event->globalPosition().toPoint());
        return;
    }
    if (event->button() == Qt::MiddleButton) {
        middlePressedId_ = tab_->id;
    }
}

void TabChip::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    if (tab_ && event->button() == Qt::LeftButton) {
        emit doubleClicked(tab_);
    }
}

void TabChip::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (!tab_) {
        return;
    }
    const bool inside = rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton) {
        emit released(tab_, inside);
        return;
    }
    // On the release, as a button's click: the close question that may follow never sees the
    // button still down, and a press that slides off the chip closes nothing.
    if (event->button() == Qt::MiddleButton) {
        const QString pressed = std::exchange(middlePressedId_, QString());
        if (inside && pressed == tab_->id) {
            emit middleClicked(tab_);
        }
    }
}

void TabChip::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (tab_ && (event->buttons() & Qt::LeftButton)) {
        emit dragged(tab_, event->globalPosition().toPoint());
    }
}

void TabChip::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    // A right press opens the menu itself, and Qt follows that press with this event; what comes
    // without one (a finger held on the chip) opens it here.
    if (!tab_ || QApplication::activePopupWidget()) {
        return;
    }
    emit contextMenuRequested(tab_, event->globalPos());
}
