#pragma once
// The detailed cabin model of a vehicle, taken from the pool while somebody sits in it (or while
// a door opens), with the rider skeletons and the cabin's driving constants; and the vehicle's
// sound set.

#include <memory>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/SceneAll.h"
#include "game/core/IInitable.h"
#include "game/vehicles/DrivableVehicle.h"

namespace Game {
namespace Vehicles {

class VehicleSpecific : public engine::Behaviour {
public:
    VehicleList Name = VehicleList::None;
    engine::Ptr<engine::Transform> Skeleton;
    engine::Ptr<engine::Transform> SkeletonDead;
    engine::Vector3 DriverStatusPosition{0};
    engine::Vector3 DriverStatusRotation{0};
    engine::Ptr<engine::Transform> PlayerOnlySkeleton;
    engine::Ptr<engine::Transform> PlayerOnlyDeadSkeleton;
    engine::Vector3 PlayerDriverStatusPosition{0};
    engine::Vector3 PlayerDriverStatusRotation{0};
    engine::Ptr<engine::Transform> ShowDriverStatusesPoint;
    float MaxLength = 3;
    float MaxHeight = 2;
    float MaxWidth = 2.5f;
    bool HasRadio = true;
    float forceGetOutAnimationLength = 3;
    int PullForce = 300000;
    int EngineTorque = 10000;
    int RotateForce = 10000;
    float BrakeTorque = 50;
    int SteerMaxAngle = 60;
    engine::Vector3 ArrowPosOffset{0};

    engine::Transform* PlayerSkeleton() const { return PlayerOnlySkeleton ? PlayerOnlySkeleton.get() : Skeleton.get(); }
    engine::Transform* PlayerDeadSkeleton() const {
        return PlayerOnlyDeadSkeleton ? PlayerOnlyDeadSkeleton.get() : SkeletonDead.get();
    }
};

class CarSpecific : public VehicleSpecific, public IInitable {
public:
    engine::Ptr<engine::Animator> CarAnimator;
    float GetOutAnimationTime = 3;
    float PitchOffset = 0;
    std::vector<engine::Ptr<engine::GameObject>> Taillights;
    engine::AudioClipPtr GearShiftSound;
    std::vector<engine::AudioClipPtr> EngineSounds;
    engine::AudioClipPtr BrakeSound;
    std::vector<engine::Ptr<engine::Renderer>> BodyRenderers;

    // Painted like the vehicle the player last entered.
    void Init() override;
    // The door poses go back to the template's.
    void DeInit() override;
};

class MotorcycleSpecific : public CarSpecific {
public:
    engine::Ptr<engine::GameObject> DriverModel;
    engine::Ptr<engine::Transform> Helm;
    float HelmAngle = 40;
    engine::Ptr<engine::Transform> FrontWheelPoint;
    engine::Ptr<engine::GameObject> HandsController;
    float MaxLeanAngle = 35;
};

class HelicopterSpecific : public VehicleSpecific {
public:
    engine::Ptr<engine::Animator> CabinAnimator;
    float GetOutAnimationTime = 3;
};

// The vehicle's sounds: the gear-shift click and the engine loops, one per gear.
class VehicleSound : public engine::Behaviour {
public:
    engine::AudioClipPtr GearShiftSound;
    std::vector<engine::AudioClipPtr> EngineSounds;
};

}  // namespace Vehicles
}  // namespace Game
