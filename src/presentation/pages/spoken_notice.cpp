// A short line at the bottom of the window, shown for a few seconds and spoken by screen readers
// as it appears.
#include "presentation/pages/spoken_notice.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTimer>
#include <algorithm>

#include "presentation/theme/theme.h"

namespace {

constexpr qreal kCornerRadius = 4;

// A notification whose name is the line it shows.
class NoticeAccessible : public QAccessibleWidget {
public:
    explicit NoticeAccessible(SpokenNotice* notice)
        : QAccessibleWidget(notice, QAccessible::Notification) {}

    QString text(QAccessible::Text type) const override {
        if (type == QAccessible::Name) {
            return static_cast<const SpokenNotice*>(widget())->text();
        }
        return QAccessibleWidget::text(type);
    }
};

QAccessibleInterface* noticeFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("SpokenNotice") && object && object->isWidgetType()) {
        return new NoticeAccessible(static_cast<SpokenNotice*>(object));
    }
    return nullptr;
}

}  // namespace

void installSpokenNoticeAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(noticeFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

SpokenNotice::SpokenNotice(QWidget* parent) : QWidget(parent), timer_(new QTimer(this)) {
    // Before anything asks for the notice's accessible interface: Qt keeps the first one it makes.
    installSpokenNoticeAccessibility();
    setObjectName(QStringLiteral("spokenNotice"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFont(Theme::bodyMedium());
    hide();
    timer_->setSingleShot(true);
    timer_->setInterval(kShownMs);
    connect(timer_, &QTimer::timeout, this, &QWidget::hide);
    parent->installEventFilter(this);
}

void SpokenNotice::say(const QString& text) {
    // Hidden first: only a notice that appears is spoken, also when it shows already.
    hide();
    text_ = text;
    setAccessibleName(text);
    place();
    raise();
    show();
    timer_->start();
}

void SpokenNotice::place() {
    const QWidget* host = parentWidget();
    const int width = std::min(QFontMetrics(font()).horizontalAdvance(text_) + 2 * kPadding,
                               std::max(0, host->width() - 2 * kPadding));
    setGeometry((host->width() - width) / 2, host->height() - kBottomMargin - kHeight, width,
                kHeight);
}

bool SpokenNotice::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) {
        place();
    }
    return QWidget::eventFilter(watched, event);
}

void SpokenNotice::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::color(ColorRole::inverseSurface));
    painter.drawRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    painter.setPen(Theme::color(ColorRole::inverseOnSurface));
    const QRect line = rect().adjusted(kPadding, 0, -kPadding, 0);
    painter.drawText(line, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(font()).elidedText(text_, Qt::ElideRight, line.width()));
}
