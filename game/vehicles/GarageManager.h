#pragma once
// The garage: the player's chosen main vehicle (a shop item) stands at the garage point, and the
// choice is remembered in the profile under "MainVehicle".
//
// Built so far: what equipping a vehicle needs. The garage keeps one vehicle of the chosen
// template at its point, taken from the pools; a new choice replaces it at once unless the player
// sits in it (then it stays out and the new one stands beside the old spot's next use). The
// volume sensor that waits for a clear garage comes with the garage itself.

#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"

namespace Game {
namespace Items {
class GameItemVehicle;
}

namespace Vehicles {

class GarageManager : public engine::Behaviour {
public:
    static constexpr const char* MainVehicleKey = "MainVehicle";

    // Where the main vehicle stands (this object when unset).
    engine::Ptr<engine::Transform> GaragePoint;

    // The registered manager, else the first in the loaded scenes, else null.
    static GarageManager* Instance() { return instance.Get(); }

    // The template of the main vehicle; none before a choice.
    const engine::Template* MainVehiclePrefab() const { return mainPrefab; }
    // The vehicle standing for it; null when none is out.
    engine::GameObject* MainVehicle() const { return current.get(); }

    // Nothing when the item's template is already the main one; else "MainVehicle" = its ID and
    // its vehicle is put at the garage point.
    void SetVehicle(Items::GameItemVehicle* vehicle);
    // The stored choice, put at the garage point.
    void ResetVehicle();

protected:
    void Awake() override { instance.Register(this); }
    void Start() override { ResetVehicle(); }
    void OnDestroy() override { instance.Unregister(this); }

private:
    void Spawn();

    const engine::Template* mainPrefab = nullptr;
    engine::Ptr<engine::GameObject> current;

    static inline engine::SceneSingleton<GarageManager> instance{{.missing = engine::WhenMissing::FindInScene}};
};

}  // namespace Vehicles
}  // namespace Game
