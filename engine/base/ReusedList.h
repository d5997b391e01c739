#pragma once
// A list that a walk made again and again (each pass, each frame) borrows and gives back, so the
// walk's copy allocates nothing once the list has grown. A walk begun while another holds the
// list (a callback that starts the same walk) gets a fresh list of its own.
//
//   ReusedList<Behaviour*> scratch_;
//   auto list = scratch_.Borrow();      // empty
//   list->assign(a.begin(), a.end());
//   for (Behaviour* b : *list) ...      // given back, emptied, at the end of the scope

#include <utility>
#include <vector>

namespace engine {

template <class E>
class ReusedList {
public:
    class Borrowed {
    public:
        explicit Borrowed(ReusedList& home) : home_(home), items_(std::move(home.spare_)) { items_.clear(); }
        ~Borrowed() {
            items_.clear();  // handles in it let go now, not at the next borrow
            home_.spare_ = std::move(items_);
        }
        Borrowed(const Borrowed&) = delete;
        Borrowed& operator=(const Borrowed&) = delete;

        std::vector<E>& operator*() { return items_; }
        std::vector<E>* operator->() { return &items_; }

    private:
        ReusedList& home_;
        std::vector<E> items_;
    };

    Borrowed Borrow() { return Borrowed(*this); }

private:
    std::vector<E> spare_;
};

}  // namespace engine
