#pragma once
// A long-running goal counted over the player's career; a component below the event hub, which
// initialises, loads, saves and feeds it. Each kind counts the events it cares about and completes
// itself once: marked done and saved, out of the hub's running list, the hub's pop-up filled and
// shown, the achievement sound at the player, its reward paid and the completion panel shown.

#include <string>
#include <vector>

#include "engine/scene/SceneAll.h"
#include "engine/ui/UISprite.h"
#include "game/missions/IEvent.h"
#include "game/missions/UniversalReward.h"
#include "game/shop/CollectionPickUpsManager.h"
#include "game/vehicles/DrivableVehicle.h"

namespace Game {
namespace Missions {

class Achievement : public engine::Behaviour, public IEvent {
public:
    // The saved progress, stored under "v1_3_" + the achievement's name.
    struct SaveLoadAchievmentStruct {
        bool isDone = false;
        int achiveCounter = 0;
        int achiveTarget = 0;
    };

    // The title shown, and the key of the stored record.
    std::string achievementName = "NoNameAchievment";
    std::string achievementDiscription = "NoNameAchievment";
    engine::SpriteRef achievementPicture;  // optional
    SaveLoadAchievmentStruct achiveParams;
    GlobalComponent::Qwest::UniversalReward Rewards;

    // The header the completion panel shows.
    static constexpr const char* CompletePanelHeader = "Achievment unlocked";

    // Record = (false, 0, 0).
    virtual void Init() { achiveParams = {}; }
    // Stores the record and flushes.
    virtual void SaveAchiev();
    // The stored record, the current one as default (absent or unreadable: stored and kept).
    virtual void LoadAchiev();
    // Done, saved and out of the running list; the pop-up, the sound, the reward and the panel.
    virtual void AchievComplite();
};

// 200 enemies killed by the player (vehicles do not count).
class KillAchievement : public Achievement {
public:
    static constexpr int Target = 200;
    void Init() override { achiveParams = {false, 0, Target}; }
    void NpcKilledEvent(const engine::Vector3& position, Factions::Faction faction, Damage::HitEntity* victim,
                        Damage::HitEntity* killer) override;
};

// Twenty deaths: the one after the twentieth counted completes it.
class DieAchievment : public Achievement {
public:
    static constexpr int Target = 20;
    void Init() override { achiveParams = {false, 0, Target}; }
    void PlayerDeadEvent(DethType cause) override;
};

// Counts the level reached; the first level-up after level 3 completes it.
class GetLevellAchievement : public Achievement {
public:
    static constexpr int Target = 3;
    void Init() override { achiveParams = {false, 0, Target}; }
    void GetLevelEvent(int level) override;
};

// Ten buys (or rewards) in the shop.
class GetStoreAchievement : public Achievement {
public:
    static constexpr int Target = 10;
    void Init() override { achiveParams = {false, 0, Target}; }
    void GetShopEvent() override;
};

// A tank driven deep into water.
class DrownTankAchievement : public Achievement {
public:
    void VehicleDrawingEvent(Vehicles::DrivableVehicle* vehicle) override;
};

// Getting behind the wheel of each listed model once.
class CarThiefAchievement : public Achievement {
public:
    std::vector<Vehicles::VehicleList> vehicleList;
    // The models still to steal (a scene setting; the rest of the list is saved).
    std::vector<Vehicles::VehicleList> carsYouNeed;

    void Init() override;
    void SaveAchiev() override;
    void LoadAchiev() override;
    void GetIntoVehicleEvent(Vehicles::DrivableVehicle* vehicle) override;
    std::string ArrayKey() const { return achievementName + "CarsList"; }
};

// Dying in each listed way once.
class SuicideAchievment : public Achievement {
public:
    using DethType = Missions::DethType;

    std::vector<DethType> DeathList;
    // The causes still to die of (a scene setting; the rest of the list is saved).
    std::vector<DethType> deathYouNeed;

    void Init() override;
    void SaveAchiev() override;
    void LoadAchiev() override;
    void PlayerDeadEvent(DethType cause) override;
    std::string ArrayKey() const { return achievementName + "deathYouNeed"; }
};

// Ten minutes at the wheel of a taxi, over as many runs of the game as it takes; the time is kept
// in whole seconds at each save.
class TaxiDriverAchievement : public Achievement {
public:
    static constexpr float Target = 600;
    float timeLeft = Target;
    bool isTimerOn = false;

    void Init() override;
    void SaveAchiev() override;
    void LoadAchiev() override;
    void GetIntoVehicleEvent(Vehicles::DrivableVehicle* vehicle) override;
    void GetOutVehicleEvent(Vehicles::DrivableVehicle* vehicle) override;
    void PlayerDeadEvent(DethType cause) override;

protected:
    void LateUpdate() override;
    void OnDestroy() override { isTimerOn = false; }
};

// Every collectible of one kind: counted from the collectibles manager, completed by the
// collection event with the kind's name.
class CollectionAchievement : public Achievement {
public:
    using CollectionTypes = Economy::CollectionPickUpsManager::CollectionTypes;
    CollectionTypes collectionType = CollectionTypes::Zirvane;

    void Init() override;
    void OnElementTaken(CollectionTypes type);
    void PickUpCollectionEvent(const std::string& collectionName) override;
};

class GetZirvaneCollectionAchievement : public CollectionAchievement {
public:
    GetZirvaneCollectionAchievement() { collectionType = CollectionTypes::Zirvane; }
};

class GetBruloxCollectionAchievement : public CollectionAchievement {
public:
    GetBruloxCollectionAchievement() { collectionType = CollectionTypes::Brulox; }
};

class GetValdoranCollectionAchievement : public CollectionAchievement {
public:
    GetValdoranCollectionAchievement() { collectionType = CollectionTypes::Valdoran; }
};

}  // namespace Missions
}  // namespace Game
