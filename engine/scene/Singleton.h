#pragma once
// The one rule for objects the game keeps one of.
//
// A scene manager (a component, one per scene) keeps a static SceneSingleton of its own type,
// registers in its creation hook and clears in its destroy hook; its accessor is one line:
//
//   class PoolManager : public engine::Behaviour {
//   public:
//       // Throws "PoolManager is not initialized" when none registered.
//       static PoolManager* Instance() { return instance.Get(); }
//   protected:
//       void Awake() override {
//           if (!instance.Register(this)) return;  // with KeepFirst, a second one stays idle
//           ...
//       }
//       void OnDestroy() override { instance.Unregister(this); }
//   private:
//       static inline engine::SceneSingleton<PoolManager> instance;
//   };
//
// The policy says what Get() does without a registered instance (throw "<Class> is not
// initialized" or a fixed text of the type's own, give null, log an error and give null, or fall
// back to the first one found in the loaded scenes) and what becomes of a second one (it is not
// registered, or its object is destroyed). The slot is a handle, so a destroyed instance reads as
// none even where no destroy hook ran; the next manager to wake registers in its place.
//
// A plain object (no component) made on first use is a PlainSingleton: the first Instance()
// makes it and it lives as long as the world (the whole run in the game; a fresh one after
// World::Reset in tests).

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Object.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

enum class WhenMissing {
    Throw,        // Get() throws engine::Exception("<Class> is not initialized"), or the policy's text
    ReturnNull,   // Get() gives null
    LogError,     // Get() logs the policy's text (default "<Class> is not initialized") as an error, gives null
    FindInScene,  // Get() gives the first one in the loaded scenes (null when there is none)
};

enum class WhenSecond {
    KeepFirst,       // a second one is not registered; Register() returns false
    DestroyNewcomer, // a second one's object is destroyed; Register() returns false
};

struct SingletonPolicy {
    WhenMissing missing = WhenMissing::Throw;
    WhenSecond second = WhenSecond::KeepFirst;
    const char* missingText = nullptr;  // replaces "<Class> is not initialized"
};

namespace singleton_detail {
// "PoolManager" for Game::PoolManager: the class name without its namespaces.
std::string ClassName(const std::type_info& type);
}  // namespace singleton_detail

template <class T>
class SceneSingleton {
public:
    constexpr SceneSingleton() = default;
    constexpr explicit SceneSingleton(SingletonPolicy policy) : policy_(policy) {}

    // Makes `self` the instance unless another live one is registered; true when `self` is it.
    bool Register(T* self) {
        T* current = instance_.get();
        if (current == self) return true;
        if (!current) {
            instance_ = self;
            return true;
        }
        if (policy_.second == WhenSecond::DestroyNewcomer) Destroy(self->gameObject());
        return false;
    }

    // Clears the slot when `self` holds it.
    void Unregister(T* self) {
        if (instance_.get() == self) instance_.reset();
    }

    // The registered instance, or what the policy gives without one.
    T* Get() const {
        if (T* current = instance_.get()) return current;
        switch (policy_.missing) {
            case WhenMissing::Throw: throw Exception(MissingText());
            case WhenMissing::ReturnNull: return nullptr;
            case WhenMissing::LogError: Debug::LogError(MissingText()); return nullptr;
            case WhenMissing::FindInScene: return FindObjectOfType<T>();
        }
        return nullptr;
    }

    // The registered instance or null, whatever the policy.
    T* Registered() const { return instance_.get(); }

private:
    std::string MissingText() const {
        if (policy_.missingText) return policy_.missingText;
        return singleton_detail::ClassName(typeid(T)) + " is not initialized";
    }

    SingletonPolicy policy_;
    Ptr<T> instance_;
};

namespace singleton_detail {
// The world's plain singletons, made on first use and gone with the world.
class PlainObjectSystem : public Subsystem {
public:
    template <class T>
    T& Get() {
        // One index per type for the run: a lookup is an index, not a hash of the type's name.
        static const std::size_t index = NextIndex();
        if (index >= objects_.size()) objects_.resize(index + 1);
        std::shared_ptr<void>& slot = objects_[index];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

private:
    static std::size_t NextIndex();
    std::vector<std::shared_ptr<void>> objects_;
};
}  // namespace singleton_detail

// The world's one T, made on first use (T needs a default constructor).
template <class T>
T& PlainSingleton() {
    return World::Current().Get<singleton_detail::PlainObjectSystem>().template Get<T>();
}

}  // namespace engine
