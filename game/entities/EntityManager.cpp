/*
 * Records which hit entities are alive or killed and answers the questions other code asks about
 * them. Register puts an entity among the live ones, OnDeath moves it to the killed set, and a
 * later Register brings it back. The searches and the pool clearing walk the copy made by
 * LiveEntities, which takes the sequence from the order list and the truth about who is alive from
 * the enemies set. Alarms add a map with the last alarm time of each disturber. The containers
 * hold handles that may read null, so a handle is resolved before its object is used.
 */
#include "game/entities/EntityManager.h"

#include <algorithm>
#include <limits>

#include "engine/scene/Singleton.h"
#include "engine/time/SequenceHost.h"
#include "game/core/GameEvents.h"
#include "game/core/PoolManager.h"
#include "game/damage/HitEntity.h"
#include "game/player/Human.h"
#include "game/progress/LevelManager.h"
#include "game/factions/FactionsManager.h"
#include "game/npc_traffic/BaseNPC.h"
#include "game/npc_traffic/StatusNPC.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/PlayerManager.h"
#include "game/ragdolls/RagdollWakeUper.h"
#include "game/vehicles/VehicleStatus.h"

namespace Game {
namespace Entities {

namespace {

// The iterator moves on only when the entry stays; erase already returns the next one, and
// stepping an erased iterator would be undefined.
template <class Set>
void EraseDead(Set& set) {
    for (auto it = set.begin(); it != set.end();) {
        if (!it->get())
            it = set.erase(it);
        else
            ++it;
    }
}

// Takes the handle by value because the coroutine outlives the loop that starts it. The ragdoll
// and its wake-up part are looked up only after the wait, since either may be gone by then.
engine::Coroutine EndRagdollLater(engine::Ptr<Ragdolls::RagdollStatus> ragdoll, float delay) {
    co_await engine::WaitForSeconds(delay);
    if (auto* r = ragdoll.get())
        if (auto* w = r->wakeUper.get()) w->DeInitRagdoll(true, true);
}

}  // namespace

EntityManager& EntityManager::Instance() { return engine::PlainSingleton<EntityManager>(); }

}  // namespace Entities

IEntityRegistry& EntityRegistry() { return Entities::EntityManager::Instance(); }

namespace Entities {

void EntityManager::Prune() {
    EraseDead(enemies);
    EraseDead(killedEntities);
    EraseDead(livingRagdolls);
    for (auto it = overallCallers.begin(); it != overallCallers.end();) {
        if (!it->first.get())
            it = overallCallers.erase(it);
        else
            ++it;
    }
    players.erase(std::remove_if(players.begin(), players.end(), [](const Key& k) { return !k.get(); }), players.end());
    // OnDeath erases from enemies alone, so this is where the entries of killed entities finally
    // leave the order list.
    order.erase(std::remove_if(order.begin(), order.end(), [this](const Key& k) { return !k.get() || !enemies.contains(k); }),
                order.end());
}

void EntityManager::Register(Damage::HitEntity* entity) {
    if (!entity) return;
    // Now and then, and cheaply: objects of an unloaded scene leave the sets.
    if (++registrations % 64 == 0) Prune();
    // The insert reports whether the entity was new to the live set, so registering one that is
    // already alive adds no second entry to the order list.
    if (enemies.insert(Key(entity)).second) order.emplace_back(entity);
    // An entity that comes back after its death must stop answering true in EntityWasKilled.
    killedEntities.erase(Key(entity));
}

// The search keeps a body from being listed twice, and appending keeps the order in which Player
// looks for its first match.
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
    // The cast serves only to build a key of the set's handle type; the ragdoll itself is not
    // changed.
    return ragdoll && livingRagdolls.contains(engine::Ptr<Ragdolls::RagdollStatus>(const_cast<Ragdolls::RagdollStatus*>(ragdoll)));
}

bool EntityManager::EntityWasKilled(const Damage::HitEntity* entity) const {
    return entity && killedEntities.contains(Key(const_cast<Damage::HitEntity*>(entity)));
}

bool EntityManager::IsRegistered(const Damage::HitEntity* entity) const {
    return entity && enemies.contains(Key(const_cast<Damage::HitEntity*>(entity)));
}

// A handle whose object is gone gives null, the cast of null gives null, and the loop simply moves
// on, so no pruning is needed first.
Damage::HitEntity* EntityManager::Player() const {
    for (const auto& p : players)
        if (auto* human = dynamic_cast<Humanoid::Human*>(p.get()); human && !human->Remote) return human;
    return nullptr;
}

// With A, B and C registered and B killed since, the order list may still hold all three, but B
// fails the test against enemies and the result is A, C.
std::vector<EntityManager::Key> EntityManager::LiveEntities() const {
    std::vector<Key> out;
    out.reserve(order.size());
    for (const Key& k : order)
        if (k.get() && enemies.contains(k)) out.push_back(k);
    return out;
}

void EntityManager::OnDeath(Damage::HitEntity* entity) {
    if (!entity) return;
    Damage::HitEntity* player = PlayerBody::Current();
    // A kill by the player needs a victim other than the player: its own fall, drowning or blast
    // name it as the owner, and so do the hits on its ragdoll, which stands for it.
    bool standsForPlayer = entity == player;
    if (auto* ragdoll = dynamic_cast<Ragdolls::RagdollStatus*>(entity); ragdoll && player && ragdoll->Origin() == player)
        standsForPlayer = true;
    // A driver status flagged as the player's counts as the player too, so its death pays no
    // experience and raises no player kill.
    if (auto* seat = dynamic_cast<Vehicles::DriverStatus*>(entity); seat && seat->IsPlayer) standsForPlayer = true;
    // Only the owner of the last hit matters; damage done earlier by others does not change who
    // gets the kill.
    const bool byPlayer = player && !standsForPlayer && entity->LastHitOwner.get() == player;
    if (byPlayer) {
        // Without a factions manager the victim counts as not friendly, and the experience is
        // still paid.
        auto* factions = Factions::FactionsManager::Find();
        const bool friendly =
            factions && factions->GetRelations(player->Faction, entity->Faction) == Factions::Relations::Friendly;
        if (!friendly)
            if (auto* levels = Economy::LevelManager::Instance())
                levels->AddExperience(static_cast<int>(entity->ExperienceForAKill), true);
    }
    // Listeners run before the sets change: a registered victim still reads as registered here,
    // while the sink calls below find it already in the killed set.
    if (byPlayer && PlayerKillEvent.HasListeners()) PlayerKillEvent(entity);
    enemies.erase(Key(entity));
    killedEntities.insert(Key(entity));
    if (byPlayer)
        GameEvents::Sink().PlayerKillEnemyEvent(entity);
    else
        GameEvents::Sink().BotKilledBySomethingEvent(entity);
}

void EntityManager::SingleAlarm(Damage::HitEntity* disturber, Damage::HitEntity* victim) {
    if (!disturber || !victim) return;
    if (auto* npc = dynamic_cast<Enemy::BaseStatusNPC*>(victim)) npc->OnStatusAlarm(disturber);
}

void EntityManager::OverallAlarm(Damage::HitEntity* disturber, Damage::HitEntity* victim, const engine::Vector3& position,
                                 float range) {
    if (!disturber) return;
    const float now = engine::Time::time();
    auto it = overallCallers.find(Key(disturber));
    if (it == overallCallers.end()) {
        // Recorded 2 s in the past, so its first alarm goes out at once.
        it = overallCallers.emplace(Key(disturber), now - AlarmInterval).first;
        // A pooled disturber is forgotten when it goes back.
        if (auto* pools = PoolManager::Registered(); pools && pools->IsInUse(disturber->gameObject())) {
            // The callback keeps a handle, not the bare pointer, and erasing the entry lets the
            // next use of the pooled object raise its first alarm without a wait.
            Key key(disturber);
            pools->AddBeforeReturnEvent(disturber->gameObject(),
                                        PoolManager::PoolEvent([key](engine::GameObject*) { Instance().overallCallers.erase(key); }));
        }
    }
    // A disturber first seen at time 10 is recorded at 8, so the difference of 2 passes and the
    // entry becomes 10. A call at 11.5 is dropped and leaves the entry alone, so repeated calls do
    // not push the next alarm further away.
    if (!engine::TimeReached(now - it->second, AlarmInterval)) return;
    it->second = now;
    auto* factions = Factions::FactionsManager::Find();
    // Kept as a handle and resolved again for each NPC, so a victim that goes away during the walk
    // is noticed. A null victim still alarms cowards and police.
    const Key victimKey(victim);
    for (Enemy::BaseStatusNPC* npc : FindAllClosestNPCs(position, range, true)) {
        engine::Ptr<Enemy::BaseStatusNPC> handle(npc);
        if (!handle || npc == disturber) continue;
        const auto* body = npc->BaseNPC.get();
        const auto* links = body ? body->SpecificNpcLinks.get() : nullptr;
        const bool coward = links && links->SmartActionType == Enemy::ActionType::Coward;
        if (coward || npc->Faction == Factions::Faction::Police) npc->OnStatusAlarm(disturber);
        Damage::HitEntity* v = victimKey.get();
        // NPCs of the victim's own faction do not pass this test, because GetRelations never calls
        // two members of one faction Friendly.
        if (handle && v && npc != v && factions &&
            factions->GetRelations(npc->Faction, v->Faction) == Factions::Relations::Friendly)
            npc->OnStatusAlarm(disturber);
    }
}

// The pointer leads into the map and is valid only until that disturber's entry is erased, so read
// it at once and do not keep it.
const float* EntityManager::LastAlarmTime(const Damage::HitEntity* disturber) const {
    auto it = overallCallers.find(Key(const_cast<Damage::HitEntity*>(disturber)));
    return it == overallCallers.end() ? nullptr : &it->second;
}

std::vector<Enemy::BaseStatusNPC*> EntityManager::FindAllClosestNPCs(const engine::Vector3& position, float radius,
                                                                     bool onPlayerSignlineOnly) const {
    std::vector<Enemy::BaseStatusNPC*> out;
    // This local hides the member list of the same name. If the sight line is asked for and there
    // is no player manager, no NPC passes the test below.
    auto* players = onPlayerSignlineOnly ? Players::PlayerManager::Instance() : nullptr;
    for (const Key& k : LiveEntities()) {
        auto* npc = dynamic_cast<Enemy::BaseStatusNPC*>(k.get());
        if (!npc || !npc->gameObject()->activeInHierarchy() || npc->Faction == Factions::Faction::Player) continue;
        if (engine::Vec3::Distance(npc->transform()->position(), position) > radius) continue;
        if (onPlayerSignlineOnly && !(players && players->OnPlayerSignline(npc, radius))) continue;
        out.push_back(npc);
    }
    return out;
}

// The best distance starts at the radius, so one comparison checks both range and nearness. With
// radius 10 and distances 12, 7, 4 and 4, the first entity at 4 wins, as an equal distance does
// not replace it.
Damage::HitEntity* EntityManager::Find(const engine::Vector3& position, float radius, std::string_view ignoreTag) const {
    Damage::HitEntity* best = nullptr;
    float bestDistance = radius;
    for (const Key& k : LiveEntities()) {
        Damage::HitEntity* e = k.get();
        if (e->gameObject()->CompareTag(ignoreTag)) continue;
        const float d = engine::Vec3::Distance(e->transform()->position(), position);
        if (d < bestDistance) {
            bestDistance = d;
            best = e;
        }
    }
    return best;
}

void EntityManager::ReturnToPoolAllEnemiesAroundPoint(const engine::Vector3& point, float radius) {
    auto* pools = PoolManager::Registered();
    // Copies: each return changes the sets.
    for (const Key& k : LiveEntities()) {
        // Resolved anew on each turn, because an earlier return to the pool may have taken this
        // object away.
        Damage::HitEntity* e = k.get();
        if (!e || !e->gameObject()->activeInHierarchy()) continue;
        if (engine::Vec3::Distance(e->transform()->position(), point) > radius) continue;
        if (dynamic_cast<Enemy::BaseStatusNPC*>(e)) {
            if (pools) pools->ReturnToPool(e->gameObject());
        } else if (dynamic_cast<Vehicles::VehicleStatus*>(e)) {
            // For a vehicle the parent of the status object is what goes back to the pool; a
            // status without a parent is left where it is.
            if (engine::Transform* parent = e->transform()->parent(); parent && pools) pools->ReturnToPool(parent->gameObject());
        }
    }
    const std::vector<engine::Ptr<Ragdolls::RagdollStatus>> ragdolls(livingRagdolls.begin(), livingRagdolls.end());
    for (const auto& r : ragdolls) {
        Ragdolls::RagdollStatus* ragdoll = r.get();
        if (!ragdoll || !ragdoll->gameObject()->activeInHierarchy()) continue;
        if (engine::Vec3::Distance(ragdoll->transform()->position(), point) <= radius) continue;
        // The manager is a plain object and not a behaviour, so the coroutine runs on the shared
        // host.
        engine::SequenceHost::Get().StartCoroutine(EndRagdollLater(r, RagdollClearDelay));
    }
}

}  // namespace Entities
}  // namespace Game
