/*
 * Moves and turns the view camera in four ways: from a target's eye point, in free flight, in
 * orbit around an aim point, and as a timed turn towards a point. Each mode finds its config in
 * Init, takes its starting state from the target or the camera's current pose on activation, and
 * then updates the camera in PostUpdate. First person and orbit read the input manager's slots,
 * while free flight reads the engine's mouse and keys directly. cameraTarget holds the aim point
 * or the last known target position, and orbit also depends on targetDistance matching the
 * camera's distance from it.
 */
#include "game/camera_input/KitCameraModes.h"

#include <cmath>
#include <limits>

#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/time/Time.h"
#include "game/camera_input/CursorLocking.h"
#include "game/camera_input/KitMath.h"
#include "game/camera_input/KitObjects.h"

namespace Game {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
namespace Vec3 = engine::Vec3;
namespace Quat = engine::Quat;
using engine::Mathf::Deg2Rad;
using engine::Mathf::Rad2Deg;

namespace {

// "The smallest positive float": the denormal minimum.
constexpr float Tiny = std::numeric_limits<float>::denorm_min();

float Clamp01(float v) { return engine::Mathf::Clamp(v, 0.0f, 1.0f); }

// Returns null when there is no manager, the slot was not written, or it holds another type. The
// pointer refers to storage inside the manager's slot array, so use it at once and do not keep it
// across a refill.
template <class T>
const T* Slot(Game::InputManager* input, InputType type) {
    if (!input) return nullptr;
    const Input& slot = input->GetInput(type);
    return slot.Valid ? std::get_if<T>(&slot.Value) : nullptr;
}

// A pointer position is written as a 2-D or a 3-D value.
bool PointerSlot(Game::InputManager* input, InputType type, Vector2& p) {
    if (!input) return false;
    const Input& slot = input->GetInput(type);
    if (!slot.Valid) return false;
    if (const auto* v2 = std::get_if<Vector2>(&slot.Value)) {
        p = *v2;
        return true;
    }
    // Only x and y of a 3-D pointer value matter here. When the function returns false, p is left
    // untouched.
    if (const auto* v3 = std::get_if<Vector3>(&slot.Value)) {
        p = Vector2(v3->x, v3->y);
        return true;
    }
    return false;
}

// Turns the angles that ToSpherical produced back into a view direction. Both rotation angles are
// in radians.
Vector3 Forward(float rotX, float rotY) {
    Vector3 dir;
    Kit::Math::ToCartesian(rotX, rotY, dir);
    return dir;
}

}  // namespace

// Gives an aim point when there is no target: the first surface hit along the view, or a point 100
// units ahead if the ray hits nothing.
Vector3 PointAhead(const engine::Transform& camera) {
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(camera.position(), camera.forward(), hit)) return hit.point;
    return camera.position() + camera.forward() * 100.0f;
}

// --- configs ---

void FPSConfig::LoadDefault() {
    // Both modes are built from this one function, so Default and Crouch start with identical
    // values. Range takes the default first, then the lower and upper bounds.
    auto set = [] {
        ParamSet s;
        s.Add("FOV", Range(60, 20, 100));
        s.Add("RotationSpeedX", Range(8, 0, 10));
        s.Add("RotationSpeedY", Range(5, 0, 10));
        s.Add("RotationYMax", Range(80, 0, 80));
        s.Add("RotationYMin", Range(-80, -80, 0));
        s.Add("TargetOffset", Vec3(Vector3(0)));
        s.Add("Orthographic", Bool(false));
        s.Add("HideTarget", Bool(true));
        return s;
    };
    Build({{"Default", set}, {"Crouch", set}});
}

void DebugConfig::LoadDefault() {
    Build({{"Default", [] {
                ParamSet s;
                s.Add("FOV", Range(60, 20, 100));
                s.Add("Orthographic", Bool(false));
                s.Add("RotationSpeedX", Range(8, 0, 10));
                s.Add("RotationSpeedY", Range(5, 0, 10));
                s.Add("MoveSpeed", Range(0.5f, 0, 1));
                return s;
            }}});
}

void LookAtConfig::LoadDefault() {
    Build({{"Default", [] {
                ParamSet s;
                s.Add("FOV", Range(60, 20, 100));
                s.Add("InterpolateTarget", Bool(true));
                s.Add("Orthographic", Bool(false));
                return s;
            }}});
}

void OrbitConfig::LoadDefault() {
    Build({{"Default", [] {
                ParamSet s;
                s.Add("FOV", Range(60, 20, 100));
                s.Add("ZoomSpeed", Range(2, 0, 10));
                s.Add("RotationSpeedX", Range(8, 0, 10));
                s.Add("RotationSpeedY", Range(5, 0, 10));
                s.Add("PanSpeed", Range(1, 0, 10));
                // These two defaults lie exactly on their bounds, which Rotate treats as no pitch
                // limit. Lowering the maximum to 60, for example, switches that limit on.
                s.Add("RotationYMax", Range(90, 0, 90));
                s.Add("RotationYMin", Range(-90, -90, 0));
                s.Add("DragLimits", Bool(false));
                // Each pair is a low and a high world coordinate for the camera position, and is
                // applied only while DragLimits is true.
                s.Add("DragLimitX", Vec2(Vector2(-10, 10)));
                s.Add("DragLimitY", Vec2(Vector2(-10, 10)));
                s.Add("DragLimitZ", Vec2(Vector2(-10, 10)));
                s.Add("DisablePan", Bool(false));
                s.Add("DisableZoom", Bool(false));
                s.Add("DisableRotation", Bool(false));
                // Also the length in seconds of the glide that a Reset press starts.
                s.Add("TargetInterpolation", Range(0.5f, 0, 1));
                s.Add("Orthographic", Bool(false));
                return s;
            }}});
}

// --- first person ---

Vector3 FPSCameraMode::Eye() const {
    engine::Transform* target = Target.get();
    // Without a target the eye stays at the last stored position. The offset is added along world
    // axes and does not turn with the target.
    Vector3 eye = target ? target->position() : cameraTarget;
    if (Config* c = config.get(); c && c->IsVector3("TargetOffset")) eye += c->GetVector3("TargetOffset");
    return eye;
}

void FPSCameraMode::Init() {
    CameraMode::Init();
    engine::Transform* cam = camTransform();
    if (cam) cam->LookAt(cameraTarget);
    // Must be fetched before Eye is called below, or the first position would miss TargetOffset.
    config = GetComponent<FPSConfig>();
    if (cam) cam->SetPosition(Eye());
    if (Config* c = config.get(); c && c->IsFloat("RotationSpeedY")) RotateCamera(Vector2(0));
}

void FPSCameraMode::SetTargetVisible(bool visible) {
    if (engine::Transform* target = Target.get()) Kit::ObjectOps::SetVisible(target->gameObject(), visible, true);
    targetHide = !visible;
}

// A null target leaves the camera where it is, and Eye then keeps using the old cameraTarget. With
// a real target, the camera's forward is set before RotateCamera, because that is where the angles
// are read from.
void FPSCameraMode::SetCameraTarget(engine::Transform* target) {
    // A body hidden for the first-person view is shown before the next one is taken.
    if (targetHide && Target.get() != target) SetTargetVisible(true);
    CameraMode::SetCameraTarget(target);
    if (!target) return;
    cameraTarget = target->position();
    if (engine::Transform* cam = camTransform()) {
        cam->SetPosition(Eye());
        cam->SetForward(target->forward());
    }
    if (config.get()) RotateCamera(Vector2(0));
}

void FPSCameraMode::OnActivate() {
    CameraMode::OnActivate();
    if (engine::Transform* target = Target.get()) {
        cameraTarget = target->position();
        if (engine::Transform* cam = camTransform()) {
            cam->SetPosition(Eye());
            cam->SetForward(target->forward());
        }
        if (config.get()) RotateCamera(Vector2(0));
    }
    // Starts a one-second grace period in which the body stays visible and the view follows the
    // target's own forward. Clearing targetHide makes PostUpdate see a difference from HideTarget
    // once the period ends, and so hide the body then.
    targetHide = false;
    activateTimeout = 1;
}

void FPSCameraMode::OnDeactivate() {
    CameraMode::OnDeactivate();
    SetTargetVisible(true);
}

// Updates only rotX and rotY; the caller turns the camera. The angles are read back from the
// camera's forward first, so a direction set elsewhere is picked up, and a zero input simply
// synchronises them. At speed 5, an input of 1 adds 0.05 radians, about 2.9 degrees.
void FPSCameraMode::RotateCamera(const Vector2& v) {
    Config* c = config.get();
    engine::Transform* cam = camTransform();
    if (!c || !cam) return;
    Kit::Math::ToSpherical(cam->forward(), rotX, rotY);
    rotY += v.y * c->GetFloat("RotationSpeedY") * 0.01f;
    rotX += v.x * c->GetFloat("RotationSpeedX") * 0.01f;
    // Pitch here is in degrees and positive when looking down, the opposite sign to rotY. With a
    // maximum of 80, rotY of -1.5 gives a pitch of about 86 and is put back to about -1.396.
    const float p = -rotY * Rad2Deg;
    const float yMax = c->GetFloat("RotationYMax"), yMin = c->GetFloat("RotationYMin");
    if (p > yMax || p < yMin) rotY = -(p < yMin ? yMin : yMax) * Deg2Rad;
}

void FPSCameraMode::PostUpdate() {
    Game::InputManager* input = InputManager.get();
    Config* c = config.get();
    engine::Camera* camera = ViewCamera.get();
    engine::Transform* cam = camTransform();
    // disableInput stops the whole step, so the camera also stops following the target, not just
    // turning.
    if (disableInput || !input || !c || !camera || !cam) return;
    if (activateTimeout < 0) {
        const bool hide = c->GetBool("HideTarget");
        if (hide != targetHide) SetTargetVisible(!hide);
    }
    camera->fieldOfView = c->GetFloat("FOV");
    if (const auto* v = Slot<Vector2>(input, InputType::Rotate)) RotateCamera(*v);
    cam->SetForward(Forward(rotX, rotY));
    cam->SetPosition(Eye());
    activateTimeout -= engine::Time::deltaTime();
    // Runs after the input rotation so that the target's direction wins during the grace period.
    if (activateTimeout > 0)
        if (engine::Transform* target = Target.get()) cam->SetForward(target->forward());
}

// --- debug flight ---

void DebugCameraMode::Init() {
    CameraMode::Init();
    if (engine::Transform* cam = camTransform()) cam->LookAt(cameraTarget);
    config = GetComponent<DebugConfig>();
}

void DebugCameraMode::OnActivate() {
    CameraMode::OnActivate();
    if (engine::Transform* target = Target.get()) {
        cameraTarget = target->position();
        RotateCamera(Vector2(0));
    }
}

// Same reading and scaling of the angles as in first person, but with no pitch limit.
void DebugCameraMode::RotateCamera(const Vector2& v) {
    Config* c = config.get();
    engine::Transform* cam = camTransform();
    if (!c || !cam) return;
    Kit::Math::ToSpherical(cam->forward(), rotX, rotY);
    rotY += v.y * c->GetFloat("RotationSpeedY") * 0.01f;
    rotX += v.x * c->GetFloat("RotationSpeedX") * 0.01f;
}

void DebugCameraMode::PostUpdate() {
    Config* c = config.get();
    engine::Camera* camera = ViewCamera.get();
    engine::Transform* cam = camTransform();
    if (!c || !camera || !cam) return;
    camera->fieldOfView = c->GetFloat("FOV");
    // With the cursor free the stored angles do not change, yet they are still applied at the end
    // of the step. That is why OnActivate synchronises them with the camera.
    if (Kit::CursorLocking::IsLocked)
        RotateCamera(Vector2(engine::Input::GetAxis("Mouse X"), engine::Input::GetAxis("Mouse Y")));
    using engine::KeyCode;
    Vector3 move(0);
    if (engine::Input::GetKey(KeyCode::W)) move += cam->forward();
    if (engine::Input::GetKey(KeyCode::S)) move -= cam->forward();
    if (engine::Input::GetKey(KeyCode::A)) move -= cam->right();
    if (engine::Input::GetKey(KeyCode::D)) move += cam->right();
    // Opposite keys cancel out, and the length test keeps a zero vector from being normalised.
    // Normalising makes diagonal flight as fast as straight flight: the default MoveSpeed of 0.5
    // gives 5 units per second.
    if (Vec3::SqrMagnitude(move) > Tiny)
        cam->SetPosition(cam->position() + Vec3::Normalized(move) * c->GetFloat("MoveSpeed") * engine::Time::deltaTime() * 10.0f);
    cam->SetForward(Forward(rotX, rotY));
}

// --- orbit ---

void OrbitCameraMode::Init() {
    CameraMode::Init();
    if (engine::Transform* cam = camTransform()) cam->LookAt(cameraTarget);
    config = GetComponent<OrbitConfig>();
}

// The order matters: the aim point is chosen, the camera faces it, and the distance is measured
// before Rotate, which places the camera by that distance. The zero rotation applies any active
// pitch limits to the new pose.
void OrbitCameraMode::Aim() {
    engine::Transform* cam = camTransform();
    if (!cam) return;
    engine::Transform* target = Target.get();
    cameraTarget = target ? target->position() : PointAhead(*cam);
    cam->LookAt(cameraTarget);
    targetDistance = Vec3::Distance(cam->position(), cameraTarget);
    Rotate(Vector2(0));
}

void OrbitCameraMode::OnActivate() {
    CameraMode::OnActivate();
    Aim();
}

void OrbitCameraMode::SetCameraTarget(engine::Transform* target) {
    CameraMode::SetCameraTarget(target);
    Aim();
}

void OrbitCameraMode::PostUpdate() {
    Config* c = config.get();
    engine::Transform* cam = camTransform();
    engine::Camera* camera = ViewCamera.get();
    if (disableInput || !c || !cam || !camera) return;
    const float dt = engine::Time::deltaTime();
    // While a Reset glide runs, all other input is ignored. Each frame closes a fraction of the
    // remaining gap, 20% at a frame time of 0.02 s, and the camera keeps its direction and
    // distance as the aim point moves. A duration of 0 still gives one glide frame, because the
    // test includes zero.
    if (interpolateTime >= 0) {
        interpolateTime -= dt;
        cameraTarget += (newTarget - cameraTarget) * Clamp01(10 * dt);
        cam->SetPosition(cameraTarget - cam->forward() * targetDistance);
        targetDistance = Vec3::Distance(cam->position(), cameraTarget);
        return;
    }
    Game::InputManager* input = InputManager.get();
    if (!input) return;
    camera->fieldOfView = c->GetFloat("FOV");
    Vector2 p;
    // A pointer pan takes precedence; the Move slot pans the view only when no pointer position
    // was written.
    if (PointerSlot(input, InputType::Pan, p)) {
        PointerPan(p);
    } else {
        // A pan that stopped starts afresh next time.
        panValid = false;
        if (const auto* m = Slot<Vector2>(input, InputType::Move)) MovePan(*m);
    }
    if (const auto* z = Slot<float>(input, InputType::Zoom)) Zoom(*z);
    if (const auto* v = Slot<Vector2>(input, InputType::Rotate)) Rotate(*v);
    if (input->GetInput<bool>(InputType::Reset, false)) {
        const engine::Ray ray = camera->ScreenPointToRay(Vector3(engine::Input::mousePosition(), 0));
        engine::RaycastHit hit;
        // The new aim point is whatever lies under the mouse, or 100 units along the ray if
        // nothing is hit. The glide begins on the next update.
        newTarget = engine::Physics::Raycast(ray, hit) ? hit.point : ray.GetPoint(100);
        interpolateTime = c->GetFloat("TargetInterpolation");
    }
}

void OrbitCameraMode::PointerPan(const Vector2& p) {
    Config* c = config.get();
    engine::Transform* cam = camTransform();
    if (!c || !cam || c->GetBool("DisablePan")) return;
    // The first position of a drag only sets the reference. Without this, the view would jump by
    // the distance from where the previous drag ended.
    if (!panValid) {
        lastPanPosition = p;
        panValid = true;
        return;
    }
    const Vector2 d = (p - lastPanPosition) * c->GetFloat("PanSpeed") * 0.01f * GetZoomFactor();
    lastPanPosition = p;
    // The camera moves against the pointer, so the scene appears to follow the drag. MovePan uses
    // the opposite sign and moves the camera in the input's direction.
    MoveView(-cam->up() * d.y - cam->right() * d.x);
}

void OrbitCameraMode::MovePan(Vector2 m) {
    Config* c = config.get();
    engine::Transform* cam = camTransform();
    if (!c || !cam || c->GetBool("DisablePan") || engine::Vec2::SqrMagnitude(m) <= Tiny) return;
    m *= c->GetFloat("PanSpeed") * 0.1f * GetZoomFactor();
    MoveView(cam->up() * m.y + cam->right() * m.x);
}

// Shifts the camera and the aim point by the same vector, which keeps the view direction and
// targetDistance unchanged. Callers must already have checked that the config and camera exist.
void OrbitCameraMode::MoveView(const Vector3& v) {
    Config* c = config.get();
    engine::Transform* cam = camTransform();
    if (!c->GetBool("DragLimits")) {
        cam->SetPosition(cam->position() + v);
        cameraTarget += v;
        return;
    }
    const Vector3 old = cam->position();
    Vector3 pos = old + v;
    const Vector2 lx = c->GetVector2("DragLimitX"), ly = c->GetVector2("DragLimitY"), lz = c->GetVector2("DragLimitZ");
    pos.x = engine::Mathf::Clamp(pos.x, lx.x, lx.y);
    pos.y = engine::Mathf::Clamp(pos.y, ly.x, ly.y);
    pos.z = engine::Mathf::Clamp(pos.z, lz.x, lz.y);
    cam->SetPosition(pos);
    // The aim point moves by the distance really travelled after clamping. With a limit of 10, a
    // camera at x = 9 asked to move 3 moves 1, and so does the aim point.
    cameraTarget += pos - old;
}

void OrbitCameraMode::Zoom(float a) {
    Config* c = config.get();
    engine::Transform* cam = camTransform();
    engine::Camera* camera = ViewCamera.get();
    if (!c || !cam || !camera || c->GetBool("DisableZoom")) return;
    const float s = c->GetFloat("ZoomSpeed") * a;
    if (std::fabs(s) <= Tiny) return;
    const float zoomFactor = GetZoomFactor();
    if (!camera->orthographic) {
        const Vector3 f = cam->forward();
        // A positive amount moves the camera closer. If a step of 7 is asked for at 5 units from
        // the aim point, the result would lie 2 units beyond it, so the camera is placed 0.01 in
        // front instead, and the view cannot flip round.
        Vector3 pos = cam->position() + f * s * zoomFactor;
        // Never past the plane through the aim point that faces along the view.
        const float ahead = Vec3::Dot(cameraTarget - pos, f);
        if (ahead < 0.01f) pos = cameraTarget - f * 0.01f;
        cam->SetPosition(pos);
    } else {
        // Moving an orthographic camera along its view does not change the size of the picture, so
        // the zoom changes the view size and stops at 0.01.
        camera->orthographicSize = std::max(0.01f, camera->orthographicSize - s * zoomFactor);
    }
    // Rotate and the Reset glide place the camera from this distance, so it has to be refreshed
    // after every zoom.
    targetDistance = Vec3::Distance(cam->position(), cameraTarget);
}

// Pitches about the camera's right axis, applies the limits, and only then turns about world up.
// The turn about world up leaves the pitch alone, so a limit just applied still holds.
void OrbitCameraMode::Rotate(const Vector2& v) {
    Config* c = config.get();
    engine::Transform* cam = camTransform();
    if (!c || !cam || c->GetBool("DisableRotation")) return;
    cam->RotateAround(cameraTarget, cam->right(), -c->GetFloat("RotationSpeedY") * v.y);
    // A pitch limit acts only when set tighter than its slider's bound.
    const float yMax = c->GetFloat("RotationYMax"), yMin = c->GetFloat("RotationYMin");
    const bool maxSet = yMax < c->GetFloatMax("RotationYMax");
    const bool minSet = yMin > c->GetFloatMin("RotationYMin");
    float rotX = 0, rotY = 0;
    Kit::Math::ToSpherical(cam->forward(), rotX, rotY);
    const float pitch = -rotY * Rad2Deg;  // positive looking down
    // With a maximum of 60 and a pitch of 65, the direction is rebuilt at 60 with the same
    // heading, and the camera is moved back to targetDistance from the aim point.
    if ((maxSet && pitch > yMax) || (minSet && pitch < yMin)) {
        const float limit = (maxSet && pitch > yMax) ? yMax : yMin;
        const Vector3 dir = Forward(rotX, -limit * Deg2Rad);
        cam->SetForward(dir);
        cam->SetPosition(cameraTarget - dir * targetDistance);
    }
    cam->RotateAround(cameraTarget, Vec3::up, c->GetFloat("RotationSpeedX") * v.x);
    Quaternion r = cam->rotation();
    Kit::Math::CorrectRotationUp(r);
    cam->SetRotation(r);
    // Derives the position again from the final forward, so the aim point stays centred and
    // repeated rotations do not let the orbit radius drift.
    cam->SetPosition(cameraTarget - cam->forward() * targetDistance);
}

// --- timed look ---

void LookAtCameraMode::Init() {
    CameraMode::Init();
    if (engine::Transform* cam = camTransform()) cam->LookAt(cameraTarget);
    config = GetComponent<LookAtConfig>();
    targetTimeoutMax = 1;
    // A negative timeout means no look is in progress; PostUpdate then sets only the field of
    // view.
    targetTimeout = -1;
}

// Takes whatever the camera currently sees as the aim point, so a later LookFrom or timed look has
// a real starting point.
void LookAtCameraMode::OnActivate() {
    CameraMode::OnActivate();
    engine::Transform* cam = camTransform();
    if (!cam) return;
    cameraTarget = PointAhead(*cam);
    targetDistance = Vec3::Distance(cam->position(), cameraTarget);
}

// Every look request ends up here, and a new one replaces any that is still running. A negative
// duration becomes 0, which still gives one PostUpdate step and its finished callback.
void LookAtCameraMode::Start(const Vector3& target, const Quaternion& rotation, float timeout) {
    engine::Transform* cam = camTransform();
    if (!cam) return;
    oldTarget = cameraTarget;
    oldRot = cam->rotation();
    newTarget = target;
    newRot = rotation;
    targetTimeoutMax = targetTimeout = std::max(timeout, 0.0f);
}

void LookAtCameraMode::LookAt(const Vector3& point, float timeout) {
    engine::Transform* cam = camTransform();
    if (!cam) return;
    Start(point, Quat::LookRotation(point - cam->position()), timeout);
}

// The rotation is the one seen from the given position, but the camera itself is not moved there.
void LookAtCameraMode::LookAt(const Vector3& from, const Vector3& point, float timeout) {
    Start(point, Quat::LookRotation(point - from), timeout);
}

// Keeps the current aim point and changes only the direction from which it is viewed.
void LookAtCameraMode::LookFrom(const Vector3& from, float timeout) {
    Start(cameraTarget, Quat::LookRotation(cameraTarget - from), timeout);
}

// While a target is set, this restarts the look on each fixed step, so any look requested by other
// code is replaced at the next one.
void LookAtCameraMode::FixedStepUpdate() {
    // Re-aimed every step, so the camera keeps tracking the point above the target.
    if (engine::Transform* target = Target.get()) LookAt(target->position() + Vector3(0, 1, 0), 0.1f);
}

void LookAtCameraMode::PostUpdate() {
    Config* c = config.get();
    engine::Transform* cam = camTransform();
    engine::Camera* camera = ViewCamera.get();
    if (!c || !cam || !camera) return;
    camera->fieldOfView = c->GetFloat("FOV");
    if (targetTimeout < 0) return;
    const float dt = engine::Time::deltaTime();
    targetTimeout -= dt;
    // Progress runs from 0 to 1: with 0.5 s left of 2 s it is 0.75. A zero duration counts as
    // complete, which avoids dividing by zero.
    const float t = targetTimeoutMax > Tiny ? 1 - targetTimeout / targetTimeoutMax : 1;
    if (c->GetBool("InterpolateTarget")) {
        cameraTarget = oldTarget + (newTarget - oldTarget) * Clamp01(2 * dt);
        cam->LookAt(cameraTarget);
    } else {
        const Quaternion q = Quat::Slerp(oldRot, newRot, Kit::Interpolation::LerpS(0, 1, t));
        cam->SetRotation(Quat::Slerp(cam->rotation(), q, Clamp01(dt)));
    }
    // Fires once for each look that runs out, since later frames return at the negative timeout.
    // Being last, it lets a callback start the next look without this step overwriting it.
    if (targetTimeout < 0) finishedCallback.Invoke();
}

}  // namespace Game
