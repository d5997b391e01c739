#pragma once
// Multicast callbacks. Listeners run in the order added; an entry added twice runs twice.
// Dispatch walks a snapshot: entries added during dispatch wait for the next one, entries removed
// during dispatch and not yet reached are skipped. Entries bound to an engine object are skipped
// and pruned once that object is destroyed.

#include <array>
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

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // A plain callable; remove it with the returned token.
    EventToken Add(Fn fn) { return Push(std::move(fn), nullptr, {}, false, Ptr<Object>()); }

    // A method of a target: removable by identity (target and method).
    template <class T>
    EventToken Add(T* target, void (T::*method)(Args...)) {
        Ptr<Object> owner;
        if constexpr (std::is_base_of_v<Object, T>) owner = Ptr<Object>(static_cast<Object*>(target));
        return Push([target, method](Args... a) { (target->*method)(std::forward<Args>(a)...); }, target,
                    MethodKey(method), true, owner);
    }

    // A callable whose life is tied to an engine object.
    EventToken AddBound(Object* owner, Fn fn) { return Push(std::move(fn), nullptr, {}, false, Ptr<Object>(owner)); }

    bool Remove(EventToken token) {
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
            if ((*it)->token == token) {
                (*it)->removed = true;
                entries_.erase(std::next(it).base());
                return true;
            }
        }
        return false;
    }

    // Removes the last-added entry with this target and method.
    template <class T>
    bool Remove(T* target, void (T::*method)(Args...)) {
        auto key = MethodKey(method);
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
            auto& e = **it;
            if (e.hasIdentity && e.target == target && e.method == key) {
                e.removed = true;
                entries_.erase(std::next(it).base());
                return true;
            }
        }
        return false;
    }

    template <class T>
    bool Contains(T* target, void (T::*method)(Args...)) const {
        auto key = MethodKey(method);
        for (auto& e : entries_)
            if (e->hasIdentity && e->target == target && e->method == key) return true;
        return false;
    }

    // Replaces every entry: the last assignment wins.
    EventToken Assign(Fn fn) {
        Clear();
        return Add(std::move(fn));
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
            if (Live(*e)) return true;
        return false;
    }
    std::size_t Count() const {
        std::size_t n = 0;
        for (auto& e : entries_)
            if (Live(*e)) ++n;
        return n;
    }

    void Invoke(Args... args) {
        if (entries_.empty()) return;
        auto snapshot = entries_;
        bool prune = false;
        for (auto& e : snapshot) {
            if (e->removed) continue;
            if (!Live(*e)) {
                prune = true;
                continue;
            }
            e->fn(args...);
        }
        if (prune) Prune();
    }
    void operator()(Args... args) { Invoke(args...); }

private:
    using Key = std::array<unsigned char, 16>;
    struct Entry {
        EventToken token;
        Fn fn;
        const void* target;
        Key method;
        bool hasIdentity;
        bool bound;
        Ptr<Object> owner;
        bool removed = false;
    };

    template <class M>
    static Key MethodKey(M m) {
        static_assert(sizeof(M) <= sizeof(Key), "method pointer too large");
        Key k{};
        std::memcpy(k.data(), &m, sizeof(M));
        return k;
    }

    static bool Live(const Entry& e) { return !e.bound || static_cast<bool>(e.owner); }

    EventToken Push(Fn fn, const void* target, Key key, bool identity, Ptr<Object> owner) {
        auto e = std::make_shared<Entry>();
        e->token = ++nextToken_;
        e->fn = std::move(fn);
        e->target = target;
        e->method = key;
        e->hasIdentity = identity;
        e->bound = owner.key() != nullptr;
        e->owner = owner;
        entries_.push_back(std::move(e));
        return nextToken_;
    }

    void Prune() {
        std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) {
            if (Live(*e)) return false;
            e->removed = true;
            return true;
        });
    }

    std::vector<std::shared_ptr<Entry>> entries_;
    EventToken nextToken_ = 0;
};

}  // namespace engine
