#include "game/npc_traffic/ObjectRespawner.h"

#include "engine/base/Log.h"
#include "engine/time/Time.h"
#include "game/core/PickUpDrops.h"
#include "game/core/PoolManager.h"

namespace Game {

void ObjectRespawner::Create() {
    if (awaked) return;
    // The placeholder that marks the spot in the scene.
    if (transform()->childCount() > 0) engine::DestroyImmediate(transform()->GetChild(0)->gameObject());
    lostControllTime = engine::Time::time() - RespawnTime;
    awaked = true;
    if (ObjectPrefab) {
        if (auto* respawns = PickUpRespawns(); respawns && respawns->IsCollectible(*ObjectPrefab))
            ObjectType = RespawnedObjectType::CollectionItem;
    }
    if (DebugVal) engine::Debug::Log(std::string("isTaken") + (isTaken ? "True" : "False"));
}

void ObjectRespawner::OnEnable() {
    if (!awaked) Create();
    if (!ObjectPrefab) return;
    const float now = engine::Time::time();
    if (!controlledObject && lostControllTime + RespawnTime <= now + 1) {
        if (ObjectType == RespawnedObjectType::CollectionItem && isTaken) return;
        auto* pools = PoolManager::Registered();
        // Characters come back through their own spawners; this point places pick-ups.
        if (!pools || ObjectType == RespawnedObjectType::Entity) return;
        controlledObject = pools->GetFromPool(*ObjectPrefab, transform()->position(), transform()->rotation());
        if (controlledObject) {
            pools->AddBeforeReturnEvent(controlledObject.get(), [self = engine::Ptr<ObjectRespawner>(this)](engine::GameObject* object) {
                if (!self) return;
                auto* respawns = PickUpRespawns();
                if (respawns && respawns->PickupWasTaked(object)) self->lostControllTime = engine::Time::time();
                self->controlledObject = nullptr;
            });
        }
    }
    if (controlledObject) {
        controlledObject->transform()->SetParent(transform()->parent(), true);
        controlledObject->SetActive(true);
    }
    if (ObjectType == RespawnedObjectType::CollectionItem)
        if (auto* respawns = PickUpRespawns()) respawns->OnPickupCreate(this, controlledObject.get());
    if (DebugVal) {
        engine::Debug::Log("controlledObject = " + (controlledObject ? controlledObject->name() : std::string("null")));
        engine::Debug::Log("respawner = " + gameObject()->name());
    }
    firstEnable = false;
}

}  // namespace Game
