#pragma once
// The garage: the player's chosen main vehicle (a shop item) stands at one respawn point whose
// template can be swapped, and the choice is remembered in the profile under "MainVehicle".
// `GarageSensor` watches the garage volume, so that a newly chosen vehicle is only spawned when
// the garage is clear: the player is not in the current one, it has not been driven out, nothing
// but vehicles stands inside, and the empty vehicles parked there have gone back to their pools.
// The respawn point (`ControlableObjectRespawner`) lives with the city's respawn points in
// game/npc_traffic and is reached through game/core/ControlableRespawn.h.

#include <optional>
#include <vector>

#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "engine/scene/Templates.h"
#include "game/core/ControlableRespawn.h"
#include "game/core/SlowUpdateProc.h"

namespace Game {
namespace Items {
class GameItemVehicle;
}

namespace Vehicles {

class VehicleSource;
class GarageSensor;

class GarageManager : public engine::Behaviour {
public:
    static constexpr const char* MainVehicleKey = "MainVehicle";

    // The garage's respawn point (a ControlableObjectRespawner) and its volume.
    engine::Ptr<engine::Behaviour> MainRespawner;
    engine::Ptr<Vehicles::GarageSensor> GarageSensor;

    // The registered manager, else the first in the loaded scenes, else null.
    static GarageManager* Instance() { return instance.Get(); }

    IControlableObjectRespawner* Respawner() const { return IControlableObjectRespawner::Of(MainRespawner.get()); }
    // The point's template (the main vehicle's); none before a choice.
    const engine::Template* MainVehiclePrefab() const;
    // The vehicle out at the point; null when none is.
    engine::GameObject* MainVehicle() const;

    // Nothing when the item's template is already the point's; else "MainVehicle" = its ID and
    // the sensor spawns it as soon as the garage is clear.
    void SetVehicle(Items::GameItemVehicle* vehicle);
    // The stored choice, put at the point at once.
    void ResetVehicle();

protected:
    void Awake() override { instance.Register(this); }
    void Start() override { ResetVehicle(); }
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<GarageManager> instance{{.missing = engine::WhenMissing::FindInScene}};
};

class GarageSensor : public engine::Behaviour {
public:
    static constexpr float SlowUpdatePeriod = 1;

    engine::Ptr<engine::Behaviour> GarageRespawner;
    std::vector<engine::Ptr<VehicleSource>> enteredVehicles;
    std::vector<engine::Ptr<VehicleSource>> toRemove;
    std::optional<SlowUpdateProc> slowUpdateProc;
    bool garageOccupied = false;
    bool spawnRequest = false;
    const engine::Template* newVehicle = nullptr;

    // The last one created (while it lives).
    static GarageSensor* Instance() { return instance.Get(); }

    IControlableObjectRespawner* Respawner() const { return IControlableObjectRespawner::Of(GarageRespawner.get()); }
    void SpawnNewVehicle(const engine::Template* newVehiclePrefab);
    bool CheckSpawnAvaible();

protected:
    void Awake() override;
    void OnDestroy() override { instance.Unregister(this); }
    void OnEnable() override;
    void OnDisable() override { spawnRequest = false; }
    void FixedUpdate() override {
        if (slowUpdateProc) slowUpdateProc->ProceedOnFixedUpdate();
    }
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;

private:
    void SlowUpdate();
    // A vehicle the garage lets go of (out of the volume or back to its pool).
    void Forget(const VehicleSource* source);

    static inline engine::SceneSingleton<GarageSensor> instance{{.missing = engine::WhenMissing::ReturnNull}};
};

}  // namespace Vehicles
}  // namespace Game
