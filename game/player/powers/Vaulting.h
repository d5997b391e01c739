#pragma once
// The vaulting power's room in the body's locomotion: a jump in front of a low or medium obstacle
// becomes a vault onto it, played by the vault animations, whose events ClimbStart and ClimbEnd
// frame the part where the body is carried to the obstacle's top without gravity or collider.
// The obstacle search is ObstacleHelper's: a forward probe finds the face, a downward probe the
// top, and an upward ray from the top checks that a body fits there.

#include <vector>

#include "engine/physics/PhysicsAll.h"

namespace Game {
namespace Players {

class AnimationController;

enum class ObstacleType { None = 0, ObstacleLow = 1, ObstacleMedium = 2, ObstacleHigh = 3 };

struct Obstacle {
    ObstacleType Type = ObstacleType::None;
    engine::Vector3 WallPoint{0};   // the top of the obstacle
    engine::Vector3 WallNormal{0};  // its face's normal
    float Height = 0;               // the downward probe's hit from its origin
    float Distance = 0;             // to the face
};

class ObstacleHelper {
public:
    static constexpr float HeightObstacleLow = 1;
    static constexpr float HeightObstacleMid = 1.5f;
    static constexpr float HeightObstacleHigh = 3;
    // The room a body needs above a top to stand on it.
    static constexpr float HeightCharacter = 2;

    struct RayHitComparer {
        bool operator()(const engine::RaycastHit& a, const engine::RaycastHit& b) const { return a.distance < b.distance; }
    };

    // The obstacle in front of `position` along `direction`: the nearest face within maxDistance
    // (ray from half a metre up, on layerMask), and its top found from maxHeight above, a quarter
    // metre behind the face. All zero (None) when either probe finds nothing.
    static Obstacle FindObstacle(const engine::Vector3& position, const engine::Vector3& direction, float maxDistance,
                                 float maxHeight, engine::LayerMask layerMask);
    // By the top's height over the ground; None without room to stand on the top.
    static ObstacleType GetType(const engine::Vector3& ground, const engine::Vector3& wall);

private:
    // The nearest non-trigger hit passing `accept`.
    template <class Accept>
    static const engine::RaycastHit* Nearest(std::vector<engine::RaycastHit>& hits, Accept accept);
};

class VaultingPower {
public:
    // Each locomotion step out of super flight: with the jump on the ground, looks for an
    // obstacle in front and starts a vault onto a low or medium one.
    void CheckForObstacles(AnimationController& body);
    // The vault's preconditions (the same as CheckForObstacles').
    bool CanClimb(const AnimationController& body) const;
    // The root-motion step of a vault: once started, toward the obstacle's top.
    void ObstacleMovement(AnimationController& body);
    // The vault animation's events.
    void ClimbStart(AnimationController& body);
    // The vault's end (and a resurrection or knock-down): the body stands again with its collider
    // and gravity.
    void ClimbEnd(AnimationController& body);
};

}  // namespace Players
}  // namespace Game
