#pragma once
// The vaulting power's room in the body's locomotion: a jump in front of a low or medium obstacle
// becomes a vault over it, played by the vault animations and carried by root motion. It will hold
// the obstacle search and the vault's velocities; the pending vault trigger stays on the
// locomotion, which hands it to the animator.

namespace Game {
namespace Players {

class AnimationController;

class VaultingPower {
public:
    // Each locomotion step out of super flight: looks for an obstacle in front and starts a vault.
    void CheckForObstacles(AnimationController& body);
    // The root-motion step of a vault.
    void ObstacleMovement(AnimationController& body);
    // The vault animation's end (and a resurrection): the body stands again.
    void ClimbEnd(AnimationController& body);
};

}  // namespace Players
}  // namespace Game
