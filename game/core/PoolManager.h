#pragma once
// The scene's pools of reusable objects. Everything made at run time is taken from here and given
// back instead of being created and destroyed. A pool holds inactive copies of one template and is
// known by the template's name; it owns every copy. Pools grow on demand and refill in the
// background, one copy per tick.

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "game/core/PoolEventProcessor.h"
#include "game/core/SlowUpdateProc.h"

namespace Game {

class PoolManager : public engine::Behaviour {
public:
    using PoolEvent = PoolEventProcessor::PoolEvent;

    struct PoolConfig {
        const engine::Template* Prefab = nullptr;  // its name is the pool's name
        int InitialCount = 2;
        int MaximumCount = 100;
        // The dynamic type of each IInitable component on the template's root, in component
        // order; a type occurs once per such component.
        std::vector<std::type_index> InitableComponents;
        engine::Ptr<engine::GameObject> Wrapper;  // holder of the vacant copies
        int ItemsInUse = 0;
    };

    struct PoolFillRequest {
        std::vector<engine::Ptr<engine::GameObject>>* VacantObjects = nullptr;
        PoolConfig* Config = nullptr;
        int ToFillCount = 0;
    };

    // Throws engine::Exception("PoolManager is not initialized") when no manager registered. The
    // first manager registers; a second one works but is not the instance.
    static PoolManager* Instance() { return instance.Get(); }
    // The registered manager or null, for callers that also run where there are no pools.
    static PoolManager* Registered() { return instance.Registered(); }

    bool IsDebug = false;  // remember when each copy was taken, report them every 10 s
    std::vector<engine::Ptr<engine::GameObject>> DebugArray;  // copies in use at the last report
    int TotalItemsCount = 0;
    int ItemInUseCount = 0;

    // Makes the template's pool if needed (two copies), then takes a copy. Without a position the
    // copy stands at the world origin with no rotation.
    engine::GameObject* GetFromPool(const engine::Template& prefab);
    engine::GameObject* GetFromPool(const engine::Template& prefab, const engine::Vector3& position,
                                    const engine::Quaternion& rotation);
    // A template given by its root object (Template::Prototype()); copies are rejected.
    engine::GameObject* GetFromPool(const engine::GameObject* prefab);
    engine::GameObject* GetFromPool(const engine::GameObject* prefab, const engine::Vector3& position,
                                    const engine::Quaternion& rotation);
    // Typed forms: the copy's component of type T.
    template <class T>
    T* GetFromPool(const engine::Template& prefab);
    template <class T>
    T* GetFromPool(const engine::Template& prefab, const engine::Vector3& position, const engine::Quaternion& rotation);
    // A component of a template's root stands for its template.
    template <class T>
    T* GetFromPool(const T* prefabComponent);
    template <class T>
    T* GetFromPool(const T* prefabComponent, const engine::Vector3& position, const engine::Quaternion& rotation);

    // Takes a copy from an existing pool by name (and initialises it, despite the name).
    // Throws "No such pool named <name>" for an unknown pool, and fails with an error when the
    // pool is empty and at its maximum.
    engine::GameObject* GetFromPoolNotInitable(std::string_view poolName, const engine::Vector3& position,
                                               const engine::Quaternion& rotation);
    template <class T>
    T* GetFromPoolNotInitable(std::string_view poolName, const engine::Vector3& position,
                              const engine::Quaternion& rotation);

    // Creates a template's pool once, with initialCount copies; later calls do nothing. Throws
    // "Prefab based objects are only allowed" for a name containing "(Clone)".
    void InitPoolingPrefab(const engine::Template& prefab, int initialCount = 2);
    void InitPoolingPrefab(const engine::GameObject* prefab, int initialCount = 2);
    void InitPoolingPrefab(const engine::Component* prefab, int initialCount = 2);

    // False for null and for an object that is neither in use nor lying in a pool.
    bool ReturnToPool(engine::GameObject* copy);
    bool ReturnToPool(engine::Component* copy);
    // Returns the copy after `seconds` of game time, unless it went back in the meantime (a later
    // take of the same copy is not affected). False for a copy not in use.
    bool ReturnToPoolWithDelay(engine::GameObject* copy, float seconds);
    bool ReturnToPoolWithDelay(engine::Component* copy, float seconds);
    // A one-shot callback run just before this copy goes back; an equal one registers once.
    // False for null or a copy not in use.
    bool AddBeforeReturnEvent(engine::GameObject* copy, PoolEvent callback);
    bool AddBeforeReturnEvent(engine::Component* copy, PoolEvent callback);

    // The template of a copy in use; null otherwise.
    const engine::Template* PrefabOf(const engine::GameObject* copy) const;

    // Inspection for tools and tests.
    PoolConfig* GetPoolConfig(std::string_view poolName);
    int VacantCount(std::string_view poolName) const;
    const std::deque<PoolFillRequest>& FillRequests() const { return fillRequests; }
    bool IsInUse(const engine::GameObject* copy) const;
    // The last debug report: one line per copy in use, "<time taken> <copy>".
    const std::string& LastDebugReport() const { return lastDebugReport; }

protected:
    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    struct InUse {
        const std::string* Pool = nullptr;  // the pool's name, as its key in poolConfigsByName
        std::uint64_t Take = 0;  // which take of the copy this is
        float TakenAt = 0;       // seconds since the scene loaded (debug mode)
    };

    engine::Transform* Holder(PoolConfig& config);
    engine::GameObject* MakeCopy(PoolConfig& config);
    static void WarnFull(const PoolConfig& config);
    int CompleteFillRequest(PoolFillRequest& request);
    void RefillTick();
    void DebugTick();
    void CallInitables(const PoolConfig& config, engine::GameObject* copy, bool init);
    void MarkInUse(engine::Ptr<engine::GameObject> copy, InUse use);
    engine::Coroutine DelayedReturn(engine::Ptr<engine::GameObject> copy, std::uint64_t take, float seconds);
    static const engine::Template& TemplateOf(const engine::GameObject* prefab);

    static inline engine::SceneSingleton<PoolManager> instance;

    std::map<std::string, std::vector<engine::Ptr<engine::GameObject>>, std::less<>> storage;
    std::unordered_map<engine::Ptr<engine::GameObject>, InUse> itemsInUse;
    std::vector<std::unordered_map<engine::Ptr<engine::GameObject>, InUse>::node_type> spareInUse;
    engine::ReusedList<engine::Component*> componentWalk;
    std::map<std::string, PoolConfig, std::less<>> poolConfigsByName;
    std::deque<PoolFillRequest> fillRequests;
    PoolEventProcessor eventProcessor;
    std::optional<SlowUpdateProc> debugProc;
    std::optional<SlowUpdateProc> refillProc;
    std::vector<engine::Ptr<engine::GameObject>> returning;  // copies inside ReturnToPool
    std::uint64_t takes = 0;
    std::string lastDebugReport;
};

template <class T>
T* PoolManager::GetFromPool(const engine::Template& prefab) {
    engine::GameObject* go = GetFromPool(prefab);
    return go ? go->GetComponent<T>() : nullptr;
}
template <class T>
T* PoolManager::GetFromPool(const engine::Template& prefab, const engine::Vector3& position,
                            const engine::Quaternion& rotation) {
    engine::GameObject* go = GetFromPool(prefab, position, rotation);
    return go ? go->GetComponent<T>() : nullptr;
}
template <class T>
T* PoolManager::GetFromPool(const T* prefabComponent) {
    return GetFromPool<T>(prefabComponent, engine::Vec3::zero, engine::Quat::Identity());
}
template <class T>
T* PoolManager::GetFromPool(const T* prefabComponent, const engine::Vector3& position,
                            const engine::Quaternion& rotation) {
    if (!prefabComponent) throw engine::Exception("PoolManager: prefab is null");
    engine::GameObject* go = GetFromPool(prefabComponent->gameObject(), position, rotation);
    return go ? go->GetComponent<T>() : nullptr;
}
template <class T>
T* PoolManager::GetFromPoolNotInitable(std::string_view poolName, const engine::Vector3& position,
                                       const engine::Quaternion& rotation) {
    engine::GameObject* go = GetFromPoolNotInitable(poolName, position, rotation);
    return go ? go->GetComponent<T>() : nullptr;
}

}  // namespace Game
