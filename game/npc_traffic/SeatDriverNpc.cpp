// The NPC side of the seat drivers (declared in game/vehicles/SeatDriverNpc.h).
#include "game/vehicles/SeatDriverNpc.h"

#include "engine/physics/PhysicsAll.h"
#include "game/damage/SurfaceSensor.h"
#include "game/npc_traffic/BaseNPC.h"
#include "game/npc_traffic/NpcControllers.h"
#include "game/npc_traffic/SmartHumanoidParts.h"
#include "game/npc_traffic/StatusNPC.h"

namespace Game {
namespace Vehicles {
namespace SeatNpc {

namespace {

using NPCType = Enemy::BaseNPC::NPCControllerType;

// Gives null both for a null object and for one without a BaseNPC, so the calls built on it can
// take an unchecked pointer and simply do nothing.
Enemy::BaseNPC* Body(engine::GameObject* npc) { return npc ? npc->GetComponent<Enemy::BaseNPC>() : nullptr; }

// The cast yields null when StatusNpc is empty or is not a humanoid status.
Enemy::HumanoidStatusNPC* HumanStatus(engine::GameObject* npc) {
    auto* body = Body(npc);
    return body ? dynamic_cast<Enemy::HumanoidStatusNPC*>(body->StatusNpc.get()) : nullptr;
}

// Looks at the controller running now. While another kind of controller drives the body this is
// null, and the calls that depend on it have no effect.
Enemy::SmartHumanoidController* Smart(engine::GameObject* npc) {
    auto* body = Body(npc);
    return body ? dynamic_cast<Enemy::SmartHumanoidController*>(body->CurrentController()) : nullptr;
}

}  // namespace

// Hands the status out as its HitEntity base, which is the form the target lists use.
Damage::HitEntity* Status(engine::GameObject* npc) { return HumanStatus(npc); }

void ResetWaterSensor(engine::GameObject* npc) {
    if (!npc) return;
    if (auto* sensor = npc->GetComponentInChildren<Sensors::CharacterWaterSensor>(true)) sensor->Reset();
}

// ChangeController fills the pointer passed to it. It starts as null, so if no smart controller
// comes back the cast fails and the countdown to the quiet controller is not armed.
void ChangeToSmart(engine::GameObject* npc) {
    auto* body = Body(npc);
    if (!body) return;
    Enemy::BaseControllerNPC* controller = nullptr;
    body->ChangeController(NPCType::Smart, controller);
    if (auto* smart = dynamic_cast<Enemy::SmartHumanoidController*>(controller)) smart->InitBackToDummyLogic();
}

// Harmless to repeat: InitBackToDummyLogic returns at once when the return is already armed.
void BackToDummyLogic(engine::GameObject* npc) {
    if (auto* smart = Smart(npc)) smart->InitBackToDummyLogic();
}

// Switches nothing now. The value is read when the smart brain ends its search and calls
// ChangeController with it.
void SetQuietPedestrian(engine::GameObject* npc) {
    if (auto* body = Body(npc)) body->QuietControllerType = NPCType::Pedestrian;
}

// Seated, the model colliders become triggers and the rigidbody kinematic, so the body neither
// collides with the vehicle around it nor is moved by forces. Both must be undone together on
// leaving the seat, or the NPC would fall through things or hang in place.
void SetSeated(engine::GameObject* npc, bool seated) {
    auto* body = Body(npc);
    if (!body) return;
    if (auto* links = body->SpecificNpcLinks.get())
        for (auto& collider : links->ModelColliders)
            if (auto* c = collider.get()) c->SetIsTrigger(seated);
    if (auto* rb = body->NPCRigidbody.get()) rb->SetIsKinematic(seated);
}

void StartInCar(engine::GameObject* npc, VehicleType vehicleType, bool force, bool driverDead) {
    if (auto* smart = Smart(npc))
        if (auto* animation = smart->AnimationController.get()) animation->StartInCar(static_cast<int>(vehicleType), force, driverDead);
}

void ShowWeapon(engine::GameObject* npc, bool shown) {
    auto* smart = Smart(npc);
    auto* weapons = smart ? smart->WeaponController.get() : nullptr;
    if (!weapons) return;
    if (shown)
        weapons->ShowWeapon();
    else
        weapons->HideWeapon();
}

// Switches the controller's own object, not the NPC's, so the body stays as it is.
void SetControllerActive(engine::GameObject* npc, bool active) {
    auto* body = Body(npc);
    if (auto* controller = body ? body->CurrentController() : nullptr) controller->gameObject()->SetActive(active);
}

engine::Transform* RootModel(engine::GameObject* npc) {
    auto* body = Body(npc);
    return body && body->RootModel ? body->RootModel->transform() : nullptr;
}

// The hips are asked for after the replacement, because they belong to the ragdoll which that call
// brings in. Null means there was no humanoid status to replace.
engine::GameObject* ReplaceOnRagdoll(engine::GameObject* npc, bool canWakeUp) {
    auto* status = HumanStatus(npc);
    if (!status) return nullptr;
    status->ReplaceOnRagdoll(canWakeUp);
    return status->GetRagdollHips();
}

void Alarm(engine::GameObject* npc, Damage::HitEntity* disturber) {
    if (auto* status = HumanStatus(npc)) status->OnStatusAlarm(disturber);
}

// Goes through the brain's own check, so a disturber it must not fight is dropped there.
void AddPersonalTarget(engine::GameObject* npc, Damage::HitEntity* disturber) {
    if (auto* smart = Smart(npc)) smart->AddPersonalTarget(disturber);
}

// Height and flag are written together, so the status does not pair a new flag with an old height.
void SetWater(engine::GameObject* npc, bool isInWater, float lastWaterHeight) {
    auto* status = HumanStatus(npc);
    if (!status) return;
    status->IsInWater = isInWater;
    status->LastWaterHeight = lastWaterHeight;
}

}  // namespace SeatNpc
}  // namespace Vehicles
}  // namespace Game
