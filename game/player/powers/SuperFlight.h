#pragma once
// Super flight: the player's flight mode lifts the body into free flight steered by the camera,
// with sprint, flight along walls and the fly buttons' toggle. Its speeds, cooldown and wall
// normal are fields of the locomotion (AnimationController::UseSuperFly switches it, the item sets
// the switch and the invulnerabilities).

#include "engine/base/Math.h"
#include "engine/scene/GameObject.h"

#include <vector>

namespace engine {
struct Collision;
}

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
    // A ragdoll hands the body back: the wall contact is forgotten, one near-walls step follows.
    void ResetCollisionNormal(AnimationController& body);
    // Touching (or leaving) a collider; only the static layers' contacts in flight count.
    void WallContact(AnimationController& body, const engine::Collision& collision, bool touching);
    // The flight ends as the flight mode's end does (a reset of the locomotion).
    void StopSuperFly(AnimationController& body);

    // Inverts every button's active flag once `cd` seconds have passed since `start`; gives the new
    // toggle time, else `start`.
    static float SwitchButtonsState(const std::vector<engine::Ptr<engine::GameObject>>& buttons, float start, float cd);
    // With the first button hidden and the cooldown passed, every button is shown.
    static void AutoResetButtonsState(const std::vector<engine::Ptr<engine::GameObject>>& buttons, float start, float cd);

private:
    // What this flight raised on the body, so a stop lowers exactly that.
    bool raisedCollInvul = false;
    bool raisedExpInvul = false;
};

}  // namespace Players
}  // namespace Game
