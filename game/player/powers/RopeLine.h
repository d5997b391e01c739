#pragma once
// The visible rope: a line from the hand's hook point to what the rope is shot at, drawn as a
// narrowing spiral that unwinds ("_Progress" of its material grows from 0 to 1), straightens and
// then either stays attached (its far end follows the target) or retracts. The line's points are
// in the rope's own space (z toward the target), so the spiral follows the rope object as it moves
// with the hand.

#include <vector>

#include "engine/render/RenderAll.h"
#include "engine/scene/SceneAll.h"

namespace Game {
namespace RopeNamespace {

enum class State { disabled = 0, increasing = 1, straightening = 2, decreasing = 3, dragDecreasing = 4, fail = 5 };

// A point along the rope in cylinder coordinates: z along the rope, r and phi around it.
struct CPoint {
    float z = 0;
    float r = 0;
    float phi = 0;

    CPoint() = default;
    CPoint(float z, float r, float phi) : z(z), r(0), phi(phi) { SetR(r); }

    float x() const;
    float y() const;
    // A copy with the radius shrunk by the progress (1: on the axis).
    CPoint decreaseR(float progress) const;
    void SetR(float radius) { r = radius > 0 ? radius : 0; }
    engine::Vector3 ToVector3() const { return {x(), y(), z}; }
};

// Makes the spiral: one point every dz along the rope, turning by phiSpeed, its radius narrowing
// from maxR at the hand to 0 at maxL.
class RopePointsMaker {
public:
    RopePointsMaker(float phiSpeed, float maxR, float maxL, float dz)
        : phiSpeed(phiSpeed), maxR(maxR), maxL(maxL), dz(dz) {}

    float distance = 0;
    float phiSpeed;
    float maxR;
    float maxL;
    float dz;
    float curR = 0;
    float curPhi = 0;
    float curZ = 0;
    std::vector<CPoint> cpoints;
    std::vector<engine::Vector3> points;

    // The spiral to a target `distance` ahead: the origin, the turns over the first maxL, the target.
    const std::vector<engine::Vector3>& CreateCurve(float distance);
    // The spiral with every radius shrunk by the progress.
    std::vector<engine::Vector3> straighteningPoints(float progress) const;
};

class Rope : public engine::Behaviour {
public:
    static constexpr const char* ProgressProperty = "_Progress";
    // Closer than this a fixed target gets no rope.
    static constexpr float MinDistance = 1;

    engine::Ptr<engine::Transform> HookPlaceholder;
    float increasingTime = 0.5f;
    float straighteningTime = 0.5f;
    float dragDecreasingTime = 0.1f;

    State state() const { return state_; }
    bool RopeEnabled() const;
    // Where the far end is: the moving target plus its offset while one is set, else the fixed one.
    engine::Vector3 target() const;
    bool failShoot() const { return failShoot_; }
    float Progress() const { return t_; }
    engine::LineRenderer* Line() const { return lr.get(); }
    const RopePointsMaker& Maker() const { return maker; }

    // useDelay is accepted for the callers' sake and changes nothing.
    void ShootTarget(const engine::Vector3& point, float incTime, float strTime, bool useDelay = false);
    void ShootMovingTarget(engine::Transform* target, const engine::Vector3& offset, float incTime, float strTime,
                           bool useDelay = false);
    void ShootFail(const engine::Vector3& direction, float maxDistance, float incTime, float strTime,
                   bool useDelay = false);
    void Disable();
    // Retracts the rope from now on.
    void Decrease();
    void SetRopeExpandProgress(float n);

protected:
    void Awake() override;
    void Update() override;

private:
    void Init();
    void FollowHook();
    void Draw(float distance);

    State state_ = State::disabled;
    float startTime = 0;
    bool failShoot_ = false;
    engine::Vector3 staticTarget{0};
    engine::Ptr<engine::Transform> movingTarget;
    engine::Vector3 offset{0};
    std::shared_ptr<engine::Material> mat;
    engine::Ptr<engine::LineRenderer> lr;
    RopePointsMaker maker{0.6283185f, 0.1f, 20, 0.1f};
    float t_ = 0;
};

}  // namespace RopeNamespace
}  // namespace Game
