#include "game/player/powers/SuperFlight.h"

#include <cmath>

#include "engine/physics/PhysicsAll.h"
#include "engine/time/Time.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"

namespace Game {
namespace Players {

using engine::Quaternion;
using engine::Vector3;
namespace Vec3 = engine::Vec3;
namespace Quat = engine::Quat;
namespace Mathf = engine::Mathf;

namespace {

float StepTime() { return engine::Time::deltaTime(); }

// An Euler angle read back in [0, 360) as a signed angle in (-180, 180].
float Signed(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }

bool StaticLayer(int layer) {
    static const int simple = engine::LayerMask::NameToLayer("SimpleStaticObject");
    static const int complex = engine::LayerMask::NameToLayer("ComplexStaticObject");
    return layer >= 0 && (layer == simple || layer == complex);
}

}  // namespace

float SuperFlightPower::SwitchButtonsState(const std::vector<engine::Ptr<engine::GameObject>>& buttons, float start,
                                           float cd) {
    const float now = engine::Time::time();
    if (!engine::TimeReached(now, start + cd)) return start;
    for (const auto& button : buttons)
        if (auto* go = button.get()) go->SetActive(!go->activeSelf());
    return now;
}

void SuperFlightPower::AutoResetButtonsState(const std::vector<engine::Ptr<engine::GameObject>>& buttons, float start,
                                             float cd) {
    if (buttons.empty()) return;
    auto* first = buttons.front().get();
    if (!first || first->activeSelf() || !engine::TimeReached(engine::Time::time(), start + cd)) return;
    for (const auto& button : buttons)
        if (auto* go = button.get()) go->SetActive(true);
}

void SuperFlightPower::AutoResetButtonsState(AnimationController& body) {
    AutoResetButtonsState(body.FlyInputs, body.FlyInputsCDstart, body.FlyInputsCD);
}

void SuperFlightPower::StartStopSuperFly(AnimationController& body) {
    if (!body.UseSuperFly) return;
    Player* player = body.player.get();
    const bool flightMode = player && player->IsFlying();
    if (flightMode && body.gliding) body.SetGliding(false);
    if (flightMode && !body.IsSuperFlying) {
        if (auto* rigid = body.rbody.get()) rigid->SetDrag(1);
        if (Humanoid::Human* human = body.Body()) {
            raisedCollInvul = body.RDCollInvulOnFly;
            raisedExpInvul = body.RDExpInvulOnFly;
            if (raisedCollInvul) human->SetRDCollInvul(true);
            if (raisedExpInvul) human->SetRDExpInvul(true);
        }
        body.FlyInputsCDstart = SwitchButtonsState(body.FlyInputs, body.FlyInputsCDstart, body.FlyInputsCD);
        body.IsSuperFlying = true;
        body.StartSuperFlyEvent.Invoke();
    } else if (!flightMode && body.IsSuperFlying) {
        StopSuperFly(body);
    }
}

void SuperFlightPower::StopSuperFly(AnimationController& body) {
    if (!body.IsSuperFlying) return;
    if (auto* rigid = body.rbody.get()) rigid->SetDrag(body.defaultDrag);
    // Lowered by what the start raised: a switch changed in flight leaves no count behind.
    if (Humanoid::Human* human = body.Body()) {
        if (raisedCollInvul) human->SetRDCollInvul(false);
        if (raisedExpInvul) human->SetRDExpInvul(false);
    }
    raisedCollInvul = raisedExpInvul = false;
    body.FlyInputsCDstart = SwitchButtonsState(body.FlyInputs, body.FlyInputsCDstart, body.FlyInputsCD);
    body.IsSuperFlying = false;
    // A wall touched at the stop is not the next flight's.
    body.collisionNormal = Vec3::zero;
    body.flyNearWalls = false;
    body.StopSuperFlyEvent.Invoke();
    engine::Transform* t = body.transform();
    const Quaternion upright = Quat::Euler(0, Quat::EulerAngles(t->rotation()).y, 0);
    t->SetRotation(upright);
    if (auto* rigid = body.rbody.get()) rigid->SetRotation(upright);
    body.SetCapsuleToVertical();
}

void SuperFlightPower::ResetCollisionNormal(AnimationController& body) {
    body.collisionNormal = Vec3::zero;
    body.resetNearWalls = true;
}

void SuperFlightPower::WallContact(AnimationController& body, const engine::Collision& collision, bool touching) {
    if (!body.IsSuperFlying || !collision.gameObject || !StaticLayer(collision.gameObject->layer())) return;
    if (!touching) {
        body.collisionNormal = Vec3::zero;
        return;
    }
    // A contact that takes no push (the body already sliding along the wall) still touches: its
    // normal keeps the slide going instead of turning it back into the wall every other step.
    Vector3 normal = Vec3::Normalized(collision.impulse);
    if (normal == Vec3::zero && !collision.contacts.empty()) normal = Vec3::Normalized(collision.contacts.front().normal);
    body.collisionNormal = normal;
}

void SuperFlightPower::SuperFlyMovement(AnimationController& body, const Vector3& lookDelta) {
    engine::Transform* t = body.transform();
    engine::Rigidbody* rigid = body.rbody.get();
    if (!rigid) return;
    const float dt = StepTime();
    const AnimationController::Input& input = body.input;

    // 1. Weightless; along a wall while touching one (or once after a ragdoll).
    rigid->SetUseGravity(false);
    body.flyNearWalls = body.collisionNormal != Vec3::zero || body.resetNearWalls;
    body.resetNearWalls = false;

    // 2. Sprint pitches toward the look point; otherwise a pushed stick or an aim yaws toward it.
    const float smoothing = input.smoothAimRotation ? dt * 10 : 1.0f;
    const bool stickPushed = std::fabs(input.inputMove.x) >= 0.1f || std::fabs(input.inputMove.y) >= 0.1f;
    float pitch = 0, yaw = 0;
    if (input.sprint)
        pitch = -Mathf::Atan2(lookDelta.y, lookDelta.z) * Mathf::Rad2Deg * smoothing;
    else if (stickPushed || body.isAiming)
        yaw = Mathf::Atan2(lookDelta.x, lookDelta.z) * Mathf::Rad2Deg * smoothing;
    const Quaternion turned = t->rotation() * Quat::Euler(0, yaw, 0) * Quat::Euler(pitch, 0, 0);
    const Vector3 euler = Quat::EulerAngles(turned);
    float p = Signed(euler.x);
    const float y = euler.y;

    engine::Transform* camera = body.cameraTransform.get();
    Vector3 cf = camera ? camera->forward() : t->forward();
    const Vector3 cameraRight = camera ? camera->right() : t->right();

    // 3. Close to the ground or water the nose never dips more than a few degrees, and a forward
    // push flies level instead of into it; in water the body rises to the surface.
    const Sensors::SurfaceSensor* sensor = body.SurfaceSensor.get();
    const bool inWater = sensor && sensor->InWater();
    const bool nearGround = body.AnimOnGround || inWater || (sensor && sensor->AboveWater());
    if (nearGround) {
        p = std::min(p, body.MaxAngleNearTheGround);
        if (cf.y < 0 && input.inputMove.y > 0) cf.y = 0;
        if (inWater) {
            Vector3 position = t->position();
            position.y = Mathf::Lerp(position.y, sensor->CurrWaterSurfaceHeight(), 2 * dt);
            t->SetPosition(position);
        }
    }

    // 4. Pushing into a wall flies along it, the body's orientation kept.
    Quaternion target;
    if (body.flyNearWalls) {
        body.turnAnimMult = -1;
        if (input.inputMove.y > 0 && Vec3::Dot(cf, body.collisionNormal) < 0)
            cf = Vec3::Normalized(Vec3::ProjectOnPlane(cf, body.collisionNormal));
        target = t->rotation();
    } else {
        body.turnAnimMult = 1;
        target = Quat::Euler(p, y, 0);
    }

    // 5. Sprint lies the body along its flight at once; otherwise it levels out toward its yaw.
    float speed = 0, strafeSpeed = 0;
    if (input.sprint) {
        speed = body.SuperFlySprintSpeed;
        t->SetRotation(target);
        body.SetCapsuleToHorizontal();
    } else {
        speed = input.inputMove.y >= 0 ? body.SuperFlySpeed : body.SuperFlyBackwardsSpeed;
        strafeSpeed = body.SuperFlyStrafeSpeed;
        const Quaternion level = Quat::Euler(0, Quat::EulerAngles(target).y, 0);
        t->SetRotation(Quat::Slerp(t->rotation(), level, dt * body.FlyRotationLerpMult));
        body.SetCapsuleToVertical();
    }
    rigid->SetRotation(t->rotation());

    // 6. Without input the body drifts (drag slows it).
    if (body.forwardAmount == 0 && body.strafeAmount == 0) return;
    if (input.sprint) {
        const Vector3 dir = nearGround ? cf : t->forward();
        rigid->SetVelocity(dir * (body.forwardAmount * speed));
    } else {
        rigid->SetVelocity(cf * (body.forwardAmount * speed) + cameraRight * (body.strafeAmount * strafeSpeed));
    }
}

}  // namespace Players
}  // namespace Game
