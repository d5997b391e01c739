#pragma once
// Scene data of who appears where: a neighbourhood's pedestrian mix, and the seat driver of each
// traffic-car model.

#include <vector>

#include "engine/scene/SceneAll.h"
#include "engine/scene/Templates.h"
#include "game/npc_traffic/PrefabDistribution.h"

namespace Game {
namespace Traffic {

// A marker in the city holding its neighbourhood's pedestrian mix (templates carrying a BaseNPC).
class CivilianWeightObject : public engine::Behaviour {
public:
    bool IsDebug = false;
    PrefabDistribution Distribution;
};

class VehicleDriversWeight : public engine::Behaviour {
public:
    struct VehicleDistribution {
        const engine::Template* Vehicle = nullptr;  // a DrivableVehicle template
        PrefabDistribution Distribution;            // of DummyDriver templates
    };

    const engine::Template* DefaultDriver = nullptr;  // a DummyDriver template
    std::vector<VehicleDistribution> VehicleDistributions;

    // A pick from the first entry for this vehicle template when it is a DummyDriver template;
    // else (logging "Driver for '<vehicle>' not find" with the debug switch on) DefaultDriver.
    const engine::Template* GetVehicleDriver(const engine::Template* vehicle) const;
};

}  // namespace Traffic
}  // namespace Game
