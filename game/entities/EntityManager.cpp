#include "game/entities/EntityManager.h"

#include <algorithm>

#include "engine/scene/Singleton.h"
#include "game/core/PoolManager.h"
#include "game/damage/HitEntity.h"
#include "game/damage/Human.h"
#include "game/missions/ZoneManager.h"
#include "game/player/PlayerInteractionsManager.h"

namespace Game {
namespace Entities {

EntityManager& EntityManager::Instance() { return engine::PlainSingleton<EntityManager>(); }

void EntityManager::Register(Damage::HitEntity* entity) {
    if (!entity) return;
    enemies.insert(Key(entity));
    killedEntities.erase(Key(entity));
}

void EntityManager::RegisterPlayer(Damage::HitEntity* body) {
    if (!body) return;
    if (std::find(players.begin(), players.end(), Key(body)) == players.end()) players.emplace_back(body);
}

void EntityManager::RegisterLivingRagdoll(Ragdolls::RagdollStatus* ragdoll) {
    if (ragdoll) livingRagdolls.emplace(ragdoll);
}

void EntityManager::UnregisterRagdoll(Ragdolls::RagdollStatus* ragdoll) {
    if (ragdoll) livingRagdolls.erase(engine::Ptr<Ragdolls::RagdollStatus>(ragdoll));
}

bool EntityManager::IsLivingRagdoll(const Ragdolls::RagdollStatus* ragdoll) const {
    return ragdoll && livingRagdolls.contains(engine::Ptr<Ragdolls::RagdollStatus>(const_cast<Ragdolls::RagdollStatus*>(ragdoll)));
}

bool EntityManager::EntityWasKilled(const Damage::HitEntity* entity) const {
    return entity && killedEntities.contains(Key(const_cast<Damage::HitEntity*>(entity)));
}

bool EntityManager::IsRegistered(const Damage::HitEntity* entity) const {
    return entity && enemies.contains(Key(const_cast<Damage::HitEntity*>(entity)));
}

Damage::HitEntity* EntityManager::Player() const {
    for (const auto& p : players)
        if (auto* human = dynamic_cast<Humanoid::Human*>(p.get()); human && !human->Remote) return human;
    return nullptr;
}

void EntityManager::OnDeath(Damage::HitEntity* entity) {
    if (!entity) return;
    Damage::HitEntity* player = Players::PlayerInteractionsManager::CurrentPlayer();
    const bool byPlayer = player && entity->LastHitOwner.get() == player;
    // The kill experience comes with the factions and the levels.
    if (byPlayer && PlayerKillEvent.HasListeners()) PlayerKillEvent(entity);
    enemies.erase(Key(entity));
    killedEntities.insert(Key(entity));
    if (auto* zone = Missions::ZoneManager::Instance()) {
        if (byPlayer)
            zone->PlayerKillEnemy();
        else
            zone->BotKilledBySomething();
    }
}

void EntityManager::OverallAlarm(Damage::HitEntity* disturber, Damage::HitEntity*, const engine::Vector3&, float) {
    if (!disturber) return;
    const float now = engine::Time::time();
    auto it = overallCallers.find(Key(disturber));
    const bool firstSeen = it == overallCallers.end();
    if (firstSeen) {
        // Recorded 2 s in the past, so its first alarm goes out at once.
        it = overallCallers.emplace(Key(disturber), now - 2.0f).first;
        // A pooled disturber is forgotten when it goes back.
        if (auto* pools = engine::FindObjectOfType<PoolManager>(); pools && pools->IsInUse(disturber->gameObject())) {
            Key key(disturber);
            pools->AddBeforeReturnEvent(disturber->gameObject(),
                                        PoolManager::PoolEvent([this, key](engine::GameObject*) { overallCallers.erase(key); }));
        }
    }
    if (!firstSeen && now - it->second < 2.0f) return;
    // The NPCs within range hear it once NPC statuses exist.
    it->second = now;
}

const float* EntityManager::LastAlarmTime(const Damage::HitEntity* disturber) const {
    auto it = overallCallers.find(Key(const_cast<Damage::HitEntity*>(disturber)));
    return it == overallCallers.end() ? nullptr : &it->second;
}

}  // namespace Entities
}  // namespace Game
