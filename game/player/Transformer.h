#pragma once
// The robot that turns into a car and back.
//
// Into a car: a short pause to the T-pose, then the humanoid model hides, the transformation model
// plays its clip (3.54 s) while a box collider grows to its template size, and a pooled car takes
// the body's place with the body riding inside; the player drives it through the vehicle hub's
// instant entry. The car holds the robot's own health, so damage in either form counts. The way
// back leaves the car at once, stands the robot where the car was, sends the car back to its pool
// with a health of its own, and plays the clip the other way.
//
// An NPC robot has its current controller switched off while it is a car.

#include "game/core/RobotTransformer.h"
#include "engine/animation/Animator.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/platform/EnumTable.h"
#include "engine/scene/SceneAll.h"
#include "engine/time/Coroutine.h"

namespace Game {
namespace Damage {
class HitEntity;
}
namespace Enemy {
class BaseNPC;
}
namespace Players {

class AnimationController;
class DontGoThroughThings;

enum class TransformerForm { Robot = 0, Car = 1 };

constexpr auto EnumTableOf(TransformerForm) {
    return engine::MakeEnumTable<TransformerForm>("Game.Players.TransformerForm", {
        {"Robot", TransformerForm::Robot},
        {"Car", TransformerForm::Car},
    });
}

class Transformer : public engine::Behaviour, public IRobotTransformer {
public:
    static constexpr float SpaceCheckHeight = 4;
    static constexpr float SpaceCheckLift = 0.2f;

    bool DebugLog = false;
    TransformerForm currentForm = TransformerForm::Robot;
    // The humanoid robot and the model that plays the change.
    engine::Ptr<engine::GameObject> robotModel;
    engine::Ptr<engine::GameObject> transformationModel;
    bool transformating = false;
    float timeToTPose = 0.3f;
    float timeToTransformation = 3.54f;
    const engine::Template* carPrefab = nullptr;
    // From the body to the car in the body's axes (x right, y up, z forward).
    engine::Vector3 carOffset{0};
    engine::Ptr<engine::BoxCollider> transformationCollider;
    bool isPlayer = false;
    // -1 x it plays into a car, +1 x it back to the robot.
    float animationDirection = 1;
    engine::LayerMask SpaceCheckMask;
    engine::Ptr<engine::Animator> mainAnimator;
    engine::Ptr<engine::Animator> transformAnimator;
    engine::Ptr<AnimationController> mainController;
    engine::Ptr<Enemy::BaseNPC> baseNpc;
    engine::Vector3 trColSize{0};
    engine::Vector3 trColCenter{0};
    engine::Ptr<Damage::HitEntity> owner;
    engine::Ptr<DontGoThroughThings> dontGoThroughThings;
    engine::Ptr<engine::GameObject> car;
    float transformationStartTime = 0;
    engine::Ptr<engine::Rigidbody> rb;
    bool inited = false;
    float hitTimer = 1;

    // Once until DeInit: the body in the given form, its parts taken, the change's model and
    // collider hidden (the collider at zero size); a car still held from a death in car form
    // gets a health of its own and goes back to its pool.
    void Init(TransformerForm form);
    // Any change stops; the collider and the change's model hidden; uninitialised.
    void DeInit();
    // Nothing during a change or without room to stand; otherwise the change the form calls for
    // starts, with the sound TransformationMain at the body.
    void Transform(engine::GameObject* existingCar, Damage::HitEntity* target);
    void Transform() { Transform(nullptr, nullptr); }
    // Always in robot form or without a parent; else nothing within 4 m straight up from the
    // robot's stand-up point (0.2 m above it) on SpaceCheckMask.
    bool EnoughSpaceForRobot() const;
    // A car-form body stands up as the robot at once (before the player's body is swapped out);
    // the models and the physics body are left to the caller.
    void ResetToRobotForm();
    // A robot car's robot: in car form, back into the robot out of `car`, toward `target`.
    void TransformOutOf(engine::GameObject* car, Damage::HitEntity* target) override;
    void ResetTransformerState() override { DeInit(); }
    bool InCarForm() const override { return currentForm == TransformerForm::Car; }
    // The stand-up point under a car: the car's position less the body's car offset.
    engine::Vector3 RobotPointFromCar(const engine::Transform& carTransform) const;

protected:
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    engine::Vector3 OffsetInBodyAxes() const;
    engine::Coroutine TransformToCar();
    engine::Coroutine TransformToRobot(engine::Ptr<engine::GameObject> existingCar, engine::Ptr<Damage::HitEntity> target);
    // Stands the body where the car was and sends the car back with a health of its own.
    void LeaveCar();
    // The NPC's current controller off or on.
    void SetNpcController(bool on);
    // The NPC fights the target on its smart controller and goes quiet again later.
    void NpcAttack(Damage::HitEntity* target);
    void Log(const char* text) const;
};

}  // namespace Players
}  // namespace Game
