#include "presentation/kit/material_dialog.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "presentation/kit/drag_end_guard.h"
#include "presentation/theme/theme.h"

namespace {

constexpr int kPadding = 24;
constexpr int kMinCardWidth = 280;
constexpr int kMaxCardWidth = 560;
constexpr int kTitleGap = 16;
constexpr int kButtonsGap = 24;
constexpr int kButtonSpacing = 8;
constexpr double kScrimOpacity = 0.32;
// More than any card holds; ends the walk round the focus chain if nothing inside can focus.
constexpr int kFocusChainLimit = 100000;

QWidget* windowOf(QWidget* parent) {
    return parent ? parent->window() : nullptr;
}

bool takesTabFocus(const QWidget* widget) {
    return widget->isVisible() && widget->isEnabled() &&
           (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

}  // namespace

MaterialDialog::MaterialDialog(QWidget* parent, const QString& title)
    : QWidget(windowOf(parent)),
      card_(new QFrame(this)),
      title_(new QLabel(title, card_)),
      content_(new QVBoxLayout()),
      buttons_(new QHBoxLayout()) {
    setWindowTitle(title);
    setAccessibleName(title);
    // Hidden until open(); a child widget would otherwise show with its window.
    setVisible(false);

    card_->setObjectName(QStringLiteral("dialogCard"));
    card_->setMinimumWidth(kMinCardWidth);
    card_->setMaximumWidth(kMaxCardWidth);
    card_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    title_->setObjectName(QStringLiteral("dialogTitle"));
    title_->setFont(Theme::headlineSmall());
    title_->setWordWrap(true);

    content_->setContentsMargins(0, 0, 0, 0);
    content_->setSpacing(16);
    buttons_->setContentsMargins(0, 0, 0, 0);
    buttons_->setSpacing(kButtonSpacing);
    buttons_->addStretch(1);

    auto* cardLayout = new QVBoxLayout(card_);
    cardLayout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    cardLayout->setSpacing(0);
    cardLayout->addWidget(title_);
    cardLayout->addSpacing(kTitleGap);
    cardLayout->addLayout(content_);
    cardLayout->addSpacing(kButtonsGap);
    cardLayout->addLayout(buttons_);

    auto* outer = new QGridLayout(this);
    outer->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    outer->addWidget(card_, 0, 0, Qt::AlignCenter);

    if (parentWidget()) {
        parentWidget()->installEventFilter(this);
    }
    // What has the keyboard now is where it goes back to, unless it moves on before open().
    focusBefore_ = QApplication::focusWidget();
}

MaterialDialog::~MaterialDialog() {
    if (open_) {
        // Deleted while open (the window may be going away too): what it blocked is freed.
        open_ = false;
        unblockWindow();
    }
}

bool MaterialDialog::isOpenIn(const QWidget* window) {
    if (!window) {
        return false;
    }
    const auto dialogs = window->findChildren<MaterialDialog*>(Qt::FindDirectChildrenOnly);
    return std::any_of(dialogs.begin(), dialogs.end(),
                       [](const MaterialDialog* dialog) { return dialog->isOpen(); });
}

QPushButton* MaterialDialog::addButton(const QString& text, ButtonStyle style) {
    auto* button = new QPushButton(text, card_);
    button->setAccessibleName(text);
    button->setFont(Theme::labelLarge());
    button->setCursor(Qt::PointingHandCursor);
    const bool filled = style == ButtonStyle::filled;
    button->setProperty("buttonStyle", filled ? QStringLiteral("filled") : QStringLiteral("text"));
    button->setAutoDefault(false);
    button->setDefault(filled);
    buttons_->addWidget(button);
    return button;
}

void MaterialDialog::open() {
    if (open_ || !parentWidget()) {
        return;
    }
    if (isOpenIn(parentWidget())) {
        // Another question is already being asked: this one is not, and ends unanswered. A
        // widget of this card focused before open() took the keyboard: it goes back.
        if (isAncestorOf(QApplication::focusWidget())) {
            restoreFocus();
        }
        emit rejected();
        emit finished(Rejected);
        if (testAttribute(Qt::WA_DeleteOnClose)) {
            deleteLater();
        }
        return;
    }
    // The overlay takes the pointer from whatever was being dragged below it.
    DragEndGuard::interruptAll();
    QWidget* focused = QApplication::focusWidget();
    if (focused && !isAncestorOf(focused)) {
        focusBefore_ = focused;
    }
    open_ = true;
    coverWindow();
    raise();
    setVisible(true);
    // The focus moves in first, so disabling the content below does not send it anywhere else.
    if (QWidget* target = initialFocus()) {
        target->setFocus(Qt::PopupFocusReason);
    }
    blockWindow();
}

void MaterialDialog::done(int result) {
    if (!open_) {
        return;
    }
    open_ = false;
    setVisible(false);
    unblockWindow();
    restoreFocus();
    if (result == Accepted) {
        emit accepted();
    } else if (result == Rejected) {
        emit rejected();
    }
    emit finished(result);
    if (testAttribute(Qt::WA_DeleteOnClose)) {
        deleteLater();
    }
}

void MaterialDialog::blockWindow() {
    QWidget* window = parentWidget();
    if (!window) {
        return;
    }
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child != this && !qobject_cast<MaterialDialog*>(child) && child->isEnabled()) {
            child->setEnabled(false);
            blocked_ << child;
        }
    }
}

void MaterialDialog::unblockWindow() {
    for (const QPointer<QWidget>& child : std::exchange(blocked_, {})) {
        if (child) {
            child->setEnabled(true);
        }
    }
}

QWidget* MaterialDialog::initialFocus() const {
    // The caller may have focused a widget of the card before opening; Qt remembers it as
    // this widget's focus child even while everything here was hidden.
    if (QWidget* chosen = focusWidget(); chosen && isAncestorOf(chosen) && takesTabFocus(chosen)) {
        return chosen;
    }
    if (QPushButton* button = defaultButton()) {
        return button;
    }
    for (QWidget* child : card_->findChildren<QWidget*>()) {
        if (takesTabFocus(child)) {
            return child;
        }
    }
    return nullptr;
}

QPushButton* MaterialDialog::defaultButton() const {
    for (QPushButton* button : card_->findChildren<QPushButton*>()) {
        if (button->isDefault() && button->isVisible() && button->isEnabled()) {
            return button;
        }
    }
    return nullptr;
}

void MaterialDialog::restoreFocus() {
    QWidget* window = parentWidget();
    if (!window) {
        return;
    }
    QWidget* target = focusBefore_;
    if (!target || target->window() != window || !target->isVisible() || !target->isEnabled()) {
        target = window;
    }
    target->setFocus(Qt::PopupFocusReason);
}

void MaterialDialog::coverWindow() {
    if (QWidget* window = parentWidget()) {
        setGeometry(window->rect());
    }
}

bool MaterialDialog::event(QEvent* event) {
    switch (event->type()) {
        // Nothing that reaches the overlay goes on up to the window that holds it.
        case QEvent::ContextMenu:
        case QEvent::Wheel:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::KeyRelease:
            QWidget::event(event);
            event->accept();
            return true;
        default:
            return QWidget::event(event);
    }
}

bool MaterialDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && open_) {
        coverWindow();
    }
    return QWidget::eventFilter(watched, event);
}

void MaterialDialog::paintEvent(QPaintEvent*) {
    // Only the scrim: the window keeps painting itself below, so the overlay never shows a
    // stale picture of it.
    QPainter painter(this);
    painter.fillRect(rect(), Theme::color(ColorRole::scrim, kScrimOpacity));
}

void MaterialDialog::mousePressEvent(QMouseEvent* event) {
    event->accept();
    // Presses on the card's own padding reach here too; only the scrim dismisses.
    if (card_->geometry().contains(event->position().toPoint())) {
        return;
    }
    reject();
}

void MaterialDialog::keyPressEvent(QKeyEvent* event) {
    event->accept();
    if (event->matches(QKeySequence::Cancel)) {
        reject();
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() == Qt::NoModifier) {
        if (QPushButton* button = defaultButton()) {
            button->click();
        }
    }
}

bool MaterialDialog::focusNextPrevChild(bool next) {
    // Tab and Shift+Tab go round the card's controls and never leave it.
    QWidget* from = QApplication::focusWidget();
    if (!from || !isAncestorOf(from)) {
        from = this;
    }
    QWidget* candidate = from;
    for (int step = 0; step < kFocusChainLimit; ++step) {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (candidate == from) {
            return true;
        }
        if (isAncestorOf(candidate) && takesTabFocus(candidate)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return true;
}
