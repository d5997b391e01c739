#pragma once
// Multicast callbacks. Listeners run in the order added; an entry added twice runs twice.
// Dispatch walks a snapshot: entries added during dispatch wait for the next one, entries removed
// during dispatch and not yet reached are skipped. Entries bound to an engine object are skipped
// and pruned once that object is destroyed. A listener is also a value (Event::Listener) that
// keeps these identity rules for callers that store callbacks by other rules of dispatch (the
// pool's before-return callbacks run last-registered first, each in its own guard).

#include <array>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/base/Object.h"

namespace engine {

using EventToken = std::uint64_t;

template <class... Args>
class Event {
public:
    using Fn = std::function<void(Args...)>;
    using Key = std::array<unsigned char, 16>;

    // One listener as a value: a callable, a method of a target, or a callable tied to an engine
    // object. Two listeners are equal when made from the same target and method, or when one is a
    // copy of the other (a plain callable equals nothing else). One bound to an engine object (a
    // method of one, or made with Bound) reads as not alive once that object is destroyed.
    class Listener {
    public:
        template <class F>
            requires std::invocable<F&, Args...> && (!std::same_as<std::remove_cvref_t<F>, Listener>)
        Listener(F&& fn) : fn_(std::forward<F>(fn)), id_(++nextId_) {}

        template <class T>
        Listener(T* target, void (T::*method)(Args...))
            : fn_([target, method](Args... a) { (target->*method)(std::forward<Args>(a)...); }),
              target_(target),
              method_(MethodKey(method)),
              hasIdentity_(true) {
            if constexpr (std::is_base_of_v<Object, T>) owner_ = Ptr<Object>(static_cast<Object*>(target));
        }

        static Listener Bound(Object* owner, Fn fn) {
            Listener l(std::move(fn));
            l.owner_ = Ptr<Object>(owner);
            return l;
        }

        void operator()(Args... args) const { fn_(args...); }
        bool operator==(const Listener& o) const {
            return hasIdentity_ ? (o.hasIdentity_ && target_ == o.target_ && method_ == o.method_)
                                : (!o.hasIdentity_ && id_ == o.id_);
        }
        bool Alive() const { return owner_.key() == nullptr || static_cast<bool>(owner_); }

    private:
        friend class Event;
        template <class T>
        bool Is(const T* target, const Key& method) const {
            return hasIdentity_ && target_ == target && method_ == method;
        }

        Fn fn_;
        const void* target_ = nullptr;
        Key method_{};
        bool hasIdentity_ = false;
        std::uint64_t id_ = 0;
        Ptr<Object> owner_;
        static inline std::uint64_t nextId_ = 0;
    };

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // A plain callable or a listener; remove it with the returned token (or the listener).
    EventToken Add(Listener listener) { return Push(std::move(listener)); }

    // A method of a target: removable by identity (target and method).
    template <class T>
    EventToken Add(T* target, void (T::*method)(Args...)) {
        return Push(Listener(target, method));
    }

    // A callable whose life is tied to an engine object.
    EventToken AddBound(Object* owner, Fn fn) { return Push(Listener::Bound(owner, std::move(fn))); }

    bool Remove(EventToken token) {
        return RemoveLast([token](const Entry& e) { return e.token == token; });
    }

    // Removes the last-added entry with this target and method.
    template <class T>
    bool Remove(T* target, void (T::*method)(Args...)) {
        Key key = MethodKey(method);
        return RemoveLast([&](const Entry& e) { return e.listener.Is(target, key); });
    }
    // Removes the last-added entry equal to the listener.
    bool Remove(const Listener& listener) {
        return RemoveLast([&](const Entry& e) { return e.listener == listener; });
    }

    template <class T>
    bool Contains(T* target, void (T::*method)(Args...)) const {
        Key key = MethodKey(method);
        for (auto& e : entries_)
            if (e->listener.Is(target, key)) return true;
        return false;
    }
    bool Contains(const Listener& listener) const {
        for (auto& e : entries_)
            if (e->listener == listener) return true;
        return false;
    }

    // Replaces every entry: the last assignment wins.
    EventToken Assign(Listener listener) {
        Clear();
        return Add(std::move(listener));
    }
    template <class T>
    EventToken Assign(T* target, void (T::*method)(Args...)) {
        Clear();
        return Add(target, method);
    }

    void Clear() {
        for (auto& e : entries_) e->removed = true;
        entries_.clear();
    }

    bool HasListeners() const {
        for (auto& e : entries_)
            if (e->listener.Alive()) return true;
        return false;
    }
    std::size_t Count() const {
        std::size_t n = 0;
        for (auto& e : entries_)
            if (e->listener.Alive()) ++n;
        return n;
    }
    // The live listeners in the order added, for a caller with its own rules of dispatch.
    std::vector<Listener> Listeners() const {
        std::vector<Listener> out;
        for (auto& e : entries_)
            if (e->listener.Alive()) out.push_back(e->listener);
        return out;
    }

    void Invoke(Args... args) {
        if (entries_.empty()) return;
        auto snapshot = entries_;
        bool prune = false;
        for (auto& e : snapshot) {
            if (e->removed) continue;
            if (!e->listener.Alive()) {
                prune = true;
                continue;
            }
            e->listener(args...);
        }
        if (prune) Prune();
    }
    void operator()(Args... args) { Invoke(args...); }

private:
    struct Entry {
        EventToken token;
        Listener listener;
        bool removed = false;
    };

    template <class M>
    static Key MethodKey(M m) {
        static_assert(sizeof(M) <= sizeof(Key), "method pointer too large");
        Key k{};
        std::memcpy(k.data(), &m, sizeof(M));
        return k;
    }

    EventToken Push(Listener listener) {
        entries_.push_back(std::make_shared<Entry>(Entry{++nextToken_, std::move(listener)}));
        return nextToken_;
    }

    template <class Pred>
    bool RemoveLast(Pred&& matches) {
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
            if (matches(**it)) {
                (*it)->removed = true;
                entries_.erase(std::next(it).base());
                return true;
            }
        }
        return false;
    }

    void Prune() {
        std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) {
            if (e->listener.Alive()) return false;
            e->removed = true;
            return true;
        });
    }

    std::vector<std::shared_ptr<Entry>> entries_;
    EventToken nextToken_ = 0;
};

}  // namespace engine
