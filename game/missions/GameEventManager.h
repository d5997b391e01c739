#pragma once
// The event hub through which game events reach missions and achievements. Every part reports a
// game event by calling one of the IEvent operations on GameEventManager::Instance()->Event.
//
// Built so far: the manager as a scene singleton and the event sink with the death, level and
// shop events, which the quests and achievements receive once they exist.

#include <memory>

#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "game/factions/Faction.h"

namespace Game {
namespace Damage {
class HitEntity;
}

namespace Vehicles {
class DrivableVehicle;
}

namespace Missions {

class IEvent {
public:
    virtual ~IEvent() = default;
    // The first death of any hit entity: where, its faction, itself and its last hitter (may be
    // null).
    virtual void NpcKilledEvent(const engine::Vector3& position, Factions::Faction faction, Damage::HitEntity* victim,
                                Damage::HitEntity* killer) = 0;
    // The player reached a new level (nothing by default).
    virtual void GetLevelEvent(int level) { (void)level; }
    // The player bought or was rewarded an item in the shop (nothing by default).
    virtual void GetShopEvent() {}
    // The player got into, got out of, or is sinking with a vehicle (nothing by default).
    virtual void GetIntoVehicleEvent(Vehicles::DrivableVehicle* vehicle) { (void)vehicle; }
    virtual void GetOutVehicleEvent(Vehicles::DrivableVehicle* vehicle) { (void)vehicle; }
    virtual void VehicleDrawingEvent(Vehicles::DrivableVehicle* vehicle) { (void)vehicle; }
};

class GameEventManager : public engine::Behaviour {
public:
    // Delivers each event to the current tasks of the active quests and to the running
    // achievements; none exist yet, so the sink has nobody to tell.
    class GameEvent : public IEvent {
    public:
        void NpcKilledEvent(const engine::Vector3&, Factions::Faction, Damage::HitEntity*, Damage::HitEntity*) override {}
    };

    // The event sink, made with the manager.
    std::unique_ptr<IEvent> Event = std::make_unique<GameEvent>();

    // Throws "GameEventManager is not initialized" when none registered.
    static GameEventManager* Instance() { return instance.Get(); }
    // The registered manager or null, for reporters that may run where there is no hub.
    static GameEventManager* Registered() { return instance.Registered(); }

    // Points the quest arrow at the marked quest's target again; the arrow comes with the quest
    // screens.
    void RefreshQwestArrow() {}

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<GameEventManager> instance;
};

}  // namespace Missions
}  // namespace Game
