#pragma once
// The virtual children of one widget's accessible interface, kept by record id.
//
// A child is made on the first request for it (a screen reader asks for many, so nothing is
// made for records nobody asked about) and registered with Qt, which gives it the id the bus
// knows it by. When its record goes, listeners hear it first, while the object can still tell
// where it was; then it is deleted, and a client still holding it gets nothing back.

#include <QAccessible>
#include <QHash>
#include <QString>
#include <functional>

class VirtualAccessibleChild;

class VirtualAccessibleChildren {
public:
    VirtualAccessibleChildren() = default;
    ~VirtualAccessibleChildren();
    VirtualAccessibleChildren(const VirtualAccessibleChildren&) = delete;
    VirtualAccessibleChildren& operator=(const VirtualAccessibleChildren&) = delete;

    // The child for this id if one was made.
    VirtualAccessibleChild* find(const QString& id) const;
    // The child for this id, made by `make` if none was made yet.
    VirtualAccessibleChild* obtain(const QString& id,
                                   const std::function<VirtualAccessibleChild*()>& make);
    // The record went: listeners hear that the child is destroyed, then it is deleted.
    void remove(const QString& id);
    // Removes every child whose record is no longer present.
    void removeAbsent();
    // Deletes every child without telling anyone: for when the list was replaced whole and
    // listeners are told to read it again.
    void clear();

    qsizetype size() const { return ids_.size(); }
    void forEach(const std::function<void(VirtualAccessibleChild*)>& visit) const;

private:
    QHash<QString, QAccessible::Id> ids_;
};
