#pragma once
// The ground smash's room in the body's locomotion: a body that carries a smash template
// (AnimationController::SmashPrefab) strikes the ground instead of a melee blow, unless a robot
// or the player stands in front, where it punches. The smash animation's event Smash sets off a
// pooled blast in front of the body that spares the body itself.

namespace Game {
namespace Players {

class AnimationController;

class GroundSmashPower {
public:
    // The next melee blow is a smash: a template and no robot or player in front.
    bool CanSmash(const AnimationController& body) const;
    // A collider tagged "Player" or "Robot" within 4 m ahead, at the body's shooting height.
    bool HasRobotInFront(const AnimationController& body) const;
    // The smash strikes (the smash animation's event).
    void Smash(AnimationController& body);
};

}  // namespace Players
}  // namespace Game
