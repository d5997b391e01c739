#pragma once
// The super-flight power's room in the body's locomotion: the player's flight mode lifts the body
// into free flight steered by the camera, with sprint, flight along walls and the fly buttons'
// toggle. It will hold the flight's speeds, drag, invulnerabilities, wall contact and button
// cooldown. Switched by AnimationController::UseSuperFly, off for now.

#include "engine/base/Math.h"

namespace Game {
namespace Players {

class AnimationController;

class SuperFlightPower {
public:
    // First in every player locomotion step: starts or stops flight with the flight mode.
    void StartStopSuperFly(AnimationController& body);
    // The root-motion step while flying; lookDelta is the look position in body space.
    void SuperFlyMovement(AnimationController& body, const engine::Vector3& lookDelta);
    // Each physics step with the power on: hidden fly buttons come back after their cooldown.
    void AutoResetButtonsState(AnimationController& body);
    // A ragdoll hands the body back: the wall contact is forgotten.
    void ResetCollisionNormal(AnimationController& body);
};

}  // namespace Players
}  // namespace Game
