#pragma once
// Before-return callbacks of taken pool copies. Whoever keeps a reference to a taken copy
// registers one and drops the reference in it. Each runs once, just before its copy goes back.

#include <array>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Object.h"

namespace engine {
class GameObject;
}

namespace Game {

class PoolEventProcessor {
public:
    // One callback: void(poolingObject), the copy about to go back. A callback made from a target
    // and a method equals any other made from the same pair; one made from a plain callable
    // equals only copies of itself. A callback whose target is an engine object is skipped once
    // that object is destroyed.
    class PoolEvent {
    public:
        using Fn = std::function<void(engine::GameObject* poolingObject)>;

        template <class F>
            requires std::invocable<F&, engine::GameObject*> && (!std::same_as<std::remove_cvref_t<F>, PoolEvent>)
        PoolEvent(F&& fn) : fn_(std::forward<F>(fn)), id_(++nextId_) {}

        template <class T>
        PoolEvent(T* target, void (T::*method)(engine::GameObject*)) : target_(target) {
            static_assert(sizeof(method) <= sizeof(method_), "method pointer too large");
            std::memcpy(method_.data(), &method, sizeof(method));
            fn_ = [target, method](engine::GameObject* go) { (target->*method)(go); };
            if constexpr (std::is_base_of_v<engine::Object, T>) owner_ = static_cast<engine::Object*>(target);
        }

        void operator()(engine::GameObject* copy) const { fn_(copy); }
        bool operator==(const PoolEvent& o) const {
            return target_ ? (target_ == o.target_ && method_ == o.method_) : (!o.target_ && id_ == o.id_);
        }
        // False once the engine object it is bound to is gone.
        bool Alive() const { return owner_.key() == nullptr || static_cast<bool>(owner_); }

    private:
        Fn fn_;
        const void* target_ = nullptr;
        std::array<unsigned char, 16> method_{};
        std::uint64_t id_ = 0;
        engine::Ptr<engine::Object> owner_;
        static inline std::uint64_t nextId_ = 0;
    };

    // False when an equal callback is already registered for this copy.
    bool AddEvent(engine::GameObject* copy, PoolEvent callback);
    // Runs the copy's callbacks from the last registered to the first, each in its own guard
    // (an error is logged with its stack trace and the next one still runs), then forgets them.
    // Callbacks registered while they run are dropped too: the copy is on its way back.
    void ProcessEvents(engine::GameObject* copy);
    int EventCount(const engine::GameObject* copy) const;

private:
    std::unordered_map<engine::Ptr<engine::GameObject>, std::vector<PoolEvent>> events;
};

}  // namespace Game
