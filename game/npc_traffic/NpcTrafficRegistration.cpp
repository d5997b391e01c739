#include "engine/platform/EnumTable.h"
#include "game/Registration.h"
#include "game/npc_traffic/BaseNPC.h"
#include "game/npc_traffic/NpcControllers.h"
#include "game/npc_traffic/ObjectRespawner.h"
#include "game/core/StashManager.h"
#include "game/npc_traffic/TalkingObject.h"
#include "game/npc_traffic/TrafficLight.h"

namespace Game {

void RegisterNpcTraffic() {
    engine::RegisterEnum<Enemy::BaseNPC::NPCControllerType>();
    engine::RegisterEnum<Enemy::ActionType>();
    engine::RegisterEnum<Enemy::ActionState>();
    engine::RegisterEnum<Enemy::HumanoidSensorType>();
    engine::RegisterEnum<Enemy::TalkingObject::PhraseType>();
    engine::RegisterEnum<RespawnedObjectType>();
    // Respawn points switch with their sectors.
    StashManager::RegisterManagedType<ObjectRespawner>(StashManager::Scope::Scene);
    // So do traffic lights: switched on again, a light reads its place in the cycle from the clock.
    engine::RegisterEnum<Traffic::TrafficLight::TrafficLightColor>();
    StashManager::RegisterManagedType<Traffic::TrafficLight>(StashManager::Scope::Scene);
}

}  // namespace Game
