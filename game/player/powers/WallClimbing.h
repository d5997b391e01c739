#pragma once
// The wall-climbing power's room in the body's locomotion: clinging to steep walls, climbing them
// by root motion, pulling over the top edge and jumping off. It will hold the climb's state (the
// wall normal, the tween onto the wall, the jump-off force) and the climb checks, so the
// locomotion only calls in. Switched by AnimationController::EnableClimbWalls, off for now.

#include "engine/scene/SceneAll.h"

namespace Game {
namespace Players {

class AnimationController;

class WallClimbingPower {
public:
    // Each locomotion step with climbing on and no super flight: looks for a climbable wall.
    void CheckWallClimb(AnimationController& body);
};

// The two forward rays that find a climbable wall next to the body; they come with the power.
class ClimbingSensors : public engine::Behaviour {};

}  // namespace Players
}  // namespace Game
