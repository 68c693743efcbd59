// Material's focus indicator for standard controls across the window: a ring just outside the
// control that has the keyboard focus, shown only while the keyboard is what moves the focus.
#include "presentation/kit/focus_ring.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>

#include "presentation/theme/theme.h"

namespace {

// Text fields have 4 px corners; the theme's buttons are fully rounded.
constexpr qreal kFieldRadius = 4.0;

bool drawsOwnRing(const QWidget* widget) {
    return widget->property("paintsOwnFocusRing").toBool();
}

bool isStandardControl(const QWidget* widget) {
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QAbstractSlider*>(widget);
}

// Follows the focus and whether the keyboard or the pointer was used last: a key press makes
// the ring show on the next focus change, a press of the pointer hides it.
class FocusRingTracker : public QObject {
public:
    explicit FocusRingTracker(QObject* parent) : QObject(parent) {
        qApp->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this,
                [this](QWidget*, QWidget* now) { update(now); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::ShortcutOverride:
                keyboard_ = true;
                break;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::TouchBegin:
                if (keyboard_) {
                    keyboard_ = false;
                    update(nullptr);
                }
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void update(QWidget* focused) {
        const bool wanted = keyboard_ && focused && !focused->isWindow() &&
                            isStandardControl(focused) && !drawsOwnRing(focused);
        if (!wanted) {
            if (ring_) {
                ring_->setTarget(nullptr);
            }
            return;
        }
        if (!ring_) {
            ring_ = new FocusRing();
        }
        ring_->setTarget(focused);
    }

    bool keyboard_ = false;
    // Lives in the target's parent, so it goes when that parent goes; made again when needed.
    QPointer<FocusRing> ring_;
};

}  // namespace

void FocusRing::install() {
    static QPointer<QObject> tracker;
    if (!tracker && qApp) {
        tracker = new FocusRingTracker(qApp);
    }
}

FocusRing::FocusRing(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("focusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void FocusRing::setTarget(QWidget* control) {
    if (target_ == control) {
        follow();
        return;
    }
    if (target_) {
        target_->removeEventFilter(this);
    }
    target_ = control;
    if (!control || !control->parentWidget()) {
        hide();
        return;
    }
    control->installEventFilter(this);
    if (parentWidget() != control->parentWidget()) {
        setParent(control->parentWidget());
    }
    follow();
}

void FocusRing::follow() {
    const QWidget* target = target_.data();
    if (target == nullptr || !target->isVisible()) {
        hide();
        return;
    }
    const int outset = kGap + kWidth;
    setGeometry(target->geometry().adjusted(-outset, -outset, outset, outset));
    raise();
    show();
    update();
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
    if (watched == target_) {
        switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::ZOrderChange:
                follow();
                break;
            case QEvent::ParentChange:
                setTarget(nullptr);
                break;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

qreal FocusRing::targetRadius() const {
    const QWidget* target = target_.data();
    if (target == nullptr || qobject_cast<const QLineEdit*>(target)) {
        return kFieldRadius;
    }
    return std::min(target->width(), target->height()) / 2.0;
}

void FocusRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Theme::color(ColorRole::secondary));
    pen.setWidthF(kWidth);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The pen straddles the path, so the path runs half a pen inside the ring's bounds.
    const qreal half = kWidth / 2.0;
    const QRectF ring = QRectF(rect()).adjusted(half, half, -half, -half);
    const qreal radius = targetRadius() + kGap + half;
    painter.drawRoundedRect(ring, radius, radius);
}
