#pragma once
// An arm bent by hand after the animation: sits on the upper-arm bone and, every frame once the
// animator has written the pose, turns the upper arm and the forearm so the hand reaches towards
// its target by the two-bone (law of cosines) solution, blended with the animated pose by
// `Transition`. The bone lengths are measured once at start.

#include "engine/base/Math.h"
#include "engine/scene/SceneAll.h"

namespace Game {
namespace Damage {

class RealFixedJoint : public engine::Behaviour {
public:
    bool Debug = false;
    engine::Ptr<engine::Transform> Forearm;
    engine::Ptr<engine::Transform> Hand;
    engine::Ptr<engine::Transform> Target;
    engine::Ptr<engine::Transform> RooTransform;
    engine::Vector3 OfsetRotation{90, 0, 0};
    engine::Vector3 ForearmOfsetRotation{90, 0, 0};
    engine::Vector3 HandOfsetRotation{90, 0, 0};
    float Transition = 0.1f;
    float elbowAngle = 0;
    engine::Ptr<engine::Transform> armIK;
    engine::Ptr<engine::Transform> armRotation;
    float upperArmLength = 0;
    float forearmLength = 0;
    float armLength = 0;

    // The last pass stopped early: the target lay too close to the shoulder for a bend.
    bool LastPassUnsolved() const { return unsolved; }

protected:
    void Start() override;
    void LateUpdate() override;

private:
    bool unsolved = false;
};

}  // namespace Damage
}  // namespace Game
