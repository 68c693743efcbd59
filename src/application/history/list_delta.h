#pragma once
// What one step changed in one list, kept instead of the list: the one run of records that
// differs, everything before and after it being the same objects in both lists.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

#include "application/history/record_content.h"
#include "domain/models/shared_list.h"

// A delta stands between two lists: `count` records of the list it applies to, from `at` on,
// are replaced by the records it holds. Applying it swaps: the delta then holds the records it
// took out, so applying it again goes back. A delta costs the records of its run, not the
// list: an add holds nothing, a close or a rename one record.
template <typename T>
class ListDelta {
public:
    using Record = std::shared_ptr<const T>;
    using Records = std::vector<Record>;

    ListDelta(std::size_t at, std::size_t count, Records held)
        : at_(at), count_(count), held_(std::move(held)) {}

    // The delta that takes `after` back to `before`; nullopt when both hold the same records.
    // Found by the longest common head and tail, pointer by pointer.
    static std::optional<ListDelta> between(const SharedList<T>& before,
                                            const SharedList<T>& after) {
        if (before == after) {
            return std::nullopt;
        }
        const Records& old = *before;
        const Records& now = *after;
        const std::size_t shorter = std::min(old.size(), now.size());
        std::size_t head = 0;
        while (head < shorter && old[head] == now[head]) {
            ++head;
        }
        std::size_t tail = 0;
        while (tail < shorter - head && old[old.size() - 1 - tail] == now[now.size() - 1 - tail]) {
            ++tail;
        }
        if (head == old.size() && head == now.size()) {
            return std::nullopt;
        }
        return ListDelta(head, now.size() - head - tail,
                         Records(old.begin() + static_cast<std::ptrdiff_t>(head),
                                 old.end() - static_cast<std::ptrdiff_t>(tail)));
    }

    std::size_t at() const { return at_; }
    std::size_t count() const { return count_; }
    const Records& held() const { return held_; }

    bool fits(const SharedList<T>& list) const { return at_ + count_ <= list->size(); }

    // The records of `list` that applying would take out.
    Records run(const SharedList<T>& list) const {
        const auto from = list->begin() + static_cast<std::ptrdiff_t>(at_);
        return Records(from, from + static_cast<std::ptrdiff_t>(count_));
    }

    // Whether the run of `list` says what the held records say, one for one: the step changed
    // records but left the list as it read.
    bool readsTheSameAs(const SharedList<T>& list) const {
        if (count_ != held_.size()) {
            return false;
        }
        for (std::size_t i = 0; i < count_; ++i) {
            if (!RecordContent::same(*held_[i], *(*list)[at_ + i])) {
                return false;
            }
        }
        return true;
    }

    // The list with the run replaced by the held records; the delta then holds the run.
    // `list` must fit.
    SharedList<T> swapInto(const SharedList<T>& list) {
        const Records& current = *list;
        Records next;
        next.reserve(current.size() - count_ + held_.size());
        const auto runBegin = current.begin() + static_cast<std::ptrdiff_t>(at_);
        const auto runEnd = runBegin + static_cast<std::ptrdiff_t>(count_);
        next.insert(next.end(), current.begin(), runBegin);
        next.insert(next.end(), held_.begin(), held_.end());
        next.insert(next.end(), runEnd, current.end());
        count_ = held_.size();
        held_.assign(runBegin, runEnd);
        return makeSharedList<T>(std::move(next));
    }

private:
    std::size_t at_;
    std::size_t count_;
    Records held_;
};
