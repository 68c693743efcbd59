#pragma once
// Material's focus indicator for standard controls across the window: a ring just outside the
// control that has the keyboard focus, shown only while the keyboard is what moves the focus.

#include <QPointer>
#include <QWidget>

// A 2 px ring in the secondary colour, 2 px outside its target and following the target's
// corner radius. Like QFocusFrame it lives beside the target, in the target's parent, raised
// above its siblings and transparent to input, and it follows the target's moves and resizes.
//
// Controls that draw their own focus mark opt out with the dynamic property
// "paintsOwnFocusRing" set to true.
class FocusRing : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGap = 2;
    static constexpr int kWidth = 2;

    // Starts following the application's keyboard focus with one ring. Idempotent; the theme
    // calls it when it is applied.
    static void install();

    explicit FocusRing(QWidget* parent = nullptr);

    // Draws the ring around `control`, or hides it for null.
    void setTarget(QWidget* control);
    QWidget* target() const { return target_.data(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();
    qreal targetRadius() const;

    QPointer<QWidget> target_;
};
