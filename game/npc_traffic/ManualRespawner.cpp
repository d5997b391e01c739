/*
 * Spawns pooled objects at fixed spots and tracks the one each spot has out. Create takes effect
 * once and sets up the periodic job, which the pick-up spot uses to refill; the bot spot instead
 * answers requests, behind its cool-down. Taking an object registers a before-return callback with
 * the pool, and that callback empties the spot, which allows the next spawn.
 */
#include "game/npc_traffic/ManualRespawner.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/time/Time.h"
#include "game/core/GameEvents.h"
#include "game/core/PickUpDrops.h"
#include "game/core/PoolManager.h"
#include "game/core/SectorManager.h"
#include "game/damage/HitEntity.h"
#include "game/npc_traffic/BaseNPC.h"

namespace Game {

using NPCType = Enemy::BaseNPC::NPCControllerType;

void ManualRespawner::Create() {
    if (Awaked) return;
    Awaked = true;
    SlowUpdateProc.emplace([this] { SlowUpdate(); }, SlowUpdatePeriod);
}

void ManualRespawner::LogSpawn() const {
    if (!DebugVal) return;
    engine::Debug::Log("controlledObject = " + (ControlledObject ? ControlledObject->name() : std::string("null")));
    engine::Debug::Log("respawner = " + gameObject()->name());
}

void ManualRespawner::Respawn() {
    if (!ControlledObject) {
        const engine::Template* prefab = Distribution.GetRandomPrefab();
        auto* pools = PoolManager::Registered();
        if (prefab && pools) {
            ControlledObject = pools->GetFromPool(*prefab, transform()->position(), transform()->rotation());
            // The callback holds an engine::Ptr and tests it, because the spot may be gone before
            // its object returns.
            if (ControlledObject)
                pools->AddBeforeReturnEvent(ControlledObject.get(), [self = engine::Ptr<ManualRespawner>(this)](engine::GameObject*) {
                    if (self) self->ControlledObject = nullptr;
                });
        }
    }
    // Also reached when the object was already out: it is put back under the spot and switched on
    // again.
    if (ControlledObject) {
        ControlledObject->transform()->SetParent(transform(), true);
        ControlledObject->SetActive(true);
    }
    LogSpawn();
}

void ManualRespawnerPickUp::Create() {
    // Tested here as well as in the base, whose early return would not stop the Respawn below from
    // running twice. This first spawn skips the sector test.
    if (Awaked) return;
    ManualRespawner::Create();
    Respawn();
}

void ManualRespawnerPickUp::SlowUpdate() {
    // Once set, isTaken is not cleared here, so the refill below stays off.
    if (ControlledPickUp)
        if (auto* respawns = PickUpRespawns(); respawns && respawns->PickupWasTaked(ControlledPickUp.get())) isTaken = true;
    auto* sectors = SectorManager::Registered();
    if (!ControlledObject && sectors && sectors->IsInActiveSector(transform()->position()) && !isTaken) Respawn();
}

void ManualRespawnerBot::Update() {
    if (Ready) return;
    if (timer > 0) timer -= engine::Time::deltaTime();
    if (timer <= 0) Ready = true;
}

// Without TimeOut each request passes. With a CoolDownTime of 10, a request that passes sets the
// timer to 10; one 4 s later finds 6 left and is refused.
bool ManualRespawnerBot::PassTimeOut() {
    if (!TimeOut) return true;
    if (timer > 0) return false;
    Ready = false;
    timer = CoolDownTime;
    return true;
}

Damage::HitEntity* ManualRespawnerBot::Respawn(int levelMin, int levelMax) {
    const int n = static_cast<int>(Distribution.Chances.size());
    // Nothing to draw from: no spawn, and the cool-down is not started either.
    if (n == 0) return nullptr;
    // Four chances and levels 2 to 9 clamp to 2 and 3; the upper bound of Range is exclusive, so
    // Range(2, 4) draws 2 or 3.
    levelMin = std::min(std::max(levelMin, 0), n - 1);
    levelMax = std::min(std::max(levelMax, 0), n - 1);
    const int index = engine::Random::Range(levelMin, levelMax + 1);
    // The gate comes before the look at the live bot, so handing back the same bot starts the
    // cool-down too.
    if (!PassTimeOut()) return nullptr;
    if (ControlledObject) {
        LogSpawn();
        return ControlledHitEntity.get();
    }
    return SpawnBot(Distribution.Chances[static_cast<std::size_t>(index)].Prefab);
}

Damage::HitEntity* ManualRespawnerBot::RespawnBot() {
    if (Distribution.Chances.empty()) return nullptr;
    if (!PassTimeOut()) return nullptr;
    if (ControlledObject) {
        LogSpawn();
        return ControlledHitEntity.get();
    }
    return SpawnBot(Distribution.GetRandomPrefab());
}

Damage::HitEntity* ManualRespawnerBot::SpawnBot(const engine::Template* prefab) {
    auto* pools = PoolManager::Registered();
    if (!prefab || !pools) return nullptr;
    ControlledObject = pools->GetFromPool(*prefab, transform()->position(), transform()->rotation());
    if (!ControlledObject) return nullptr;
    if (BotsFolder) ControlledObject->transform()->SetParent(BotsFolder->transform(), true);
    ControlledHitEntity = ControlledObject->GetComponentInChildren<Damage::HitEntity>();
    if (auto* npc = ControlledObject->GetComponent<Enemy::BaseNPC>()) {
        // BaseNPC reads the quiet type in Init, so setting it alone would not change the running
        // brain. The template needs a link for Bot, or ChangeController throws.
        npc->QuietControllerType = NPCType::Bot;
        npc->ChangeController(NPCType::Bot);
    }
    pools->AddBeforeReturnEvent(ControlledObject.get(), [self = engine::Ptr<ManualRespawnerBot>(this)](engine::GameObject*) {
        if (!self) return;
        // The spot is emptied before the report, but the hit entity is kept until after it, as it
        // is the report's argument.
        self->ControlledObject = nullptr;
        // Only a zone manager listens; in the city nobody hears it.
        GameEvents::Sink().BotReturnedToPoolEvent(self->ControlledHitEntity.get());
        self->ControlledHitEntity = nullptr;
    });
    LogSpawn();
    return ControlledHitEntity.get();
}

}  // namespace Game
