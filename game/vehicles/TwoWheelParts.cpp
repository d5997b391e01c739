/*
 * Moves the parts of a two-wheeler through two independent behaviours. The wheel one finds its
 * collider and model in Awake, puts the collider's pose on the model in Update and changes the
 * radius on a slow timer that FixedUpdate drives. The hands one reads the handlebar as one share
 * from -1 to 1 and turns arms, spine and chest by it, between rotations that have to be stored
 * beforehand.
 */
#include "game/vehicles/TwoWheelParts.h"

#include <algorithm>
#include <cmath>

namespace Game {
namespace Vehicles {

using engine::Quaternion;
using engine::Vector3;
namespace Quat = engine::Quat;

// ---------------------------------------------------------------- SimpleWheelController

void SimpleWheelController::Awake() {
    if (!Wheel) Wheel = GetComponent<engine::WheelCollider>();
    if (!WheelModel && transform()->childCount() > 0) WheelModel = transform()->GetChild(0);
    if (auto* wheel = Wheel.get()) {
        // The radius read here is both the floor for shrinking and what ResetWheelCollider
        // restores, so it has to be taken before SlowUpdate first changes it. A radius of 0.4
        // gives a ceiling of 0.6.
        startWheelRadius = wheel->radius();
        maxWheelRadius = 1.5f * startWheelRadius;
    }
    slowUpdateProc.emplace([this] { SlowUpdate(); }, 0.1f);
}

void SimpleWheelController::ResetWheelCollider() {
    if (auto* wheel = Wheel.get()) wheel->SetRadius(startWheelRadius);
}

void SimpleWheelController::Update() {
    auto* wheel = Wheel.get();
    auto* model = WheelModel.get();
    if (!wheel || !model) return;
    Vector3 position;
    Quaternion rotation;
    wheel->GetWorldPose(position, rotation);
    // A bike's front wheel stays in its fork: across and along the bike from the fork's point,
    // only its height from the suspension.
    if (IsBikeWheel)
        if (auto* point = WheelPoint.get()) {
            const Vector3 p = point->position();
            position = {p.x, position.y, p.z};
        }
    model->SetPositionAndRotation(position, rotation);
}

void SimpleWheelController::FixedUpdate() {
    if (slowUpdateProc) slowUpdateProc->ProceedOnFixedUpdate();
}

void SimpleWheelController::SlowUpdate() {
    auto* wheel = Wheel.get();
    if (!wheel) return;
    const float dt = engine::Time::deltaTime();
    // The tyre shrinks twice as fast as it swells: with dt at 0.02 a call takes off 0.04 on the
    // ground and adds 0.02 in the air, held between the starting and the largest radius.
    if (wheel->isGrounded())
        wheel->SetRadius(std::max(startWheelRadius, wheel->radius() - 2 * dt));
    else
        wheel->SetRadius(std::min(maxWheelRadius, wheel->radius() + dt));
}

// ---------------------------------------------------------------- MotorcicleHandsPositionController

namespace {
// The blend of the straight state towards the left one (t < 0) or the right one.
Quaternion Blend(const MotorcicleHandsPositionController::BoneHandler& b, float t) {
    return Quat::Slerp(b.MiddleState, t < 0 ? b.TurnLeftState : b.TurnRightState, std::fabs(t));
}
// From zero towards max by t, and as far the other way for t < 0.
Quaternion Signed(const Quaternion& zero, const Quaternion& max, float t) { return Quat::SlerpUnclamped(zero, max, t); }
}  // namespace

float MotorcicleHandsPositionController::SteeringShare() const {
    auto* bar = SteeringWheel.get();
    if (!bar || MaxSteeringAngle == 0) return 0;
    // The angle is wrapped before it is scaled: 350 becomes -10, which with the default lock of 40
    // is a share of -0.25. Unwrapped, it would clamp to 1, the opposite full lock.
    const float z = engine::Mathf::DeltaAngle(0, bar->localEulerAngles().z);
    return std::clamp((z - ZeroSteeringAngle) / MaxSteeringAngle, -1.0f, 1.0f);
}

// Unset bones are skipped here, so the callbacks may use Bone without a check of their own.
template <class Fn>
void MotorcicleHandsPositionController::EachBone(Fn&& fn) {
    for (Arm* arm : {&LeftArm, &RightArm})
        for (BoneHandler* b : {&arm->Upperarm, &arm->Forearm})
            if (b->Bone) fn(*b);
}

void MotorcicleHandsPositionController::Update() {
    const float t = SteeringShare();
    EachBone([t](BoneHandler& b) { b.Bone->SetLocalRotation(Blend(b, t)); });
    // Without both of its rotations the spine keeps the pose it has, and the chest likewise.
    if (auto* bone = spine.SpineBone.get(); bone && spine.SpineZeroRotation && spine.SpineMaxRotation)
        bone->SetLocalRotation(Signed(*spine.SpineZeroRotation, *spine.SpineMaxRotation, t));
    if (auto* bone = spine.ChestBone.get(); bone && spine.ChestZeroRotation && spine.ChestMaxRotation)
        bone->SetLocalRotation(Signed(*spine.ChestZeroRotation, *spine.ChestMaxRotation, t));
}

void MotorcicleHandsPositionController::SetLeftPosition() {
    EachBone([](BoneHandler& b) { b.TurnLeftState = b.Bone->localRotation(); });
}
void MotorcicleHandsPositionController::SetMiddlePosition() {
    EachBone([](BoneHandler& b) { b.MiddleState = b.Bone->localRotation(); });
}
void MotorcicleHandsPositionController::SetRightPosition() {
    EachBone([](BoneHandler& b) { b.TurnRightState = b.Bone->localRotation(); });
}
// A pose put on here lasts only until the next Update, which sets the same bones from the
// handlebar.
void MotorcicleHandsPositionController::SetCharacterLeftPosition() {
    EachBone([](BoneHandler& b) { b.Bone->SetLocalRotation(b.TurnLeftState); });
}
void MotorcicleHandsPositionController::SetCharacterMiddlePosition() {
    EachBone([](BoneHandler& b) { b.Bone->SetLocalRotation(b.MiddleState); });
}
void MotorcicleHandsPositionController::SetCharacterRightPosition() {
    EachBone([](BoneHandler& b) { b.Bone->SetLocalRotation(b.TurnRightState); });
}

}  // namespace Vehicles
}  // namespace Game
