#pragma once
// Scene objects: a name, an active flag, a layer, a tag, one transform and components in the
// order they were added. The world owns every object; create them with GameObject::Create or
// Instantiate, remove them with Destroy (deferred to the end of the frame).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentCast.h"
#include "engine/scene/Transform.h"

namespace engine {

class Scene;

class GameObject final : public Object {
public:
    ~GameObject() override;

    // A new empty object in the active scene (or under parent, in the parent's scene).
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Runs the creation, enable and disable hooks of the subtree inside the call.
    void SetActive(bool on);

    int layer() const { return layer_; }
    void SetLayer(int l);
    // Goes up whenever an object the physics keeps state for (physicsKnown) takes another layer:
    // the physics' copies of its objects' layers hold while it stays the same.
    static std::uint64_t layerChanges() { return layerChanges_; }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }

    // The template this object was instantiated from ("" when made by hand).
    const std::string& templateName() const { return templateName_; }
    void SetTemplateName(std::string n) { templateName_ = std::move(n); }

    // Adds a component; on an active object its creation and enable hooks run inside the call.
    // Adding a Transform subclass (e.g. a rect transform) replaces the transform.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "T must be a component");
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        if constexpr (std::is_base_of_v<Transform, T>) {
            ReplaceTransform(std::move(c));
        } else {
            Attach(std::move(c));
        }
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->dead_)
                if (auto* t = ComponentCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->dead_)
                if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
        return out;
    }
    // Each live component of type T in order, until fn(T&) returns false (then false); nothing
    // is gathered, for the per-frame walks that would otherwise allocate a list per object.
    template <class T, class Fn>
    bool ForEachComponent(Fn&& fn) const {
        for (auto& c : components_)
            if (!c->dead_)
                if (auto* t = ComponentCast<T>(c.get()))
                    if (!fn(*t)) return false;
        return true;
    }
    // Each live component that is one or more of Kinds, in order, with its kinds as bits in the
    // order given (fn(Component&, unsigned)): one pass for a walk that wants several kinds.
    template <class... Kinds, class Fn>
    void ForEachComponentOfKinds(Fn&& fn) const {
        for (auto& c : components_)
            if (!c->dead_)
                if (unsigned bits = ComponentKinds<Kinds...>(c.get())) fn(*c, bits);
    }
    // Self first, then depth-first pre-order in child order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* ch : transform_->children())
            if (auto* t = ch->gameObject()->template GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // The same, appended to a list the caller keeps.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        CollectInChildren<T>(out, includeInactive);
    }
    // Self, then each ancestor upward, regardless of active flags.
    template <class T>
    T* GetComponentInParent() const {
        for (Transform* t = transform_; t; t = t->parent())
            if (auto* c = t->gameObject()->template GetComponent<T>()) return c;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInParent() const {
        std::vector<T*> out;
        for (Transform* t = transform_; t; t = t->parent())
            t->gameObject()->template ForEachComponent<T>([&](T& c) {
                out.push_back(&c);
                return true;
            });
        return out;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Changes whenever a component is added, removed or replaced; never the same for two lists
    // (a value is used once over all objects), so a cache of what an object holds can key on it.
    std::uint64_t componentsVersion() const { return componentsVersion_; }
    // The last version handed out over all objects: unchanged means no list changed anywhere.
    static std::uint64_t lastComponentsVersion() { return lastComponentsVersion_; }

    // Calls the named method on every component of this object that registers it. Returns the
    // number of receivers. With RequireReceiver a name no component registers logs
    // "No component of '<object>' takes the message '<method>'" once per object name and method.
    int SendMessage(std::string_view method, const MessageArg& arg = {},
                    SendMessageOptions options = SendMessageOptions::DontRequireReceiver);

    // An active object by name, or by absolute path "A/B/C" from a root, over all loaded scenes
    // (the persistent one included).
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    std::string ToString() const { return name_ + " (GameObject)"; }

    // Set by the physics layer once it keeps state for this object (never cleared): its walks
    // over moved subtrees pass the many objects without any, bones and UI, without a lookup.
    mutable bool physicsKnown = false;

private:
    friend class World;
    friend class Transform;
    friend class Scene;
    GameObject() = default;

    void Attach(std::unique_ptr<Component> c);
    void ReplaceTransform(std::unique_ptr<Transform> t);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        // Appended in place: a list per object would be an allocation for each of a whole tree.
        ForEachComponent<T>([&](T& c) {
            out.push_back(&c);
            return true;
        });
        for (Transform* ch : transform_->children())
            ch->gameObject()->template CollectInChildren<T>(out, includeInactive);
    }

    std::string name_;
    std::string tag_ = "Untagged";
    std::string templateName_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool dead_ = false;
    bool tearingDown_ = false;  // destroy or unload hooks have begun
    bool building_ = false;  // made inside a build scope: hooks wait for its end
    Scene* scene_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::uint64_t componentsVersion_ = 0;
    void ComponentsChanged() { componentsVersion_ = ++lastComponentsVersion_; }
    inline static std::uint64_t lastComponentsVersion_ = 0;
    inline static std::uint64_t layerChanges_ = 0;
    std::size_t worldIndex_ = 0;
};

// First component of a type on an active object over all loaded scenes, in load then
// hierarchy order.
template <class T>
T* FindObjectOfType(bool includeInactive = false);
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);

// Deferred to the end of the frame (or after `delay` seconds of game time).
void Destroy(GameObject* go, float delay = 0);
void Destroy(Component* c, float delay = 0);
// Now: hooks run inside the call; handles read empty at once.
void DestroyImmediate(GameObject* go);
void DestroyImmediate(Component* c);
// Moves a root object (its root when a child) to the persistent scene.
void DontDestroyOnLoad(GameObject* go);

// ---- inline definitions that need GameObject ----

template <class T>
T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T>
std::vector<T*> Component::GetComponents() const { return gameObject_->GetComponents<T>(); }
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }
template <class T>
std::vector<T*> Component::GetComponentsInParent() const { return gameObject_->GetComponentsInParent<T>(); }

namespace scene_detail {
// Roots of every loaded scene in load order (persistent scene last).
std::vector<GameObject*> AllRootObjects();
}

template <class T>
T* FindObjectOfType(bool includeInactive) {
    for (GameObject* root : scene_detail::AllRootObjects())
        if (auto* c = root->GetComponentInChildren<T>(includeInactive)) return c;
    return nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (GameObject* root : scene_detail::AllRootObjects())
        for (auto* c : root->GetComponentsInChildren<T>(includeInactive)) out.push_back(c);
    return out;
}

}  // namespace engine
