#pragma once
// Components live on scene objects. Every component gets the creation, enable, disable and
// destroy hooks; behaviours add the enabled flag and the per-frame hooks.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Object.h"
#include "engine/scene/Messages.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
class World;
class Animator;
namespace physics_internal {
class PhysicsWorld;
}

class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    // The object's transform, kept beside the object pointer (the physics and animation read it
    // per body and bone every step); null while unattached.
    Transform* transform() const { return transform_; }
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    std::vector<T*> GetComponentsInParent() const;

    void SendMessage(std::string_view method, const MessageArg& arg = {},
                     SendMessageOptions options = SendMessageOptions::DontRequireReceiver) const;

    // Methods callable by name on this component (messages, deferred calls, animation events):
    // declare them with ENGINE_MESSAGES (engine/scene/Messages.h), which chains the base's.
    virtual const MethodTable* Methods() const { return nullptr; }

    // "name (Type)" for logs.
    std::string ToString() const;
    // The component's C++ type name without namespaces.
    std::string TypeName() const;

    // Plain components count as always enabled.
    virtual bool IsEnabledFlag() const { return true; }
    bool awoken() const { return awoken_; }

    // Lifecycle hooks every component gets (engine components use them to join their subsystem).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class World;
    friend class Behaviour;
    GameObject* gameObject_ = nullptr;
    Transform* transform_ = nullptr;  // gameObject_'s, set with it and when it is replaced
    bool awoken_ = false;
    bool enabledActive_ = false;  // OnEnable ran without its OnDisable yet
    bool dead_ = false;           // torn down; memory goes at the end of the frame
    bool tearingDown_ = false;    // its disable or destroy hook has begun: it wakes no more
};

// A component with an enabled flag and the per-frame hooks.
class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool IsEnabledFlag() const override { return enabled_; }

    // Lower runs first, then creation order; applies to creation, first-frame, step, frame,
    // late-frame and GUI hooks.
    virtual int ExecutionOrder() const { return 0; }
    int orderValue() const { return order_; }

    virtual void Start() {}
    // The empty defaults note that the behaviour has no such hook, so the world's passes leave it
    // out from then on (a scene's many hookless behaviours cost nothing per frame).
    virtual void FixedUpdate() { hookless_ |= kFixedUpdateHook; }
    virtual void Update() { hookless_ |= kUpdateHook; }
    virtual void LateUpdate() { hookless_ |= kLateUpdateHook; }
    virtual void OnGUI() { hookless_ |= kGuiHook; }
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationQuit() {}
    // The contact and animator hooks' defaults likewise note their absence, so those callbacks
    // skip the behaviour from then on. Overrides never call the defaults (that would mark them
    // absent too).
    virtual void OnTriggerEnter(Collider* other) { emptyHooks_ |= kTriggerEnterHook; }
    virtual void OnTriggerStay(Collider* other) { emptyHooks_ |= kTriggerStayHook; }
    virtual void OnTriggerExit(Collider* other) { emptyHooks_ |= kTriggerExitHook; }
    virtual void OnCollisionEnter(const Collision& c) { emptyHooks_ |= kCollisionEnterHook; }
    virtual void OnCollisionStay(const Collision& c) { emptyHooks_ |= kCollisionStayHook; }
    virtual void OnCollisionExit(const Collision& c) { emptyHooks_ |= kCollisionExitHook; }
    virtual void OnAnimatorMove() { emptyHooks_ |= kAnimatorMoveHook; }
    virtual void OnAnimatorIK(int layerIndex) { emptyHooks_ |= kAnimatorIKHook; }

    // Start has run.
    bool started() const { return started_; }

    // Timed sequences and deferred calls owned by this behaviour (engine/time/Coroutine.h).
    class CoroutineHandle StartCoroutine(class Coroutine&& routine);
    void StopCoroutine(const class CoroutineHandle& h);
    void StopAllCoroutines();
    // Deferred and repeating calls by method name (see Methods()) or by callable.
    void Invoke(std::string_view method, float delay);
    void InvokeRepeating(std::string_view method, float delay, float period);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view method) const;
    // By callable: returns an id for CancelInvoke(id).
    std::uint64_t Invoke(std::function<void()> fn, float delay);
    std::uint64_t InvokeRepeating(std::function<void()> fn, float delay, float period);
    bool CancelInvoke(std::uint64_t id);

protected:
    Behaviour() = default;

private:
    friend class World;
    friend class physics_internal::PhysicsWorld;  // sends the contact hooks
    friend class Physics;                         // sends a trigger entry by call
    friend class Animator;                        // sends the animator hooks
    enum : unsigned char { kFixedUpdateHook = 1, kUpdateHook = 2, kLateUpdateHook = 4, kGuiHook = 8 };
    enum : unsigned char {
        kTriggerEnterHook = 1,
        kTriggerStayHook = 2,
        kTriggerExitHook = 4,
        kCollisionEnterHook = 8,
        kCollisionStayHook = 16,
        kCollisionExitHook = 32,
        kAnimatorMoveHook = 64,
        kAnimatorIKHook = 128,
    };
    unsigned char hookless_ = 0;     // the per-frame hooks found to be the empty defaults
    unsigned char emptyHooks_ = 0;   // the contact and animator hooks found to be the empty defaults
    bool enabled_ = true;
    bool started_ = false;
    bool inPendingStart_ = false;
    long long seq_ = 0;       // creation order among behaviours
    int order_ = 0;           // execution order, read once when added
    long long enabledPass_ = -1;  // the pass during which it was last enabled
    unsigned char passListed_ = 0;  // the per-frame hooks whose pass list holds it
    std::size_t worldSlot_ = 0;     // its place among the world's behaviours
};

}  // namespace engine
