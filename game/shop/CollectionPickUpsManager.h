#pragma once
// The city's collectibles of three kinds. Each stands at its own respawn point; once taken it is
// remembered for good (the flags are stored with the achievements), counted per kind, and a
// finished kind raises the collection event that completes its achievement.
//
// Objects and respawn points are keyed by identity (handles), so a point's current collectible
// is always the one it last placed.

#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Event.h"
#include "engine/platform/EnumTable.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "game/npc_traffic/ObjectRespawner.h"

namespace Game {
namespace Economy {

class CollectionPickUpsManager : public engine::Behaviour {
public:
    enum class CollectionTypes { Brulox = 0, Valdoran = 1, Zirvane = 2 };
    using OnElementTaken = engine::Event<CollectionTypes>;

    struct Reward {
        using RewardAction = std::function<void()>;
        CollectionTypes collectionType = CollectionTypes::Brulox;
        int count = 0;  // the taken count that runs it
        RewardAction Action;
    };

    bool restart = false;  // clear the stored flags at start
    engine::Ptr<engine::Transform> collectionsContainer;
    std::vector<engine::Ptr<ObjectRespawner>> collectionRespauners;
    // The taken flags, one per collectible respawn point, in the same order.
    std::vector<bool> collectinBools;
    std::unordered_map<engine::Ptr<engine::GameObject>, engine::Ptr<ObjectRespawner>> pickUpRespawnerDict;
    std::unordered_map<engine::Ptr<ObjectRespawner>, engine::Ptr<engine::GameObject>> respawnerPickUpDict;
    std::map<CollectionTypes, int> totalAmmount, countAmmount;
    engine::Event<> OnManagerInitAction;  // once the counts are known
    OnElementTaken OnElementTakenEvent;   // every take
    bool initialized = false;
    std::vector<Reward> RewardList;

    // The registered manager, else the first in the loaded scenes, else null.
    static CollectionPickUpsManager* Instance() { return instance.Get(); }

    // A collectible respawn point has this object in the world (a missing object is ignored).
    void OnPickupCreate(ObjectRespawner* respawner, engine::GameObject* pickupObject);
    // The collectible object was taken.
    void ElementWasTaken(engine::GameObject* elem);
    // Stores the flags as the bool array "Collections"; nothing before they were loaded.
    void SaveCollections();
    // Stores a cleared flag array with one entry per respawn point.
    void ResetCollections();

    // The stored text of the collection log message.
    static std::string CollectedText(int taken, int total, CollectionTypes type);

protected:
    void Awake() override { instance.Register(this); }
    void Start() override;
    void OnDestroy() override { instance.Unregister(this); }

private:
    void LoadFlags();
    void RefreshAmmount();
    void AddRevard();
    // The kind of the point's template, when it is a collectible.
    static bool KindOf(const ObjectRespawner* respawner, CollectionTypes& kind);

    static inline engine::SceneSingleton<CollectionPickUpsManager> instance{{.missing = engine::WhenMissing::FindInScene}};
};

constexpr auto EnumTableOf(CollectionPickUpsManager::CollectionTypes) {
    using T = CollectionPickUpsManager::CollectionTypes;
    return engine::MakeEnumTable<T>("CollectionPickUpsManager+CollectionTypes", {
        {"Brulox", T::Brulox}, {"Valdoran", T::Valdoran}, {"Zirvane", T::Zirvane},
    });
}

}  // namespace Economy
}  // namespace Game
