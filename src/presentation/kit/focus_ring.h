#pragma once
// Material's focus indicator, the one keyboard focus ring of the window: 2 px in the secondary
// colour, 2 px outside the control, shown only while the keyboard moved the focus, never drawn
// on the control itself, so a chip's or card's own border keeps its meaning.

#include <QFocusFrame>
#include <QPointer>
#include <vector>

class QPainter;
class QRectF;

// A QFocusFrame: it lives beside its target, transparent to input, follows the target's moves
// and resizes, and is no object of its own to a screen reader (Qt leaves focus frames out of
// the accessible tree). Standard controls get one through install(); a control with a ring of
// its own (a panel row, the sidebar handle) holds one and says where it lies. What is painted
// without a widget (the tab chips, the grid's cards) draws the same ring with paint() and asks
// the same question with keyboardMoved().
class FocusRing : public QFocusFrame {
    Q_OBJECT
public:
    static constexpr int kGap = 2;
    static constexpr int kWidth = 2;
    // How far the ring reaches outside the control.
    static constexpr int kOutset = kGap + kWidth;
    // A corner radius that stands for "half the control's shorter side": fully rounded.
    static constexpr qreal kFullyRounded = -1;

    // The one rule for whether the keyboard moved the focus to `control`: Tab, Shift+Tab and
    // shortcuts did, the pointer did not. Focus handed back or moved by a command (a dialog or
    // menu closing, the window coming back, a row taking a removed row's place) keeps how the
    // focus had last come to the control, or else what the window's Qt::WA_KeyboardFocusChange
    // says, which a key sets and a press of the pointer clears. The answer is remembered on the
    // control, so no control keeps a flag of its own.
    static bool keyboardMoved(QWidget& control, Qt::FocusReason reason);
    // What a control that keeps the focus tells the rule: a key acted on it (true), or the
    // pointer pressed it (false). True when that changed the remembered answer.
    static bool keyboardUsed(QWidget& control, bool used);
    // Whether a control that draws its own ring (the tab strip, the grid) shows it: it has the
    // focus, and the keyboard moved it there or acted on it since.
    static bool showsOn(const QWidget& control);

    // Draws the ring around `box`, a control's outline whose corners have `radius`.
    static void paint(QPainter& painter, const QRectF& box, qreal radius);

    // Starts following the application's focus with one ring for standard controls (buttons,
    // text fields, combo boxes, spin boxes, sliders). Idempotent.
    static void install();

    explicit FocusRing(QWidget* parent = nullptr, qreal controlRadius = kFullyRounded);

    // Draws the ring around `control`, as a child of `host` (the control's parent when null),
    // which must have room for it; hides it for null.
    void setTarget(QWidget* control, QWidget* host = nullptr);
    QWidget* target() const { return widget(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();
    void watchPath(bool on);
    qreal controlRadius() const;

    const qreal radius_;
    QPointer<QWidget> host_;
    // The target's parents up to the host: when any of them moves, so does the target.
    std::vector<QPointer<QWidget>> path_;
};
