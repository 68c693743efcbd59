#include "presentation/widgets/sidebar/resizable_sidebar.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>

#include "presentation/kit/color_bar.h"
#include "presentation/theme/theme.h"
#include "presentation/widgets/sidebar/sidebar_icon_button.h"
#include "presentation/widgets/sidebar/sidebar_measures.h"
#include "presentation/widgets/sidebar/sidebar_resize_handle.h"
#include "presentation/widgets/sidebar/sidebar_texts.h"

namespace {

constexpr int kIconSize = 24;
constexpr int kButtonSize = 40;
constexpr int kGap = 4;

}  // namespace

ResizableSidebar::ResizableSidebar(SidebarSide side, QWidget* parent)
    : QWidget(parent), side_(side) {
    setObjectName(side == SidebarSide::left ? QStringLiteral("leftSidebar")
                                            : QStringLiteral("rightSidebar"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    rail_ = new QWidget(this);
    rail_->setObjectName(QStringLiteral("sidebarRail"));
    auto* railColumn = new QVBoxLayout(rail_);
    railColumn->setContentsMargins(0, kGap, 0, 0);
    auto* open = new SidebarIconButton(QStringLiteral("menu"), SidebarTexts::open(side), kIconSize,
                                       kButtonSize, rail_);
    open->setObjectName(QStringLiteral("openButton"));
    openButton_ = open;
    connect(open, &QToolButton::clicked, this, &ResizableSidebar::toggleRequested);
    railColumn->addWidget(open, 0, Qt::AlignHCenter);
    railColumn->addStretch(1);
    root->addWidget(rail_);

    for (const SidebarSectionType type : kAllSidebarSectionTypes) {
        auto* action = new QAction(SidebarSectionTypeLabel::title(type), this);
        connect(action, &QAction::triggered, this, [this, type]() { emit addRequested(type); });
        addActions_.append(action);
    }
    // One menu for every opening, like its entries: Qt 6.4 keeps an entry's accessible interface
    // per action, owned by the menu it was first asked through (getOrCreateMenu in
    // qaccessiblemenu.cpp), and a menu made anew over the same actions would show no entries to
    // assistive technology after the first one is gone.
    addMenu_ = new QMenu(this);
    addMenu_->setObjectName(QStringLiteral("addMenu"));
    // Twelve entries: the theme gives this menu compact rows instead of the usual 48 px ones.
    addMenu_->addActions(addActions_);

    animation_ = new QVariantAnimation(this);
    animation_->setDuration(kAnimationMs);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (expanded_) {
            applyWidth(value.toDouble());
        }
    });

    setFixedWidth(qRound(config_.collapsedWidth));
}

ResizableSidebar::~ResizableSidebar() = default;

void ResizableSidebar::setConfig(const ResizableSidebarConfig& config) {
    config_ = config;
    if (!config_.isVisible) {
        showRail();
        return;
    }
    if (!expanded_) {
        // Opened from the rail's button by key: the keyboard goes on into the sidebar.
        const bool railHadFocus = openButton_ && openButton_->hasFocus();
        // Switching forms is never animated.
        showExpanded();
        animation_->stop();
        applyWidth(config_.width);
        if (railHadFocus) {
            focusFirstControl();
        }
    } else {
        animateTo(config_.width);
    }
    handle_->setRange(config_.minWidth, config_.maxWidth);
    handle_->setValue(config_.width);
    panel_->setItems(config_.items);
}

void ResizableSidebar::focusFirstControl() {
    if (firstHeaderControl_) {
        firstHeaderControl_->setFocus(Qt::OtherFocusReason);
    }
}

void ResizableSidebar::showRail() {
    QWidget* focus = QApplication::focusWidget();
    const bool focusInside = expanded_ && focus && expanded_->isAncestorOf(focus);
    disposeExpanded();
    animation_->stop();
    rail_->show();
    setFixedWidth(qRound(config_.collapsedWidth));
    // The controls that had the focus are gone; it stays in this sidebar, on the way back in.
    if (focusInside) {
        openButton_->setFocus(Qt::OtherFocusReason);
    }
}

void ResizableSidebar::showExpanded() {
    rail_->hide();
    expanded_ = new QWidget(this);
    expanded_->setObjectName(QStringLiteral("sidebarExpanded"));
    auto* row = new QHBoxLayout(expanded_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    panelArea_ = new QWidget(expanded_);
    panelArea_->setObjectName(QStringLiteral("panelArea"));
    auto* column = new QVBoxLayout(panelArea_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader(panelArea_));
    auto* divider = new ColorBar(ColorRole::outlineVariant, panelArea_);
    divider->setObjectName(QStringLiteral("sidebarDivider"));
    divider->setFixedHeight(1);
    column->addWidget(divider);
    panel_ = new SidebarPanel(panelArea_);
    column->addWidget(panel_, 1);
    connect(panel_, &SidebarPanel::moveRequested, this, &ResizableSidebar::moveRequested);
    connect(panel_, &SidebarPanel::removeRequested, this, &ResizableSidebar::removeRequested);
    connect(panel_, &SidebarPanel::renameRequested, this, &ResizableSidebar::renameRequested);

    auto* handle = new SidebarResizeHandle(side_, expanded_);
    connect(handle, &SidebarResizeHandle::dragStarted, this, &ResizableSidebar::beginDrag);
    connect(handle, &SidebarResizeHandle::dragMoved, this, &ResizableSidebar::dragBy);
    connect(handle, &SidebarResizeHandle::dragEnded, this, &ResizableSidebar::endDrag);
    connect(handle, &SidebarResizeHandle::widthRequested, this, &ResizableSidebar::requestWidth);
    handle_ = handle;
    // Tab goes the way the eye reads: the handle on the left edge first, on the right edge last;
    // the panel rows follow the header.
    if (side_ == SidebarSide::left) {
        row->addWidget(panelArea_);
        row->addWidget(handle);
        QWidget::setTabOrder(firstHeaderControl_, lastHeaderControl_);
        QWidget::setTabOrder(lastHeaderControl_, handle);
    } else {
        row->addWidget(handle);
        row->addWidget(panelArea_);
        QWidget::setTabOrder(handle, firstHeaderControl_);
        QWidget::setTabOrder(firstHeaderControl_, lastHeaderControl_);
    }
    panel_->setTabPredecessor(lastHeaderControl_);
    connect(panel_, &SidebarPanel::emptiedWithFocus, this, [this]() {
        if (addButton_) {
            addButton_->setFocus(Qt::OtherFocusReason);
        }
    });
    layout()->addWidget(expanded_);
    expanded_->show();
}

void ResizableSidebar::disposeExpanded() {
    dragging_ = false;
    if (!expanded_) {
        return;
    }
    // The add menu opens from the header: it closes with it.
    addMenu_->hide();
    // The panel list goes at once, taking its edit state with it; going first, its editor
    // cannot commit when hiding the sidebar takes its focus away.
    delete panel_;
    expanded_->hide();
    layout()->removeWidget(expanded_);
    // Later, because the collapse may have been asked from the header's own close button.
    expanded_->deleteLater();
    expanded_ = nullptr;
    panelArea_ = nullptr;
}

QWidget* ResizableSidebar::buildHeader(QWidget* parent) {
    auto* header = new QWidget(parent);
    header->setObjectName(QStringLiteral("sidebarHeader"));
    header->setFixedHeight(kHeaderHeight);

    auto* add = new SidebarIconButton(QStringLiteral("more_horiz"), SidebarTexts::add(), kIconSize,
                                      kButtonSize, header);
    add->setObjectName(QStringLiteral("addButton"));
    connect(add, &QToolButton::clicked, this, [this, add]() { openAddMenu(add); });

    const bool left = side_ == SidebarSide::left;
    auto* close = new SidebarIconButton(
        left ? QStringLiteral("chevron_left") : QStringLiteral("chevron_right"),
        SidebarTexts::close(), kIconSize, kButtonSize, header);
    close->setObjectName(QStringLiteral("closeButton"));
    connect(close, &QToolButton::clicked, this, &ResizableSidebar::toggleRequested);

    // The add menu stands at the window's edge, the close button next to the handle.
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addSpacing(kGap);
    addButton_ = add;
    firstHeaderControl_ = left ? static_cast<QWidget*>(add) : close;
    lastHeaderControl_ = left ? static_cast<QWidget*>(close) : add;
    row->addWidget(firstHeaderControl_);
    row->addStretch(1);
    row->addWidget(lastHeaderControl_);
    row->addSpacing(kGap);
    return header;
}

void ResizableSidebar::openAddMenu(QToolButton* button) {
    addMenu_->ensurePolished();
    const int x = side_ == SidebarSide::left ? 0 : button->width() - addMenu_->sizeHint().width();
    addMenu_->popup(button->mapToGlobal(QPoint(x, button->height())));
}

void ResizableSidebar::animateTo(double width) {
    if (dragging_) {
        animation_->stop();
        applyWidth(width);
        return;
    }
    const bool running = animation_->state() == QAbstractAnimation::Running;
    if (running ? animation_->endValue().toDouble() == width : shownWidth_ == width) {
        return;
    }
    animation_->stop();
    animation_->setStartValue(shownWidth_);
    animation_->setEndValue(width);
    animation_->start();
}

void ResizableSidebar::applyWidth(double width) {
    shownWidth_ = width;
    const int pixels = qRound(width);
    panelArea_->setFixedWidth(pixels);
    setFixedWidth(pixels + SidebarMeasures::kHandleWidth);
}

void ResizableSidebar::beginDrag() {
    dragging_ = true;
    dragStartWidth_ = config_.width;
    animation_->stop();
    applyWidth(config_.width);
}

void ResizableSidebar::dragBy(double displacement) {
    // From the width at the start plus the whole displacement, not from the last build's width:
    // movements that arrive before a rebuild all count, and the edge stays under the pointer,
    // also after the width has stopped at a bound.
    const double signedDisplacement = side_ == SidebarSide::left ? displacement : -displacement;
    const double width = std::max(config_.minWidth,
                                  std::min(dragStartWidth_ + signedDisplacement, config_.maxWidth));
    emit widthRequested(width);
}

void ResizableSidebar::endDrag() {
    dragging_ = false;
}

void ResizableSidebar::requestWidth(double width) {
    const double clamped = std::max(config_.minWidth, std::min(width, config_.maxWidth));
    emit widthRequested(clamped);
}
