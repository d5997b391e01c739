/*
 * Passes game happenings on to registered listeners and puts questions to registered match rules.
 * Both live in lists of shared entries, each with an optional owner, and entries whose owner is
 * gone are swept out when something is added to their list or, for listeners, after a report that
 * met one. Each report method goes through Each, which walks a copy of the listener list. The
 * removed flag sits on the shared entry, so a removal also reaches walks already under way.
 */
#include "game/core/GameEvents.h"

#include <algorithm>

#include "engine/scene/Singleton.h"

namespace Game {

// Listeners and rules draw tokens from the same counter, so a token is not repeated across the two
// lists.
template <class T>
engine::EventToken EventSink::Push(List<T>& list, engine::Object* owner, T* target) {
    // Entries of destroyed owners go here too, for a list that is seldom reported to.
    std::erase_if(list, [](const std::shared_ptr<Entry<T>>& e) {
        if (e->Alive()) return false;
        // A report in progress may still hold this entry in its snapshot; the flag tells it to
        // pass over.
        e->removed = true;
        return true;
    });
    auto entry = std::make_shared<Entry<T>>();
    entry->token = ++nextToken;
    entry->owner = owner;
    // Remembers that an owner was given at all, which tells an entry without an owner from one
    // whose owner has been destroyed.
    entry->owned = owner != nullptr;
    entry->target = target;
    list.push_back(std::move(entry));
    return nextToken;
}

template <class T>
bool EventSink::RemoveOwned(List<T>& list, const engine::Object* owner) {
    if (!owner) return false;
    bool any = false;
    std::erase_if(list, [&](const std::shared_ptr<Entry<T>>& e) {
        // Entries added without an owner never match here; such a listener is removed by its
        // token.
        if (!e->owned || e->owner.key() != owner) return false;
        e->removed = true;
        any = true;
        return true;
    });
    return any;
}

engine::EventToken EventSink::Add(engine::Object* owner, IEvent* listener) {
    // A null listener is not stored, and token 0 tells the caller so.
    if (!listener) return 0;
    return Push(listeners, owner, listener);
}

// Searches the listeners only; a token from AddRules finds nothing here and gives false.
bool EventSink::Remove(engine::EventToken token) {
    const auto it = std::find_if(listeners.begin(), listeners.end(),
                                 [&](const std::shared_ptr<Entry<IEvent>>& e) { return e->token == token; });
    if (it == listeners.end()) return false;
    (*it)->removed = true;
    listeners.erase(it);
    return true;
}

bool EventSink::Remove(const engine::Object* owner) { return RemoveOwned(listeners, owner); }

std::size_t EventSink::Count() const {
    // Entries of destroyed owners may wait in the list for the next sweep, so they are left out of
    // the count.
    return static_cast<std::size_t>(
        std::count_if(listeners.begin(), listeners.end(), [](const auto& e) { return e->Alive(); }));
}

engine::EventToken EventSink::AddRules(engine::Object* owner, const IMatchRules* matchRules) {
    if (!matchRules) return 0;
    return Push(rules, owner, matchRules);
}

bool EventSink::RemoveRules(const engine::Object* owner) { return RemoveOwned(rules, owner); }

bool EventSink::PlayerRespawnsAtRandom() const {
    // One living rule that says yes is enough; with no rules the answer is false.
    return std::any_of(rules.begin(), rules.end(),
                       [](const auto& e) { return e->Alive() && e->target->PlayerRespawnsAtRandom(); });
}

void EventSink::MatchCombatants(std::vector<Damage::HitEntity*>& out) const {
    // This walks the list itself, not a copy, so a rule must not add or remove rules from inside
    // the call.
    for (const auto& e : rules)
        if (e->Alive()) e->target->MatchCombatants(out);
}

template <class F>
void EventSink::Each(F&& call) {
    if (listeners.empty()) return;
    // A snapshot: a listener may add or remove listeners (a scene object made or destroyed by
    // what it heard) while the report goes round.
    const List<IEvent> snapshot = listeners;
    bool prune = false;
    for (const auto& e : snapshot) {
        // With listeners A, B and C, if A removes C during the report, C is still in the snapshot
        // but is skipped here. One that A adds is not in the snapshot and first hears the next
        // report.
        if (e->removed) continue;
        if (!e->Alive()) {
            prune = true;
            continue;
        }
        call(*e->target);
    }
    // The sweep waits until the walk is over and filters the current list, not the snapshot, so
    // changes made by listeners meanwhile are kept.
    if (prune)
        std::erase_if(listeners, [](const std::shared_ptr<Entry<IEvent>>& e) {
            if (e->Alive()) return false;
            e->removed = true;
            return true;
        });
}

void EventSink::PlayerDeadEvent(DethType cause) {
    Each([&](IEvent& l) { l.PlayerDeadEvent(cause); });
}

// The report runs to its end before returning, so the arguments can be captured by reference; a
// listener that needs the position later has to copy it.
void EventSink::NpcKilledEvent(const engine::Vector3& position, Factions::Faction faction, Damage::HitEntity* victim,
                               Damage::HitEntity* killer) {
    Each([&](IEvent& l) { l.NpcKilledEvent(position, faction, victim, killer); });
}

void EventSink::PickedQwestItemEvent(const engine::Vector3& position, QwestPickupType type, BaseTask* relatedTask) {
    Each([&](IEvent& l) { l.PickedQwestItemEvent(position, type, relatedTask); });
}

void EventSink::PointReachedEvent(const engine::Vector3& position, BaseTask* task) {
    Each([&](IEvent& l) { l.PointReachedEvent(position, task); });
}

void EventSink::PointReachedByVehicleEvent(const engine::Vector3& position, BaseTask* task,
                                           Vehicles::DrivableVehicle* vehicle) {
    Each([&](IEvent& l) { l.PointReachedByVehicleEvent(position, task, vehicle); });
}

void EventSink::GetIntoVehicleEvent(Vehicles::DrivableVehicle* vehicle) {
    Each([&](IEvent& l) { l.GetIntoVehicleEvent(vehicle); });
}

void EventSink::GetOutVehicleEvent(Vehicles::DrivableVehicle* vehicle) {
    Each([&](IEvent& l) { l.GetOutVehicleEvent(vehicle); });
}

void EventSink::PickUpCollectionEvent(const std::string& collectionName) {
    Each([&](IEvent& l) { l.PickUpCollectionEvent(collectionName); });
}

void EventSink::GetLevelEvent(int level) {
    Each([&](IEvent& l) { l.GetLevelEvent(level); });
}

void EventSink::GetShopEvent() {
    Each([](IEvent& l) { l.GetShopEvent(); });
}

void EventSink::VehicleDrawingEvent(Vehicles::DrivableVehicle* vehicle) {
    Each([&](IEvent& l) { l.VehicleDrawingEvent(vehicle); });
}

void EventSink::PlayerCarrierChangedEvent() {
    Each([](IEvent& l) { l.PlayerCarrierChangedEvent(); });
}

void EventSink::PlayerKillEnemyEvent(Damage::HitEntity* victim) {
    Each([victim](IEvent& l) { l.PlayerKillEnemyEvent(victim); });
}

void EventSink::BotKilledBySomethingEvent(Damage::HitEntity* victim) {
    Each([victim](IEvent& l) { l.BotKilledBySomethingEvent(victim); });
}

void EventSink::PlayerHitEnemyEvent(float damage) {
    Each([&](IEvent& l) { l.PlayerHitEnemyEvent(damage); });
}

void EventSink::PlayerDeathSequenceEvent() {
    Each([](IEvent& l) { l.PlayerDeathSequenceEvent(); });
}

void EventSink::BotReturnedToPoolEvent(Damage::HitEntity* bot) {
    Each([bot](IEvent& l) { l.BotReturnedToPoolEvent(bot); });
}

namespace GameEvents {

// Callers share this one sink, which is how a report reaches listeners registered elsewhere.
EventSink& Sink() { return engine::PlainSingleton<EventSink>(); }

}  // namespace GameEvents

}  // namespace Game
