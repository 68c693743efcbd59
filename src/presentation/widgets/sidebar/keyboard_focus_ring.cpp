// Material's focus indicator for the sidebars' own controls: a ring just outside a control that
// has the focus from the keyboard, drawn by a layer of its host so it never paints the control.
#include "presentation/widgets/sidebar/keyboard_focus_ring.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPainter>

#include "presentation/theme/theme.h"

namespace {

// How far the ring's outer edge lies from the control on each side.
constexpr int kOutset = KeyboardFocusRing::kGap + KeyboardFocusRing::kWidth;

bool cameFromKeyboard(const QWidget& control, const QFocusEvent& event) {
    switch (event.reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
            return true;
        default:
            // Focus moved by a key of ours (after a delete, say) keeps Qt's keyboard flag, which
            // a press of the pointer clears.
            return control.window()->testAttribute(Qt::WA_KeyboardFocusChange);
    }
}

}  // namespace

// The radius is that of the stroke's centre line, half a width inside the outer edge: with a gap
// and width of 2 each, a control radius of 8 gives 8 + 4 - 1 = 11.
KeyboardFocusRing::KeyboardFocusRing(QWidget* host, qreal controlRadius)
    : QWidget(host), radius_(controlRadius + kOutset - kWidth / 2.0) {
    setObjectName(QStringLiteral("focusRing"));
    // The ring's rectangle covers the whole control, so without this it would take the clicks
    // meant for it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

// Focus by pointer changes nothing here; a ring around the previous control goes when focusLeft()
// is called for that control.
void KeyboardFocusRing::focusEntered(QWidget* control, Qt::FocusReason reason) {
    if (cameFromKeyboard(*control, QFocusEvent(QEvent::FocusIn, reason))) {
        setTarget(control);
    }
}

void KeyboardFocusRing::focusLeft(QWidget* control) {
    if (control == target_) {
        setTarget(nullptr);
    }
}

bool KeyboardFocusRing::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            follow();
            break;
        // Only the target's own Hide counts: when a parent is hidden, Qt sends its visible
        // children a Hide too.
        case QEvent::Hide:
            if (watched == target_) {
                setTarget(nullptr);
            }
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

void KeyboardFocusRing::setTarget(QWidget* control) {
    if (control == target_) {
        return;
    }
    // The old path is released first, and target_ is set before watchPath(true), which walks up
    // from it.
    watchPath(false);
    target_ = control;
    if (!control) {
        hide();
        return;
    }
    watchPath(true);
    follow();
    raise();
    show();
}

void KeyboardFocusRing::follow() {
    QWidget* control = target_.data();
    QWidget* host = parentWidget();
    if (!control || !host) {
        return;
    }
    // Mapped through all parents in between, so the control may be nested at any depth below the
    // host.
    const QPoint topLeft = control->mapTo(host, QPoint(0, 0));
    setGeometry(QRect(topLeft, control->size()).adjusted(-kOutset, -kOutset, kOutset, kOutset));
    update();
}

void KeyboardFocusRing::watchPath(bool on) {
    for (const QPointer<QWidget>& widget : path_) {
        if (widget) {
            widget->removeEventFilter(this);
        }
    }
    path_.clear();
    if (!on) {
        return;
    }
    QWidget* host = parentWidget();
    // Stops below the host: the ring is the host's child and moves with it.
    for (QWidget* w = target_.data(); w && w != host; w = w->parentWidget()) {
        path_.emplace_back(w);
        w->installEventFilter(this);
    }
}

void KeyboardFocusRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Theme::color(ColorRole::secondary), kWidth);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on its path, so half its width is kept inside the widget, or the outer
    // half of the stroke would be clipped.
    const qreal inset = kWidth / 2.0;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), radius_,
                            radius_);
}
