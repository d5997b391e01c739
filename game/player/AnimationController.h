#pragma once
// The ground locomotion of the player's body: it turns the body's input into animation and
// physics each step and owns the body's surface sensor.
//
// Built so far: what the humanoid body reads of it (this step's animation amounts and the surface
// sensor) and the power switches the shop's superpowers set. The locomotion and the powers
// themselves come with the player body.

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

    // Power switches (the superpower items set them).
    bool UseSuperFly = false;         // super flight allowed
    bool RDExpInvulOnFly = false;     // explosion invulnerability while super flying
    bool RDCollInvulOnFly = false;    // collision invulnerability while super flying
    bool useRope = false;             // rope allowed on foot
    bool UseRopeWhileFlying = false;  // rope allowed in super flight
    bool useSuperheroLandings = false;
    bool EnableClimbWalls = false;

    // Back to plain locomotion; comes with the player body.
    void Reset() {}
};

}  // namespace Players
}  // namespace Game
