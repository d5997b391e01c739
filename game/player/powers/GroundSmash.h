#pragma once
// The ground smash's room in the body's locomotion: a body that carries a smash template strikes
// the ground instead of a melee blow, unless a robot or the player stands in front. It will hold
// the smash template, its offset and the check in front; none is set for now.

namespace Game {
namespace Players {

class AnimationController;

class GroundSmashPower {
public:
    // The next melee blow is a smash.
    bool CanSmash(const AnimationController& body) const;
    // The smash strikes (the smash animation's event).
    void Smash(AnimationController& body);
};

}  // namespace Players
}  // namespace Game
