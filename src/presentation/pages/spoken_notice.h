#pragma once
// A short line at the bottom of the window, shown for a few seconds and spoken by screen readers
// as it appears: how the window tells what happened where the keyboard focus cannot show it.

#include <QString>
#include <QWidget>

class QTimer;

// Qt 6.4 has no announcement event. An accessible object of role notification that is named and
// then shown is what Orca speaks, so each line hides the notice, renames it and shows it again.
// It takes neither the pointer nor the keyboard.
class SpokenNotice : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShownMs = 4000;
    static constexpr int kHeight = 48;
    static constexpr int kBottomMargin = 24;
    static constexpr int kPadding = 16;

    explicit SpokenNotice(QWidget* parent);

    void say(const QString& text);
    const QString& text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QString text_;
    QTimer* timer_;
};

// The notice's accessible interface (role notification); SpokenNotice installs it before its
// first query, and the application may do so at start with the others.
void installSpokenNoticeAccessibility();
