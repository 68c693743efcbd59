// The virtual children of one widget's accessible interface, kept by record id.
#include "presentation/accessibility/virtual_accessible_children.h"

#include "presentation/accessibility/accessible_events.h"
#include "presentation/accessibility/virtual_accessible_child.h"

namespace {

// The cast relies on ids_ holding only ids that obtain() registered.
VirtualAccessibleChild* childOf(QAccessible::Id id) {
    return static_cast<VirtualAccessibleChild*>(QAccessible::accessibleInterface(id));
}

}  // namespace

// The hash holds ids only and Qt's registry owns the objects, so they have to be deleted through
// it.
VirtualAccessibleChildren::~VirtualAccessibleChildren() {
    clear();
}

VirtualAccessibleChild* VirtualAccessibleChildren::find(const QString& id) const {
    const auto found = ids_.constFind(id);
    return found == ids_.cend() ? nullptr : childOf(*found);
}

VirtualAccessibleChild* VirtualAccessibleChildren::obtain(
    const QString& id, const std::function<VirtualAccessibleChild*()>& make) {
    if (VirtualAccessibleChild* known = find(id)) {
        return known;
    }
    VirtualAccessibleChild* made = make();
    // From here Qt owns the object; it goes only through deleteAccessibleInterface, never a plain
    // delete.
    ids_.insert(id, QAccessible::registerAccessibleInterface(made));
    return made;
}

void VirtualAccessibleChildren::remove(const QString& id) {
    const auto found = ids_.find(id);
    if (found == ids_.end()) {
        return;
    }
    const QAccessible::Id gone = *found;
    // Forgotten before listeners hear of it, so a look-up made while they are told no longer finds
    // the child, and a nested remove() of the same id returns at once.
    ids_.erase(found);
    VirtualAccessibleChild* child = childOf(gone);
    // The record may already be absent, so this keeps isValid() true during the event, while
    // acceptsInput() turns false.
    child->leaving_ = true;
    AccessibleEvents::send(child, QAccessible::ObjectDestroyed);
    QAccessible::deleteAccessibleInterface(gone);
}

void VirtualAccessibleChildren::removeAbsent() {
    // Ids are gathered first because remove() erases from the hash this loop walks.
    QStringList absent;
    for (auto it = ids_.cbegin(); it != ids_.cend(); ++it) {
        if (!childOf(it.value())->isPresent()) {
            absent << it.key();
        }
    }
    for (const QString& id : std::as_const(absent)) {
        remove(id);
    }
}

void VirtualAccessibleChildren::clear() {
    for (const QAccessible::Id id : std::as_const(ids_)) {
        QAccessible::deleteAccessibleInterface(id);
    }
    ids_.clear();
}

void VirtualAccessibleChildren::forEach(
    const std::function<void(VirtualAccessibleChild*)>& visit) const {
    // Walks the live hash, so `visit` must not add or remove children.
    for (const QAccessible::Id id : ids_) {
        visit(childOf(id));
    }
}
