/*
 * Drives a chase camera for flying and vehicle targets, a slow orbit for a dead target, a shop
 * view that glides to a marker, and an empty mode that only aims once. In the chase modes the
 * fixed step follows the target and eases the collision distances, then PostUpdate turns that
 * state into the camera's rotation and position and hands the speed rollback to the next step.
 * Chase and dead modes re-read the heading from the camera's forward each frame, change it as rotX
 * and rotY, and write it back. Those two are radians with positive elevation looking up, while the
 * pitch settings are degrees with positive looking down, hence the negations.
 */
#include "game/camera_input/OtherCameraModes.h"

#include <cmath>

#include "engine/time/Time.h"
#include "game/camera_input/Config.h"
#include "game/camera_input/Controls.h"
#include "game/camera_input/DebugDraw.h"
#include "game/camera_input/KitMath.h"
#include "game/camera_input/ThirdPersonCameraMode.h"

namespace Game {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
namespace Vec3 = engine::Vec3;
namespace Quat = engine::Quat;
inline float Clamp(float v, float lo, float hi) { return engine::Mathf::Clamp(v, lo, hi); }
using engine::Mathf::Deg2Rad;
using engine::Mathf::Epsilon;

// --- flight and vehicle ---

void ChaseCameraMode::Init() {
    FollowCameraMode::Init();
    // The flight camera starts every activation from freshly built sets.
    if (flight && config.get()) config->LoadDefault();
    targetVelocity = Vector3(0);
    velocityFilter = PositionFilter(10, 1.0f);
    velocityFilter.Reset(Vector3(0));
}

void ChaseCameraMode::OnActivate() {
    CameraMode::OnActivate();
    if (Config* c = config.get()) c->SetCameraMode(DefaultConfiguration);
    targetVelocity = Vector3(0);
    // UpdateDir counts this down and, while it is positive, holds the view behind the target, so
    // stick input has no lasting effect for about the first second.
    activateTimeout = 1.0f;
}

void FlyCameraMode::GameUpdate() {
    CameraMode::GameUpdate();
    Config* c = config.get();
    engine::Transform* target = Target.get();
    // With neither spring nor dead zone there is nothing to smooth, so the target's position is
    // taken directly.
    if (c && target && c->GetFloat("Spring") <= 0 &&
        engine::Vec2::SqrMagnitude(c->GetVector2("DeadZone")) <= Epsilon)
        targetPos = target->position();
    UpdateTargetDummy();
    const float dt = engine::Time::deltaTime();
    // A zero frame time would divide by zero, so the last velocity is kept. UpdateDir stores
    // lastTargetPos at the end of the frame, which makes this difference one frame's travel.
    if (dt > 0) {
        targetVelocity = (targetPos - lastTargetPos) / dt;
        velocityFilter.AddSample(targetVelocity);
    }
}

Config* FlyCameraMode::FindConfig() { return GetComponent<FlyConfig>(); }
Config* VehicleCameraMode::FindConfig() { return GetComponent<CarConfig>(); }

// Collision is solved against targetPos as it stood before this step; the follow at the end then
// moves it for the next PostUpdate.
void ChaseCameraMode::FixedStepUpdate() {
    Config* c = config.get();
    engine::Transform* target = Target.get();
    engine::Transform* cam = camTransform();
    if (!c || !cam || !target) return;
    const float dt = engine::Time::deltaTime();
    targetFilter.AddSample(target->position());

    Vector3 aim = targetPos + GetOffsetPos();
    float distance = c->GetFloat("Distance") + rollbackDistance;
    ProcessCollision(aim, GetTargetHeadPos(), cam->forward(), distance, collisionTargetDist, collisionDistance);
    // The look point may keep no larger share of its offset than the camera keeps of its distance:
    // with 3 free out of 6, the ratio is at most 0.5.
    if (collisionTargetDist > collisionDistance / distance) collisionTargetDist = collisionDistance / distance;
    // Covers a fraction of the gap each step, with separate rates for pulling in and easing out.
    // At a rate of 0.5, a distance of 4 with 2 free becomes 3.
    targetDistance += (collisionDistance - targetDistance) * (targetDistance > collisionDistance ? ClipSpeed() : ReturnSpeed());
    currCollisionTargetDist =
        DampedStep(currCollisionTargetDist, collisionTargetDist, collisionTargetVelocity,
                   currCollisionTargetDist > collisionTargetDist ? TargetClipSpeed() : ReturnTargetSpeed(), dt);

    if (!flight) {
        UpdateTargetDummy();
        if (dt > 0) {
            // Must run before lastTargetPos is moved below, or the difference would no longer span
            // this step's movement.
            targetVelocity = (target->position() - lastTargetPos) / dt;
            velocityFilter.AddSample(targetVelocity);
        }
    }

    const Vector2 dz = c->GetVector2("DeadZone");
    const float spring = c->GetFloat("Spring");
    // A dead zone of practically zero size counts as none. Without one, flight damps toward the
    // filtered position and the vehicle toward the raw one.
    if (engine::Vec2::SqrMagnitude(dz) > Epsilon) {
        if (!flight && dbgRing) ShowDeadZoneRing(debugRing.get(), dz, targetPos, cam);
        DeadZoneFollow(dz, targetFilter.GetValue(), targetPos, springVelocity, spring, cam, dt);
    } else if (flight) {
        targetPos = DampedStep(targetPos, targetFilter.GetValue(), springVelocity, spring, dt);
    } else {
        // The vehicle camera follows the body's physics position and measures its speed per step.
        lastTargetPos = DampedStep(lastTargetPos, target->position(), springVelocity, spring, dt);
        targetPos = lastTargetPos;
    }
}

// The order matters: RotateCamera sets the angles, UpdateDistance sets the look point, and
// UpdateDir places the camera from both. The look point's offset therefore still uses the camera's
// orientation from before this frame's turn.
void ChaseCameraMode::PostUpdate() {
    Game::InputManager* input = InputManager.get();
    Config* c = config.get();
    engine::Camera* camera = ViewCamera.get();
    if (!c || !camera) return;
    if (input && input->GetInput<bool>(InputType::Reset, false)) activateTimeout = 0.1f;
    camera->fieldOfView = c->GetFloat("FOV");
    RotateCamera();
    UpdateDistance();
    UpdateDir();
}

void ChaseCameraMode::RotateCamera() {
    Config* c = config.get();
    const float dt = engine::Time::deltaTime();
    Vector2 v(Controls::GetAxis(InputNames::HorizontalR), Controls::GetAxis(InputNames::VerticalR));
    rotationInput = engine::Vec2::SqrMagnitude(v) > Epsilon;
    rotationInputTimeout += dt;
    if (rotationInput) {
        rotationInputTimeout = 0;
        // Any stick movement makes a later automatic turn start again from its slowest rate.
        autoRotSpeed = c->GetFloat("AutoTurnMinSpeed");
    }
    Kit::Math::ToSpherical(camTransform()->forward(), rotX, rotY);
    rotY += c->GetFloat("RotationSpeedY") * v.y;
    rotX += c->GetFloat("RotationSpeedX") * v.x;
    float p = -rotY * engine::Mathf::Rad2Deg;
    float yMax = c->GetFloat("RotationYMax"), yMin = c->GetFloat("RotationYMin");
    // Limits are compared in degrees looking down. With RotationYMax 80, a rotY of -1.5 gives p of
    // about 86, so rotY becomes -80 degrees, about -1.4.
    if (p > yMax || p < yMin) rotY = -(p < yMin ? yMin : yMax) * Deg2Rad;
}

Vector3 ChaseCameraMode::GetOffsetPos() const {
    Config* c = config.get();
    Vector3 o = c && c->IsVector3("TargetOffset") ? c->GetVector3("TargetOffset") : Vector3(0);
    engine::Transform* cam = camTransform();
    Vector3 f = cam->forward(), r = cam->right();
    // The flattened axes are not normalised, so the horizontal offset shrinks as the camera tilts:
    // looking 60 degrees down, an o.z of 2 shifts the point by only 1.
    return Vector3(f.x, 0, f.z) * o.z + Vector3(r.x, 0, r.z) * o.x + Vec3::up * o.y;
}

void ChaseCameraMode::UpdateDistance() {
    // A weight of 1 aims at the offset point and 0 at the target's head, so an obstructed view
    // slides toward the head.
    cameraTarget = (targetPos + GetOffsetPos()) * currCollisionTargetDist + GetTargetHeadPos() * (1 - currCollisionTargetDist);
}

// Gives degrees, positive looking down; callers negate it to get an elevation. Flight takes the
// pitch of its filtered velocity, the vehicle a fixed setting.
float ChaseCameraMode::GoalPitch() const {
    if (flight) return Quat::EulerAngles(Quat::LookRotation(velocityFilter.GetValue())).x;
    return config->GetFloat("DefaultYRotation");
}

void ChaseCameraMode::UpdateDir() {
    const float dt = engine::Time::deltaTime();
    Config* c = config.get();
    engine::Transform* cam = camTransform();
    engine::Transform* target = Target.get();
    activateTimeout -= dt;
    if (activateTimeout > 0 && target) {
        Vector3 tf = target->forward();
        rotX = std::atan2(tf.x, tf.z);
        rotY = -GoalPitch() * Deg2Rad;
    }
    UpdateAutoReset();
    Vector3 dir;
    Kit::Math::ToCartesian(rotX, rotY, dir);
    cam->SetForward(dir);
    // Speed adds at most one further Distance. With Distance 5, SpeedRollback 0.01 and speed 20,
    // the extra is 5 * 0.2 = 1, which the next fixed step adds to its wanted distance.
    rollbackDistance = c->GetFloat("Distance") * Clamp(c->GetFloat("SpeedRollback") * Vec3::Magnitude(velocityFilter.GetValue()), 0, 1);
    // Needs the forward set just above. The result replaces targetDistance, so the next fixed step
    // eases on from it.
    targetDistance = FreeDistance(cameraTarget, cam->forward(), targetDistance);
    cam->SetPosition(cameraTarget - cam->forward() * targetDistance);
    if (flight) lastTargetPos = targetPos;
}

void ChaseCameraMode::UpdateAutoReset() {
    Config* c = config.get();
    if (!c->GetBool("AutoReset")) return;
    const float dt = engine::Time::deltaTime();
    resetTimeout -= dt;
    // Recent stick input keeps rearming the wait, so the automatic turn starts only after
    // AutoResetTimeout without input.
    if (rotationInputTimeout < 0.1f) resetTimeout = c->GetFloat("AutoResetTimeout");
    if (resetTimeout > 0) {
        autoCameraVelocityTurn = false;
        return;
    }
    resetTimeout = 0;
    const float s = Vec3::Magnitude(targetVelocity) * 3.6f;
    const float w = c->GetFloat("WhenRotateSpeed");
    const float minSpeed = c->GetFloat("AutoTurnMinSpeed");
    float goalYaw;
    // Two thresholds stop the turn flickering around one speed. With w at 20 it starts above 20
    // and, once started, goes on while s is above 2.
    if (s > w || (autoCameraVelocityTurn && s > 0.1f * w)) {
        goalYaw = std::atan2(targetVelocity.x, targetVelocity.z);
        autoCameraVelocityTurn = true;
    } else {
        autoRotSpeed = minSpeed;
        // Too slow for a meaningful travel direction: the yaw stays and only the pitch returns to
        // its goal.
        goalYaw = rotX;
    }
    if (autoCameraVelocityTurn && s < 0.1f * w) autoCameraVelocityTurn = false;
    const float goalElevation = -GoalPitch() * Deg2Rad;

    Vector3 present, goal;
    Kit::Math::ToCartesian(rotX, rotY, present);
    Kit::Math::ToCartesian(goalYaw, goalElevation, goal);
    const float a = Vec3::Angle(present, goal);
    // The rate never drops here and grows at most by the acceleration factor per call. With rate
    // 5, factor 1.1 and 40 degrees to go, it becomes 5.5; a 0.02 second frame then turns 0.11
    // degrees.
    autoRotSpeed = Clamp(a, autoRotSpeed,
                         std::min(autoRotSpeed * c->GetFloat("AutoTurnAcceleration"), c->GetFloat("AutoTurnMaxSpeed")));
    // The turn goes round the vertical in yaw and along the meridian in pitch, by at most the
    // rate's angle this frame. The shortest arc between two directions of equal pitch and
    // opposite heading (a car that starts reversing) runs over the pole: the camera would flip
    // over the top of the car, looking straight down half-way.
    const float step = std::min(a, autoRotSpeed * dt);
    // "No rotation" is judged on the step's own angle: at 5 degrees a second a frame's step is a
    // tenth of a degree, which a coarse identity test would take for none and so reset the rate
    // every frame, and the turn would never speed up.
    if (step < 1e-4f) autoRotSpeed = minSpeed;
    // Already on the goal; this also guards the division below.
    if (a <= 0) return;
    const float f = step / a;
    // DeltaAngle takes the short way round, so going from 170 to -170 degrees turns by 20 and not
    // by 340.
    rotX += engine::Mathf::DeltaAngle(rotX * engine::Mathf::Rad2Deg, goalYaw * engine::Mathf::Rad2Deg) * Deg2Rad * f;
    rotY += (goalElevation - rotY) * f;
}

// --- dead ---

void DeadCameraMode::Init() {
    CameraMode::Init();
    if (engine::Transform* cam = camTransform()) cam->LookAt(cameraTarget);
    config = GetComponent<DeadConfig>();
}

void DeadCameraMode::OnActivate() {
    // Starting from the camera's present distance avoids a jump when the mode takes over.
    if (engine::Transform* cam = camTransform()) targetDistance = Vec3::Distance(cam->position(), cameraTarget);
}

void DeadCameraMode::PostUpdate() {
    Config* c = config.get();
    engine::Camera* camera = ViewCamera.get();
    engine::Transform* target = Target.get();
    if (!c || !camera) return;
    engine::Transform* cam = camera->transform();
    const float dt = engine::Time::deltaTime();
    camera->fieldOfView = c->GetFloat("FOV");
    Kit::Math::ToSpherical(cam->forward(), rotX, rotY);
    angle = c->GetFloat("RotationSpeed") * dt;
    // Added to radians, so RotationSpeed is radians per second: 0.5 over a 0.02 second frame turns
    // 0.01.
    rotX += angle;
    rotY = -c->GetFloat("Angle") * Deg2Rad;
    if (c->GetBool("Collision")) {
        float ignored = 0;
        float collisionDistance = 0;
        // Only the free distance is wanted here; the look point's collision ratio is discarded.
        ProcessCollision(cameraTarget, GetTargetHeadPos(), cam->forward(), c->GetFloat("Distance"), ignored,
                         collisionDistance);
        targetDistance += (collisionDistance - targetDistance) * (targetDistance > collisionDistance ? ClipSpeed() : ReturnSpeed());
    }
    Vector3 dir;
    Kit::Math::ToCartesian(rotX, rotY, dir);
    cam->SetForward(dir);
    Vector3 o = c->IsVector3("TargetOffset") ? c->GetVector3("TargetOffset") : Vector3(0);
    Vector3 f = cam->forward(), r = cam->right();
    Vector3 base = target ? target->position() : cameraTarget;
    // Built after SetForward, so the offset turns together with the orbit.
    cameraTarget = base + Vector3(f.x, 0, f.z) * o.z + Vector3(r.x, 0, r.z) * o.x + Vec3::up * o.y;
    if (c->GetBool("Collision")) targetDistance = FreeDistance(cameraTarget, cam->forward(), targetDistance);
    cam->SetPosition(cameraTarget - cam->forward() * targetDistance);
}

// --- shop ---

void ShopCameraMode::Init() {
    CameraMode::Init();
    PlaceFinder();
}

void ShopCameraMode::SetCameraTarget(engine::Transform* target) {
    CameraMode::SetCameraTarget(target);
    PlaceFinder();
}

// Keeps one marker beside the target under the same parent, at local x -2 and the target's own y
// and z. It runs again whenever the target changes, reusing the marker, and does nothing without a
// target.
void ShopCameraMode::PlaceFinder() {
    engine::Transform* target = Target.get();
    if (!target) return;
    if (!positionFinder.get()) positionFinder = engine::GameObject::Create("Position Finder");
    engine::Transform* finder = positionFinder->transform();
    finder->SetParent(target->parent(), false);
    finder->SetLocalRotation(target->localRotation());
    Vector3 local = target->localPosition();
    finder->SetLocalPosition(Vector3(-2, local.y, local.z));
    // Comes last because the aim depends on the position just set.
    finder->LookAt(target);
}

void ShopCameraMode::GameUpdate() {
    engine::GameObject* finder = positionFinder.get();
    engine::Transform* cam = camTransform();
    if (!finder || !cam) return;
    // Covers the same share of the remaining gap each update, so the glide slows as it nears the
    // marker: at 0.1, about 35 percent is left after ten updates.
    cam->SetPosition(Vec3::Lerp(cam->position(), finder->transform()->position(), CameraSpeed));
    cam->SetRotation(Quat::Slerp(cam->rotation(), finder->transform()->rotation(), CameraSpeed));
}

// --- empty ---

void EmptyCameraMode::Init() {
    CameraMode::Init();
    if (engine::Transform* cam = camTransform()) cam->LookAt(cameraTarget);
    config = GetComponent<EmptyConfig>();
}

}  // namespace Game
