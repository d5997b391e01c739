#pragma once
// The rope power's room in the body's locomotion: a rope shot at the crosshair's point pulls the
// body to a wall, yanks a loose thing toward it or misses. It will hold the rope's stages, timing,
// forces, target and buttons; the stage and active flag stay on the locomotion, which the body,
// the camera and the animator read. Switched by AnimationController::useRope and
// UseRopeWhileFlying, off for now.

namespace Game {
namespace Players {

class AnimationController;

class RopePower {
public:
    // The rope stage of the locomotion step.
    void HandleRopeStage(AnimationController& body);
    // The rope switched off (death, resurrection, a swap of bodies).
    void DisableRope(AnimationController& body);
};

}  // namespace Players
}  // namespace Game
