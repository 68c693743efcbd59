#pragma once

#include <QDialog>
#include <QPixmap>

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// A Material 3 dialog: a card on surfaceContainerHigh with 28 px corners and 24 px padding,
// a headline, content and a row of buttons at its end, over a scrim that dims the window.
//
// The dialog window covers its parent window and paints a dimmed picture of it as the scrim,
// so a press on the scrim can dismiss the dialog like a press outside a Material dialog does,
// and the rounded card needs no translucent window (which X11 without a compositor lacks).
// Buttons keep the order in which they are added: no platform reordering.
class MaterialDialog : public QDialog {
    Q_OBJECT
public:
    enum class ButtonStyle { text, filled };

    MaterialDialog(QWidget* parent, const QString& title);

    // Where the dialog's content goes, between the headline and the buttons.
    QVBoxLayout* contentLayout() const { return content_; }
    // Appended at the end of the button row. A filled button is the emphasised, default one.
    QPushButton* addButton(const QString& text, ButtonStyle style);

    QFrame* card() const { return card_; }

    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void coverParentWindow();

    QFrame* card_;
    QLabel* title_;
    QVBoxLayout* content_;
    QHBoxLayout* buttons_;
    QPixmap backdrop_;
};
