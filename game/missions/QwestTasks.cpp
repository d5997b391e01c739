/*
 * Carries out the goals of a mission's tasks. A typical TaskStart plays the dialog and sets up
 * what the goal needs, such as a pooled point, a weapon or an event subscription. Handlers then
 * compare the reported point, vehicle, item or kill with the task's own fields and call MoveToTask
 * to go on or back. The Finished overrides undo the setup. Points, pickups and subscriptions hold
 * their task weakly, so they never keep a dropped mission alive.
 */
#include "game/missions/QwestTasks.h"

#include "engine/base/Random.h"
#include "engine/physics/PhysicsAll.h"
#include "game/core/PoolManager.h"
#include "game/progress/GameItem.h"
#include "game/progress/ItemsManager.h"
#include "game/shop/QuestPickUp.h"
#include "game/entities/EntityManager.h"
#include "game/factions/FactionsManager.h"
#include "game/missions/GameEventManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/vehicles/VehicleCabin.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/weapons/Weapon.h"

namespace Game {
namespace GlobalComponent {
namespace Qwest {

namespace {

// Callers here use the result without a null test, so the hub must exist while tasks run.
Missions::GameEventManager* Hub() { return Missions::GameEventManager::Instance(); }

Players::Player* CurrentPlayer() { return Players::Player::Current(); }

}  // namespace

// ---------------------------------------------------------------- points

engine::GameObject* PointTask::PlacePoint(const engine::Template* prefab) {
    auto* hub = Hub();
    if (!prefab) {
        engine::Debug::LogError("GameEventManager: no quest point template is set");
        return nullptr;
    }
    engine::GameObject* copy = PoolManager::Instance()->GetFromPool(*prefab);
    if (!copy) return nullptr;
    // Needs the task to be owned by a shared_ptr; otherwise this weak link is empty and the point
    // would report no task.
    std::weak_ptr<BaseTask> self = weak_from_this();
    engine::Ptr<engine::GameObject> placed(copy);
    PoolManager::Instance()->AddBeforeReturnEvent(copy, [self, placed](engine::GameObject* returning) {
        auto task = std::static_pointer_cast<PointTask>(self.lock());
        if (!task) return;
        // Only the returning point stops being the target: a loop may have placed the next
        // point of this very task before the old one goes back.
        if (task->Target.get() == returning->transform()) task->Target = nullptr;
        // The same test guards the stored point. If the task already holds a newer point or has
        // called ForgetPoint, the returning object is left as it is.
        if (task->point.get() == returning) {
            if (auto* p = returning->GetComponent<QwestPoint>()) p->Task.reset();
            if (auto* p = returning->GetComponent<QwestVehiclePoint>()) p->Task.reset();
            task->point = nullptr;
        }
        (void)placed;
    });
    if (auto* p = copy->GetComponent<QwestPoint>()) p->Task = self;
    if (auto* p = copy->GetComponent<QwestVehiclePoint>()) p->Task = self;
    copy->transform()->SetParent(hub->transform(), false);
    // Set after the parenting, so this position and not the change of parent decides where the
    // point ends up.
    copy->transform()->SetPosition(PointPosition);
    point = copy;
    Target = copy->transform();
    return copy;
}

void PointTask::Finished() {
    // The before-return callback clears point and Target during this call. Nothing is returned
    // when the point was forgotten or has already gone back.
    if (auto* p = point.get()) PoolManager::Instance()->ReturnToPool(p);
    BaseTask::StartDialog(EndDialogData);
    Target = nullptr;
}

void ReachPointTask::TaskStart() {
    BaseTask::StartDialog(DialogData);
    if (engine::GameObject* copy = PlacePoint(Hub()->QwestPointPrefab)) {
        // The scale is the extra radius plus one: 0 keeps the scale at 1, and 4 gives 5. It is
        // written on every placement because a pooled copy may still carry the scale of its last
        // use.
        const float s = AdditionalPointRadius + 1;
        copy->transform()->SetLocalScale({s, s, s});
    }
}

void ReachPointTask::PointReachedEvent(const engine::Vector3&, BaseTask* task) {
    // The event carries the task its point was linked to, so a point of another task, or one
    // without a task, is ignored.
    if (task != this) return;
    // QwestPoint returns itself to the pool after this event. Dropping the pointer first keeps
    // Finished from returning the same object a second time.
    ForgetPoint();
    MoveToTask(NextTask);
}

// ---------------------------------------------------------------- vehicles

Vehicles::VehicleList VehicleMatch::ModelOf(Vehicles::DrivableVehicle* vehicle) {
    // The model is read from the cabin template's prototype, not from the live vehicle. Any
    // missing link in the chain gives None.
    const engine::Template* cabin = vehicle ? vehicle->VehicleSpecificPrefab : nullptr;
    const auto* model = cabin ? cabin->GetPrototypeComponent<Vehicles::VehicleSpecific>() : nullptr;
    return model ? model->Name : Vehicles::VehicleList::None;
}

bool VehicleMatch::Model(Vehicles::VehicleList wanted, Vehicles::DrivableVehicle* vehicle) {
    // A wanted None accepts even a null vehicle. For a specific model, a vehicle without a cabin
    // yields None and so never matches.
    return wanted == Vehicles::VehicleList::None || (vehicle && ModelOf(vehicle) == wanted);
}

bool VehicleMatch::Type(::Game::VehicleType wanted, Vehicles::DrivableVehicle* vehicle) {
    return wanted == ::Game::VehicleType::Any || (vehicle && vehicle->GetVehicleType() == wanted);
}

bool VehiclePointTask::PlayerDrives() {
    auto* interactions = Players::PlayerInteractionsManager::Instance();
    return interactions && interactions->IsDrivingAVehicle();
}

void VehiclePointTask::GoBack() {
    // PrevTask is weak, so a previous task that no longer exists counts as none.
    if (!PrevTask.lock()) return;
    MoveToTask(PrevTask);
}

void VehiclePointTask::PlaceVehiclePoint() {
    // The radius goes to the collider on each placement, since the pooled copy may have served a
    // task with another radius.
    if (engine::GameObject* copy = PlacePoint(Hub()->QwestVehiclePointPrefab))
        if (auto* p = copy->GetComponent<QwestVehiclePoint>()) p->SetRadius(PointRadius);
}

void VehiclePointTask::PlayerDeadEvent(Missions::DethType) { GoBack(); }

void DriveToPointTask::TaskStart() {
    if (!PlayerDrives()) {
        GoBack();
        return;
    }
    BaseTask::StartDialog(DialogData);
    PlaceVehiclePoint();
}

void DriveToPointTask::PointReachedByVehicleEvent(const engine::Vector3&, BaseTask* task,
                                                  Vehicles::DrivableVehicle* vehicle) {
    // A vehicle of the wrong model or kind changes nothing: the point stays in place and can be
    // entered again with a matching one.
    if (task != this || !VehicleMatch::Model(SpecificVehicleName, vehicle) || !VehicleMatch::Type(VehicleType, vehicle))
        return;
    // Unlike QwestPoint, the vehicle point does not return itself, so the task does it. The
    // callback then clears the link, and Finished finds nothing left to return.
    if (auto* p = Point()) PoolManager::Instance()->ReturnToPool(p);
    MoveToTask(NextTask);
}

void DriveToPointTask::GetOutVehicleEvent(Vehicles::DrivableVehicle*) { GoBack(); }

void LeaveACarAtPointTask::TaskStart() {
    BaseTask::StartDialog(DialogData);
    if (!PlayerDrives()) {
        GoBack();
        return;
    }
    PlaceVehiclePoint();
}

void LeaveACarAtPointTask::PointReachedByVehicleEvent(const engine::Vector3&, BaseTask* task,
                                                      Vehicles::DrivableVehicle* vehicle) {
    // Only the model counts here; the kind is tested on getting out.
    if (task == this && VehicleMatch::Model(SpecificVehicleName, vehicle)) BaseTask::StartDialog(AtPointDialog);
}

void LeaveACarAtPointTask::GetOutVehicleEvent(Vehicles::DrivableVehicle* vehicle) {
    engine::Rigidbody* body = vehicle ? vehicle->MainRigidbody() : nullptr;
    // The rigidbody's position is preferred over the transform's. The zero vector is only a filler
    // for a null vehicle, which the next test rejects anyway.
    const engine::Vector3 at = body ? body->position() : (vehicle ? vehicle->transform()->position() : engine::Vector3(0));
    // The limit is exclusive: with a Range of 10, getting out 9.9 away counts and exactly 10 away
    // does not.
    const bool there = vehicle && engine::Vec3::Distance(at, PointPosition) < Range;
    // Getting out too far away, or out of the wrong vehicle, sends the player back a step;
    // reaching the point earlier earns nothing by itself.
    if (!there || !VehicleMatch::Model(SpecificVehicleName, vehicle) || !VehicleMatch::Type(VehicleType, vehicle)) {
        GoBack();
        return;
    }
    Players::Player* player = CurrentPlayer();
    if (!(player && player->IsTransformer)) {
        auto* pools = PoolManager::Instance();
        // The delivered vehicle is removed from the world. One that the pool does not take back is
        // destroyed instead.
        if (!pools->ReturnToPool(vehicle->gameObject())) engine::Destroy(vehicle->gameObject());
    }
    MoveToTask(NextTask);
}

void StealAVehicleTask::GetIntoVehicleEvent(Vehicles::DrivableVehicle* vehicle) {
    // There is no sender to compare as with points: entering any vehicle that passes both tests
    // completes the task.
    if (VehicleMatch::Model(SpecificVehicleName, vehicle) && VehicleMatch::Type(VehicleType, vehicle)) MoveToTask(NextTask);
}

// ---------------------------------------------------------------- collect

void CollectItemsTask::TaskStart() {
    BaseTask::StartDialog(DialogData);
    // Each start counts from zero, so items from an earlier attempt are lost.
    itemsCollected = 0;
}

void CollectItemsTask::NpcKilledEvent(const engine::Vector3& position, Factions::Faction faction, Damage::HitEntity*,
                                      Damage::HitEntity*) {
    // A kill only drops an item; the count rises when that item is picked up.
    if (faction != TargetFaction) return;
    auto* hub = Hub();
    const engine::Template* prefab = nullptr;
    // The first template whose prototype has the wanted type wins. Null entries are skipped, and
    // without a match the kill drops nothing.
    for (const engine::Template* t : hub->questPickUps) {
        const auto* pickUp = t ? t->GetPrototypeComponent<Economy::QuestPickUp>() : nullptr;
        if (pickUp && pickUp->type == PickupType) {
            prefab = t;
            break;
        }
    }
    if (!prefab) return;
    auto* copy = PoolManager::Instance()->GetFromPool<Economy::QuestPickUp>(*prefab);
    if (!copy) return;
    PoolManager::Instance()->AddBeforeReturnEvent(copy, [](engine::GameObject* returning) {
        if (auto* pickUp = returning->GetComponent<Economy::QuestPickUp>()) pickUp->DeInit();
    });
    copy->transform()->SetParent(hub->transform(), false);
    // Ties the item to this task, so that PickedQwestItemEvent can tell it from items dropped for
    // another task.
    copy->RelatedTask = weak_from_this();
    const engine::Vector2 u = engine::Random::insideUnitCircle();
    // Scatters the drop sideways and lifts it by 1: a kill at (5, 0, 5) with u = (0.5, -0.5) puts
    // the item at (5.5, 1, 4.5).
    copy->transform()->SetPosition(position + engine::Vector3(u.x, 1, u.y));
}

void CollectItemsTask::PickedQwestItemEvent(const engine::Vector3&, QwestPickupType type, BaseTask* relatedTask) {
    if (relatedTask != this || type != PickupType) return;
    ++itemsCollected;
    if (itemsCollected >= InitialCountToCollect) MoveToTask(NextTask);
}

// Death costs the collected items but does not move the mission back; the task stays current.
void CollectItemsTask::PlayerDeadEvent(Missions::DethType) { itemsCollected = 0; }

std::string CollectItemsTask::TaskStatus() const {
    return TaskText + "\nItem collected " + std::to_string(itemsCollected) + "/" + std::to_string(InitialCountToCollect);
}

// ---------------------------------------------------------------- counter

void CounterTask::Init(Qwest* qwest) {
    BaseTask::Init(qwest);
    // The count is cleared here and not in TaskStart, because every pass of the loop enters
    // TaskStart again and would otherwise never get past one.
    checkedCount = 0;
}

void CounterTask::TaskStart() {
    ++checkedCount;
    // The visit is counted before the test. With TaskChecksCount 3, visits one and two go to
    // ReturnTask and the third goes on to NextTask; a value of 0 or 1 goes on at the first visit.
    if (checkedCount >= TaskChecksCount) {
        MoveToTask(NextTask);
        return;
    }
    BaseTask::StartDialog(DialogData);
    MoveToTask(ReturnTask);
}

// ---------------------------------------------------------------- combo

void ComboTask::TaskStart() {
    BaseTask::StartDialog(DialogData);
    auto* combos = Players::ComboManager::Instance();
    // A token still held means the task is already subscribed; a second Add would overwrite it and
    // leave the first subscription with no way to remove it.
    if (!combos || comboToken) return;
    auto& event = WeaponDependent ? combos->WeaponComboEvent : combos->OverallComboEvent;
    std::weak_ptr<BaseTask> self = weak_from_this();
    comboToken = event.Add([self](const Players::ComboManager::ComboInfo& info) {
        // The locked pointer keeps the task alive through the call, even if MoveToTask drops the
        // mission's hold on it.
        if (auto task = std::static_pointer_cast<ComboTask>(self.lock())) task->CheckForComplite(info);
    });
    // Remembers which of the two events gave the token, so Finished removes it from the same one
    // even if WeaponDependent has changed since.
    tokenOnWeaponCombo = WeaponDependent;
}

void ComboTask::CheckForComplite(const Players::ComboManager::ComboInfo& comboInfo) {
    auto* combos = Players::ComboManager::Instance();
    if (!combos) return;
    // The weapon matters only when WeaponDependent is set and a specific weapon is required. A
    // combo with another weapon resets the meter and leaves the best result untouched.
    if (WeaponDependent && RequiredWeapon != Weapons::WeaponNameList::Any && comboInfo.WeaponNameInList != RequiredWeapon) {
        combos->UpdateComboMeter(0, "", true);
        return;
    }
    combos->UpdateComboMeter(comboInfo.ComboMultiplier, engine::ToString(comboInfo.WeaponNameInList), false);
    // Only a new best is tested against the goal. With 10 required and a best of 9, a multiplier
    // of 10 completes the task, and a repeated 10 does not call MoveToTask again.
    if (comboInfo.ComboMultiplier > maxComboAchieved) {
        maxComboAchieved = comboInfo.ComboMultiplier;
        if (maxComboAchieved >= RequiredComboCount) MoveToTask(NextTask);
    }
}

void ComboTask::Finished() {
    BaseTask::StartDialog(EndDialogData);
    Target = nullptr;
    if (auto* combos = Players::ComboManager::Instance()) {
        if (comboToken) (tokenOnWeaponCombo ? combos->WeaponComboEvent : combos->OverallComboEvent).Remove(*comboToken);
        combos->UpdateComboMeter(0, "", true);
    }
    comboToken.reset();
}

std::string ComboTask::TaskStatus() const {
    return TaskText + "\nMax combo achieved with " + engine::ToString(RequiredWeapon) + ": X" +
           std::to_string(maxComboAchieved) + "/" + std::to_string(RequiredComboCount);
}

// ---------------------------------------------------------------- massacre

namespace {
// Gives null without a manager, for an unknown item and for an item that is not a weapon, so
// callers need just one test.
Items::GameItemWeapon* WeaponItem(int id) {
    auto* items = Items::ItemsManager::Instance();
    return items ? dynamic_cast<Items::GameItemWeapon*>(items->GetItem(id)) : nullptr;
}
Weapons::WeaponController* PlayerWeapons() {
    Players::Player* player = CurrentPlayer();
    return player ? player->WeaponController() : nullptr;
}
}  // namespace

void MassacreTask::TaskStart() {
    BaseTask::StartDialog(DialogData);
    if (auto* interactions = Players::PlayerInteractionsManager::Instance()) interactions->InteractionsAllowed = false;
    // Stays -1 unless a slot is found below, which tells Finished that there is no weapon to take
    // back.
    weaponSlot = -1;
    Items::GameItemWeapon* item = WeaponItem(WeaponItemID);
    Weapons::WeaponController* weapons = PlayerWeapons();
    if (item && weapons) {
        const auto* weapon = item->Weapon ? item->Weapon->GetPrototypeComponent<Weapons::Weapon>() : nullptr;
        weaponSlot = weapon ? weapons->FirstSlotOfType(Weapons::WeaponController::GetTargetSlot(weapon)) : -1;
        if (weaponSlot >= 0) {
            // Keeps the ID that EquipWeapon returns, which Finished uses to put the earlier weapon
            // back. The set is locked only after the slot is chosen.
            defaultWeaponID = weapons->EquipWeapon(item, weaponSlot, true);
            weapons->ChooseSlot(weaponSlot);
            weapons->LockWeponSet();
        }
    }
    // Subscribing twice would count every kill twice.
    if (!killToken) {
        std::weak_ptr<BaseTask> self = weak_from_this();
        killToken = Entities::EntityManager::Instance().PlayerKillEvent.Add([self](Damage::HitEntity* enemy) {
            if (auto task = std::static_pointer_cast<MassacreTask>(self.lock())) task->CheckForComplite(enemy);
        });
    }
}

void MassacreTask::CheckForComplite(Damage::HitEntity* enemy) {
    // Destroyed vehicles also arrive as kills but do not count as victims.
    if (dynamic_cast<Vehicles::VehicleStatus*>(enemy)) return;
    ++currVictimsCount;
    // With 50 required, the 49th victim returns here and the 50th moves the mission on.
    if (currVictimsCount < RequiredVictimsCount) return;
    MoveToTask(NextTask);
    if (auto* factions = Factions::FactionsManager::Find()) {
        const float police = factions->GetPlayerRelationsValue(Factions::Faction::Police);
        // The change refreshes the police relation display.
        factions->ChangePlayerRelations(Factions::Faction::Police, -police);
    }
}

void MassacreTask::Finished() {
    BaseTask::StartDialog(EndDialogData);
    Target = nullptr;
    if (auto* interactions = Players::PlayerInteractionsManager::Instance()) interactions->InteractionsAllowed = true;
    Weapons::WeaponController* weapons = PlayerWeapons();
    // Runs only if TaskStart found a slot. The set is unlocked before the slot is changed, and the
    // earlier weapon is equipped only if its ID still resolves to a weapon item.
    if (weapons && weaponSlot >= 0 && WeaponItem(WeaponItemID)) {
        weapons->UnlockWeponSet();
        weapons->UnEquipWeapon(weaponSlot);
        if (Items::GameItemWeapon* previous = WeaponItem(defaultWeaponID)) weapons->EquipWeapon(previous, weaponSlot, false);
    }
    // Cleared so that another Finished without a new start does not unequip the slot again.
    weaponSlot = -1;
    if (killToken) Entities::EntityManager::Instance().PlayerKillEvent.Remove(*killToken);
    killToken.reset();
}

std::string MassacreTask::TaskStatus() const {
    return TaskText + "\nKilled  " + std::to_string(currVictimsCount) + "/" + std::to_string(RequiredVictimsCount);
}

}  // namespace Qwest
}  // namespace GlobalComponent
}  // namespace Game
