#pragma once

#include <QEvent>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include "presentation/accessibility/overlay_dialog_accessibility.h"

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;

// A Material 3 dialog: a card on surfaceContainerHigh with 28 px corners and 24 px padding,
// a headline, content and a row of buttons at its end, over a scrim that dims the window.
//
// The dialog is an overlay inside the window it belongs to, never a window of its own: a
// Wayland client cannot place a top-level window, and without a window manager nothing hands
// the keyboard back to the main window when a separate one closes. The overlay covers the
// window's content, paints the scrim over the live window below and takes every press, so a
// press on the scrim dismisses it like a press outside a Material dialog does.
//
// While open, the rest of the window is disabled: Qt then keeps every input away from it, the
// keyboard, the pointer, shortcuts and an assistive client's actions and focus requests alike,
// and the window learns of it as of any change of its content's enabled state. At most one
// dialog is open over a window; one asked to open over another ends at once, rejected. When it
// ends it gives the focus back to where it was. Buttons keep the order in which they are added:
// no platform reordering. To assistive technology it is a modal dialog, as every OverlayDialog is.
class MaterialDialog : public QWidget, public OverlayDialog {
    Q_OBJECT
public:
    enum DialogCode { Rejected = 0, Accepted = 1 };
    enum class ButtonStyle { text, filled };

    MaterialDialog(QWidget* parent, const QString& title);
    ~MaterialDialog() override;

    // Where the dialog's content goes, between the headline and the buttons.
    QVBoxLayout* contentLayout() const override { return content_; }
    // Appended at the end of the button row. A filled button is the emphasised, default one:
    // Enter presses it unless another button has the focus.
    QPushButton* addButton(const QString& text, ButtonStyle style);

    QFrame* card() const { return card_; }
    bool isOpen() const { return open_; }

    // Whether a dialog is open over this window.
    static bool isOpenIn(const QWidget* window);

public slots:
    // Shows the dialog over its window and moves the focus into it: to the widget inside the
    // card that was given the focus before, else to the default button. Over another open
    // dialog it does not show, and ends rejected.
    void open();
    void accept() { done(Accepted); }
    void reject() { done(Rejected); }
    // Ends the dialog with this result; the focus goes back to where it was before the dialog.
    void done(int result);

signals:
    void finished(int result);
    void accepted();
    void rejected();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void coverWindow();
    // Disables the window's content below the dialog, and enables it again.
    void blockWindow();
    void unblockWindow();
    QWidget* initialFocus() const;
    QPushButton* defaultButton() const;
    void restoreFocus();

    QFrame* card_;
    QLabel* title_;
    QVBoxLayout* content_;
    QHBoxLayout* buttons_;
    // The widget that had the keyboard before the dialog opened, to give it back at the end.
    QPointer<QWidget> focusBefore_;
    // What open() disabled, to enable again when the dialog ends.
    QList<QPointer<QWidget>> blocked_;
    bool open_ = false;
};
