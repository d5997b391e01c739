#pragma once
// The registry of live entities: which hit entities are alive, which were killed, which bodies
// are players and which ragdolls are living. On every death it pays the player's kill
// experience, raises the player-kill callback and feeds the zone-mode counters; it spreads alarms
// from a disturbance to the NPCs around it, finds the nearest entity and clears NPCs, vehicles
// and ragdolls around a point. A plain object made on first use, kept for the rest of the run; it
// holds handles, so the objects of an unloaded scene read as gone and are pruned.

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/Event.h"
#include "engine/scene/SceneAll.h"
#include "engine/time/Coroutine.h"
#include "game/core/EntityRegistry.h"
#include "game/ragdolls/RagdollStatus.h"

namespace Game {
namespace Enemy {
class BaseStatusNPC;
}
namespace Entities {

class EntityManager : public IEntityRegistry {
public:
    using PlayerKill = engine::Event<Damage::HitEntity*>;  // (enemy)
    static constexpr float AlarmInterval = 2;
    static constexpr float RagdollClearDelay = 0.2f;

    static EntityManager& Instance();

    // Fired when the current player landed the killing hit.
    PlayerKill PlayerKillEvent;

    // Into the live set, out of the killed set.
    void Register(Damage::HitEntity* entity) override;
    void RegisterPlayer(Damage::HitEntity* body);
    void RegisterLivingRagdoll(Ragdolls::RagdollStatus* ragdoll) override;
    void UnregisterRagdoll(Ragdolls::RagdollStatus* ragdoll) override;
    bool EntityWasKilled(const Damage::HitEntity* entity) const override;
    bool IsRegistered(const Damage::HitEntity* entity) const;
    bool IsLivingRagdoll(const Ragdolls::RagdollStatus* ragdoll) const;

    // The first registered player body that is not remote; null when none.
    Damage::HitEntity* Player() const;

    // A hit entity died (HitEntity::OnDie).
    void OnDeath(Damage::HitEntity* entity) override;

    // The victim's own alarm when it is an NPC.
    void SingleAlarm(Damage::HitEntity* disturber, Damage::HitEntity* victim);
    // Raises an alarm around `position` for `disturber`, at most once every 2 s per disturber.
    void OverallAlarm(Damage::HitEntity* disturber, Damage::HitEntity* victim, const engine::Vector3& position,
                      float range) override;
    // Game time of the disturber's last alarm; nothing when it never raised one.
    const float* LastAlarmTime(const Damage::HitEntity* disturber) const;

    // Active live NPC statuses not of the player's faction within radius (and seen by the player
    // when asked).
    std::vector<Enemy::BaseStatusNPC*> FindAllClosestNPCs(const engine::Vector3& position, float radius,
                                                          bool onPlayerSignlineOnly) const;
    // The nearest live entity strictly within radius whose tag is not ignoreTag.
    Damage::HitEntity* Find(const engine::Vector3& position, float radius, std::string_view ignoreTag) const;
    // NPCs and vehicles within radius back to their pools; living ragdolls beyond it end as dead
    // 0.2 s later.
    void ReturnToPoolAllEnemiesAroundPoint(const engine::Vector3& point, float radius);

    // Entries whose objects are gone (an unloaded scene's) are dropped.
    void Prune();
    std::size_t LiveCount() const { return enemies.size(); }

private:
    using Key = engine::Ptr<Damage::HitEntity>;
    // Live entities in registration order (walked over copies: pool returns change the sets).
    std::vector<Key> LiveEntities() const;

    std::unordered_set<Key> enemies;
    std::vector<Key> players;
    std::unordered_set<Key> killedEntities;
    std::unordered_set<engine::Ptr<Ragdolls::RagdollStatus>> livingRagdolls;
    std::unordered_map<Key, float> overallCallers;
    std::vector<Key> order;  // registration order of `enemies`, pruned lazily
    int registrations = 0;
};

}  // namespace Entities
}  // namespace Game
