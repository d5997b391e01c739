#pragma once
// The wall-climbing power's room in the body's locomotion: clinging to steep walls, climbing them
// by root motion, pulling over the top edge and jumping off. The climb's fields (the wall normal,
// the tween onto the top, the jump-off force) are on the locomotion beside its switch
// EnableClimbWalls; the checks and the motion are here, so the locomotion only calls in.

#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"

namespace Game {
namespace Players {

class AnimationController;

class WallClimbingPower {
public:
    // Each locomotion step with climbing on and no super flight: looks for a climbable wall,
    // jumps off it or lets it go.
    void CheckWallClimb(AnimationController& body);
    // Airborne: the sensors' answer turns into a climb, a pull over the top or the weapon put away.
    void CheckClimbSensors(AnimationController& body);
    // Back to the default state, the sensors off for a while, pushed off along the wall normal.
    void JumpOffTheWall(AnimationController& body);
    // A continuing contact while climbing: the wall normal from its climbable points, the body
    // turned to face it.
    void FaceWall(AnimationController& body, const engine::Collision& contact);
    // The climb's root motion as the body's velocity, its forward part replaced.
    void ClimbMovement(AnimationController& body);
    // The wall flag; a change selects the camera's "WallClimb" or "Default" set.
    void SetHasWall(AnimationController& body, bool on);
    static bool IsClimbAngle(const AnimationController& body, const engine::Vector3& normal);
};

// The two forward rays, from the head and the waist, that find a climbable wall in front of the
// body. A wall lost for a few checks is kept, so a climb rides over gaps and seams.
class ClimbingSensors : public engine::Behaviour {
public:
    float RaycastLength = 1;
    bool DrawDebug = false;
    engine::Ptr<engine::Transform> TopPoint;
    engine::Ptr<engine::Transform> BottomPoint;
    engine::Ptr<engine::Transform> playerTransform;
    engine::LayerMask HookLayerMask;
    bool prevHasWall = false;
    // Checks the last wall has been kept without a hit; not reset while walls are found, so the
    // grace is shared over a whole climb.
    int timer = 0;
    int maxNoWallTick = 10;
    bool disabled = false;
    float disableTime = 1;
    float lastCheckTime = 0;

    // hasWall: both rays hit (or a recent wall is kept); shouldClimbToTop: only the waist ray hit.
    void CheckWall(bool& hasWall, bool& shouldClimbToTop);
    // Off for disableTime, so a body jumping off is not caught by the wall again.
    void DisableSensorsForJumpOffTheWall();
    void EnableSensors() { disabled = false; }

    ENGINE_MESSAGES(engine::Behaviour, {"EnableSensors", &ClimbingSensors::EnableSensors})
};

}  // namespace Players
}  // namespace Game
