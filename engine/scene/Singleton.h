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
// initialized" or a fixed text of the type's own, give null, log an error and give null, fall
// back to the first one found in the loaded scenes or on the object at a path, or make one) and
// what becomes of a second one (it is not registered, or its object is destroyed). The slot is a
// handle, so a destroyed instance reads as none even where no destroy hook ran; the next manager
// to wake registers in its place.
//
// A manager made on first use takes WhenMissing::Create: Get() makes a new object (named by the
// policy, the class name by default) holding a new T, which registers in its own creation hook.
// With a parent root the object is made as that root's child, and the first T already on the
// root or under it (inactive ones too) is taken instead; without one it is a root of the current
// scene. It goes with that scene unless the policy makes it survive scene loads, and with the
// world in any case:
//
//   static inline engine::SceneSingleton<DebugDraw> instance{
//       {.missing = engine::WhenMissing::Create, .objectName = "DebugDraw", .parentRoot = "GameCamera"}};
//
// A root object known by name (the camera rig) is a SingletonRoot: the one found or made first
// while it lives, else the first found by that name, else a new one.
//
// A plain object (no component) made on first use is a PlainSingleton: the first Instance()
// makes it and it lives as long as the world (the whole run in the game; a fresh one after
// World::Reset in tests). A plain object held by an owner object (the player's stats, held by
// the body) is an OwnedSingleton: it reads as none once its owner is gone.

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
    FindInScene,  // Get() gives the first one in the loaded scenes, or the one on the object at
                  // the policy's path (null when there is none)
    Create,       // Get() makes one (see the header comment)
};

enum class WhenSecond {
    KeepFirst,       // a second one is not registered; Register() returns false
    DestroyNewcomer, // a second one's object is destroyed; Register() returns false
};

struct SingletonPolicy {
    WhenMissing missing = WhenMissing::Throw;
    WhenSecond second = WhenSecond::KeepFirst;
    const char* missingText = nullptr;  // replaces "<Class> is not initialized"
    const char* path = nullptr;         // FindInScene: only the object at this path is looked at
    const char* objectName = nullptr;   // Create: the new object's name (the class name when null)
    const char* parentRoot = nullptr;   // Create: the SingletonRoot it is made under (null: a root)
    bool survivesLoads = false;         // Create: the new object is kept across scene loads
};

namespace singleton_detail {
// "PoolManager" for Game::PoolManager: the class name without its namespaces.
std::string ClassName(const std::type_info& type);
}  // namespace singleton_detail

// The root object named `name`: the one this found or made last while it lives, else the first
// found by that name, else a new root of the current scene.
GameObject* SingletonRoot(const char* name);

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
            case WhenMissing::FindInScene: return Found();
            case WhenMissing::Create: return Made();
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

    T* Found() const {
        if (!policy_.path) return FindObjectOfType<T>();
        GameObject* go = GameObject::Find(policy_.path);
        return go ? go->GetComponent<T>() : nullptr;
    }

    T* Made() const {
        GameObject* root = policy_.parentRoot ? SingletonRoot(policy_.parentRoot) : nullptr;
        if (root)
            if (T* found = root->GetComponentInChildren<T>(true)) return found;
        std::string name = policy_.objectName ? policy_.objectName : singleton_detail::ClassName(typeid(T));
        GameObject* go = GameObject::Create(std::move(name), root ? root->transform() : nullptr);
        if (policy_.survivesLoads) DontDestroyOnLoad(go);
        return go->AddComponent<T>();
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

// The one T that an owner object holds: the last one registered, while its owner lives.
template <class T>
class OwnedSingleton {
public:
    void Register(T* self, Object* owner) {
        instance_ = self;
        owner_ = owner;
    }
    T* Get() const { return owner_ ? instance_ : nullptr; }

private:
    T* instance_ = nullptr;
    Ptr<Object> owner_;
};

}  // namespace engine
