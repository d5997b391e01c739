/*
 * Follows a target in two stages. FixedStepUpdate samples the target, smooths targetPos and works
 * out how far collision pulls in the aim point and the distance. PostUpdate then turns the look
 * input into the angles rotX and rotY, blends cameraTarget from those results and places the
 * camera behind it. Both angles are in radians, and rotY is the negated pitch, so degrees from the
 * config change sign on the way in. The steps of PostUpdate feed one another and depend on their
 * order. The variants at the end supply just a config and an aim offset.
 */
#include "game/camera_input/ThirdPersonCameraMode.h"

#include <algorithm>
#include <cmath>

#include "engine/time/Time.h"
#include "game/camera_input/Config.h"
#include "game/camera_input/DebugDraw.h"
#include "game/camera_input/KitMath.h"
#include "game/weapons/TargetManager.h"

namespace Game {

using engine::Vector2;
using engine::Vector3;
namespace Vec3 = engine::Vec3;
inline float Clamp(float v, float lo, float hi) { return engine::Mathf::Clamp(v, lo, hi); }
using engine::Mathf::Deg2Rad;
using engine::Mathf::Epsilon;
using engine::Mathf::Rad2Deg;

bool DeadZoneFollow(const Vector2& dz, const Vector3& f, Vector3& targetPos, Vector3& springVelocity, float spring,
                    const engine::Transform* camera, float dt) {
    if (engine::Vec2::SqrMagnitude(dz) <= Epsilon) return false;
    Vector3 v = f - targetPos;
    float dist = Vec3::Magnitude(v);
    // The edge distance r below lies between the two half-axes, so anything within both is inside.
    // With half-axes of zero or more this also keeps a zero distance out of the division.
    if (dist <= dz.x && dist <= dz.y) return true;
    Vector3 n = v / dist;
    Vector3 l = camera ? camera->InverseTransformDirection(n) : n;
    float alpha = std::atan2(l.x, l.z);
    // Reach of the ellipse toward f: dz.x for a target straight to the side in the camera's frame,
    // dz.y for one straight ahead.
    float r = Vec3::Magnitude(Vector3(std::sin(alpha) * dz.x, 0, std::cos(alpha) * dz.y));
    if (dist <= r) return true;
    // The goal leaves f exactly r away. With r = 2 and f 3 units off, the goal is 1 unit along n,
    // approached through the spring rather than jumped to.
    targetPos = DampedStep(targetPos, targetPos + n * (dist - r), springVelocity, spring, dt);
    return true;
}

void ShowDeadZoneRing(engine::GameObject* ring, const Vector2& dz, const Vector3& targetPos,
                      const engine::Transform* camera) {
    if (!ring) return;
    Kit::RingPrimitive::Generate(ring, dz.x, dz.y, 0.1f, 50);
    ring->transform()->SetPosition(targetPos + Vec3::up * 2.0f);
    Vector3 fwd = camera ? Kit::Math::VectorXZ(camera->forward()) : Vector3(0);
    // A camera looking straight up or down has no horizontal forward, and LookRotation needs a
    // direction.
    if (Vec3::SqrMagnitude(fwd) <= 0) fwd = Vec3::forward;
    ring->transform()->SetRotation(engine::Quat::LookRotation(fwd) * engine::Quat::AngleAxis(180, Vec3::right));
    ring->SetActive(true);
}

// --- activation ---

void ThirdPersonCameraModeBase::Init() {
    FollowCameraMode::Init();
    targetVelocity = 0;
}

void ThirdPersonCameraModeBase::OnActivate() {
    Config* c = config.get();
    if (c) c->SetCameraMode(DefaultConfiguration);
    // No speed carries over from before the switch, so the automatic yaw and pitch turns start
    // from rest.
    targetVelocity = 0;
    // While this runs down, UpdateDir overrides both angles and keeps the camera behind the
    // target.
    activateTimeout = 1.0f;
    // The distance starts from where the camera stands (Init), but never beyond the wanted one:
    // after a switch from a camera far off (the city's, as the drop ship takes over; the ship's,
    // as the hero jumps) the pull-in of a few per cent a step would hold the camera tens or
    // hundreds of metres away for seconds, the target out of sight. The manager's blend carries
    // the view over instead. Read here, as the config of a mode never shown before wakes only
    // when its object does, after Init.
    const float wanted = c ? c->GetFloat(DefaultConfiguration, "Distance") : -1;
    if (wanted >= 0) targetDistance = std::min(targetDistance, wanted);
}

// --- each frame ---

void ThirdPersonCameraModeBase::GameUpdate() {
    CameraMode::GameUpdate();
    Config* c = config.get();
    // Without spring and dead zone nothing smooths targetPos, so it is refreshed from the filter
    // each frame instead of just at physics steps.
    if (c && c->GetFloat("Spring") <= 0 && engine::Vec2::SqrMagnitude(c->GetVector2("DeadZone")) <= Epsilon)
        targetPos = targetFilter.GetValue();
    UpdateTargetDummy();
}

// --- each physics step ---

void ThirdPersonCameraModeBase::FixedStepUpdate() {
    Config* c = config.get();
    engine::Transform* target = Target.get();
    engine::Transform* cam = camTransform();
    if (!c || !cam) return;
    const float dt = engine::Time::deltaTime();
    if (target) targetFilter.AddSample(target->position());

    // Collision: how far the aim point is pulled toward the head and how far the camera may stand.
    Vector3 aim = targetPos + GetOffsetPos();
    float distance = c->GetFloat("Distance");
    Vector3 head = GetTargetHeadPos();
    ProcessCollision(aim, head, cam->forward(), distance, collisionTargetDist, collisionDistance);
    // The aim point may keep no larger share of its offset than the camera keeps of its distance.
    // With Distance 4 and 1 free, the fraction is at most 0.25, so the aim point moves close to
    // the head.
    if (collisionTargetDist > collisionDistance / distance) collisionTargetDist = collisionDistance / distance;
    // Moves a fixed share of the gap per physics step, not scaled by dt: from 4 toward 2 at a
    // speed of 0.5 gives 3. Pulling in and easing out have separate speeds.
    targetDistance += (collisionDistance - targetDistance) * (targetDistance > collisionDistance ? ClipSpeed() : ReturnSpeed());
    currCollisionTargetDist =
        DampedStep(currCollisionTargetDist, collisionTargetDist, collisionTargetVelocity,
                   currCollisionTargetDist > collisionTargetDist ? TargetClipSpeed() : ReturnTargetSpeed(), dt);

    // Both branches continue the same springVelocity, so changing the dead zone at run time keeps
    // the motion continuous.
    const Vector2 dz = c->GetVector2("DeadZone");
    const Vector3 f = targetFilter.GetValue();
    const float spring = c->GetFloat("Spring");
    if (engine::Vec2::SqrMagnitude(dz) > Epsilon) {
        if (dbgRing) ShowDeadZoneRing(debugRing.get(), dz, targetPos, cam);
        DeadZoneFollow(dz, f, targetPos, springVelocity, spring, cam, dt);
    } else {
        targetPos = DampedStep(targetPos, f, springVelocity, spring, dt);
    }
}

// --- late in each frame ---

void ThirdPersonCameraModeBase::PostUpdate() {
    Game::InputManager* input = InputManager.get();
    Config* c = config.get();
    engine::Camera* camera = ViewCamera.get();
    if (disableInput || !input || !c || !camera) return;
    // A short hold is enough, as UpdateDir sets the angles outright while the timeout is positive.
    if (input->GetInput<bool>(InputType::Reset, false)) activateTimeout = 0.1f;
    camera->fieldOfView = c->GetFloat("FOV");
    const Input& rotate = input->GetInput(InputType::Rotate);
    if (rotate.Valid)
        if (const Vector2* v = std::get_if<Vector2>(&rotate.Value)) RotateCamera(*v);
    // UpdateDistance has to come before UpdateDir, which places the camera from cameraTarget.
    // Auto-aim comes last because UpdateDir overwrites the camera's forward; its turn survives
    // into the next frame when RotateCamera reads the direction back.
    UpdateFollow();
    UpdateDistance();
    UpdateYRotation();
    UpdateDir();
    UpdateAutoAim();
}

void ThirdPersonCameraModeBase::RotateCamera(const Vector2& v) {
    Config* c = config.get();
    const float dt = engine::Time::deltaTime();
    rotationInput = engine::Vec2::SqrMagnitude(v) > Epsilon;
    // Seconds since the last look input. The automatic turns fade in over the first of these
    // seconds, so they don't fight the player.
    rotationInputTimeout += dt;
    if (rotationInput) {
        rotationInputTimeout = 0;
        hasRotated = true;
    }
    // Read back from the camera, so turns made by others (auto-aim, effects) carry over.
    Kit::Math::ToSpherical(camTransform()->forward(), rotX, rotY);
    rotY += c->GetFloat("RotationSpeedY") * v.y;
    rotX += c->GetFloat("RotationSpeedX") * v.x;
    float p = -rotY * Rad2Deg;
    float yMax = c->GetFloat("RotationYMax"), yMin = c->GetFloat("RotationYMin");
    // Limits are in degrees of pitch. With RotationYMax 80 and p at 85, rotY becomes -80 degrees
    // in radians.
    if (p > yMax || p < yMin) rotY = -(p < yMin ? yMin : yMax) * Deg2Rad;
}

void ThirdPersonCameraModeBase::UpdateFollow() {
    const float dt = engine::Time::deltaTime();
    Vector3 d = targetPos - lastTargetPos;
    d.y = 0;
    // Horizontal speed since the last PostUpdate. The step is capped at 5 units before the
    // division, which bounds the turn after a teleport.
    targetVelocity = dt > Epsilon ? std::min(Vec3::Magnitude(d), 5.0f) / dt : 0;
    const Input& move = InputManager->GetInput(InputType::Move);
    const Vector2* mv = std::get_if<Vector2>(&move.Value);
    if (move.Valid && mv) {
        Vector2 m = engine::Vec2::Normalized(*mv);
        // The sine is 0 for running straight ahead or back and 1 or -1 for pure sideways movement,
        // so strafing alone swings the yaw. At speed 5 the last two factors cancel to 1, leaving
        // FollowCoef radians per second.
        rotX += Clamp(rotationInputTimeout, 0, 1) * std::sin(std::atan2(m.x, m.y)) * dt * config->GetFloat("FollowCoef") *
                targetVelocity * 0.2f;
    }
}

Vector3 ThirdPersonCameraModeBase::TargetOffset() const {
    Config* c = config.get();
    return c && c->IsVector3("TargetOffset") ? c->GetVector3("TargetOffset") : Vector3(0);
}

void ThirdPersonCameraModeBase::UpdateDistance() {
    // A fraction of 1 aims at the full offset position and 0 at the head, so a blocked aim point
    // slides toward the head.
    cameraTarget = (targetPos + GetOffsetPos()) * currCollisionTargetDist + GetTargetHeadPos() * (1 - currCollisionTargetDist);
}

void ThirdPersonCameraModeBase::UpdateYRotation() {
    if (rotationInput || targetVelocity <= 0.1f) return;
    const float dt = engine::Time::deltaTime();
    float p = -rotY * Rad2Deg;
    // Eases the pitch toward the default while the target moves. From 40 toward 20 at speed 5,
    // AutoYRotation 1 and dt 0.02, a tenth of the gap goes and p becomes 38. The clamps prevent
    // overshoot.
    p += (config->GetFloat("DefaultYRotation") - p) * Clamp(rotationInputTimeout, 0, 1) *
         Clamp(targetVelocity * config->GetFloat("AutoYRotation") * dt, 0, 1);
    rotY = -p * Deg2Rad;
}

void ThirdPersonCameraModeBase::UpdateDir() {
    const float dt = engine::Time::deltaTime();
    engine::Transform* cam = camTransform();
    engine::Transform* target = Target.get();
    activateTimeout -= dt;
    if (activateTimeout > 0 && target) {
        rotY = -config->GetFloat("DefaultYRotation") * Deg2Rad;
        Vector3 tf = target->forward();
        // Yaw is measured from +z toward +x, so a target facing +x gives 90 degrees.
        rotX = std::atan2(tf.x, tf.z);
    }
    Vector3 dir;
    Kit::Math::ToCartesian(rotX, rotY, dir);
    // Changes dir alone, not the angles; RotateCamera picks the turn up from the camera's forward.
    UpdateAutoReset(dir);
    cam->SetForward(dir);
    // Never behind the nearest wall, however far the smoothed distance trails; it eases out
    // again from there at the return speed.
    targetDistance = FreeDistance(cameraTarget, cam->forward(), targetDistance);
    cam->SetPosition(cameraTarget - cam->forward() * targetDistance);
    // UpdateFollow measures the next step from here, so this must stay after it in the frame.
    lastTargetPos = targetPos;
}

void ThirdPersonCameraModeBase::UpdateAutoReset(Vector3& dir) {
    if (!AutoReset) return;
    const float dt = engine::Time::deltaTime();
    resetTimeout -= dt;
    // Recent look input keeps restarting the countdown, so the return waits until the player has
    // let go for a while.
    if (rotationInputTimeout < 0.1f) resetTimeout = AutoResetTimeout;
    engine::Transform* target = Target.get();
    if (resetTimeout >= 0 || !hasRotated || !target) return;
    Vector3 tf = target->forward();
    float yaw = std::atan2(tf.x, tf.z);
    float e = -config->GetFloat("DefaultYRotation") * Deg2Rad;
    // Within 0.1 radians on both angles the camera counts as returned, and it stays put until the
    // player turns it again.
    if (std::fabs(yaw - rotX) < 0.1f && std::fabs(e - rotY) < 0.1f) hasRotated = false;
    Vector3 goal;
    Kit::Math::ToCartesian(yaw, e, goal);
    engine::Quaternion q = engine::Quat::FromToRotation(dir, goal);
    // Takes part of the remaining turn each frame: dt 0.02 at speed 1 gives a fifth.
    dir = engine::Quat::Slerp(engine::Quat::Identity(), q, Clamp(dt * AutoResetSpeed * 10, 0, 1)) * dir;
}

void ThirdPersonCameraModeBase::UpdateAutoAim() {
    TargetManager* targets = TargetManager::Instance();
    if (!targets->UseAutoAim) return;
    engine::Transform* t = targets->AutoAimTarget.get();
    const Vector3 o = targets->TargetLocalOffset();
    if (t && !t->gameObject()->activeInHierarchy()) return;
    const Input& aim = InputManager->GetInput(InputType::Aim);
    const bool* held = std::get_if<bool>(&aim.Value);
    const bool aiming = aim.Valid && held && *held;
    const float dt = engine::Time::deltaTime();
    // One assist per aim: after it has run its time, it stays off until the aim input is released
    // or the target is gone.
    if (currentAutoAimPerformed) {
        if (!aiming || !t) {
            currentAutoAimPerformed = false;
            currentAutoAimDuration = 0;
        }
        return;
    }
    if (!aiming || !t) return;
    engine::Transform* cam = camTransform();
    Vector3 fwd = cam->forward();
    Vector3 toTarget = t->position() + o - cam->position();
    cam->SetForward(Vec3::LerpUnclamped(fwd, toTarget, Clamp(AutoAimSensitivity * dt, 0, 1)));
    currentAutoAimDuration += dt;
    if (currentAutoAimDuration >= AutoAimDuration) currentAutoAimPerformed = true;
}

// --- the two variants ---

Config* ThirdPersonCameraMode::FindConfig() { return GetComponent<ThirdPersonConfig>(); }

Vector3 ThirdPersonCameraMode::GetOffsetPos() {
    const Vector3 o = TargetOffset();
    engine::Transform* cam = camTransform();
    a = Kit::Math::VectorXZ(cam->forward());
    a2 = Kit::Math::VectorXZ(cam->right());
    // Horizontal axes keep the offset level whatever the pitch, and y1 lifts the aim point above
    // the target's origin.
    return a * o.z + a2 * o.x + Vec3::up * (o.y + y1);
}

Config* ThirdPersonCameraModeBIG::FindConfig() { return GetComponent<ThirdPersonConfigBIG>(); }

Vector3 ThirdPersonCameraModeBIG::GetOffsetPos() {
    const Vector3 o = TargetOffset();
    engine::Transform* cam = camTransform();
    Vector3 f = cam->forward(), r = cam->right();
    // The flattened axes keep their shortened length. At 60 degrees of pitch the forward one is
    // 0.5 long, so o.z counts half.
    return Vector3(f.x, 0, f.z) * o.z + Vector3(r.x, 0, r.z) * o.x + Vec3::up * o.y;
}

}  // namespace Game
