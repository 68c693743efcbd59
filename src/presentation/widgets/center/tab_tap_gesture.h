#pragma once
// Tap versus double tap on the tab chips: a tap waits for the double-click interval before it
// takes effect, so a double tap renames without also activating.

#include <QObject>
#include <QString>
#include <QTimer>

#include "domain/models/tab_model.h"

class TabTapGesture : public QObject {
    Q_OBJECT
public:
    explicit TabTapGesture(QObject* parent = nullptr);

    // The left button went down on a chip showing `tab`.
    void press(const TabModelPtr& tab);
    // It went up on that chip; `inside` when over it.
    void release(const TabModelPtr& tab, bool inside);
    // The platform reported a double click on the chip.
    void doubleClick(const TabModelPtr& tab);

    // The waiting tap takes effect now, before whatever the caller does next.
    void fireWaitingTap();
    // Drops the waiting tap without its effect.
    void dropWaitingTap();
    // Forgets the press in progress, whose release will never come. A waiting tap stays.
    void endPress();

    // The tab of the tap waiting out the double-click interval; null when none waits.
    const TabModelPtr& waitingTab() const { return waiting_; }

signals:
    void tapped(const TabModelPtr& tab);
    void doubleTapped(const TabModelPtr& tab);

private:
    void startDoubleTap(const TabModelPtr& tab);

    QTimer timer_;
    TabModelPtr waiting_;
    // The press that a release completes, by tab id: a chip reused for another tab meanwhile
    // does not complete it.
    QString pressedId_;
    // The release that ends a double tap's second press is no tap of its own.
    bool swallowRelease_ = false;
    // The second press already started the rename; the double-click event that follows it
    // must not start another.
    bool doubleTapHandled_ = false;
};
