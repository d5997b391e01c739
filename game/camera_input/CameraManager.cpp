/*
 * Drives the view camera through one current mode and smooths the change from mode to mode. Each
 * frame Update refills the input and steps the mode; LateUpdate then runs the mode's late step,
 * moves the camera to the blend pose while a transition lasts, and applies effects last. SetMode
 * starts the blend by saving the pose on screen. The damped steps do the smoothing, with
 * velocities that their caller keeps between frames. The mode base holds what modes share: target,
 * view camera, config and collision solver, most of it fetched in Init.
 */
#include "game/camera_input/CameraManager.h"

#include "game/camera_input/CameraCollision.h"
#include "game/camera_input/CameraEffects.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/Material.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"
#include "engine/time/Time.h"
#include "game/camera_input/Config.h"
#include "game/camera_input/DebugDraw.h"
#include "game/camera_input/InputManager.h"
#include "game/camera_input/Profiler.h"

namespace Game {

using engine::Quaternion;
using engine::Vector3;
namespace Vec3 = engine::Vec3;
namespace Quat = engine::Quat;

// --- the damped step ---

namespace {
// Also raises the caller's smoothTime to at least 0.0001, so a zero smooth time gives a very stiff
// spring instead of a division by zero.
float Omega(float& smoothTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    return 2.0f / smoothTime;
}
// A rational approximation of exp(-x) that stays between 0 and 1 for any x >= 0, so a long frame
// cannot make the spring blow up. For omega 4 and dt 0.1, x is 0.4 and the result about 0.670.
float Decay(float omega, float dt) {
    float x = omega * dt;
    return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}
}  // namespace

// Works on the offset from the target, which decays toward zero. From 0 to 10 at rest with
// smoothTime 0.5 and dt 0.1: omega is 4, change -10, temp -4, so the result is 10 - 14 * 0.670,
// about 0.62, and vel becomes about 10.7. The caller must pass the same vel again next step.
float DampedStep(float current, float target, float& vel, float smoothTime, float dt) {
    float omega = Omega(smoothTime);
    float e = Decay(omega, dt);
    float change = current - target;
    float temp = (vel + omega * change) * dt;
    vel = (vel - omega * temp) * e;
    float result = target + (change + temp) * e;
    // Moving up, this holds when the result is above the target; moving down, when it is at or
    // below it. A value resting on its target gives false on both sides and is simply set to the
    // target again.
    if ((target - current > 0) == (result > target)) {
        result = target;
        vel = 0;
    }
    return result;
}

Vector3 DampedStep(const Vector3& current, const Vector3& target, Vector3& vel, float smoothTime, float dt) {
    float omega = Omega(smoothTime);
    float e = Decay(omega, dt);
    Vector3 change = current - target;
    Vector3 temp = (vel + omega * change) * dt;
    vel = (vel - omega * temp) * e;
    Vector3 result = target + (change + temp) * e;
    // A positive dot product means the result lies on the far side of the target as seen from the
    // start. The whole vector is clamped at once, not axis by axis, so the path does not bend.
    if (Vec3::Dot(target - current, result - target) > 0) {
        result = target;
        vel = Vector3(0);
    }
    return result;
}

// Moves the target to within half a turn of current before stepping: from 350 to 10 the difference
// is 20, so the spring heads for 370. The result is not wrapped back and may leave 0 to 360.
float DampedStepAngle(float current, float target, float& vel, float smoothTime, float dt) {
    return DampedStep(current, current + engine::Mathf::DeltaAngle(current, target), vel, smoothTime, dt);
}

// --- the pose blend ---

CameraManager::CameraTransform::CameraTransform(const engine::Camera& camera)
    : pos(camera.transform()->position()), rot(camera.transform()->rotation()), fov(camera.fieldOfView) {}

// The camera's pose on entry is the goal, so this must run after the mode has placed the camera;
// the blended pose then overwrites it. Elapsed time alone does not end the blend: it only stiffens
// the spring, and the blend ends once position, rotation and field of view are all close to the
// goal.
bool CameraManager::CameraTransform::Interpolate(engine::Camera& camera, float speed, float timeMax) {
    engine::Transform* t = camera.transform();
    const float dt = engine::Time::deltaTime();
    if (dt > 0) {
        const Vector3 camPos = t->position();
        const Quaternion camRot = t->rotation();
        // The smooth time shrinks as the blend ages. With speed 0.5 and timeMax 1 it is 0.5 at
        // first, 0.25 after half a second and 0 after one second, where the floor in Omega makes
        // the next step land practically on the goal.
        float smooth = speedRatio * speed;
        pos = DampedStep(pos, camPos, posVel, smooth, dt);
        Vector3 from = Quat::EulerAngles(rot), to = Quat::EulerAngles(camRot);
        Vector3 e;
        for (int i = 0; i < 3; ++i) e[i] = DampedStepAngle(from[i], to[i], rotVel[i], smooth, dt);
        // A NaN angle would stay in rot and spoil every later step, so such a step keeps the last
        // rotation.
        if (!std::isnan(e.x) && !std::isnan(e.y) && !std::isnan(e.z)) rot = Quat::Euler(e);
        // Rebuilds the rotation from its forward direction and world up, which drops any roll that
        // blending the three angles separately brings in.
        rot = Quat::LookRotation(rot * Vec3::forward, Vec3::up);
        fov = DampedStep(fov, camera.fieldOfView, fovVel, 0.05f, dt);
        bool done = Vec3::SqrMagnitude(camPos - pos) < 0.001f && Quat::Angle(camRot, rot) < 0.001f &&
                    std::fabs(fov - camera.fieldOfView) < 0.001f;
        timeout += dt;
        speedRatio = 1 - engine::Mathf::Clamp(timeout / timeMax, 0.0f, 1.0f);
        t->SetPositionAndRotation(pos, rot);
        camera.fieldOfView = fov;
        return !done;
    }
    // Paused: hold the blended pose, so resuming goes on from it.
    t->SetPositionAndRotation(pos, rot);
    camera.fieldOfView = fov;
    return true;
}

// --- the manager ---

void CameraManager::Awake() {
    // The target must exist before SetMode below, which hands it to the first mode.
    if (!CameraTarget.get()) {
        engine::Debug::LogWarning("Empty CameraTarget! Creating dummy one...");
        CameraTarget = engine::GameObject::Create("DummyTarget")->transform();
    }
    instance.Register(this);
    modes.clear();
    currMode.reset();
    if (!ViewCamera.get()) {
        engine::Camera* own = GetComponent<engine::Camera>();
        ViewCamera = own ? own : engine::Camera::main();
    }
    // Modes are looked for among the children of the manager's own parent. Without a parent none
    // is registered, though ActivateModeOnStart can still become current through its direct
    // reference.
    engine::Transform* parent = transform()->parent();
    if (parent) {
        std::vector<engine::Transform*> children = parent->children();
        for (engine::Transform* child : children)
            if (auto* mode = child->gameObject()->GetComponent<CameraMode>()) RegisterMode(mode);
    }
    // No mode is current yet, so the first one starts without a blend. An empty
    // ActivateModeOnStart equals the empty current mode and returns at once.
    SetMode(ActivateModeOnStart.get(), false);
}

// The check for a second mode of the same kind comes before anything is changed, so the first one
// stays registered when this throws. The object is switched off because only the current mode's
// object should be active; SetMode turns it on.
void CameraManager::RegisterMode(CameraMode* mode) {
    if (!mode) return;
    Modes::Type type = mode->Type();
    if (modes.count(type))
        throw engine::Exception("An item with the same key has already been added. Key: " + engine::ToString(type));
    modes[type] = mode;
    mode->gameObject()->SetActive(false);
}

// Setting the mode that is already current does nothing: no Reset, no blend, and the fast flag
// stays as it was. A null mode leaves the manager without one, and Update then clears the input
// slots.
CameraMode* CameraManager::SetMode(CameraMode* mode, bool fast) {
    if (mode == currMode.get()) return currMode.get();
    fastTranslation = fast;
    if (CameraMode* old = currMode.get()) {
        old->OnDeactivate();
        old->gameObject()->SetActive(false);
        // Saved before the new mode can touch the camera. During a running blend this is the
        // blended pose on screen, so a second switch goes on from there, with velocities and
        // elapsed time back at zero.
        if (engine::Camera* camera = ViewCamera.get()) oldModeTransform = CameraTransform(*camera);
        transition = true;
    }
    currMode = mode;
    if (mode) {
        // The target goes in before Init, which reads its position for the aim point and distance.
        // OnActivate and Reset follow once the object is active.
        mode->SetCameraTarget(CameraTarget.get());
        mode->Init();
        mode->gameObject()->SetActive(true);
        mode->OnActivate();
        mode->Reset();
    }
    return currMode.get();
}

CameraMode* CameraManager::SetMode(Modes::Type type, bool fast) { return SetMode(GetCameraModeByType(type), fast); }

void CameraManager::ResetCameraMode() { SetMode(ActivateModeOnStart.get(), false); }

// Only stores the name on the mode; no config is switched here. An unregistered kind throws, while
// a registered mode that has since died is skipped.
void CameraManager::SetDefaultConfiguration(Modes::Type type, const std::string& configuration) {
    auto it = modes.find(type);
    if (it == modes.end())
        throw engine::Exception("The given key '" + engine::ToString(type) + "' was not present in the dictionary.");
    if (CameraMode* mode = it->second.get()) mode->DefaultConfiguration = configuration;
}

// Only the current mode hears of the change now; the others receive the stored target when SetMode
// makes them current.
void CameraManager::SetCameraTarget(engine::Transform* target) {
    CameraTarget = target;
    if (CameraMode* mode = currMode.get()) mode->SetCameraTarget(target);
}

CameraMode* CameraManager::GetCameraModeByType(Modes::Type type) const {
    auto it = modes.find(type);
    if (it == modes.end() || !it->second.get())
        throw engine::Exception("Camera Manager not contains moode for '" + engine::ToString(type) + "' mode type.");
    return it->second.get();
}

bool CameraManager::IsInCameraFrustrum(const Vector3& point) const {
    const engine::Camera* camera = ViewCamera.get();
    if (!camera) return false;
    auto planes = engine::GeometryUtility::CalculateFrustumPlanes(*camera);
    // The frustum test takes a box, so the point is wrapped in a small one. A point just outside
    // the edge can therefore still count as visible.
    return engine::GeometryUtility::TestPlanesAABB(planes, engine::Bounds(point, PointBounds));
}

void CameraManager::Update() {
    CameraMode* mode = currMode.get();
    if (!mode) {
        // Nothing refills the slots without a mode: readers must not act on a stale held value.
        if (Game::InputManager* input = Game::InputManager::Registered()) input->ResetInputArray();
        return;
    }
    if (Game::InputManager* input = Game::InputManager::Instance()) input->GameUpdate();
    mode->GameUpdate();
}

void CameraManager::LateUpdate() {
    CameraMode* mode = currMode.get();
    if (!mode) return;
    // While paused the mode does not move the camera, but a running blend still writes its held
    // pose below.
    if (engine::Time::deltaTime() > 0) mode->PostUpdate();
    if (transition) {
        if (engine::Camera* camera = ViewCamera.get()) {
            float speed = fastTranslation ? FastTransitionSpeed : NormalTransitionSpeed;
            float timeMax = fastTranslation ? FastTransitionTimeMax : NormalTransitionTimeMax;
            transition = oldModeTransform.Interpolate(*camera, speed, timeMax);
            KeepBlendInSight(*camera, *mode);
            // The transition flag is already false when listeners run, so one that calls SetMode
            // starts a new blend that is not cancelled here.
            if (!transition && finishedCallbak.HasListeners()) finishedCallbak.Invoke();
        }
    }
    // Effects come last so that they act on the final blended pose.
    if (EffectManager* effects = EffectManager::Instance()) effects->PostUpdateEffects();
}

void CameraManager::KeepBlendInSight(engine::Camera& camera, const CameraMode& mode) {
    // The modes that follow a body keep it in sight; the blend from the last mode's pose does too,
    // or a target that changed with the mode (out of a car, off the drop ship) would be seen
    // through a wall or from inside a body until the blend ends.
    const Modes::Type type = mode.Type();
    if (type != Modes::Type::ThirdPerson && type != Modes::Type::ThirdPersonBig &&
        type != Modes::Type::ThirdPersonVehicle && type != Modes::Type::Fly)
        return;
    const CameraCollision* solver = CameraCollision::Instance();
    if (!solver) return;
    engine::Transform* t = camera.transform();
    const Vector3 aim = mode.CameraTargetPoint();
    const Vector3 away = t->position() - aim;
    const float distance = Vec3::Magnitude(away);
    // Guards the division below: with the camera practically on the aim point there is no
    // direction to test.
    if (distance < 1e-3f) return;
    const float free = solver->FreeDistance(aim, -away / distance, distance);
    if (free >= distance) return;
    // Slides the camera along its line to the aim point. With a distance of 4 and 3 of it free, it
    // ends at three quarters of the way out.
    t->SetPosition(aim + away * (free / distance));
    // The blend goes on from the pose shown, not from behind the wall.
    oldModeTransform.pos = t->position();
}

void CameraManager::FixedUpdate() {
    if (CameraMode* mode = currMode.get()) mode->FixedStepUpdate();
}

// --- the mode base ---

engine::Transform* CameraMode::camTransform() const {
    engine::Camera* c = ViewCamera.get();
    return c ? c->transform() : nullptr;
}

void CameraMode::Init() {
    CameraManager* manager = CameraManager::Instance();
    ViewCamera = manager ? manager->ViewCamera.get() : nullptr;
    InputManager = Game::InputManager::Instance();
    // A target already set on the mode wins over the manager's.
    if (!Target.get() && manager) Target = manager->CameraTarget.get();
    if (engine::Transform* target = Target.get()) {
        cameraTarget = target->position();
        if (engine::Transform* cam = camTransform()) targetDistance = Vec3::Distance(cam->position(), cameraTarget);
    }
    collision = CameraCollision::Instance();
}

void CameraMode::SetCameraConfigMode(const std::string& modeName) {
    if (Config* c = config.get()) c->SetCameraMode(modeName);
}

void CameraMode::GameUpdate() {
    if (engine::Input::GetKeyDown(engine::KeyCode::O)) EnableOrthoCamera(!IsOrthoCamera());
    UpdateTargetDummy();
    if (Config* c = config.get()) {
        c->EnableLiveGUI(EnableLiveGUI);
        c->FrameStep();
        // A config that has this value decides every frame, so it overrides the O key toggle in
        // the same call.
        if (c->IsBool("Orthographic")) EnableOrthoCamera(c->GetBool("Orthographic"));
    }
}

// The flag sits on the solver that all modes get from Instance(), so it is not a setting of this
// mode alone.
void CameraMode::EnableCollision(bool status) {
    if (CameraCollision* c = Solver()) c->Enabled = status;
}

// The orthographic size is half the target distance, and switching back places the camera at twice
// the size: a distance of 10 gives size 5 and returns to 10. If the size was changed meanwhile,
// the new distance follows it. The early return makes calling this each frame harmless.
void CameraMode::EnableOrthoCamera(bool status) {
    engine::Camera* camera = ViewCamera.get();
    if (!camera || camera->orthographic == status) return;
    engine::Transform* cam = camera->transform();
    if (status) {
        camera->orthographic = true;
        camera->orthographicSize = 0.5f * Vec3::Distance(cam->position(), cameraTarget);
    } else {
        camera->orthographic = false;
        cam->SetPosition(cameraTarget - cam->forward() * (2 * camera->orthographicSize));
    }
}

bool CameraMode::IsOrthoCamera() const {
    engine::Camera* camera = ViewCamera.get();
    return camera && camera->orthographic;
}

void CameraMode::CreateTargetDummy() {
    engine::GameObject* dummy = engine::Primitives::Create(engine::PrimitiveType::Sphere, "TargetDummy");
    // Removed at once, not at the end of the frame, so that physics queries do not hit the marker.
    if (auto* c = dummy->GetComponent<engine::Collider>()) engine::DestroyImmediate(c);
    dummy->transform()->SetParent(transform(), true);
    if (auto* r = dummy->GetComponent<engine::MeshRenderer>()) {
        auto material = std::make_shared<engine::Material>(engine::Shader::Find("Diffuse"));
        material->SetColor(engine::Color::magenta());
        r->SetMaterial(material);
    }
    dummy->transform()->SetPosition(cameraTarget);
    dummy->SetActive(ShowTargetDummy);
    targetDummy = dummy;
}

Vector3 CameraMode::GetTargetHeadPos() const {
    const CameraCollision* solver = Solver();
    float h = solver ? solver->GetHeadOffset() : CollisionConfig::DefaultHeadOffset;
    if (Game::InputManager* input = InputManager.get()) {
        // A held crouch replaces the head offset with 1.2, whatever the solver says. The slot must
        // be valid and hold a bool; otherwise the normal offset stays.
        const Input& crouch = input->GetInput(InputType::Crouch);
        const bool* held = std::get_if<bool>(&crouch.Value);
        if (crouch.Valid && held && *held) h = 1.2f;
    }
    engine::Transform* target = Target.get();
    return (target ? target->position() : cameraTarget) + Vec3::up * h;
}

void CameraMode::UpdateTargetDummy() {
    engine::GameObject* dummy = targetDummy.get();
    if (!dummy) return;
    dummy->SetActive(ShowTargetDummy);
    float d = 0;
    if (engine::Transform* cam = camTransform()) d = Vec3::Distance(cam->position(), dummy->transform()->position());
    // Scales with distance so the marker looks about equally large up to 70 units: 35 away gives
    // 0.5, and beyond 70 it stays at 1.
    dummy->transform()->SetLocalScale(Vector3(std::min(d, 70.0f) / 70.0f));
    dummy->transform()->SetPosition(cameraTarget);
}

float CameraMode::GetZoomFactor() const {
    engine::Camera* camera = ViewCamera.get();
    if (!camera) return 0;
    float d = camera->orthographic ? camera->orthographicSize
                                   : Vec3::Distance(camera->transform()->position(), cameraTarget);
    // Grows more slowly than the distance: 10 gives 10 / 3.30, about 3.03. Both branches give 1 at
    // d = 1, so there is no jump, and the plain branch avoids the zero of log(d) + 1 near 0.37.
    return d > 1 ? d / (std::log(d) + 1) : d;
}

void CameraMode::DebugDraw() const {
    engine::Transform* cam = camTransform();
    if (!cam) return;
    engine::DebugDraw::Line(cam->position(), cameraTarget, engine::Color::red());
    engine::DebugDraw::Line(cameraTarget, cameraTarget + cam->up(), engine::Color::green());
    engine::DebugDraw::Line(cameraTarget, cameraTarget + cam->right(), engine::Color::yellow());
}

void CameraMode::OnGUI() {
    if (Config* c = config.get(); c && !c->isActiveAndEnabled()) c->DrawLiveGUI();
    const auto lines = Kit::Profiler::GetResults();
    const float x = static_cast<float>(engine::Screen::width()) - 300;
    for (std::size_t i = 0; i < lines.size(); ++i)
        engine::GUI::Label(engine::Rect(x, 10 + 20.0f * static_cast<float>(i), 500, 30), lines[i]);
}

float CameraMode::ClipSpeed() const {
    const CameraCollision* c = Solver();
    return c ? c->GetClipSpeed() : CollisionConfig::DefaultClipSpeed;
}
float CameraMode::ReturnSpeed() const {
    const CameraCollision* c = Solver();
    return c ? c->GetReturnSpeed() : CollisionConfig::DefaultReturnSpeed;
}
float CameraMode::TargetClipSpeed() const {
    const CameraCollision* c = Solver();
    return c ? c->GetTargetClipSpeed() : CollisionConfig::DefaultTargetClipSpeed;
}
float CameraMode::ReturnTargetSpeed() const {
    const CameraCollision* c = Solver();
    return c ? c->GetReturnTargetSpeed() : CollisionConfig::DefaultReturnTargetSpeed;
}

void CameraMode::ProcessCollision(const Vector3& aim, const Vector3& head, const Vector3& dir, float distance,
                                  float& collisionTarget, float& collisionDistance) const {
    if (CameraCollision* c = Solver()) {
        c->ProcessCollision(aim, head, dir, distance, collisionTarget, collisionDistance);
        return;
    }
    // Without a solver nothing counts as blocking: the target factor is full and the camera keeps
    // the distance asked for.
    collisionTarget = 1;
    collisionDistance = distance;
}

CameraCollision* CameraMode::Solver() const {
    // The solver may wake after the manager has made its first mode current.
    if (!collision.get()) collision = CameraCollision::Instance();
    return collision.get();
}

float CameraMode::FreeDistance(const Vector3& aim, const Vector3& dir, float distance) const {
    const CameraCollision* c = Solver();
    return c ? c->FreeDistance(aim, dir, distance) : distance;
}

}  // namespace Game
