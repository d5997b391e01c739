#pragma once
// The AI driver seated in a traffic or police vehicle: a posed model and a seat health object
// while seated, a full NPC once he leaves, either by climbing out (the player hijacks the car,
// the police stop to chase on foot) or by being thrown out as a ragdoll (crash, drowning, kick).
// The seated model, the seat health object and the NPC are pooled objects of their own: the
// driver owns the first two while seated and hands over to the NPC when he leaves. The NPC side
// is reached through SeatDriverNpc.h.

#include "engine/base/Event.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Templates.h"
#include "game/damage/HitEntity.h"

namespace Game {
namespace Vehicles {

class DrivableVehicle;
class DriverStatus;

class DummyDriver : public engine::Behaviour {
public:
    using DummyEvent = engine::Event<>;

    static constexpr float CorpseFallAnimationLength = 1.7f;
    static constexpr float DropForce = 20000;

    // The seated model, the NPC body that replaces it when he leaves and the seat health object
    // (templates; the traffic fills their pools ahead of time).
    const engine::Template* DriverModel = nullptr;
    const engine::Template* DriverNPC = nullptr;
    const engine::Template* DriverVehStatusPrefab = nullptr;
    float getOutAnimationLength = 2.8f;
    bool DriverDead = false;
    engine::Ptr<Vehicles::DriverStatus> DriverStatus;
    engine::Ptr<engine::Transform> driverIdeal;
    engine::Ptr<engine::GameObject> initedDriverModel;
    engine::Ptr<engine::GameObject> driverStatusGO;
    engine::Ptr<DrivableVehicle> localDrivableVehicle;
    engine::Ptr<Damage::HitEntity> initedStatusNpc;
    bool driverOnVehicle = false;
    // One-shot listeners run when he has left the vehicle.
    DummyEvent DummyExitEvent;

    bool HaveDriver() const { return static_cast<bool>(initedDriverModel); }
    // The NPC's status once he has left (null before).
    Damage::HitEntity* InitedStatusNPC() const { return initedStatusNpc.get(); }
    // The NPC body he became (null before).
    engine::GameObject* InitedNpc() const { return initedNpc.get(); }

    // Seated in the vehicle (nothing without a model template).
    void InitDriver(DrivableVehicle* vehicle);
    // Climbs out, a timed sequence of about one frame and 1.7 to 3 s.
    void InitOutOfVehicle(bool force, Damage::HitEntity* disturber, bool isReplaceOnRagdoll);
    // Thrown out as a ragdoll, at once.
    void DropRagdoll(Damage::HitEntity* disturber, const engine::Vector3& direction, bool canWakeUp, bool isOnWater,
                     float waterHight);
    // Died in his seat (from the seat's health).
    void DriverDie();
    void DeInitDriver();
    // The vehicle's traffic driver back to its pool.
    void DeInitTrafficDriver();
    // The ideal's local pose onto the model, down the children of the same names.
    static void CopyTransformRecurse(engine::Transform* idealModelTransform, engine::GameObject* newModel);

private:
    engine::Coroutine ClimbOut(bool force, engine::Ptr<Damage::HitEntity> disturber, bool isReplaceOnRagdoll);
    // A pooled NPC made from him; `living` ones hold a pedestrian slot until the body goes back.
    engine::GameObject* TakeNpc(const engine::Vector3& position, const engine::Quaternion& rotation, bool living);
    void RunExitEvent();
    void Finish();

    engine::Ptr<engine::GameObject> initedNpc;
};

}  // namespace Vehicles
}  // namespace Game
