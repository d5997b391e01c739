#pragma once
// A static respawn point of the city: it keeps at most one object of its own in the world, taken
// from the pools at its position, and learns through the pool's before-return callback when the
// object has gone. The sector stash switches it on and off with its sector; it spawns only when
// switched on, once its object has been gone for RespawnTime.
//
// Built here: the pick-up and collection-item path. An object given back only because its sector
// closed is spawned again at the next switch-on; a taken one keeps the spot empty for
// RespawnTime; a collection item stored as taken is never spawned again.

#include "engine/platform/EnumTable.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Templates.h"

namespace Game {

enum class RespawnedObjectType { None = -1, Entity = 0, Pickup = 1, CollectionItem = 2 };

constexpr auto EnumTableOf(RespawnedObjectType) {
    using T = RespawnedObjectType;
    return engine::MakeEnumTable<T>("Game.RespawnedObjectType", {
        {"None", T::None}, {"Entity", T::Entity}, {"Pickup", T::Pickup}, {"CollectionItem", T::CollectionItem},
    });
}

class ObjectRespawner : public engine::Behaviour {
public:
    const engine::Template* ObjectPrefab = nullptr;
    RespawnedObjectType ObjectType = RespawnedObjectType::Pickup;
    float RespawnTime = 60;
    bool isTaken = false;
    bool DebugVal = false;

    engine::Ptr<engine::GameObject> controlledObject;
    float lostControllTime = 0;
    bool awaked = false;
    bool firstEnable = true;

    void SetCollectionRespawner() { ObjectType = RespawnedObjectType::CollectionItem; }
    void SetIsTaken(bool taken) { isTaken = taken; }

protected:
    void Awake() override { Create(); }
    void OnEnable() override;

private:
    void Create();
};

}  // namespace Game
