#pragma once
// The city's static respawn point: it keeps at most one object of its own in the world (an NPC,
// a pick-up or a collection item), taken from the pools at its position, and learns through the
// pool's before-return callback when the object has gone. The sector stash switches it on and off
// with its sector; it spawns only when switched on, once its object has been gone for
// RespawnTime. An object given back only because its sector closed is spawned again at the next
// switch-on; a killed NPC or a taken pick-up keeps the spot empty for RespawnTime; a collection
// item stored as taken is never spawned again.
//
// The garage's vehicle point builds on its switch-on procedure and state, so both stay open.

#include "engine/platform/EnumTable.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Templates.h"
#include "game/core/WeaponEnums.h"
#include "game/npc_traffic/PrefabDistribution.h"

namespace Game {
namespace Damage {
class HitEntity;
}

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
    // How a spawned NPC is set up: a guard fights whoever is not friendly and stays on its combat
    // controller; a maniac fights too but goes quiet again.
    bool SpawnGuardNpc = false;
    bool SpawnManiacNpc = false;
    bool isTaken = false;
    bool DebugVal = false;
    // When it holds a chance, ObjectPrefab is drawn from it once at start-up.
    Traffic::PrefabDistribution Distribution;

    engine::Ptr<engine::GameObject> controlledObject;
    float lostControllTime = 0;
    bool awaked = false;
    bool firstEnable = true;
    bool weaponChecked = false;
    // Extra ammunition laid out beside a spawned weapon pick-up, drawn once.
    int ammoCount = 0;
    Weapons::AmmoTypes ammoType = Weapons::AmmoTypes::None;

    void SetCollectionRespawner() { ObjectType = RespawnedObjectType::CollectionItem; }
    void SetIsTaken(bool taken) { isTaken = taken; }

protected:
    void Awake() override { Create(); }
    void OnEnable() override;

    // The creation hook (once).
    virtual void Create();
    // 1 to 3 bullet pick-ups on a 0.5 m circle around the point, from a weapon pick-up's second
    // spawn on.
    void GenerateAdditionalAmmo();
    // The before-return callback of each spawn.
    void OnControlledReturned(Damage::HitEntity* hitEntity, engine::GameObject* pickUp);
};

}  // namespace Game
