/*
 * Swaps a body between a walking humanoid and a pooled car it rides in, for the player and for
 * NPCs alike. Transform picks the direction from currentForm and starts one of two coroutines,
 * which switch the models, wait out the clip and move the health link between owner and the car's
 * status. They share transformating as a lock: while it is set, no second change starts and Update
 * and FixedUpdate hold root motion off. Code that stops the coroutines has to clear that lock
 * itself. ResetToRobotForm goes back to the robot without any wait.
 */
#include "game/player/Transformer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/time/Time.h"
#include "game/camera_input/CameraEffects.h"
#include "game/camera_input/CameraManager.h"
#include "game/camera_input/InputManager.h"
#include "game/core/Layers.h"
#include "game/core/PointSoundManager.h"
#include "game/core/PoolManager.h"
#include "game/damage/HitEntity.h"
#include "game/player/AnimationController.h"
#include "game/player/DontGoThroughThings.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/npc_traffic/BaseNPC.h"
#include "game/npc_traffic/NpcControllers.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleStatus.h"

namespace Game {
namespace Players {

using engine::Vector3;

namespace {

void Show(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

void StopSprintShake() {
    auto* effects = EffectManager::Instance();
    if (auto* shake = effects ? effects->Create<SprintShake>() : nullptr) shake->Stop();
}

// Null for no car, and for a car without a DrivableVehicle, so callers need one check for both.
Vehicles::VehicleStatus* StatusOf(engine::GameObject* car) {
    auto* vehicle = car ? car->GetComponent<Vehicles::DrivableVehicle>() : nullptr;
    return vehicle ? vehicle->GetVehicleStatus() : nullptr;
}

}  // namespace

void Transformer::Log(const char* text) const {
    if (DebugLog) engine::Debug::Log(text);
}

void Transformer::Start() { Init(TransformerForm::Robot); }

// Start calls this too, but if TransformToRobot has already run it for a robot stepping out of a
// car, inited turns the later call into a no-op and the form is not overwritten.
void Transformer::Init(TransformerForm form) {
    if (inited) return;
    Log("Заинициэйтился");
    Show(robotModel.get(), true);
    currentForm = form;
    mainAnimator = GetComponent<engine::Animator>();
    if (auto* model = transformationModel.get()) transformAnimator = model->GetComponentInChildren<engine::Animator>(true);
    mainController = GetComponent<AnimationController>();
    baseNpc = GetComponent<Enemy::BaseNPC>();
    owner = GetComponent<Damage::HitEntity>();
    dontGoThroughThings = GetComponent<DontGoThroughThings>();
    rb = GetComponent<engine::Rigidbody>();
    Show(transformationModel.get(), false);
    // A car kept from a death in car form no longer holds this body's health and goes back.
    if (engine::GameObject* held = car.get()) {
        // The health link is cut before the return, so the copy does not go into the pool still
        // tied to this body.
        if (auto* status = StatusOf(held)) status->OwnHealth();
        if (auto* pools = PoolManager::Registered()) pools->ReturnToPool(held);
        car = nullptr;
        if (auto* animator = mainAnimator.get()) animator->SetEnabled(true);
        if (auto* body = rb.get()) body->SetIsKinematic(false);
    }
    if (auto* box = transformationCollider.get()) {
        // The template's size is taken once: a second Init after DeInit finds it at zero.
        if (trColSize == Vector3(0)) {
            trColSize = box->size();
            trColCenter = box->center();
        }
        box->SetSize(Vector3(0));
        box->SetCenter(Vector3(0));
        box->SetEnabled(false);
    }
    inited = true;
}

// The held car is left alone here: car keeps its value and the next Init sends it back. Clearing
// inited is what lets that Init run again.
void Transformer::DeInit() {
    StopAllCoroutines();
    // A stopped coroutine never reaches its own reset, and a lock left set would refuse every
    // later Transform.
    transformating = false;
    if (auto* box = transformationCollider.get()) box->SetEnabled(false);
    Show(transformationModel.get(), false);
    inited = false;
}

// For example, carOffset (0, 0.5, 1) on an upright body facing world +x gives (1, 0.5, 0): half a
// metre up and one metre ahead of the body.
Vector3 Transformer::OffsetInBodyAxes() const {
    const engine::Transform* t = transform();
    return t->right() * carOffset.x + t->up() * carOffset.y + t->forward() * carOffset.z;
}

// The exact reverse of how TransformToCar places the car. It reads this body's axes, not the
// car's, so the body must still have the rotation it rode with when this is called.
Vector3 Transformer::RobotPointFromCar(const engine::Transform& carTransform) const {
    return carTransform.position() - OffsetInBodyAxes();
}

bool Transformer::EnoughSpaceForRobot() const {
    if (currentForm == TransformerForm::Robot) return true;
    // While riding, the body is a child of the car, so the parent stands for the car here.
    const engine::Transform* parent = transform()->parent();
    if (!parent) return true;
    // The ray covers heights from 0.2 m to 4.2 m above the stand-up point. Starting a little above
    // it keeps ground at that point from counting as an obstacle, and trigger colliders do not
    // block.
    const Vector3 from = RobotPointFromCar(*parent) + engine::Vec3::up * SpaceCheckLift;
    return !engine::Physics::Raycast(from, engine::Vec3::up, SpaceCheckHeight, SpaceCheckMask,
                                     engine::QueryTriggerInteraction::Ignore);
}

void Transformer::Transform(engine::GameObject* existingCar, Damage::HitEntity* target) {
    if (transformating || !EnoughSpaceForRobot()) return;
    if (currentForm == TransformerForm::Robot)
        StartCoroutine(TransformToCar());
    else
        StartCoroutine(TransformToRobot(engine::Ptr<engine::GameObject>(existingCar), engine::Ptr<Damage::HitEntity>(target)));
    if (auto* sounds = PointSoundManager::Registered()) sounds->PlaySoundAtPoint(transform()->position(), TypeOfSound::TransformationMain);
}

// If the room check in Transform then refuses, no change starts and the body stays marked as a
// car.
void Transformer::TransformOutOf(engine::GameObject* car, Damage::HitEntity* target) {
    // It came out of its pool as the car's passenger: the change back starts from the car form.
    if (transformating) return;
    currentForm = TransformerForm::Car;
    Transform(car, target);
}

void Transformer::Update() {
    if (isPlayer && !transformating)
        if (auto* input = InputManager::Instance(); input && input->GetInput<bool>(InputType::Action, false))
            Transform(nullptr, nullptr);
    // The change owns the body's pose; the locomotion sets root motion again once it is over.
    if (auto* animator = mainAnimator.get(); animator && transformating) animator->SetApplyRootMotion(false);
}

void Transformer::FixedUpdate() {
    if (!transformating) return;
    // The body's animator runs on the physics step: no root motion moves it during a change.
    if (auto* animator = mainAnimator.get()) animator->SetApplyRootMotion(false);
    // The form stays Robot until the clip into a car has ended, so the box grows during that
    // change. On a way back that still has the Car form, the method ends here.
    if (currentForm != TransformerForm::Robot) return;
    auto* box = transformationCollider.get();
    if (!box) return;
    const float t = std::clamp((engine::Time::time() - transformationStartTime) / timeToTransformation, 0.0f, 1.0f);
    // Size and centre scale together, so the box swells out of the body's origin. With a template
    // 2 m high and centred at 1 m, half the clip time (1.77 of 3.54 s) gives a 1 m box centred at
    // 0.5 m, its bottom still at 0.
    box->SetSize(trColSize * t);
    box->SetCenter(trColCenter * t);
}

void Transformer::SetNpcController(bool on) {
    if (auto* controller = baseNpc ? baseNpc->CurrentController() : nullptr) controller->SetEnabled(on);
}

// Without a target the NPC keeps the controller it had. The cast checks that the switch really
// produced a smart controller before a target is added.
void Transformer::NpcAttack(Damage::HitEntity* target) {
    auto* npc = baseNpc.get();
    if (!npc || !target) return;
    npc->ChangeController(Enemy::BaseNPC::NPCControllerType::Smart);
    if (auto* smart = dynamic_cast<Enemy::SmartHumanoidController*>(npc->CurrentController())) {
        smart->AddTarget(target, false);
        smart->InitBackToDummyLogic();
    }
}

// Runs in two waits, 0.3 s and then 3.54 s by default, so the car appears about 3.84 s after the
// start.
engine::Coroutine Transformer::TransformToCar() {
    // 1.
    transformating = true;
    if (isPlayer) {
        if (auto* locomotion = mainController.get()) locomotion->useIKLook = false;
        if (auto* cameras = CameraManager::Registered())
            if (auto* mode = cameras->GetCurrentCameraMode()) mode->SetCameraConfigMode("Default");
        StopSprintShake();
    }
    co_await engine::WaitForSeconds(timeToTPose);
    // 2.
    if (auto* animator = mainAnimator.get()) animator->SetEnabled(false);
    transformationStartTime = engine::Time::time();
    if (auto* box = transformationCollider.get()) {
        // During the T-pose pause FixedUpdate may already have sized the disabled box from an
        // earlier start time, so it is zeroed again before it is enabled.
        box->SetSize(Vector3(0));
        box->SetCenter(Vector3(0));
        box->SetEnabled(true);
    }
    if (auto* body = rb.get()) {
        body->SetIsKinematic(true);
        body->SetVelocity(Vector3(0));
        body->SetAngularVelocity(Vector3(0));
    }
    Show(robotModel.get(), false);
    Show(transformationModel.get(), true);
    if (auto* animator = transformAnimator.get()) {
        animator->SetFloat("SpeedMultipler", -animationDirection);
        animator->SetBool("Transformating", true);
    }
    co_await engine::WaitForSeconds(timeToTransformation);
    // 3.
    if (auto* animator = transformAnimator.get()) animator->SetBool("Transformating", false);
    Show(transformationModel.get(), false);
    // Set after the clip and not before, because FixedUpdate grows the box only while the form is
    // Robot. InCarForm answers true from here on.
    currentForm = TransformerForm::Car;
    if (auto* box = transformationCollider.get()) box->SetEnabled(false);
    if (isPlayer)
        if (auto* locomotion = mainController.get()) locomotion->ExitAnimEnd();
    // 4.
    auto* pools = PoolManager::Registered();
    // Without a pool, a prefab or a copy, taken is null and the steps that place, link and enter
    // the car are skipped.
    engine::GameObject* taken = pools && carPrefab ? pools->GetFromPool(*carPrefab) : nullptr;
    car = taken;
    if (taken) {
        // The copy is inactive while it gets its pose, health link, defence and faction, so
        // whatever runs on activation finds them already set.
        taken->SetActive(false);
        taken->transform()->SetPosition(transform()->position() + OffsetInBodyAxes());
        taken->transform()->SetRotation(transform()->rotation());
        if (auto* status = StatusOf(taken); status && owner) {
            status->ShareHealth(owner.get());
            status->Defence.Set(owner->Defence);
            status->Faction = owner->Faction;
        }
        taken->SetActive(true);
        auto* vehicle = taken->GetComponent<Vehicles::DrivableVehicle>();
        if (auto* carBody = vehicle ? vehicle->MainRigidbody() : taken->GetComponent<engine::Rigidbody>(); carBody && rb)
            carBody->SetVelocity(rb->velocity());
        // Keeps the world pose, so the body does not jump. EnoughSpaceForRobot later finds the car
        // through this parent link.
        transform()->SetParent(taken->transform(), true);
        // 5.
        if (isPlayer) {
            if (auto* hub = PlayerInteractionsManager::Instance(); hub && vehicle) hub->InstantEnterVehicle(vehicle, true);
        }
    }
    transformating = false;
    if (isPlayer) {
        if (auto* locomotion = mainController.get()) locomotion->ExitAnimStart();
    } else {
        // It stays off for the whole ride; TransformToRobot and ResetToRobotForm switch it on
        // again.
        SetNpcController(false);
    }
}

// Does nothing without a held car, so the body then stays where it is. An NPC's body is unparented
// by the callers first; otherwise it would go to the pool along with the car.
void Transformer::LeaveCar() {
    engine::GameObject* carObject = car.get();
    if (!carObject) return;
    // 5. Upright, along the car's heading.
    const engine::Transform* carTransform = carObject->transform();
    // Position comes before rotation: the stand-up point is worked out from the body's present
    // axes, and turning it upright first would shift the result on a tilted car.
    transform()->SetPosition(RobotPointFromCar(*carTransform));
    // Drops the car's pitch and roll. A nose raised by 30 degrees, forward (0, 0.5, 0.87),
    // flattens to (0, 0, 0.87) and normalizes to (0, 0, 1). A car standing on its nose or tail
    // leaves almost no length to normalize, so world forward is used.
    Vector3 heading = engine::Vec3::ProjectOnPlane(carTransform->forward(), engine::Vec3::up);
    if (engine::Vec3::SqrMagnitude(heading) < 1e-6f) heading = engine::Vec3::forward;
    transform()->SetRotation(engine::Quat::LookRotation(engine::Vec3::Normalized(heading), engine::Vec3::up));
    // 6.
    if (auto* status = StatusOf(carObject)) status->OwnHealth();
    if (auto* pools = PoolManager::Registered()) pools->ReturnToPool(carObject);
    // Cleared so that a later Init does not return the same copy a second time.
    car = nullptr;
}

engine::Coroutine Transformer::TransformToRobot(engine::Ptr<engine::GameObject> existingCar,
                                                engine::Ptr<Damage::HitEntity> target) {
    // 1.
    transformating = true;
    if (existingCar) {
        if (car == existingCar) car = nullptr;  // the carrier is not a car left over to send back
        Init(TransformerForm::Robot);
        // Assigned after Init, which returns any car it finds held. From here LeaveCar treats the
        // carrier like a car of the robot's own.
        car = existingCar;
    }
    // 2.
    if (auto* body = rb.get()) body->SetIsKinematic(true);
    if (isPlayer) {
        if (auto* locomotion = mainController.get()) locomotion->useIKLook = false;
    } else {
        SetNpcController(false);
    }
    // 3.
    Show(robotModel.get(), false);
    Show(transformationModel.get(), true);
    if (auto* animator = transformAnimator.get()) {
        animator->SetFloat("SpeedMultipler", animationDirection);
        animator->SetBool("Transformating", true);
    }
    // 4.
    if (isPlayer) {
        if (auto* locomotion = mainController.get()) locomotion->ExitAnimStart();
        if (auto* guard = dontGoThroughThings.get()) guard->SetPrevPostion();
        if (auto* hub = PlayerInteractionsManager::Instance()) hub->InstantExitVehicle(true);
    } else {
        transform()->SetParent(nullptr, true);
    }
    // 5 and 6.
    LeaveCar();
    // 7.
    Log("Начал проигрывать трансформацию");
    // Nothing above waits, so the body is already out and the car handed back before the clip's
    // time starts to run.
    co_await engine::WaitForSeconds(timeToTransformation);
    // 8.
    Log("Закончил проигрывать трансформацию");
    if (auto* animator = transformAnimator.get()) animator->SetBool("Transformating", false);
    Show(robotModel.get(), true);
    Show(transformationModel.get(), false);
    if (auto* animator = mainAnimator.get()) animator->SetEnabled(true);
    currentForm = TransformerForm::Robot;
    if (auto* body = rb.get()) body->SetIsKinematic(false);
    if (isPlayer) {
        if (auto* locomotion = mainController.get()) {
            locomotion->useIKLook = true;
            locomotion->ExitAnimEnd();
        }
    } else {
        // The controller the NPC had is enabled first, then NpcAttack may replace it with the
        // smart one; with no target, the old one simply carries on.
        SetNpcController(true);
        NpcAttack(target.get());
    }
    transformating = false;
}

// Drops a half-finished change in whichever direction it was going and finishes within the call.
void Transformer::ResetToRobotForm() {
    StopAllCoroutines();
    transformating = false;
    if (isPlayer) {
        if (auto* locomotion = mainController.get()) locomotion->ExitAnimStart();
        if (auto* guard = dontGoThroughThings.get()) guard->SetPrevPostion();
        // Asked before LeaveCar, which clears car; a player without a car has no vehicle to leave.
        if (auto* hub = PlayerInteractionsManager::Instance(); hub && car) hub->InstantExitVehicle(false);
    } else {
        transform()->SetParent(nullptr, true);
    }
    LeaveCar();
    if (auto* animator = mainAnimator.get()) animator->SetEnabled(true);
    currentForm = TransformerForm::Robot;
    if (isPlayer) {
        if (auto* locomotion = mainController.get()) locomotion->ExitAnimEnd();
    } else {
        SetNpcController(true);
    }
}

void Transformer::OnCollisionEnter(const engine::Collision& c) {
    if (c.contactCount() == 0 || !c.gameObject) return;
    const int layer = c.gameObject->layer();
    if (layer == Layers::Terrain()) return;
    const engine::ContactPoint& contact = c.contacts[0];
    // Speed along the contact normal, so glancing blows count for less. At 10 m/s, a hit 60
    // degrees off the normal gives 5 and stays silent, while a head-on one gives 10 and can sound.
    const float s = std::fabs(engine::Vec3::Dot(c.relativeVelocity, contact.normal));
    if (s <= 7) return;
    TypeOfSound type = TypeOfSound::None;
    if (layer == Layers::Character()) {
        type = TypeOfSound::CarHitHuman;
    } else if (layer == Layers::SmallDynamic()) {
        if (!c.rigidbody) {
            // Against things without a rigidbody, speeds above 7 and below 30 give CarHit, and 30
            // or more gives StrongCarHit.
            type = s >= 30 ? TypeOfSound::StrongCarHit : TypeOfSound::CarHit;
        } else if (c.rigidbody->mass() < 5 && hitTimer < 0) {
            // Nothing runs this timer down, so light objects stay silent against the robot.
            hitTimer = 1;
            type = TypeOfSound::CarHitHuman;
        }
    }
    if (type == TypeOfSound::None) return;
    if (auto* sounds = PointSoundManager::Registered()) sounds->PlaySoundAtPoint(contact.point, type);
}

}  // namespace Players
}  // namespace Game
