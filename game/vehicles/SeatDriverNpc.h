#pragma once
// What a seat driver asks of the NPC body he becomes when he leaves his vehicle: the body, its
// controllers and its status live with the NPCs above the vehicles, so the seat driver reaches
// them through these, declared here and defined on the NPC side
// (game/npc_traffic/SeatDriverNpc.cpp). Each takes the NPC body's root object and does nothing
// for an object without a body.

#include "engine/base/Math.h"
#include "engine/scene/SceneAll.h"
#include "game/core/VehicleType.h"

namespace Game {
namespace Damage {
class HitEntity;
}

namespace Vehicles {
namespace SeatNpc {

// The body's status (a humanoid NPC status), null without one.
Damage::HitEntity* Status(engine::GameObject* npc);
void ResetWaterSensor(engine::GameObject* npc);
// The combat controller, armed to go quiet again (`InitBackToDummyLogic`).
void ChangeToSmart(engine::GameObject* npc);
// The combat controller's `InitBackToDummyLogic` again.
void BackToDummyLogic(engine::GameObject* npc);
// The body's quiet controller becomes the pedestrian's.
void SetQuietPedestrian(engine::GameObject* npc);
// The model colliders as triggers and the body kinematic (seated), or solid and dynamic.
void SetSeated(engine::GameObject* npc, bool seated);
// The combat animation's in-car pose.
void StartInCar(engine::GameObject* npc, VehicleType vehicleType, bool force, bool driverDead);
void ShowWeapon(engine::GameObject* npc, bool shown);
// The combat controller's object on or off.
void SetControllerActive(engine::GameObject* npc, bool active);
// The body's root model (null without one).
engine::Transform* RootModel(engine::GameObject* npc);
// Into the ragdoll; its hips (null without a ragdoll).
engine::GameObject* ReplaceOnRagdoll(engine::GameObject* npc, bool canWakeUp);
// The status's alarm for the disturber and the combat controller's personal target.
void Alarm(engine::GameObject* npc, Damage::HitEntity* disturber);
void AddPersonalTarget(engine::GameObject* npc, Damage::HitEntity* disturber);
// The status's water state.
void SetWater(engine::GameObject* npc, bool isInWater, float lastWaterHeight);

}  // namespace SeatNpc
}  // namespace Vehicles
}  // namespace Game
