/*
 * Builds a modal dialog as a frameless window laid exactly over its host window, with a centred
 * card inside. Showing it first takes the host's geometry and a picture of its contents; painting
 * draws that picture and dims it, which gives the impression of a scrim. An event filter on the
 * host repeats this while the dialog is visible, so both stay aligned. Subclasses or callers fill
 * the content layout and append buttons, and a press outside the card rejects the dialog.
 */
#include "presentation/theme/material_dialog.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "presentation/theme/theme.h"

namespace {

constexpr int kPadding = 24;
constexpr int kMinCardWidth = 280;
constexpr int kMaxCardWidth = 560;
constexpr int kTitleGap = 16;
constexpr int kButtonsGap = 24;
constexpr int kButtonSpacing = 8;
constexpr double kScrimOpacity = 0.32;

// The dialog must cover the whole window, so any nested widget passed as parent is replaced by its
// top-level window. Null stays null, and the dialog then has no host to cover.
QWidget* windowOf(QWidget* parent) {
    return parent ? parent->window() : nullptr;
}

}  // namespace

MaterialDialog::MaterialDialog(QWidget* parent, const QString& title)
    : QDialog(windowOf(parent), Qt::Dialog | Qt::FramelessWindowHint),
      card_(new QFrame(this)),
      title_(new QLabel(title, card_)),
      content_(new QVBoxLayout()),
      buttons_(new QHBoxLayout()) {
    setWindowTitle(title);
    setAccessibleName(title);
    setModal(true);
    setProperty("materialDialog", true);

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
    // The stretch goes in before any button, so it takes the spare width and pushes the buttons to
    // the end of the row.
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
}

QPushButton* MaterialDialog::addButton(const QString& text, ButtonStyle style) {
    auto* button = new QPushButton(text, card_);
    button->setAccessibleName(text);
    button->setFont(Theme::labelLarge());
    button->setCursor(Qt::PointingHandCursor);
    const bool filled = style == ButtonStyle::filled;
    button->setProperty("buttonStyle", filled ? QStringLiteral("filled") : QStringLiteral("text"));
    // With auto-default on, a QPushButton in a dialog becomes the default when it gets the focus;
    // turning it off leaves Enter with the filled button.
    button->setAutoDefault(false);
    button->setDefault(filled);
    buttons_->addWidget(button);
    return button;
}

void MaterialDialog::setVisible(bool visible) {
    // Done before the base call, so the first paint already has the right size and picture.
    if (visible) {
        coverParentWindow();
    }
    QDialog::setVisible(visible);
}

void MaterialDialog::coverParentWindow() {
    QWidget* host = parentWidget();
    if (!host) {
        return;
    }
    backdrop_ = host->grab();
    // geometry() leaves out the host's window frame, and this window has none, so the two client
    // areas coincide.
    setGeometry(host->geometry());
    update();
}

bool MaterialDialog::eventFilter(QObject* watched, QEvent* event) {
    // The window may be moved or resized by the desktop while the dialog is open.
    const bool geometryChanged = event->type() == QEvent::Move || event->type() == QEvent::Resize;
    // While hidden, the dialog skips the cost of grabbing the window; the next show takes a fresh
    // picture anyway.
    if (watched == parentWidget() && geometryChanged && isVisible()) {
        coverParentWindow();
    }
    return QDialog::eventFilter(watched, event);
}

void MaterialDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Without a host no picture was taken, so a plain surface stands in under the scrim.
    if (backdrop_.isNull()) {
        painter.fillRect(rect(), Theme::color(ColorRole::surface));
    } else {
        painter.drawPixmap(rect().topLeft(), backdrop_);
    }
    painter.fillRect(rect(), Theme::color(ColorRole::scrim, kScrimOpacity));
}

// The card is a direct child, so its geometry and the event position share the dialog's
// coordinates and can be compared without mapping.
void MaterialDialog::mousePressEvent(QMouseEvent* event) {
    // Presses on the card's own padding reach here too; only the scrim dismisses.
    if (!card_->geometry().contains(event->position().toPoint())) {
        reject();
        return;
    }
    QDialog::mousePressEvent(event);
}
