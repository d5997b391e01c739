/*
 * Hands out reusable object copies by template name and takes them back. A take finds the pool,
 * makes one copy on the spot if none is vacant, detaches the last vacant copy, records it in
 * itemsInUse and then runs its Init hooks. A return runs the before-return events and DeInit hooks
 * first, and only then files the copy as vacant. A take that empties a pool queues a fill request,
 * which the fixed-step refill works off one copy at a time. Requests and in-use records hold raw
 * pointers into storage and poolConfigsByName, which is valid because std::map nodes never move
 * and pools are never erased.
 */
#include "game/core/PoolManager.h"

#include <algorithm>
#include <typeinfo>

#include "engine/base/Format.h"
#include "game/core/GameManager.h"
#include "game/core/IInitable.h"

namespace Game {

using engine::GameObject;
using engine::Ptr;

namespace {

constexpr float DebugReportPeriod = 10.0f;
constexpr float RefillPeriod = 0.6f;
// Spread over at least three refill ticks, since a tick makes at most one copy.
constexpr int TakeRefillCount = 3;

// A UI element has a rect transform (a Transform subclass) and keeps its local layout values when
// reparented; everything else keeps its world pose.
bool IsUiElement(const GameObject* go) {
    const engine::Transform* t = go->transform();
    // Compares dynamic types exactly, so an object whose transform is of any Transform subclass
    // counts as UI.
    return typeid(*t) != typeid(engine::Transform);
}

void PruneDestroyed(std::vector<Ptr<GameObject>>& list) {
    // A Ptr tests false once its object is gone, so this drops vacant copies that something else
    // destroyed and keeps the order of the rest.
    std::erase_if(list, [](const Ptr<GameObject>& p) { return !p; });
}

}  // namespace

void PoolManager::Awake() {
    instance.Register(this);
    debugProc.emplace([this] { DebugTick(); }, DebugReportPeriod);
    refillProc.emplace([this] { RefillTick(); }, RefillPeriod);
}

void PoolManager::FixedUpdate() {
    // The procs exist only once Awake has run; until then a step does nothing.
    if (debugProc) debugProc->ProceedOnFixedUpdate();
    if (refillProc) refillProc->ProceedOnFixedUpdate();
}

void PoolManager::OnDestroy() { instance.Unregister(this); }

// ---------------------------------------------------------------- pools

const engine::Template& PoolManager::TemplateOf(const GameObject* prefab) {
    if (!prefab) throw engine::Exception("PoolManager: prefab is null");
    // The mark is that of an instantiated copy. Letting one through would key a pool by the copy's
    // name instead of the template's.
    if (prefab->name().find("(Clone)") != std::string::npos)
        throw engine::Exception("Prefab based objects are only allowed");
    // The search goes by the object's current name, so a template root that was renamed is not
    // found and the call throws.
    const engine::Template* t = engine::Templates::Find(prefab->name());
    if (!t) throw engine::Exception("PoolManager: no template named " + prefab->name());
    return *t;
}

// Builds the config and all initial copies before either map is touched, so an exception from
// MakeCopy leaves the name unregistered and a later call can try again. The first call fixes the
// initial count; a count of zero or less gives an empty pool that fills on its first take.
void PoolManager::InitPoolingPrefab(const engine::Template& prefab, int initialCount) {
    const std::string& name = prefab.name();
    if (poolConfigsByName.contains(name)) return;
    if (name.find("(Clone)") != std::string::npos) throw engine::Exception("Prefab based objects are only allowed");

    PoolConfig config;
    config.Prefab = &prefab;
    config.InitialCount = initialCount;
    // Only the root's components are scanned, so an IInitable found only on a child object gets no
    // hook calls. The dynamic type is stored because a copy has its own component instances, which
    // CallInitables must match by type.
    if (GameObject* root = prefab.Prototype())
        for (engine::Component* c : root->GetComponents<engine::Component>())
            if (dynamic_cast<IInitable*>(c)) config.InitableComponents.emplace_back(typeid(*c));

    Holder(config);

    std::vector<Ptr<GameObject>> vacant;
    for (int i = 0; i < initialCount; ++i) vacant.emplace_back(MakeCopy(config));
    storage[name] = std::move(vacant);
    // Moving the config keeps its Wrapper, so the copies made above stay under the holder that
    // later returns will use.
    poolConfigsByName.emplace(name, std::move(config));
}

void PoolManager::InitPoolingPrefab(const GameObject* prefab, int initialCount) {
    // Tested before TemplateOf so that takes from an existing pool skip the template search. A
    // null prefab falls through and makes TemplateOf throw.
    if (prefab && poolConfigsByName.contains(prefab->name())) return;
    InitPoolingPrefab(TemplateOf(prefab), initialCount);
}

void PoolManager::InitPoolingPrefab(const engine::Component* prefab, int initialCount) {
    if (!prefab) throw engine::Exception("PoolManager: prefab is null");
    InitPoolingPrefab(prefab->gameObject(), initialCount);
}

engine::Transform* PoolManager::Holder(PoolConfig& config) {
    if (!config.Wrapper) {  // made once; made anew should something have destroyed it
        // The holder sits under the manager's own transform; ReturnToPool relies on this to
        // recognise a copy that already lies in a pool.
        GameObject* holder = GameObject::Create(config.Prefab->name() + "_Pool", transform());
        holder->transform()->SetPosition(engine::Vec3::zero);
        config.Wrapper = holder;
    }
    return config.Wrapper->transform();
}

GameObject* PoolManager::MakeCopy(PoolConfig& config) {
    GameObject* copy = engine::Instantiate(*config.Prefab);
    // The flag asks to keep the world pose, which a UI element must not do or its layout values
    // would be rewritten.
    copy->transform()->SetParent(Holder(config), !IsUiElement(copy));
    copy->transform()->SetPosition(engine::Vec3::zero);
    copy->SetActive(false);
    // Counts copies ever made; nothing here lowers it, even when a copy is destroyed elsewhere.
    ++TotalItemsCount;
    return copy;
}

// Null for an unknown name. The pointer stays valid while further pools are added, and a change to
// MaximumCount through it takes effect at the next fill.
PoolManager::PoolConfig* PoolManager::GetPoolConfig(std::string_view poolName) {
    auto it = poolConfigsByName.find(poolName);
    return it == poolConfigsByName.end() ? nullptr : &it->second;
}

int PoolManager::VacantCount(std::string_view poolName) const {
    auto it = storage.find(poolName);
    if (it == storage.end()) return 0;
    // Counts live entries instead of pruning, as the method is const; the result can be lower than
    // the list's size.
    return static_cast<int>(std::count_if(it->second.begin(), it->second.end(),
                                          [](const Ptr<GameObject>& p) { return static_cast<bool>(p); }));
}

// ---------------------------------------------------------------- taking

GameObject* PoolManager::GetFromPool(const engine::Template& prefab) {
    return GetFromPool(prefab, engine::Vec3::zero, engine::Quat::Identity());
}

GameObject* PoolManager::GetFromPool(const engine::Template& prefab, const engine::Vector3& position,
                                     const engine::Quaternion& rotation) {
    InitPoolingPrefab(prefab, 2);
    return GetFromPoolNotInitable(prefab.name(), position, rotation);
}

GameObject* PoolManager::GetFromPool(const GameObject* prefab) {
    return GetFromPool(prefab, engine::Vec3::zero, engine::Quat::Identity());
}

GameObject* PoolManager::GetFromPool(const GameObject* prefab, const engine::Vector3& position,
                                     const engine::Quaternion& rotation) {
    // Throws on a null prefab, so the dereference on the next line is only reached with a real
    // one.
    InitPoolingPrefab(prefab, 2);
    return GetFromPoolNotInitable(prefab->name(), position, rotation);
}

GameObject* PoolManager::GetFromPoolNotInitable(std::string_view poolName, const engine::Vector3& position,
                                                const engine::Quaternion& rotation) {
    auto cit = poolConfigsByName.find(poolName);
    if (cit == poolConfigsByName.end()) throw engine::Exception("No such pool named " + std::string(poolName));
    PoolConfig& config = cit->second;
    // The map's key, not poolName: the in-use record keeps its address long after the caller's
    // view may have expired.
    const std::string& name = cit->first;
    auto& vacant = storage[name];
    PruneDestroyed(vacant);

    if (vacant.empty()) {
        // A request on the stack, never queued, to get one copy at once. It yields nothing when
        // the copies in use have reached the maximum: with 100 of 100 out, the take throws.
        PoolFillRequest now{&vacant, &config, 1};
        if (CompleteFillRequest(now) == 0)
            throw engine::Exception("PoolManager: no vacant object in pool named " + name);
    }

    GameObject* copy = vacant.back().get();
    copy->transform()->SetParent(nullptr, !IsUiElement(copy));
    // Set after detaching from the holder, so the given pose is the final world pose.
    copy->transform()->SetPositionAndRotation(position, rotation);
    // The take number is unique across all pools, which lets a delayed return tell this take from
    // a later one of the same copy.
    MarkInUse(Ptr<GameObject>(copy), InUse{&name, ++takes, engine::Time::timeSinceLevelLoad()});
    vacant.pop_back();
    // A new pool of two queues nothing on the first take (one left) and a request for three on the
    // second (none left).
    if (vacant.empty()) fillRequests.push_back(PoolFillRequest{&vacant, &config, TakeRefillCount});

    ++config.ItemsInUse;
    copy->SetActive(true);
    ++ItemInUseCount;
    // Runs last, on an active copy that is already recorded and off the vacant list, so an Init
    // hook may add a before-return event or even give the copy back.
    CallInitables(config, copy, true);
    return copy;
}

// An entry of a copy that went back is kept for the next take: taking allocates nothing.
void PoolManager::MarkInUse(Ptr<GameObject> copy, InUse use) {
    if (spareInUse.empty()) {
        itemsInUse.insert_or_assign(copy, use);
        return;
    }
    auto node = std::move(spareInUse.back());
    spareInUse.pop_back();
    // A node's key may be changed only while the node is outside the map.
    node.key() = copy;
    node.mapped() = use;
    // Inserting a node does nothing if the key is already present. That cannot lose the new record
    // here, because a return extracts the old one before the copy becomes vacant.
    itemsInUse.insert(std::move(node));
}

void PoolManager::CallInitables(const PoolConfig& config, GameObject* copy, bool init) {
    if (config.InitableComponents.empty()) return;
    // A copy per type, read anew as before each pass: a hook may add or remove components.
    auto components = componentWalk.Borrow();
    // Types are the outer loop, so hooks run in the template's component order whatever order the
    // copy's components have now.
    for (const std::type_index& type : config.InitableComponents) {
        components->clear();
        // Components are gathered first and hooked afterwards, so no hook runs while the object is
        // being walked.
        copy->ForEachComponent<engine::Component>([&](engine::Component& c) {
            components->push_back(&c);
            return true;
        });
        for (engine::Component* c : *components) {
            // An exact match: a component of a class derived from the recorded type is passed
            // over.
            if (std::type_index(typeid(*c)) != type) continue;
            auto* initable = dynamic_cast<IInitable*>(c);
            if (!initable) continue;
            if (init) {
                initable->Init();  // an error reaches the taker; the copy is already in use
            } else {
                // The copy is on its way back whatever a component says.
                try {
                    initable->DeInit();
                } catch (const std::exception& e) {
                    engine::Debug::LogException(e);
                }
            }
        }
    }
}

// ---------------------------------------------------------------- refill

void PoolManager::WarnFull(const PoolConfig& config) {
    engine::Debug::LogWarning("PoolManager: pool, named {0} exceed maximum object count {1}", config.Prefab->name(),
                              config.MaximumCount);
}

// Makes at most one copy. Warns only when the copies in use alone reach the maximum; a pool that is
// full of vacant copies just makes nothing.
int PoolManager::CompleteFillRequest(PoolFillRequest& request) {
    PoolConfig& config = *request.Config;
    auto& vacant = *request.VacantObjects;
    PruneDestroyed(vacant);
    if (config.ItemsInUse >= config.MaximumCount) {
        WarnFull(config);
        return 0;
    }
    // The + 1 limits a call to one copy and the maximum caps it. With a maximum of 100, 98 in use
    // and 1 vacant, the target is 100 against 99 present, so one is made; with 2 vacant the target
    // is still 100 and none is made.
    int target = std::min(config.MaximumCount, config.ItemsInUse + static_cast<int>(vacant.size()) + 1);
    int made = 0;
    while (config.ItemsInUse + static_cast<int>(vacant.size()) < target) {
        vacant.emplace_back(MakeCopy(config));
        ++made;
    }
    return made;
}

// Serves requests in order of arrival and stops after the first copy made, so many waiting pools
// do not make one step more expensive. Only requests of a pool that can make nothing are passed
// over within the same tick.
void PoolManager::RefillTick() {
    while (!fillRequests.empty()) {
        PoolFillRequest& head = fillRequests.front();
        int made = CompleteFillRequest(head);  // head stays valid: copies' hooks may only append
        if (made == 0) {
            // Nothing made means the pool is at its maximum, and copies are never destroyed, so
            // its requests would hold the head for ever and starve the pools behind it. Drop them
            // all (the warning, if any, was logged once above) and serve the next request.
            const PoolConfig* config = head.Config;
            // This invalidates head, so the loop must start over and read the front again.
            std::erase_if(fillRequests, [config](const PoolFillRequest& r) { return r.Config == config; });
            continue;
        }
        // A request for three goes 3, 2, 1 and is removed on the tick that brings it to 0.
        if ((head.ToFillCount -= made) <= 0) fillRequests.pop_front();
        return;
    }
}

// ---------------------------------------------------------------- returning

bool PoolManager::IsInUse(const GameObject* copy) const {
    // The cast only serves to build a key of the map's type; the object is not modified.
    return copy && itemsInUse.contains(Ptr<GameObject>(const_cast<GameObject*>(copy)));
}

// Events run while the copy is still active and in use, DeInit runs once it is inactive, and only
// after both is it filed as vacant. Filing it earlier would let a hook that takes from the same
// pool receive the very copy that is going back.
bool PoolManager::ReturnToPool(GameObject* copy) {
    if (!copy) return false;
    Ptr<GameObject> key(copy);
    auto it = itemsInUse.find(key);
    // A copy already lying in a pool is under the manager, so returning it twice reports true and
    // changes nothing.
    if (it == itemsInUse.end()) return copy->transform()->IsChildOf(transform());
    // A copy's own hooks may ask again while it goes back.
    if (std::find(returning.begin(), returning.end(), key) != returning.end()) return true;
    returning.push_back(key);
    // Removes the mark on every way out, exceptions included. A mark left behind would make each
    // later return of this copy answer true without doing anything.
    struct Done {
        std::vector<Ptr<GameObject>>& list;
        Ptr<GameObject> key;
        ~Done() { std::erase(list, key); }
    } done{returning, key};

    // Taken before any hook runs: hooks may take other copies, and an insertion that rehashes
    // itemsInUse invalidates the iterator but not this string.
    const std::string& pool = *it->second.Pool;  // a key of the pools, which are never dropped
    PoolConfig& config = poolConfigsByName.find(pool)->second;

    eventProcessor.ProcessEvents(copy);

    copy->SetActive(false);
    --config.ItemsInUse;
    CallInitables(config, copy, false);

    // Looked up again by key because the iterator may be stale by now. The node goes to MarkInUse
    // for a later take.
    if (auto node = itemsInUse.extract(key)) spareInUse.push_back(std::move(node));
    // Added at the back, where takes also remove, so the copy returned last is the next one handed
    // out.
    storage[pool].push_back(key);
    copy->transform()->SetParent(Holder(config), !IsUiElement(copy));
    copy->transform()->SetPosition(engine::Vec3::zero);
    --ItemInUseCount;
    return true;
}

bool PoolManager::ReturnToPool(engine::Component* copy) { return copy && ReturnToPool(copy->gameObject()); }

bool PoolManager::ReturnToPoolWithDelay(GameObject* copy, float seconds) {
    if (!copy) return false;
    auto it = itemsInUse.find(Ptr<GameObject>(copy));
    if (it == itemsInUse.end()) return false;
    // Binds the return to the current take. If take 7 is scheduled and the copy goes back and out
    // again as take 12, the coroutine finds 12, not 7, and leaves it alone.
    StartCoroutine(DelayedReturn(Ptr<GameObject>(copy), it->second.Take, seconds));
    return true;
}

bool PoolManager::ReturnToPoolWithDelay(engine::Component* copy, float seconds) {
    return copy && ReturnToPoolWithDelay(copy->gameObject(), seconds);
}

// Parameters are held by value because the coroutine outlives the call that started it; the Ptr
// reads as null if the copy is destroyed during the wait.
engine::Coroutine PoolManager::DelayedReturn(Ptr<GameObject> copy, std::uint64_t take, float seconds) {
    co_await engine::WaitForSeconds(seconds);
    GameObject* go = copy.get();
    if (!go) co_return;
    // Only the take this return was asked for: the copy may have gone back and been taken anew.
    auto it = itemsInUse.find(copy);
    if (it == itemsInUse.end() || it->second.Take != take) co_return;
    ReturnToPool(go);
}

bool PoolManager::AddBeforeReturnEvent(GameObject* copy, PoolEvent callback) {
    // Also covers null. Refusing vacant copies keeps a callback from being left on a copy for some
    // later user's return.
    if (!IsInUse(copy)) return false;
    eventProcessor.AddEvent(copy, std::move(callback));
    return true;
}

bool PoolManager::AddBeforeReturnEvent(engine::Component* copy, PoolEvent callback) {
    return copy && AddBeforeReturnEvent(copy->gameObject(), std::move(callback));
}

const engine::Template* PoolManager::PrefabOf(const GameObject* copy) const {
    if (!copy) return nullptr;
    auto it = itemsInUse.find(Ptr<GameObject>(const_cast<GameObject*>(copy)));
    if (it == itemsInUse.end()) return nullptr;
    auto cit = poolConfigsByName.find(*it->second.Pool);
    return cit == poolConfigsByName.end() ? nullptr : cit->second.Prefab;
}

// ---------------------------------------------------------------- debug report

void PoolManager::DebugTick() {
    if (!IsDebug) return;
    // The pointers refer to entries of itemsInUse, so the map must not change until the report is
    // built.
    std::vector<std::pair<const InUse*, Ptr<GameObject>>> live;
    for (auto& [copy, use] : itemsInUse)
        if (copy) live.emplace_back(&use, copy);
    // The map has no useful order; sorting by take number puts the copy held longest first.
    std::sort(live.begin(), live.end(), [](auto& a, auto& b) { return a.first->Take < b.first->Take; });

    DebugArray.clear();
    std::string report;
    for (auto& [use, copy] : live) {
        DebugArray.push_back(copy);
        report += engine::ToString(use->TakenAt) + " " + copy->ToString() + "\n";
    }
    // Kept even when logging is switched off, so LastDebugReport and DebugArray depend on IsDebug
    // alone.
    lastDebugReport = report;
    if (GameManager::ShowDebugs) engine::Debug::Log(report);  // the global debug-log switch
}

}  // namespace Game
