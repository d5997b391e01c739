#pragma once
// The ground locomotion of the player's body: it turns the body's input into animation and
// physics each step and owns the body's surface sensor.
//
// Built so far: what the humanoid body reads of it (this step's animation amounts and the surface
// sensor). The locomotion itself comes with the player body.

#include "engine/scene/SceneAll.h"
#include "game/sensors/SurfaceSensor.h"

namespace Game {
namespace Players {

class AnimationController : public engine::Behaviour {
public:
    // Ground and water sensor of the body.
    engine::Ptr<Sensors::SurfaceSensor> SurfaceSensor;
    // This step's animation amounts.
    float forwardAmount = 0;
    float turnAmount = 0;
    float strafeAmount = 0;
};

}  // namespace Players
}  // namespace Game
