#pragma once
// Parts of the two-wheelers beside their controllers: the wheel that keeps its visible model on
// its collider (and the front wheel on the fork's point) and lets its radius swell in the air, so
// that a bike lands on its tyres rather than its frame; and the motorcycle's hands, arms and spine
// following the handlebar.

#include <optional>

#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"
#include "game/core/SlowUpdateProc.h"

namespace Game {
namespace Vehicles {

class SimpleWheelController : public engine::Behaviour {
public:
    engine::Ptr<engine::WheelCollider> Wheel;   // its own collider when not set
    engine::Ptr<engine::Transform> WheelModel;  // its first child when not set
    engine::Ptr<engine::Transform> WheelPoint;
    bool IsBikeWheel = false;
    float maxWheelRadius = 0;
    float startWheelRadius = 0;

    // The collider's radius back to the starting one.
    void ResetWheelCollider();

protected:
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

private:
    void SlowUpdate();
    std::optional<SlowUpdateProc> slowUpdateProc;
};

class MotorcicleHandsPositionController : public engine::Behaviour {
public:
    // One bone's rotations at full left, straight and full right.
    struct BoneHandler {
        engine::Ptr<engine::Transform> Bone;
        engine::Quaternion TurnLeftState{1, 0, 0, 0};
        engine::Quaternion MiddleState{1, 0, 0, 0};
        engine::Quaternion TurnRightState{1, 0, 0, 0};
    };
    struct Arm {
        BoneHandler Upperarm;
        BoneHandler Forearm;
    };
    struct Spine {
        engine::Ptr<engine::Transform> SpineBone;
        engine::Ptr<engine::Transform> ChestBone;
        std::optional<engine::Quaternion> SpineZeroRotation, SpineMaxRotation;
        std::optional<engine::Quaternion> ChestZeroRotation, ChestMaxRotation;
    };

    Spine spine;
    Arm LeftArm;
    Arm RightArm;
    engine::Ptr<engine::Transform> SteeringWheel;
    float MaxSteeringAngle = 40;
    float ZeroSteeringAngle = 0;

    // The handlebar's turn as a share of its full lock: -1 full left, 1 full right.
    float SteeringShare() const;

    // Authoring aids: store the bones' current rotations as a state, or put a stored one on.
    void SetLeftPosition();
    void SetMiddlePosition();
    void SetRightPosition();
    void SetCharacterLeftPosition();
    void SetCharacterMiddlePosition();
    void SetCharacterRightPosition();

protected:
    void Update() override;

private:
    template <class Fn>
    void EachBone(Fn&& fn);
};

}  // namespace Vehicles
}  // namespace Game
