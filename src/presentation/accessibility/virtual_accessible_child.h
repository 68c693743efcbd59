#pragma once
// The accessible object of something a widget draws that has no widget of its own: a tab of the
// strip, an item of the grid.
//
// It stands for one record, named by the record's id, for its whole life: where the record is
// in its list is looked up on each question (from a hint, so it costs nothing while the record
// stays where it was), and it never starts to stand for another record. Once the record has
// gone it answers as invalid, with nothing; the owner's VirtualAccessibleChildren tells
// listeners before it deletes the object.

#include <QAccessible>
#include <QPointer>
#include <QString>
#include <QWidget>

class VirtualAccessibleChild : public QAccessibleInterface {
public:
    VirtualAccessibleChild(QWidget* owner, QString id) : owner_(owner), id_(std::move(id)) {}

    const QString& id() const { return id_; }
    // The widget that draws the record; null once it is gone.
    QWidget* owner() const { return owner_.data(); }
    // Whether a request from an assistive client may act on the record now: its widget is
    // there and takes input. Behind an open dialog it does not, as for the pointer and keys.
    bool acceptsInput() const;
    // Whether the record is still in its list: the subclass's own look-up.
    virtual bool isPresent() const = 0;

    // Valid while the record is present, and while the removal is being announced.
    bool isValid() const override { return owner() && (leaving_ || isPresent()); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}

private:
    friend class VirtualAccessibleChildren;

    QPointer<QWidget> owner_;
    const QString id_;
    // Set while listeners hear that the record went: the bridge still needs the object's place.
    bool leaving_ = false;
};
