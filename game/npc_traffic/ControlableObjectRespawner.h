#pragma once
// A respawn point whose template can be swapped at run time: the garage's vehicle point. It is
// the city's respawn point in every other way (it switches with its sector and keeps at most one
// object out); a new template given with an instant return takes the old object back first and
// is spawned at once, since its respawn counts as long overdue.

#include "game/core/ControlableRespawn.h"
#include "game/npc_traffic/ObjectRespawner.h"

namespace Game {

class ControlableObjectRespawner : public ObjectRespawner, public IControlableObjectRespawner {
public:
    ControlableObjectRespawner() {
        RespawnTime = 60;
        firstEnable = true;
    }

    void SetNewObject(const engine::Template* newObject, int newObjectType, bool instantReturn) override;
    engine::GameObject* GetControlledObject() const override { return controlledObject.get(); }
    const engine::Template* ObjectPrefabOf() const override { return ObjectPrefab; }
    void SetObjectPrefab(const engine::Template* prefab) override { ObjectPrefab = prefab; }
};

}  // namespace Game
