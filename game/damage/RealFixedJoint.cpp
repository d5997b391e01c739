#include "game/damage/RealFixedJoint.h"

#include <algorithm>
#include <cmath>

namespace Game {
namespace Damage {

using engine::Quaternion;
using engine::Vector3;
namespace Quat = engine::Quat;
namespace Vec3 = engine::Vec3;

void RealFixedJoint::Start() {
    armIK = engine::GameObject::Create("JointStart")->transform();
    armRotation = engine::GameObject::Create("JointEnd")->transform();
    armRotation->SetParent(armIK.get(), true);
    if (auto* forearm = Forearm.get()) {
        upperArmLength = Vec3::Distance(transform()->position(), forearm->position());
        if (auto* hand = Hand.get()) forearmLength = Vec3::Distance(forearm->position(), hand->position());
    }
    armLength = upperArmLength + forearmLength;
}

void RealFixedJoint::LateUpdate() {
    engine::Transform* self = transform();
    engine::Transform* forearm = Forearm.get();
    engine::Transform* hand = Hand.get();
    engine::Transform* target = Target.get();
    engine::Transform* root = RooTransform.get();
    engine::Transform* ik = armIK.get();
    engine::Transform* rotation = armRotation.get();
    if (!forearm || !hand || !target || !root || !ik || !rotation) return;
    unsolved = false;
    // Written back clamped on every pass, an early-ending one too.
    Transition = std::clamp(Transition, 0.0f, 1.0f);
    // 1-2: the animated rotations; the root turned to its offset for the solve.
    const Quaternion a = self->rotation(), b = forearm->rotation(), r = root->rotation();
    root->SetRotation(Quat::Identity());
    root->SetRotation(Quat::Euler(OfsetRotation));
    // 3-4: the upper arm points at the target, keeping its roll about its own length.
    ik->SetPosition(self->position());
    ik->LookAt(forearm->position());
    rotation->SetPositionAndRotation(self->position(), self->rotation());
    ik->LookAt(target->position());
    self->SetRotation(rotation->rotation());
    // 5-7: the shoulder's bend by the law of cosines.
    const float d = std::min(Vec3::Distance(self->position(), target->position()), armLength - 0.1f);
    const float shoulder =
        std::acos((d * d + upperArmLength * upperArmLength - forearmLength * forearmLength) / (2 * d) / upperArmLength) *
        57.29578f;
    if (std::isnan(shoulder)) {
        // No bend reaches a target this close: the arm is left pointing at it, and the root gets
        // its own rotation back rather than staying turned.
        unsolved = true;
        root->SetRotation(r);
        return;
    }
    // 8: bent at the shoulder.
    self->RotateAround(self->position(), self->forward(), -shoulder);
    // 9: the forearm points at the target.
    ik->SetPosition(forearm->position());
    ik->LookAt(hand->position());
    rotation->SetPositionAndRotation(forearm->position(), forearm->rotation());
    ik->LookAt(target->position());
    forearm->SetRotation(rotation->rotation());
    // 10: the elbow's twist about the shoulder-to-target line.
    self->RotateAround(self->position(), target->position() - self->position(), elbowAngle);
    // 11: blended with the animated pose.
    self->SetRotation(Quat::Slerp(a, self->rotation(), Transition));
    forearm->SetRotation(Quat::Slerp(b, forearm->rotation(), Transition));
    // 12: the authored offsets (the hand's on the upper arm itself).
    forearm->SetEulerAngles(forearm->eulerAngles() + ForearmOfsetRotation);
    self->SetEulerAngles(self->eulerAngles() + HandOfsetRotation);
    // 13.
    root->SetRotation(r);
}

}  // namespace Damage
}  // namespace Game
