// Material's focus indicator for the sidebars' own controls: a ring just outside a control that
// has the focus from the keyboard, drawn by a layer of its host so it never paints the control.
#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

#include "presentation/kit/focus_ring.h"

// One ring per host. Its controls tell it when they gain and lose the focus; the ring shows
// around the one that has it while the focus moves by keyboard (Qt's own flag for it, cleared by
// a click), and follows that control when it or one of its parents moves.
class KeyboardFocusRing : public QWidget {
    Q_OBJECT
public:
    // The window's ring measures, so every focus ring looks the same.
    static constexpr int kGap = FocusRing::kGap;
    static constexpr int kWidth = FocusRing::kWidth;

    // The ring is a child of `host`, above its other children; attached controls must lie in it.
    // Its corners follow the controls' own corner radius.
    KeyboardFocusRing(QWidget* host, qreal controlRadius);

    void focusEntered(QWidget* control, Qt::FocusReason reason);
    void focusLeft(QWidget* control);
    // The control the ring is drawn around, or null while it is hidden.
    QWidget* target() const { return target_.data(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setTarget(QWidget* control);
    void follow();
    void watchPath(bool on);

    const qreal radius_;
    QPointer<QWidget> target_;
    // The target and its parents up to the host: when any of them moves, so does the target.
    std::vector<QPointer<QWidget>> path_;
};
