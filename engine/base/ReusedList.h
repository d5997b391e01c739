#pragma once
// A list that a walk made again and again (each pass, each frame) borrows and gives back, so the
// walk's copy allocates nothing once the list has grown. A walk begun while another holds the
// list (a callback that starts the same walk) gets a list of its own, kept too: each depth of
// nesting reuses its list, so nested walks stop allocating once they have run at that depth.
//
//   ReusedList<Behaviour*> scratch_;
//   auto list = scratch_.Borrow();      // empty
//   list->assign(a.begin(), a.end());
//   for (Behaviour* b : *list) ...      // given back, emptied, at the end of the scope

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

template <class E>
class ReusedList {
public:
    class Borrowed {
    public:
        explicit Borrowed(ReusedList& home) : home_(home) {
            if (!home.spares_.empty()) {
                items_ = std::move(home.spares_.back());
                home.spares_.pop_back();
            } else {
                // Room for every list there is, so giving one back never grows the spares.
                home.spares_.reserve(++home.made_);
            }
            items_.clear();
        }
        ~Borrowed() {
            items_.clear();  // handles in it let go now, not at the next borrow
            home_.spares_.push_back(std::move(items_));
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
    std::vector<std::vector<E>> spares_;  // the lists not borrowed now, one per depth reached
    std::size_t made_ = 0;
};

}  // namespace engine
