#pragma once
// The player's water and surface sensor: the surface sensor's step, plus the driver's drowning
// test while the body sits in a vehicle (a car sunk in water drowns its driver) and the water
// height reported to the scene's underwater look whenever the sensor is over or in water.

#include "engine/scene/SceneAll.h"
#include "game/damage/SurfaceSensor.h"

namespace Game {
class UnderwaterEffect;
namespace Players {

class Player;

class PlayerSurfaceSensor : public Sensors::SurfaceSensor {
public:
    engine::Ptr<Player> player;  // set in the template
    engine::Ptr<UnderwaterEffect> underwaterEffect;

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
};

}  // namespace Players
}  // namespace Game
