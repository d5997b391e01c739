/*
 * Implements the progress counting behind the achievements: an event changes a record of done
 * flag, counter and target, and once a kind's condition holds it calls AchievComplite. Init has to
 * run before LoadAchiev, because the values it sets are the defaults that stand when nothing is
 * stored. Kinds that work through a list strike entries off and finish when it is empty; the taxi
 * kind runs a countdown and turns it into the counter only when saving. AchievComplite saves
 * through the virtual SaveAchiev, so a kind's extra data is stored along with the record.
 */
#include "game/missions/Achievement.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/base/Log.h"
#include "engine/platform/EnumTable.h"
#include "engine/ui/UIAll.h"
#include "game/core/BaseProfile.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerBody.h"
#include "game/core/PointSoundManager.h"
#include "game/missions/GameEventManager.h"
#include "game/missions/QwestCompletePanel.h"
#include "game/vehicles/VehicleCabin.h"
#include "game/vehicles/VehicleStatus.h"

namespace Game {
namespace Missions {

namespace {

// The stored list, or nothing when none is stored or it cannot be read (an element that does
// not convert, or is missing): the configured list stays then.
// An entry that names no member (a number the store may hold for an enumeration) could never be
// struck off, so such a list counts as unreadable too.
template <class T>
std::optional<std::vector<T>> StoredList(const std::string& key) {
    std::optional<std::vector<T>> list;
    try {
        list = BaseProfile::ResolveArray<T>(key);
    } catch (const std::exception& e) {
        engine::Debug::LogError("Achievement: the stored list '{0}' cannot be read ({1}); the configured one is kept", key,
                                std::string(e.what()));
        return std::nullopt;
    }
    if (list)
        for (T entry : *list)
            if (engine::ToString(entry).empty()) {
                engine::Debug::LogError("Achievement: the stored list '{0}' cannot be read ({1}); the configured one is kept",
                                        key, "an entry names no member: " + std::to_string(static_cast<int>(entry)));
                return std::nullopt;
            }
    return list;
}

// Erases only the first match, so a value listed twice has to be struck off by two separate
// events. False means that the value was not in the list and nothing changed.
template <class T>
bool RemoveOne(std::vector<T>& list, T value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

// Gives None both for a null vehicle and for one without a cabin, so callers need no null check of
// their own.
Vehicles::VehicleList ModelOf(const Vehicles::DrivableVehicle* vehicle) {
    const Vehicles::VehicleSpecific* cabin = vehicle ? vehicle->Cabin() : nullptr;
    return cabin ? cabin->Name : Vehicles::VehicleList::None;
}

}  // namespace

// ---------------------------------------------------------------- the base

void Achievement::SaveAchiev() { BaseProfile::StoreValue(achiveParams, achievementName); }

void Achievement::LoadAchiev() { achiveParams = BaseProfile::ResolveValue(achievementName, achiveParams); }

// The done flag is set before SaveAchiev so that the stored record carries it. Without a hub the
// list removal and the pop-up are skipped, but saving, reward and completion panel still go ahead.
void Achievement::AchievComplite() {
    achiveParams.isDone = true;
    GameEventManager* hub = GameEventManager::Registered();
    if (hub) std::erase_if(hub->activeAchievements, [this](const engine::Ptr<Achievement>& a) { return a.get() == this; });
    SaveAchiev();
    if (engine::GameObject* popUp = hub ? hub->achievmentUI.get() : nullptr) {
        popUp->SetActive(true);
        if (engine::Transform* picture = popUp->transform()->Find("Picture")) {
            // The pop-up belongs to the hub and is shared, so the picture is switched off when
            // this achievement has none; otherwise an earlier one's could stay visible.
            picture->gameObject()->SetActive(achievementPicture != nullptr);
            if (auto* image = picture->GetComponent<engine::Image>(); image && achievementPicture)
                image->SetSprite(achievementPicture);
        }
        if (engine::Transform* name = popUp->transform()->Find("AchevmentNameText"))
            if (auto* text = name->GetComponent<engine::Text>()) text->SetText(achievementName);
    }
    if (auto* sounds = PointSoundManager::Instance()) {
        const engine::Transform* player = PlayerBody::Transform();
        sounds->PlaySoundAtPoint(player ? player->position() : engine::Vector3(0), TypeOfSound::GetAchievment);
    }
    Rewards.GiveReward();
    GlobalComponent::Qwest::QwestCompletePanel::Instance()->ShowCompletedQwestInfo(CompletePanelHeader, Rewards);
}

// ---------------------------------------------------------------- counters

void KillAchievement::NpcKilledEvent(const engine::Vector3&, Factions::Faction, Damage::HitEntity* victim,
                                     Damage::HitEntity* killer) {
    if (!killer || !PlayerBody::Is(killer)) return;
    // A vehicle's status is a hit entity too and would count as a kill without this test.
    if (dynamic_cast<Vehicles::VehicleStatus*>(victim)) return;
    if (++achiveParams.achiveCounter >= achiveParams.achiveTarget) AchievComplite();
}

void DieAchievment::PlayerDeadEvent(DethType) {
    // Compares before counting: deaths 1 to 20 raise the counter to 20, and death 21 finds 20 >=
    // 20 and completes without adding to it.
    if (achiveParams.achiveCounter >= achiveParams.achiveTarget) AchievComplite();
    else ++achiveParams.achiveCounter;
}

// The counter holds the last level reported, not a number of events, and the test uses the value
// from the previous event. Reports of 2, 3 and 4 store 2, store 3, then complete with the counter
// still at 3.
void GetLevellAchievement::GetLevelEvent(int level) {
    if (achiveParams.achiveCounter >= achiveParams.achiveTarget) AchievComplite();
    else achiveParams.achiveCounter = level;
}

void GetStoreAchievement::GetShopEvent() {
    if (++achiveParams.achiveCounter >= achiveParams.achiveTarget) AchievComplite();
}

// The tank's own drowning is all it takes; the tank's driving comes with the tank.
void DrownTankAchievement::VehicleDrawingEvent(Vehicles::DrivableVehicle* vehicle) {
    if (dynamic_cast<Vehicles::DrivableTank*>(vehicle)) AchievComplite();
}

// ---------------------------------------------------------------- lists

void CarThiefAchievement::Init() {
    // Runs before LoadAchiev shortens carsYouNeed, so vehicleList keeps the full configured list
    // and the target is its full length: five models give a target of 5.
    vehicleList = carsYouNeed;
    achiveParams = {false, 0, static_cast<int>(carsYouNeed.size())};
}

void CarThiefAchievement::SaveAchiev() {
    Achievement::SaveAchiev();
    BaseProfile::StoreArray(carsYouNeed, ArrayKey());
}

void CarThiefAchievement::LoadAchiev() {
    Achievement::LoadAchiev();
    if (achiveParams.isDone) return;
    if (auto stored = StoredList<Vehicles::VehicleList>(ArrayKey())) carsYouNeed = std::move(*stored);
}

void CarThiefAchievement::GetIntoVehicleEvent(Vehicles::DrivableVehicle* vehicle) {
    const Vehicles::VehicleList model = ModelOf(vehicle);
    if (!RemoveOne(carsYouNeed, model)) return;
    if (GameManager::ShowDebugs) engine::Debug::Log("Dude, You stole my " + std::string(engine::ToString(model)));
    ++achiveParams.achiveCounter;
    if (carsYouNeed.empty()) AchievComplite();
}

void SuicideAchievment::Init() {
    DeathList = deathYouNeed;
    achiveParams = {false, 0, static_cast<int>(deathYouNeed.size())};
}

void SuicideAchievment::SaveAchiev() {
    Achievement::SaveAchiev();
    BaseProfile::StoreArray(deathYouNeed, ArrayKey());
}

void SuicideAchievment::LoadAchiev() {
    Achievement::LoadAchiev();
    if (auto stored = StoredList<DethType>(ArrayKey())) deathYouNeed = std::move(*stored);
}

void SuicideAchievment::PlayerDeadEvent(DethType cause) {
    engine::Debug::Log("deth = " + std::string(engine::ToString(cause)));
    if (!RemoveOne(deathYouNeed, cause)) return;
    ++achiveParams.achiveCounter;
    if (deathYouNeed.empty()) AchievComplite();
}

// ---------------------------------------------------------------- the taxi

void TaxiDriverAchievement::Init() {
    timeLeft = Target;
    achiveParams = {false, 0, static_cast<int>(Target)};
}

void TaxiDriverAchievement::SaveAchiev() {
    // timeLeft is the live value and the counter is derived from it here, with the fraction cut
    // off: 479.4 seconds left is 120.6 played and is stored as 120.
    achiveParams.achiveCounter = static_cast<int>(Target - timeLeft);
    Achievement::SaveAchiev();
}

void TaxiDriverAchievement::LoadAchiev() {
    Achievement::LoadAchiev();
    // Reverses the conversion: a stored 120 gives 480 seconds left. With nothing stored the
    // counter is 0 from Init and the full 600 remain.
    timeLeft = Target - static_cast<float>(achiveParams.achiveCounter);
}

void TaxiDriverAchievement::GetIntoVehicleEvent(Vehicles::DrivableVehicle* vehicle) {
    if (ModelOf(vehicle) == Vehicles::VehicleList::Taxi) isTimerOn = true;
}

void TaxiDriverAchievement::GetOutVehicleEvent(Vehicles::DrivableVehicle*) { isTimerOn = false; }

void TaxiDriverAchievement::PlayerDeadEvent(DethType) { isTimerOn = false; }

void TaxiDriverAchievement::LateUpdate() {
    if (!isTimerOn) return;
    timeLeft -= engine::Time::deltaTime();
    if (timeLeft > 0) return;
    // Stopped first, so the next frame does not complete it a second time.
    isTimerOn = false;
    AchievComplite();
}

// ---------------------------------------------------------------- collections

void CollectionAchievement::Init() {
    Achievement::Init();
    auto* collections = Economy::CollectionPickUpsManager::Instance();
    if (!collections) return;
    // Both bound to this achievement: a destroyed one is no longer called.
    collections->OnManagerInitAction.AddBound(this, [this] {
        auto* manager = Economy::CollectionPickUpsManager::Instance();
        if (!manager) return;
        achiveParams.achiveTarget = manager->totalAmmount[collectionType];
        achiveParams.achiveCounter = manager->countAmmount[collectionType];
    });
    collections->OnElementTakenEvent.AddBound(this, [this](CollectionTypes type) { OnElementTaken(type); });
}

void CollectionAchievement::OnElementTaken(CollectionTypes type) {
    if (type == collectionType) ++achiveParams.achiveCounter;
}

void CollectionAchievement::PickUpCollectionEvent(const std::string& collectionName) {
    // The event's name is compared with the enumerator's text, so completion does not wait for the
    // counter to reach the target.
    if (collectionName == engine::ToString(collectionType)) AchievComplite();
}

}  // namespace Missions
}  // namespace Game
