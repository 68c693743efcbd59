#pragma once
// Press, drag and drop of a tab chip along the strip: when a press becomes a drag, and what
// ends it. Where the chip stands while it is dragged is the strip's to show.

#include <QObject>
#include <QPoint>
#include <QString>

// A press becomes a drag once the pointer has gone the platform's drag distance with the button
// held. A drag ends in a drop (the release) or a cancel (Escape, or the owner's cancel when the
// release will never come); a press that never became a drag ends without either.
class TabDragGesture : public QObject {
    Q_OBJECT
public:
    explicit TabDragGesture(QObject* parent = nullptr);

    // The left button went down on the chip showing the tab `id`.
    void press(const QString& id, QPoint global);
    // The pointer moved with the button held over the chip that showed `id` at its press.
    void move(const QString& id, QPoint global);
    // The button went up; a drag in progress drops.
    void release(const QString& id);
    // Forgets the press, and ends a drag in progress without a drop.
    void cancel();

    bool isDragging() const { return dragging_; }

signals:
    // The press on `id` became a drag; `pressGlobal` is where it went down.
    void started(const QString& id, QPoint pressGlobal);
    void moved(QPoint global);
    void dropped();
    void cancelled();

protected:
    // Escape, wherever the keyboard is, cancels a drag in progress.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reset();

    QString pressedId_;
    QPoint pressGlobal_;
    bool dragging_ = false;
};
