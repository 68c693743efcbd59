#pragma once

#include <memory>
#include <vector>

// Records are shared between successive states, so a list of them is an immutable vector of
// shared pointers, itself shared. A command that changes one record builds one new list and
// reuses every other record as the same pointer.
template <typename T>
using SharedList = std::shared_ptr<const std::vector<std::shared_ptr<const T>>>;

template <typename T>
SharedList<T> makeSharedList(std::vector<std::shared_ptr<const T>> records) {
    return std::make_shared<const std::vector<std::shared_ptr<const T>>>(std::move(records));
}

// One empty list of each kind for the whole program, so that "nothing" is always the same
// pointer and costs no allocation.
template <typename T>
const SharedList<T>& emptySharedList() {
    static const SharedList<T> empty = makeSharedList<T>({});
    return empty;
}
