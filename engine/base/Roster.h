#pragma once
// The members of a subsystem: the cameras, the playing sources, the enabled animators, the
// canvases. A member joins once (in its enable hook) and leaves in constant time (in its disable
// hook); every walk goes in joining order, so runs repeat exactly whatever the addresses.
//
//   for (Camera* c : cameras) ...              // a plain walk: members may leave, none may join
//   for (Ptr<Animator>& a : animators.Handles()) if (Animator* x = a.get()) x->Evaluate(dt);
//                                              // a pass whose callbacks may add, remove or
//                                              // destroy members walks a copy
//
// A member that leaves leaves a hole that the walk skips; holes are closed when a member joins
// and they outnumber the members (or none is left), so a walk never sees slots move.
// Joining and leaving allocate nothing once the roster has held as many members.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "engine/base/Object.h"
#include "engine/base/ReusedList.h"

namespace engine {

template <class T>
class Roster {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = T* const*;
        using reference = T* const&;

        iterator() = default;
        reference operator*() const { return *it_; }
        iterator& operator++() {
            ++it_;
            Skip();
            return *this;
        }
        iterator operator++(int) {
            iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const iterator& o) const { return it_ == o.it_; }

    private:
        friend class Roster;
        using Slots = typename std::vector<T*>::const_iterator;
        iterator(Slots it, Slots end) : it_(it), end_(end) { Skip(); }
        void Skip() {
            while (it_ != end_ && !*it_) ++it_;
        }
        Slots it_, end_;
    };

    // False when `t` is a member already.
    bool Add(T* t) {
        if (!t || index_.count(t)) return false;
        if (index_.empty()) slots_.clear();
        else if (slots_.size() > 2 * index_.size() + 8) Compact();
        if (spareNodes_.empty()) {
            index_.emplace(t, slots_.size());
        } else {
            auto node = std::move(spareNodes_.back());
            spareNodes_.pop_back();
            node.key() = t;
            node.mapped() = slots_.size();
            index_.insert(std::move(node));
        }
        slots_.push_back(t);
        ++changes_;
        return true;
    }
    // False when `t` is not a member.
    bool Remove(T* t) {
        auto it = index_.find(t);
        if (it == index_.end()) return false;
        slots_[it->second] = nullptr;
        spareNodes_.push_back(index_.extract(it));
        ++changes_;
        return true;
    }
    void Clear() {
        slots_.clear();
        index_.clear();
        spareNodes_.clear();
        ++changes_;
    }
    // Counts joins and leaves: a walk over a copy that finds it unchanged knows every member in
    // the copy is a member still, without asking for each.
    std::uint64_t changes() const { return changes_; }

    bool Contains(const T* t) const { return index_.count(const_cast<T*>(t)) != 0; }
    std::size_t size() const { return index_.size(); }
    bool empty() const { return index_.empty(); }
    // The longest-standing member; null when there is none.
    T* front() const { return empty() ? nullptr : *begin(); }

    iterator begin() const { return iterator(slots_.begin(), slots_.end()); }
    iterator end() const { return iterator(slots_.end(), slots_.end()); }

    // The members in joining order, as a copy to walk while the roster changes.
    std::vector<T*> Snapshot() const { return std::vector<T*>(begin(), end()); }
    // The same as handles, which read as null for members destroyed meanwhile.
    std::vector<Ptr<T>> Handles() const { return std::vector<Ptr<T>>(begin(), end()); }
    // Both into a list the caller keeps (see ReusedList).
    void SnapshotTo(std::vector<T*>& out) const { out.assign(begin(), end()); }
    void HandlesTo(std::vector<Ptr<T>>& out) const { out.assign(begin(), end()); }

private:
    void Compact() {
        std::size_t n = 0;
        for (T* t : slots_)
            if (t) {
                index_[t] = n;
                slots_[n++] = t;
            }
        slots_.resize(n);
    }

    std::vector<T*> slots_;  // members in joining order; null where one left
    std::unordered_map<T*, std::size_t> index_;
    // Entries of members that left, kept for the next to join: a member that comes and goes
    // (a pooled effect's renderer) allocates nothing once the roster has been that large.
    std::vector<typename std::unordered_map<T*, std::size_t>::node_type> spareNodes_;
    std::uint64_t changes_ = 0;
};

}  // namespace engine
