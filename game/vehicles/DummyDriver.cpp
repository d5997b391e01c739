/*
 * Runs a dummy driver from taking his seat to leaving it. InitDriver takes a model and a seat
 * health object from the pools, and DriverDie leaves the model in the seat as a corpse. He leaves
 * through ClimbOut, spread over several frames, or through DropRagdoll, within one call; both
 * clear driverOnVehicle first, take an NPC through TakeNpc and carry the seat's health over. Both
 * then run the exit listeners before Finish, which stops the vehicle and returns the pooled
 * objects.
 */
#include "game/vehicles/DummyDriver.h"

#include "engine/physics/PhysicsAll.h"
#include "game/core/PoolManager.h"
#include "game/core/TrafficSlots.h"
#include "game/factions/FactionsManager.h"
#include "game/vehicles/Autopilot.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/DriverStatus.h"
#include "game/vehicles/SeatDriverNpc.h"
#include "game/vehicles/VehicleCabin.h"
#include "game/vehicles/VehicleStatus.h"

namespace Game {
namespace Vehicles {

namespace {

using engine::Vector3;

bool ByPlayer(const Damage::HitEntity* disturber) {
    return disturber && disturber->Faction == Factions::Faction::Player;
}

// The seat's health carried over to the NPC he becomes.
void CarryHealth(const Vehicles::DriverStatus* seat, engine::GameObject* npc) {
    auto* status = SeatNpc::Status(npc);
    // Only the current value comes from the seat; the maximum stays the NPC's own. A seat at 30 of
    // 100 gives an NPC with a maximum of 150 a health of 30 of 150.
    if (seat && status) status->Health.Setup(seat->Health.Current, status->Health.Max);
}

}  // namespace

// Walks the model's children and looks for a namesake among the ideal's children at the same
// level; the first match wins. A child without a namesake keeps its pose, and so does everything
// below it. A null ideal or model changes nothing, so callers pass theirs unchecked.
void DummyDriver::CopyTransformRecurse(engine::Transform* ideal, engine::GameObject* newModel) {
    if (!ideal || !newModel) return;
    engine::Transform* model = newModel->transform();
    model->SetLocalPosition(ideal->localPosition());
    model->SetLocalRotation(ideal->localRotation());
    model->SetLocalScale(ideal->localScale());
    for (engine::Transform* child : model->children())
        for (engine::Transform* namesake : ideal->children())
            if (namesake->gameObject()->name() == child->gameObject()->name()) {
                CopyTransformRecurse(namesake, child->gameObject());
                break;
            }
}

void DummyDriver::InitDriver(DrivableVehicle* vehicle) {
    if (!DriverModel || !vehicle) return;
    auto* pools = PoolManager::Instance();
    driverOnVehicle = true;
    initedDriverModel = pools->GetFromPool(*DriverModel, vehicle->transform()->position(), vehicle->transform()->rotation());
    if (auto* model = initedDriverModel.get()) model->transform()->SetParent(transform(), true);
    localDrivableVehicle = vehicle;
    const VehicleSpecific* cabin = vehicle->Cabin();
    // A seat still held from an earlier call is kept, but Init below runs on it again for the new
    // vehicle.
    if (!driverStatusGO && DriverVehStatusPrefab) {
        driverStatusGO = pools->GetFromPool(*DriverVehStatusPrefab);
        if (auto* seat = driverStatusGO.get()) {
            engine::Transform* hips = initedDriverModel ? initedDriverModel->transform()->Find("metarig/hips") : nullptr;
            // Hung on the hips bone when the model has one, else on the driver himself. The local
            // pose is set after the parenting, because the cabin's values are relative to that
            // parent.
            seat->transform()->SetParent(hips ? hips : transform(), false);
            if (cabin) {
                seat->transform()->SetLocalPosition(cabin->DriverStatusPosition);
                seat->transform()->SetLocalEulerAngles(cabin->DriverStatusRotation);
            }
            // The seat can go back to its pool without this driver, as when DriverStatus::OnDie
            // returns it. Clearing the pointer then keeps him from using a seat already handed to
            // somebody else. The weak pointer covers a driver who is gone by that time.
            engine::Ptr<DummyDriver> self(this);
            pools->AddBeforeReturnEvent(seat, PoolManager::PoolEvent([self](engine::GameObject*) {
                if (auto* driver = self.get()) driver->driverStatusGO.reset();
            }));
        }
    }
    DriverStatus = driverStatusGO ? driverStatusGO->GetComponent<Vehicles::DriverStatus>() : nullptr;
    if (auto* seat = DriverStatus.get()) {
        auto* status = vehicle->GetVehicleStatus();
        // A vehicle without a status counts as unarmoured, so its driver is vulnerable.
        seat->Init(gameObject(), !(status && status->IsArmored));
    }
    vehicle->SetDummyDriver(this);
    // Ties the seat to the driver: however he goes back to the pool, a seat he still holds goes
    // with him.
    if (pools->IsInUse(gameObject())) {
        engine::Ptr<DummyDriver> self(this);
        pools->AddBeforeReturnEvent(gameObject(), PoolManager::PoolEvent([self](engine::GameObject*) {
            auto* driver = self.get();
            auto* seat = driver ? driver->driverStatusGO.get() : nullptr;
            if (auto* p = PoolManager::Registered(); p && seat) p->ReturnToPool(seat);
        }));
    }
    DriverDead = false;
    driverIdeal = cabin ? cabin->Skeleton.get() : nullptr;
    // Puts the fresh model into the cabin's seated pose. driverIdeal is kept, because DropRagdoll
    // gives the same pose to the NPC.
    CopyTransformRecurse(driverIdeal.get(), initedDriverModel.get());
}

engine::GameObject* DummyDriver::TakeNpc(const Vector3& position, const engine::Quaternion& rotation, bool living) {
    auto* pools = PoolManager::Instance();
    engine::GameObject* npc = DriverNPC ? pools->GetFromPool(*DriverNPC, position, rotation) : nullptr;
    if (!npc) return nullptr;
    initedNpc = npc;
    // Only a living driver holds a pedestrian slot, so only his body gives one back: a corpse
    // freeing a slot it never took would drive the pedestrian count below the living ones.
    if (living) TrafficSlots::Take(TrafficSlots::Kind::Pedestrian);
    // The flag is captured by value, so the return frees a slot exactly when this call took one,
    // whatever happens to DriverDead in between.
    pools->AddBeforeReturnEvent(npc, PoolManager::PoolEvent([living](engine::GameObject* body) {
        SeatNpc::ResetWaterSensor(body);
        if (living) TrafficSlots::Free(TrafficSlots::Kind::Pedestrian);
    }));
    return npc;
}

void DummyDriver::InitOutOfVehicle(bool force, Damage::HitEntity* disturber, bool isReplaceOnRagdoll) {
    // driverOnVehicle is cleared as soon as either way out begins, so a second request during the
    // climb does nothing.
    if (!initedDriverModel || !driverOnVehicle) return;
    StartCoroutine(ClimbOut(force, disturber, isReplaceOnRagdoll));
}

// The vehicle, the NPC and the disturber are held by weak pointers, since any of them may vanish
// during the waits. The NPC is tested again after each wait, and the sequence stops if he is gone.
engine::Coroutine DummyDriver::ClimbOut(bool force, engine::Ptr<Damage::HitEntity> disturber, bool isReplaceOnRagdoll) {
    driverOnVehicle = false;
    engine::Ptr<DrivableVehicle> vehicle = localDrivableVehicle;
    // A vehicle that already has a new driver keeps its faction; only an empty one becomes
    // neutral.
    if (auto* v = vehicle.get(); v && !v->CurrentDriver)
        if (auto* status = v->GetVehicleStatus()) status->Faction = Factions::Faction::NoneFaction;
    // Read once, so the pedestrian slot, the exit point, the wait and the ragdoll all follow the
    // same answer.
    const bool dead = DriverDead;
    engine::Ptr<engine::GameObject> npc = TakeNpc(transform()->position(), transform()->rotation(), !dead);
    if (!npc) co_return;
    SeatNpc::ResetWaterSensor(npc.get());
    SeatNpc::ChangeToSmart(npc.get());
    initedStatusNpc = SeatNpc::Status(npc.get());
    npc->transform()->SetParent(transform()->parent(), true);
    SeatNpc::SetSeated(npc.get(), true);
    if (DriverStatus) CarryHealth(DriverStatus.get(), npc.get());
    SeatNpc::StartInCar(npc.get(), vehicle ? vehicle->GetVehicleType() : VehicleType::Car, force, dead);
    co_await engine::WaitForEndOfFrame{};

    if (!npc) co_return;
    SeatNpc::ShowWeapon(npc.get(), false);
    SeatNpc::SetControllerActive(npc.get(), false);
    // Entry 2 is for a forced exit, 4 for a corpse and 0 for an ordinary one. With a list of three
    // points a corpse finds no entry 4 and stays where the NPC was created.
    const std::size_t exitIndex = force ? 2 : (dead ? 4 : 0);
    if (auto* v = vehicle.get(); v && exitIndex < v->VehiclePoints.EnterFromPositions.size())
        if (engine::Transform* exit = v->VehiclePoints.EnterFromPositions[exitIndex].get())
            npc->transform()->SetPositionAndRotation(exit->position(), exit->rotation());
    // The NPC now stands in for the model, so it goes back before the animation ends. The reset
    // below keeps DeInitDriver from returning it a second time.
    if (auto* model = initedDriverModel.get())
        if (auto* pools = PoolManager::Registered()) pools->ReturnToPool(model);
    initedDriverModel.reset();
    // An ordinary exit waits 2.8 s by default and a corpse 1.7 s. A living driver forced out waits
    // for the cabin's own length, or the default when there is no cabin.
    float wait = getOutAnimationLength;
    if (dead)
        wait = CorpseFallAnimationLength;
    else if (force)
        if (const VehicleSpecific* cabin = vehicle ? vehicle->Cabin() : nullptr) wait = cabin->forceGetOutAnimationLength;
    co_await engine::WaitForSeconds(wait);

    if (!npc) co_return;
    SeatNpc::ShowWeapon(npc.get(), true);
    SeatNpc::SetControllerActive(npc.get(), true);
    SeatNpc::SetSeated(npc.get(), false);
    npc->transform()->SetParent(nullptr, true);
    if (!dead) {
        SeatNpc::SetQuietPedestrian(npc.get());
        SeatNpc::BackToDummyLogic(npc.get());
        if (!isReplaceOnRagdoll) {
            // Only the heading is kept, so he stands upright even if the car was tilted: (10, 90,
            // 5) becomes (0, 90, 0).
            npc->transform()->SetEulerAngles({0, npc->transform()->eulerAngles().y, 0});
        } else if (engine::GameObject* hips = SeatNpc::ReplaceOnRagdoll(npc.get(), true)) {
            // Pushed towards the driver object's back, with the same strength as in DropRagdoll.
            if (auto* rb = hips->GetComponent<engine::Rigidbody>()) rb->AddForce(-transform()->forward() * DropForce);
        }
    } else {
        SeatNpc::ReplaceOnRagdoll(npc.get(), false);
    }
    if (Damage::HitEntity* by = disturber.get()) {
        SeatNpc::Alarm(npc.get(), by);
        SeatNpc::AddPersonalTarget(npc.get(), by);
        // Only a forced exit caused by the player is a crime; a driver who gets out by himself is
        // not counted.
        if (ByPlayer(by) && force)
            if (auto* factions = Factions::FactionsManager::Find()) factions->CommitedACrime();
    }
    RunExitEvent();
    Finish();
}

void DummyDriver::DropRagdoll(Damage::HitEntity* disturber, const Vector3& direction, bool canWakeUp, bool isOnWater,
                              float waterHight) {
    // The same guard as for climbing out, so a driver already on his way out is not turned into a
    // second NPC.
    if (!initedDriverModel || !driverOnVehicle) return;
    driverOnVehicle = false;
    engine::Transform* model = initedDriverModel->transform();
    const bool living = !DriverDead;
    engine::GameObject* npc = TakeNpc(model->position(), model->rotation(), living);
    if (npc) {
        if (DriverStatus) CarryHealth(DriverStatus.get(), npc);
        engine::Transform* rootModel = SeatNpc::RootModel(npc);
        if (rootModel && rootModel != npc->transform()) {
            // The seated pose goes onto the separate model below the NPC's root. This also copies
            // the ideal's local position, which is zeroed further down so that the body does not
            // stand away from its root.
            CopyTransformRecurse(driverIdeal.get(), rootModel->gameObject());
        } else if (rootModel && driverIdeal) {
            // A body that is its own model keeps its place: only its bones take the seated pose.
            for (engine::Transform* child : rootModel->children())
                for (engine::Transform* namesake : driverIdeal->children())
                    if (namesake->gameObject()->name() == child->gameObject()->name()) {
                        CopyTransformRecurse(namesake, child->gameObject());
                        break;
                    }
        }
        npc->transform()->SetPositionAndRotation(model->position(), model->rotation());
        if (rootModel && rootModel != npc->transform()) rootModel->SetLocalPosition(Vector3(0));
        SeatNpc::SetQuietPedestrian(npc);
        initedStatusNpc = SeatNpc::Status(npc);
        if (disturber) {
            SeatNpc::ChangeToSmart(npc);
            SeatNpc::Alarm(npc, disturber);
            SeatNpc::AddPersonalTarget(npc, disturber);
            SeatNpc::BackToDummyLogic(npc);
            if (ByPlayer(disturber))
                if (auto* factions = Factions::FactionsManager::Find()) {
                    // The player's act is weighed by its result: a victim who can get up again
                    // counts as an attack on a human, one who cannot as a crime.
                    if (canWakeUp)
                        factions->PlayerAttackHuman(DriverStatus.get());
                    else
                        factions->CommitedACrime();
                }
        }
        // The NPC is given a level 1.6 below the water height passed in: 10 becomes 8.4.
        SeatNpc::SetWater(npc, isOnWater, waterHight - 1.6f);
        // Comes after the pose, place and health are set, as the ragdoll takes the NPC's place.
        // Without a hips object there is no push.
        if (engine::GameObject* hips = SeatNpc::ReplaceOnRagdoll(npc, canWakeUp))
            if (auto* rb = hips->GetComponent<engine::Rigidbody>()) rb->AddForce(direction * DropForce);
    }
    // Thrown out is out of the vehicle too: whoever waits for him to leave hears it once.
    RunExitEvent();
    // The model is still held here, so DeInitDriver also clears initedStatusNpc. Listeners that
    // want the NPC's status must therefore run before this.
    Finish();
}

void DummyDriver::DriverDie() {
    DrivableVehicle* vehicle = localDrivableVehicle.get();
    const VehicleSpecific* cabin = vehicle ? vehicle->Cabin() : nullptr;
    // Without a vehicle and its cabin nothing changes, and DriverDead stays false.
    if (!vehicle || !cabin) return;
    CopyTransformRecurse(cabin->SkeletonDead.get(), initedDriverModel.get());
    // driverOnVehicle stays true, so the corpse can still be taken out later. ClimbOut and
    // DropRagdoll read this flag and then take no pedestrian slot for him.
    DriverDead = true;
    DeInitTrafficDriver();
    if (auto* autopilot = vehicle->GetComponentInChildren<Autopilot>()) autopilot->DropPassangers();
    vehicle->StopVehicle();
}

void DummyDriver::RunExitEvent() {
    auto listeners = DummyExitEvent.Listeners();
    // Cleared before the calls, so a listener that subscribes again while running is kept for the
    // next exit instead of being wiped.
    DummyExitEvent.Clear();
    for (auto& listener : listeners) listener();
}

void DummyDriver::Finish() {
    if (auto* vehicle = localDrivableVehicle.get()) vehicle->StopVehicle();
    DeInitTrafficDriver();
    DeInitDriver();
    // Returned last, because the pool may hand this object out again and the steps above still
    // need its fields.
    if (auto* pools = PoolManager::Registered(); pools && pools->IsInUse(gameObject())) pools->ReturnToPool(gameObject());
}

void DummyDriver::DeInitTrafficDriver() {
    if (auto* vehicle = localDrivableVehicle.get()) vehicle->ReturnTrafficDriver();
}

void DummyDriver::DeInitDriver() {
    auto* pools = PoolManager::Registered();
    if (auto* model = initedDriverModel.get()) {
        if (pools) pools->ReturnToPool(model);
        initedStatusNpc.reset();
        driverIdeal.reset();
        initedDriverModel.reset();
    }
    // driverStatusGO is not reset here; the event added in InitDriver does that when the seat goes
    // back. The driver's own return event then finds no seat and does not return it twice.
    if (auto* seat = driverStatusGO.get(); seat && pools) pools->ReturnToPool(seat);
    driverOnVehicle = false;
}

}  // namespace Vehicles
}  // namespace Game
