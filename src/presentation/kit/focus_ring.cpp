#include "presentation/kit/focus_ring.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QVariant>

#include "presentation/theme/theme.h"

namespace {

// Text fields have 4 px corners; the theme's buttons are fully rounded.
constexpr qreal kFieldRadius = 4.0;

bool isStandardControl(const QWidget* widget) {
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QAbstractSlider*>(widget);
}

// Where the rule remembers on a control how the focus last came to it.
constexpr char kKeyboardProperty[] = "fmKeyboardFocus";

bool remembered(const QWidget& control) {
    return control.property(kKeyboardProperty).toBool();
}

bool remember(QWidget& control, bool keyboard) {
    if (remembered(control) == keyboard) {
        return false;
    }
    control.setProperty(kKeyboardProperty, keyboard);
    return true;
}

void setKeyboardInUse(QWidget* widget, bool inUse) {
    if (QWidget* window = widget ? widget->window() : nullptr) {
        window->setAttribute(Qt::WA_KeyboardFocusChange, inUse);
    }
}

// What Qt's focus frame asks the style: the ring's reach outside the control, beside it rather
// than above the whole window, and no mask, since the ring paints only its own stroke.
class RingStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_FocusFrameHMargin || metric == PM_FocusFrameVMargin) {
            return FocusRing::kOutset;
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_FocusFrame_Mask || hint == SH_FocusFrame_AboveWidget) {
            return 0;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    // One for the application, going with it.
    static QStyle* instance() {
        static QPointer<RingStyle> style;
        if (!style) {
            style = new RingStyle();
            style->setParent(qApp);
        }
        return style;
    }
};

// Keeps the windows' keyboard flag for every control, and rings the standard controls the
// keyboard focuses: a key press marks its window as driven by the keyboard, a press of the
// pointer clears the mark and hides the ring.
class FocusRingTracker : public QObject {
public:
    explicit FocusRingTracker(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::ShortcutOverride:
                setKeyboardInUse(qobject_cast<QWidget*>(watched), true);
                break;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::TouchBegin:
                if (auto* widget = qobject_cast<QWidget*>(watched)) {
                    setKeyboardInUse(widget, false);
                    forgetShown(nullptr);
                    if (ring_) {
                        ring_->setTarget(nullptr);
                    }
                }
                break;
            case QEvent::FocusOut:
                if (ring_ && watched == ring_->target()) {
                    ring_->setTarget(nullptr);
                }
                break;
            case QEvent::FocusIn:
                // Windows get focus events of their own; only a widget's tells where it went.
                if (auto* widget = qobject_cast<QWidget*>(watched)) {
                    focusEntered(*widget, static_cast<QFocusEvent*>(event)->reason());
                }
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void focusEntered(QWidget& focused, Qt::FocusReason reason) {
        const bool standard =
            !focused.isWindow() && focused.parentWidget() && isStandardControl(&focused);
        if (!standard || !FocusRing::keyboardMoved(focused, reason)) {
            if (standard) {
                forgetShown(nullptr);
            }
            if (ring_) {
                ring_->setTarget(nullptr);
            }
            return;
        }
        if (!ring_) {
            ring_ = new FocusRing(focused.parentWidget());
        }
        forgetShown(&focused);
        shownOn_ = &focused;
        ring_->setTarget(&focused);
    }

    // Only the control the ring last showed around gets it back with the focus handed back; a
    // press of the pointer or the ring on another control ends that.
    void forgetShown(const QWidget* keep) {
        if (shownOn_ && shownOn_ != keep) {
            remember(*shownOn_, false);
        }
        shownOn_ = nullptr;
    }

    // Lives in the target's parent, so it goes when that parent goes; made again when needed.
    QPointer<FocusRing> ring_;
    // The standard control the ring last showed around.
    QPointer<QWidget> shownOn_;
};

}  // namespace

bool FocusRing::keyboardMoved(QWidget& control, Qt::FocusReason reason) {
    bool keyboard = false;
    switch (reason) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
            setKeyboardInUse(&control, true);
            keyboard = true;
            break;
        case Qt::MouseFocusReason:
            setKeyboardInUse(&control, false);
            keyboard = false;
            break;
        default:
            keyboard =
                remembered(control) || control.window()->testAttribute(Qt::WA_KeyboardFocusChange);
            break;
    }
    remember(control, keyboard);
    return keyboard;
}

bool FocusRing::keyboardUsed(QWidget& control, bool used) {
    return remember(control, used);
}

bool FocusRing::showsOn(const QWidget& control) {
    return control.hasFocus() && remembered(control);
}

void FocusRing::paint(QPainter& painter, const QRectF& box, qreal radius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::color(ColorRole::secondary), kWidth));
    painter.setBrush(Qt::NoBrush);
    // The pen straddles the path, so the path runs half a pen inside the ring's outer edge.
    const qreal out = kGap + kWidth / 2.0;
    painter.drawRoundedRect(box.adjusted(-out, -out, out, out), radius + out, radius + out);
    painter.restore();
}

void FocusRing::install() {
    static QPointer<QObject> tracker;
    if (!tracker && qApp) {
        tracker = new FocusRingTracker(qApp);
    }
}

FocusRing::FocusRing(QWidget* parent, qreal controlRadius)
    : QFocusFrame(parent), radius_(controlRadius) {
    setObjectName(QStringLiteral("focusRing"));
    setStyle(RingStyle::instance());
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

void FocusRing::setTarget(QWidget* control, QWidget* host) {
    watchPath(false);
    if (!control || control->isWindow() || !control->parentWidget()) {
        setWidget(nullptr);
        host_ = nullptr;
        hide();
        return;
    }
    host_ = host ? host : control->parentWidget();
    setWidget(control);
    watchPath(true);
    place();
}

// Qt's frame places itself beside the control, by the style's margins; a host further up (the
// window, for a control on an edge) takes it in, and it stays above the control's neighbours.
void FocusRing::place() {
    QWidget* control = widget();
    QWidget* host = host_.data();
    if (!control || !host) {
        hide();
        return;
    }
    if (parentWidget() != host) {
        setParent(host);
    }
    const QPoint topLeft = control->mapTo(host, QPoint(0, 0));
    setGeometry(QRect(topLeft, control->size()).adjusted(-kOutset, -kOutset, kOutset, kOutset));
    raise();
    setVisible(control->isVisible());
    update();
}

void FocusRing::watchPath(bool on) {
    for (const QPointer<QWidget>& widget : path_) {
        if (widget) {
            widget->removeEventFilter(this);
        }
    }
    path_.clear();
    if (!on) {
        return;
    }
    for (QWidget* w = widget() ? widget()->parentWidget() : nullptr; w && w != host_;
         w = w->parentWidget()) {
        path_.emplace_back(w);
        w->installEventFilter(this);
    }
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
    QWidget* control = widget();
    if (watched != control) {
        // One of the target's parents below the host.
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
            place();
        }
        return false;
    }
    switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::ZOrderChange:
            place();
            return false;
        case QEvent::ParentChange:
            // The target left the place the ring was made for.
            setTarget(nullptr);
            return false;
        default:
            return QFocusFrame::eventFilter(watched, event);
    }
}

qreal FocusRing::controlRadius() const {
    if (radius_ >= 0) {
        return radius_;
    }
    const QWidget* control = widget();
    if (control == nullptr || qobject_cast<const QLineEdit*>(control)) {
        return kFieldRadius;
    }
    return std::min(control->width(), control->height()) / 2.0;
}

void FocusRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(rect()).adjusted(kOutset, kOutset, -kOutset, -kOutset), controlRadius());
}
