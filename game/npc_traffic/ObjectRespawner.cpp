/*
 * Spawns one pooled object at a fixed point whenever the point is enabled and its waiting time has
 * passed. Create prepares the point once, OnEnable takes the object and sets it up, and the pool's
 * before-return callback ends in OnControlledReturned, which frees the place. lostControllTime
 * carries the waiting time between these steps: it moves only when the object was killed or taken.
 * There is no per-frame work, so an elapsed wait has no effect until the next OnEnable.
 */
#include "game/npc_traffic/ObjectRespawner.h"

#include <cmath>
#include <numbers>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/time/Time.h"
#include "game/core/EntityRegistry.h"
#include "game/core/PickUpDrops.h"
#include "game/core/PoolManager.h"
#include "game/damage/HitEntity.h"
#include "game/npc_traffic/BaseNPC.h"
#include "game/npc_traffic/NpcControllers.h"
#include "game/progress/GameItem.h"
#include "game/progress/ItemsManager.h"
#include "game/weapons/Weapon.h"

namespace Game {

using NPCType = Enemy::BaseNPC::NPCControllerType;

// Reached from Awake and from OnEnable, whichever runs first; awaked makes the later call do
// nothing. The prefab is drawn before the collectible test because that test looks at the drawn
// prefab.
void ObjectRespawner::Create() {
    if (awaked) return;
    if (!Distribution.Chances.empty()) ObjectPrefab = Distribution.GetRandomPrefab();
    // The placeholder that marks the spot in the scene.
    if (transform()->childCount() > 0) engine::DestroyImmediate(transform()->GetChild(0)->gameObject());
    // Backdated so that the first OnEnable need not wait: at time 10 with RespawnTime 60 this
    // gives -50, and -50 + 60 is within 10 + 1.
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
    // The extra 1 accepts a spawn up to a second early: an object lost at 100 with RespawnTime 60
    // can come back from 159 on.
    if (!controlledObject && lostControllTime + RespawnTime <= now + 1) {
        if (ObjectType == RespawnedObjectType::CollectionItem && isTaken) return;
        auto* pools = PoolManager::Registered();
        if (pools) controlledObject = pools->GetFromPool(*ObjectPrefab, transform()->position(), transform()->rotation());
        if (controlledObject) {
            // Runs until a weapon has been examined, and after that only if it had ammunition to
            // lay out.
            if (!weaponChecked || ammoCount != 0) GenerateAdditionalAmmo();
            Damage::HitEntity* hitEntity = nullptr;
            engine::GameObject* pickUp = nullptr;
            if (ObjectType == RespawnedObjectType::Entity) {
                hitEntity = controlledObject->GetComponentInChildren<Damage::HitEntity>();
                if (auto* npc = controlledObject->GetComponent<Enemy::BaseNPC>()) {
                    // The quiet type is what an armed combat controller changes back to. A guard
                    // is put on Smart and not armed here, so its search timer never sends it to
                    // the quiet controller.
                    npc->QuietControllerType = NPCType::Simple;
                    Enemy::BaseControllerNPC* controller = nullptr;
                    npc->ChangeController(SpawnGuardNpc ? NPCType::Smart : NPCType::Simple, controller);
                    if (auto* smart = dynamic_cast<Enemy::SmartHumanoidController*>(controller)) {
                        if (!SpawnGuardNpc) smart->InitBackToDummyLogic();
                        smart->IsFCKingManiac = SpawnManiacNpc || SpawnGuardNpc;
                    }
                }
            } else {
                pickUp = controlledObject.get();
            }
            // The callback may run after this point has been destroyed, so it holds handles and
            // tests self first. Only one of hit and pickUp can be set, depending on ObjectType.
            pools->AddBeforeReturnEvent(controlledObject.get(),
                                        [self = engine::Ptr<ObjectRespawner>(this), hit = engine::Ptr<Damage::HitEntity>(hitEntity),
                                         pickUp = engine::Ptr<engine::GameObject>(pickUp)](engine::GameObject*) {
                                            if (self) self->OnControlledReturned(hit.get(), pickUp.get());
                                        });
        }
    }
    // Also covers an object still held from an earlier OnEnable: it is attached to the point's
    // parent and activated again.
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

// The place is freed in either case, but only a kill or a pick-up restarts the wait. With
// RespawnTime 60, an NPC killed at 200 returns from 259 on, while one merely given back to the
// pool can return at the next OnEnable.
void ObjectRespawner::OnControlledReturned(Damage::HitEntity* hitEntity, engine::GameObject* pickUp) {
    bool lost = false;
    if (ObjectType == RespawnedObjectType::Entity) {
        lost = EntityRegistry().EntityWasKilled(hitEntity);
    } else if (auto* respawns = PickUpRespawns()) {
        lost = respawns->PickupWasTaked(pickUp);
    }
    if (lost) lostControllTime = engine::Time::time();
    controlledObject = nullptr;
}

void ObjectRespawner::GenerateAdditionalAmmo() {
    auto* respawns = PickUpRespawns();
    const std::optional<int> itemId = respawns ? respawns->WeaponPickUpItemId(controlledObject.get()) : std::nullopt;
    // firstEnable is still true during the first spawn, so that one gets no extra ammunition. The
    // count is drawn once and reused by later spawns; a weapon with ammunition type None leaves it
    // at 0.
    if (itemId && !firstEnable && !weaponChecked) {
        auto* items = Items::ItemsManager::Instance();
        auto* item = items ? dynamic_cast<Items::GameItemWeapon*>(items->GetItem(*itemId)) : nullptr;
        engine::GameObject* prototype = item && item->Weapon ? item->Weapon->Prototype() : nullptr;
        auto* weapon = prototype ? prototype->GetComponentInChildren<Weapons::Weapon>(true) : nullptr;
        ammoType = weapon ? weapon->AmmoType : Weapons::AmmoTypes::None;
        if (ammoType != Weapons::AmmoTypes::None) ammoCount = engine::Random::Range(1, 4);
        weaponChecked = true;
    }
    if (ammoCount <= 0) return;
    const engine::Vector3 at = transform()->position();
    for (int i = 0; i < ammoCount; ++i) {
        // Spreads the pick-ups evenly: three of them stand at 0, 120 and 240 degrees. The return
        // above keeps the divisor from being zero.
        const float angle = static_cast<float>(i) * 2 * std::numbers::pi_v<float> / static_cast<float>(ammoCount);
        Economy::PickUpDrops()->GenerateBulletsOnPoint(at + engine::Vector3(0.5f * std::cos(angle), 0, 0.5f * std::sin(angle)),
                                                       ammoType);
    }
}

}  // namespace Game
