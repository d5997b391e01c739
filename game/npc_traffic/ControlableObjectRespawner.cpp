/*
 * Swaps the template of a respawn point and, if the point is active, runs its enabling step again.
 */
#include "game/npc_traffic/ControlableObjectRespawner.h"

#include "engine/time/Time.h"
#include "game/core/PoolManager.h"

namespace Game {

void ControlableObjectRespawner::SetNewObject(const engine::Template* newObject, int newObjectType, bool instantReturn) {
    if (!newObject) return;
    if (engine::GameObject* out = controlledObject.get(); out && instantReturn)
        if (auto* pools = PoolManager::Registered()) pools->ReturnToPool(out);
    ObjectPrefab = newObject;
    if (newObjectType != -1) ObjectType = static_cast<RespawnedObjectType>(newObjectType);
    // With RespawnTime 60 at time 300 this stores 180, twice the wait ago.
    lostControllTime = engine::Time::time() - 2 * RespawnTime;
    if (isActiveAndEnabled()) OnEnable();
}

}  // namespace Game
