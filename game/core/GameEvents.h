#pragma once
// The game's event sink: the one door through which a part of the game reports what happened to
// whoever above it cares. A reporter calls an IEvent operation on GameEvents::Sink(); it never
// names the mission hub or the survival zone, which listen.
//
// IEvent and DethType live in namespace Game; missions also name them Game::Missions::IEvent and
// Game::Missions::DethType (game/missions/IEvent.h). Slots 0 to 10 are the eleven events that
// reach quest tasks and achievements (through the hub); the slots after them are reports only the
// hub itself or the zone manager hear.
//
// Listeners are added with an owner and go with it: removed by that owner, or skipped and dropped
// once the owner is destroyed, so nothing of an unloaded scene is called. Listeners hear an event
// in the order they were added; one added during a report hears the next report, one removed
// during a report and not yet reached does not hear it. The hub adds itself in its creation hook
// (the registered hub only), the zone manager in its own. Every report today has one kind of
// listener (the eleven and the carrier change: the hub; the kill, hit and death-sequence counts:
// the zone manager), so no report depends on the order of the two; where one moment raises
// several reports (a death: the zone's kill count from the entity registry, then NpcKilledEvent)
// the reporter raises them in the order the game has always made those calls.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Event.h"
#include "engine/base/Math.h"
#include "engine/base/Object.h"
#include "engine/platform/EnumTable.h"
#include "game/core/QwestPickupType.h"

namespace Game {
namespace Factions {
// Defined in game/factions/Faction.h; the events only carry it.
enum class Faction;
}  // namespace Factions
namespace Damage {
class HitEntity;
}
namespace Vehicles {
class DrivableVehicle;
}
namespace GlobalComponent {
namespace Qwest {
class BaseTask;
}
}  // namespace GlobalComponent

// How the player died (the suicide achievement's list of causes).
enum class DethType { None = 0, Drowing = 1, Falling = 2, Explosion = 3, CarAccident = 4, Shooting = 5 };

constexpr auto EnumTableOf(DethType) {
    return engine::MakeEnumTable<DethType>("SuicideAchievment+DethType", {
        {"None", DethType::None},
        {"Drowing", DethType::Drowing},
        {"Falling", DethType::Falling},
        {"Explosion", DethType::Explosion},
        {"CarAccident", DethType::CarAccident},
        {"Shooting", DethType::Shooting},
    });
}

// Quest tasks and achievements implement the operations they care about; the bodies here do
// nothing.
class IEvent {
public:
    using BaseTask = GlobalComponent::Qwest::BaseTask;
    using QwestPickupType = GlobalComponent::Qwest::QwestPickupType;

    virtual ~IEvent() = default;

    // 0: the player died: raised once per death as the death sequence starts, with the cause
    // taken from the killing hit.
    virtual void PlayerDeadEvent(DethType cause) { (void)cause; }
    // 1: the first death of any hit entity: where, its faction, itself and its last hitter (may be
    // null).
    virtual void NpcKilledEvent(const engine::Vector3& position, Factions::Faction faction, Damage::HitEntity* victim,
                                Damage::HitEntity* killer) {
        (void)position, (void)faction, (void)victim, (void)killer;
    }
    // 2: a quest item was picked up; the task that dropped it.
    virtual void PickedQwestItemEvent(const engine::Vector3& position, QwestPickupType type, BaseTask* relatedTask) {
        (void)position, (void)type, (void)relatedTask;
    }
    // 3: the player's sensor entered a quest point of this task.
    virtual void PointReachedEvent(const engine::Vector3& position, BaseTask* task) { (void)position, (void)task; }
    // 4: the driving player entered a vehicle point of this task; the player's last driven vehicle.
    virtual void PointReachedByVehicleEvent(const engine::Vector3& position, BaseTask* task,
                                            Vehicles::DrivableVehicle* vehicle) {
        (void)position, (void)task, (void)vehicle;
    }
    // 5, 6: the player took the wheel of a vehicle, or got out of it.
    virtual void GetIntoVehicleEvent(Vehicles::DrivableVehicle* vehicle) { (void)vehicle; }
    virtual void GetOutVehicleEvent(Vehicles::DrivableVehicle* vehicle) { (void)vehicle; }
    // 7: a collection kind is complete (its member name); achievements only.
    virtual void PickUpCollectionEvent(const std::string& collectionName) { (void)collectionName; }
    // 8: the player reached a new level; achievements only.
    virtual void GetLevelEvent(int level) { (void)level; }
    // 9: the player bought or was rewarded an item in the shop; achievements only.
    virtual void GetShopEvent() {}
    // 10: the driven vehicle is deep in water this step; achievements only.
    virtual void VehicleDrawingEvent(Vehicles::DrivableVehicle* vehicle) { (void)vehicle; }

    // ---- past the eleven: the hub does not pass these on to tasks or achievements.

    // 11: the player got into or out of a vehicle, or took another body: what points at the
    // player (the quest arrow) is placed anew.
    virtual void PlayerCarrierChangedEvent() {}
    // 12, 13: an entity's death counted by the entity registry: killed by the player (not a
    // friend's body standing in for the player), or by anything else (the player's own death too).
    // The victim tells the zone its own bots from everything else that dies.
    virtual void PlayerKillEnemyEvent(Damage::HitEntity* victim) { (void)victim; }
    virtual void BotKilledBySomethingEvent(Damage::HitEntity* victim) { (void)victim; }
    // 14: the player's hit on another entity took this much health (after its defence).
    virtual void PlayerHitEnemyEvent(float damage) { (void)damage; }
    // 15: the player's death sequence begins (the zone shows its statistics panel).
    virtual void PlayerDeathSequenceEvent() {}
    // 16: a bot of a zone spawn point went back to its pool (the zone drops it from its match).
    virtual void BotReturnedToPoolEvent(Damage::HitEntity* bot) { (void)bot; }
};

// What the player body reads of the match it plays in, at its start: a value, not an event. The
// zone manager answers; without one the body starts where it stands.
class IMatchRules {
public:
    virtual ~IMatchRules() = default;
    // The body enters at a random resurrection point.
    virtual bool PlayerRespawnsAtRandom() const = 0;
    // The match's combatants that every zone bot fights (none outside a match).
    virtual void MatchCombatants(std::vector<Damage::HitEntity*>& out) const { (void)out; }
};

// The sink itself: every operation goes to each live listener in the order they were added.
class EventSink final : public IEvent {
public:
    // `listener` hears every report until `owner` is destroyed or removes it; a null owner keeps
    // it until it is removed by its token. The listener must live as long as its entry.
    engine::EventToken Add(engine::Object* owner, IEvent* listener);
    bool Remove(engine::EventToken token);
    // Every listener this owner added; true when there was one.
    bool Remove(const engine::Object* owner);
    // The live listeners.
    std::size_t Count() const;

    // The match rules, bound to their owner the same way; any live rules saying yes make it yes.
    engine::EventToken AddRules(engine::Object* owner, const IMatchRules* rules);
    bool RemoveRules(const engine::Object* owner);
    bool PlayerRespawnsAtRandom() const;
    void MatchCombatants(std::vector<Damage::HitEntity*>& out) const;

    void PlayerDeadEvent(DethType cause) override;
    void NpcKilledEvent(const engine::Vector3& position, Factions::Faction faction, Damage::HitEntity* victim,
                        Damage::HitEntity* killer) override;
    void PickedQwestItemEvent(const engine::Vector3& position, QwestPickupType type, BaseTask* relatedTask) override;
    void PointReachedEvent(const engine::Vector3& position, BaseTask* task) override;
    void PointReachedByVehicleEvent(const engine::Vector3& position, BaseTask* task,
                                    Vehicles::DrivableVehicle* vehicle) override;
    void GetIntoVehicleEvent(Vehicles::DrivableVehicle* vehicle) override;
    void GetOutVehicleEvent(Vehicles::DrivableVehicle* vehicle) override;
    void PickUpCollectionEvent(const std::string& collectionName) override;
    void GetLevelEvent(int level) override;
    void GetShopEvent() override;
    void VehicleDrawingEvent(Vehicles::DrivableVehicle* vehicle) override;
    void PlayerCarrierChangedEvent() override;
    void PlayerKillEnemyEvent(Damage::HitEntity* victim) override;
    void BotKilledBySomethingEvent(Damage::HitEntity* victim) override;
    void PlayerHitEnemyEvent(float damage) override;
    void PlayerDeathSequenceEvent() override;
    void BotReturnedToPoolEvent(Damage::HitEntity* bot) override;

private:
    template <class T>
    struct Entry {
        engine::EventToken token = 0;
        engine::Ptr<engine::Object> owner;
        bool owned = false;  // a null owner never dies
        T* target = nullptr;
        bool removed = false;
        bool Alive() const { return !removed && (!owned || static_cast<bool>(owner)); }
    };
    template <class T>
    using List = std::vector<std::shared_ptr<Entry<T>>>;

    // Calls `call` on each listener of a snapshot taken now.
    template <class F>
    void Each(F&& call);
    template <class T>
    engine::EventToken Push(List<T>& list, engine::Object* owner, T* target);
    template <class T>
    static bool RemoveOwned(List<T>& list, const engine::Object* owner);

    List<IEvent> listeners;
    List<const IMatchRules> rules;
    engine::EventToken nextToken = 0;
};

namespace GameEvents {
// The world's sink (a fresh one with every world, so a test starts with none listening).
EventSink& Sink();
}  // namespace GameEvents

}  // namespace Game
