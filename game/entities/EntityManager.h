#pragma once
// The registry of live entities: which hit entities are alive, which were killed, which bodies
// are players and which ragdolls are living. On every death it raises the player-kill callback
// and feeds the zone-mode counters; it spreads alarms from a disturbance to the NPCs around it.
// A plain object made on first use, kept for the rest of the run.
//
// Built so far: the sets, registration, the player query, the death record with the player-kill
// callback and the zone counters, and the alarm's per-disturber bookkeeping. Still to come with
// the NPC bodies: the kill experience (needs the factions manager and the level manager), the
// NPCs an alarm reaches, the nearest-entity search and the clean-up around a point.

#include <unordered_map>
#include <unordered_set>

#include "engine/base/Event.h"
#include "engine/scene/SceneAll.h"
#include "game/ragdolls/RagdollStatus.h"

namespace Game {
namespace Entities {

class EntityManager {
public:
    using PlayerKill = engine::Event<Damage::HitEntity*>;  // (enemy)

    static EntityManager& Instance();

    // Fired when the current player landed the killing hit.
    PlayerKill PlayerKillEvent;

    // Into the live set, out of the killed set.
    void Register(Damage::HitEntity* entity);
    void RegisterPlayer(Damage::HitEntity* body);
    void RegisterLivingRagdoll(Ragdolls::RagdollStatus* ragdoll);
    void UnregisterRagdoll(Ragdolls::RagdollStatus* ragdoll);
    bool EntityWasKilled(const Damage::HitEntity* entity) const;
    bool IsRegistered(const Damage::HitEntity* entity) const;
    bool IsLivingRagdoll(const Ragdolls::RagdollStatus* ragdoll) const;

    // The first registered player body that is not remote; null when none.
    Damage::HitEntity* Player() const;

    // A hit entity died (HitEntity::OnDie).
    void OnDeath(Damage::HitEntity* entity);

    // Raises an alarm around `position` for `disturber`, at most once every 2 s per disturber.
    void OverallAlarm(Damage::HitEntity* disturber, Damage::HitEntity* victim, const engine::Vector3& position,
                      float range);
    // Game time of the disturber's last alarm; nothing when it never raised one.
    const float* LastAlarmTime(const Damage::HitEntity* disturber) const;

private:
    using Key = engine::Ptr<Damage::HitEntity>;
    std::unordered_set<Key> enemies;
    std::vector<Key> players;
    std::unordered_set<Key> killedEntities;
    std::unordered_set<engine::Ptr<Ragdolls::RagdollStatus>> livingRagdolls;
    std::unordered_map<Key, float> overallCallers;
};

}  // namespace Entities
}  // namespace Game
