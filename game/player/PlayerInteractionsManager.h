#pragma once
// The scene's hub for the player's use of vehicles; other parts ask it for the player and whether
// the player is in a vehicle.
//
// Built so far: the player query and what the player body asks of the hub while it walks to a
// vehicle or dies (the chosen vehicle, whether the body is in one, the entry step, the obstacles
// and the death at the wheel, which do nothing yet). Vehicle entry and exit come with the
// vehicles.

#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "game/player/PlayerManager.h"
#include "game/vehicles/VehicleStatus.h"

namespace Game {
namespace Players {

class PlayerInteractionsManager : public engine::Behaviour {
public:
    // The chosen (and then driven) vehicle.
    engine::Ptr<Vehicles::DrivableVehicle> LastDrivableVehicle;
    // The player is in a vehicle.
    bool inVehicle = false;
    // Entering allowed at all.
    bool InteractionsAllowed = true;

    // The registered hub, else the first in the loaded scenes, else null.
    static PlayerInteractionsManager* Instance() { return instance.Get(); }

    // The player manager's current player; null without one.
    Players::Player* Player() const {
        auto* manager = PlayerManager::Instance();
        return manager ? manager->Player.get() : nullptr;
    }

    // A vehicle is chosen and it has a driving controller.
    bool IsDrivingAVehicle() const {
        auto* vehicle = LastDrivableVehicle.get();
        return vehicle && vehicle->Controller();
    }

    // The current player whether or not the scene has a hub: null when there is none.
    static Players::Player* CurrentPlayer() {
        auto* manager = PlayerManager::Instance();
        return manager ? manager->Player.get() : nullptr;
    }

    // The chosen vehicle can be entered.
    virtual bool IsAbleToInteractWithVehicle() const {
        auto* vehicle = LastDrivableVehicle.get();
        return vehicle && vehicle->IsAbleToEnter();
    }
    // The common entry step (from where the body stands).
    virtual void InteractionWithVehicle() {}
    // Vehicles made path obstacles while walking to a car stop being obstacles.
    virtual void RemoveObstacles() {}
    // The player died inside a vehicle.
    virtual void DieInCar() {}

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<PlayerInteractionsManager> instance{{.missing = engine::WhenMissing::FindInScene}};
};

}  // namespace Players
}  // namespace Game
