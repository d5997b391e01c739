/*
 * Tracks which collectibles of a level have been taken, stores that as one flag per respawn point,
 * and raises rewards when a kind is complete. Start gathers the points, loads the flags and counts
 * them; ElementWasTaken then sets a flag, recounts and notifies. Flags and points are matched only
 * by index, so the order of the points under the container must stay the same between sessions.
 * The Respawns adapter lets respawn points reach this code through an interface.
 */
#include "game/shop/CollectionPickUpsManager.h"

#include <exception>

#include "engine/base/Log.h"
#include "game/core/BaseProfile.h"
#include "game/core/GameEvents.h"
#include "game/core/GameManager.h"
#include "game/core/InGameLogManager.h"
#include "game/core/LocalizationManager.h"
#include "game/core/PoolManager.h"
#include "game/shop/PickUpManager.h"

namespace Game {
namespace Economy {

namespace {

constexpr const char* StoreKey = "Collections";

// The stored flags; none when they cannot be read (an unreadable element too).
std::optional<std::vector<bool>> ReadFlags() {
    try {
        return BaseProfile::ResolveArray<bool>(StoreKey);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The shop's answers to the respawn points.
class Respawns final : public IPickUpRespawns {
public:
    bool PickupWasTaked(engine::GameObject* pickUpObject) override {
        auto* manager = PickUpManager::Registered();
        auto* pickUp = pickUpObject ? pickUpObject->GetComponent<PickUp>() : nullptr;
        // A missing manager or an object without a PickUp counts as not taken.
        return manager && pickUp && manager->PickupWasTaked(pickUp);
    }
    bool IsCollectible(const engine::Template& prefab) override {
        // Asks the template's prototype, so nothing has to be spawned to find out.
        return prefab.GetPrototypeComponent<CollectionPickup>() != nullptr;
    }
    void OnPickupCreate(engine::Behaviour* respawner, engine::GameObject* pickUpObject) override {
        auto* point = dynamic_cast<ObjectRespawner*>(respawner);
        // Other kinds of respawner fail the cast and are not recorded.
        if (auto* manager = CollectionPickUpsManager::Instance(); manager && point) manager->OnPickupCreate(point, pickUpObject);
    }
    std::optional<int> WeaponPickUpItemId(engine::GameObject* object) override {
        auto* weapon = object ? object->GetComponentInChildren<WeaponPickup>() : nullptr;
        if (!weapon) return std::nullopt;
        return weapon->GameItemWeaponId;
    }
};

}  // namespace

}  // namespace Economy

IPickUpRespawns* PickUpRespawns() {
    // One shared instance, created on first use and kept for the rest of the program; callers must
    // not delete it.
    static Economy::Respawns respawns;
    return &respawns;
}

namespace Economy {

void CollectionPickUpsManager::Start() {
    if (initialized) return;
    collectionRespauners.clear();
    if (collectionsContainer)
        for (ObjectRespawner* r : collectionsContainer->GetComponentsInChildren<ObjectRespawner>(true))
            collectionRespauners.emplace_back(r);
    // Has to come before LoadFlags, which then reads back the cleared flags.
    if (restart) ResetCollections();
    LoadFlags();
    for (std::size_t i = 0; i < collectionRespauners.size(); ++i) {
        ObjectRespawner* point = collectionRespauners[i].get();
        if (!point) continue;
        point->SetCollectionRespawner();
        point->SetIsTaken(collectinBools[i]);
        // A point that placed its collectible before the flags were known gives a taken one back.
        if (!collectinBools[i]) continue;
        auto it = respawnerPickUpDict.find(collectionRespauners[i]);
        if (it == respawnerPickUpDict.end() || !it->second) continue;
        engine::GameObject* object = it->second.get();
        if (auto* pools = PoolManager::Registered(); !pools || !pools->ReturnToPool(object)) engine::Destroy(object);
        object->SetActive(false);
    }
    initialized = true;
    // Must precede AddRevard, which copies the totals into the rewards; with the counts still
    // missing, each reward would wait for 0.
    RefreshAmmount();
    AddRevard();
    OnManagerInitAction.Invoke();
}

void CollectionPickUpsManager::LoadFlags() {
    const std::size_t n = collectionRespauners.size();
    collectinBools.assign(n, false);
    std::optional<std::vector<bool>> stored = ReadFlags();
    if (!stored) {
        // Nothing readable is stored yet, so a cleared array is written and read back.
        BaseProfile::StoreArray(collectinBools, StoreKey);
        stored = ReadFlags();
    }
    // An empty array reads as none: with no points that is the right length.
    if (!stored) stored.emplace();
    // Stored flags of another length cannot be matched to the points, so progress starts again: 12
    // stored flags with 13 points become 13 cleared ones.
    if (stored->size() != n) {
        BaseProfile::StoreArray(std::vector<bool>(n, false), StoreKey);
        stored = ReadFlags();
        if (!stored) stored.emplace();
    }
    // If storing did not work, the cleared flags assigned at the top remain, so there is still one
    // flag per point.
    if (stored->size() == n) collectinBools = *stored;
}

// Links object and point both ways: ElementWasTaken looks up the point of a taken object, and
// Start looks up the object of a point already taken. It may run before Start.
void CollectionPickUpsManager::OnPickupCreate(ObjectRespawner* respawner, engine::GameObject* pickupObject) {
    if (!respawner || !pickupObject) return;
    const engine::Ptr<ObjectRespawner> point(respawner);
    const engine::Ptr<engine::GameObject> object(pickupObject);
    pickUpRespawnerDict.erase(object);
    respawnerPickUpDict.erase(point);
    pickUpRespawnerDict[object] = point;
    respawnerPickUpDict[point] = object;
}

// The kind is read from the point's prefab, so it is known even when no pickup is placed. On
// false, kind is left unset and must not be used.
bool CollectionPickUpsManager::KindOf(const ObjectRespawner* respawner, CollectionTypes& kind) {
    const auto* c = respawner && respawner->ObjectPrefab ? respawner->ObjectPrefab->GetPrototypeComponent<CollectionPickup>() : nullptr;
    if (!c) return false;
    kind = c->CollectionType;
    return true;
}

// Recounts from zero each time. Three Brulox points with one flag set give a total of 3 and a
// count of 1.
void CollectionPickUpsManager::RefreshAmmount() {
    for (CollectionTypes t : {CollectionTypes::Brulox, CollectionTypes::Valdoran, CollectionTypes::Zirvane}) {
        totalAmmount[t] = 0;
        countAmmount[t] = 0;
    }
    for (std::size_t i = 0; i < collectionRespauners.size(); ++i) {
        CollectionTypes kind;
        if (!KindOf(collectionRespauners[i].get(), kind)) continue;
        ++totalAmmount[kind];
        if (i < collectinBools.size() && collectinBools[i]) ++countAmmount[kind];
    }
}

void CollectionPickUpsManager::AddRevard() {
    // The count is a copy of the total at this moment and does not follow later changes to the
    // points.
    RewardList.push_back({CollectionTypes::Zirvane, totalAmmount[CollectionTypes::Zirvane],
                          [] { GameEvents::Sink().PickUpCollectionEvent(std::string(engine::ToString(CollectionTypes::Zirvane))); }});
    RewardList.push_back({CollectionTypes::Brulox, totalAmmount[CollectionTypes::Brulox], [] {
                              if (GameManager::ShowDebugs) engine::Debug::Log("You Have Collected All Brulox.");
                              GameEvents::Sink().PickUpCollectionEvent(std::string(engine::ToString(CollectionTypes::Brulox)));
                          }});
    RewardList.push_back({CollectionTypes::Valdoran, totalAmmount[CollectionTypes::Valdoran],
                          [] { GameEvents::Sink().PickUpCollectionEvent(std::string(engine::ToString(CollectionTypes::Valdoran))); }});
}

std::string CollectionPickUpsManager::CollectedText(int taken, int total, CollectionTypes type) {
    return LocalizedText("你已经收集了") + "\r\n " + std::to_string(taken) + " / " + std::to_string(total) + LocalizedText(" 和 ") +
           std::string(engine::ToString(type));
}

// Changes the flags in memory only; SaveCollections has to be called to keep them.
void CollectionPickUpsManager::ElementWasTaken(engine::GameObject* elem) {
    auto found = pickUpRespawnerDict.find(engine::Ptr<engine::GameObject>(elem));
    // Objects that no collection point placed are ignored.
    if (found == pickUpRespawnerDict.end()) return;
    const engine::Ptr<ObjectRespawner> point = found->second;
    for (std::size_t i = 0; i < collectionRespauners.size(); ++i)
        if (collectionRespauners[i] == point) {
            if (i < collectinBools.size()) collectinBools[i] = true;
            break;
        }
    // Comes before the message and the rewards, which both use the new count.
    RefreshAmmount();
    CollectionTypes kind;
    if (!KindOf(point.get(), kind)) return;
    if (auto* log = InGameLogManager::Registered())
        log->RegisterNewMessage(MessageType::Collect, CollectedText(countAmmount[kind], totalAmmount[kind], kind));
    OnElementTakenEvent.Invoke(kind);
    const int taken = countAmmount[kind];
    // Goes through a copy, so an action may change RewardList while the loop runs. A reward fires
    // on an exact match: with 5 of a kind, the fifth take triggers it and the fourth does not.
    for (const Reward& r : std::vector<Reward>(RewardList))
        if (r.collectionType == kind && r.count == taken && r.Action) r.Action();
}

void CollectionPickUpsManager::SaveCollections() {
    // Flags that were never loaded would overwrite the stored progress with nothing.
    if (!initialized) return;
    BaseProfile::StoreArray(collectinBools, StoreKey);
}

// Clears only the stored flags; those in memory stay until LoadFlags runs, and a later
// SaveCollections would write them back.
void CollectionPickUpsManager::ResetCollections() {
    BaseProfile::StoreArray(std::vector<bool>(collectionRespauners.size(), false), StoreKey);
}

}  // namespace Economy
}  // namespace Game
