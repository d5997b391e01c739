/*
 * Drives two cameras that look down at an aim point, one moved over a map by dragging, keys and
 * screen edges, the other following a target. Each frame PostUpdate reads the input, zooms, sets
 * pitch and yaw, moves the aim point, and last lets DirectionStep place the camera. The angles are
 * read back from the camera early in the frame, so its own rotation carries them between frames,
 * and yaw changes must follow ZoomStep and PitchStep. The fixed step runs collision and, for the
 * role-play view, smooths the target's position.
 */
#include "game/camera_input/StrategyCameraModes.h"

#include <cmath>
#include <limits>

#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/time/Time.h"
#include "game/camera_input/CameraCollision.h"
#include "game/camera_input/DebugDraw.h"
#include "game/camera_input/KitMath.h"
#include "game/camera_input/ThirdPersonCameraMode.h"

namespace Game {

using engine::Vector2;
using engine::Vector3;
namespace Vec3 = engine::Vec3;
using engine::Mathf::Deg2Rad;

namespace {

// The smallest positive float, so a test against it asks in effect whether a value is zero.
constexpr float Tiny = std::numeric_limits<float>::denorm_min();

float Clamp01(float v) { return engine::Mathf::Clamp(v, 0.0f, 1.0f); }

// Null means no manager or nothing valid in the slot, so callers need one test before reading the
// value.
const Input* Written(Game::InputManager* input, InputType type) {
    if (!input) return nullptr;
    const Input& slot = input->GetInput(type);
    return slot.Valid ? &slot : nullptr;
}

bool PointerOf(const Input& slot, Vector2& p) {
    if (const auto* v2 = std::get_if<Vector2>(&slot.Value)) {
        p = *v2;
        return true;
    }
    if (const auto* v3 = std::get_if<Vector3>(&slot.Value)) {
        p = Vector2(v3->x, v3->y);
        return true;
    }
    return false;
}

// Builds the parameters both views share, with the view's own added in the middle through extra,
// which is handed the two small makers. Each call makes new parameters, so sets built by separate
// calls share no value object.
template <class Build>
Config::ParamSet Overhead(Build extra) {
    auto range = [](float v, float mn, float mx) { return std::make_shared<Config::RangeParam>(v, mn, mx); };
    auto flag = [](bool v) { return std::make_shared<Config::BoolParam>(v); };
    Config::ParamSet s;
    s.Add("FOV", range(60, 20, 100));
    s.Add("Distance", range(10, 0, 100));
    s.Add("DistanceMin", range(2, 0, 100));
    s.Add("DistanceMax", range(50, 0, 100));
    s.Add("ZoomSpeed", range(0.5f, 0, 10));
    s.Add("EnableZoom", flag(true));
    extra(s, range, flag);
    s.Add("Orthographic", flag(false));
    s.Add("OrthoMin", range(1, 0, 100));
    s.Add("OrthoMax", range(50, 0, 100));
    return s;
}

}  // namespace

void RPGConfig::LoadDefault() {
    auto set = [] {
        return Overhead([](Config::ParamSet& s, auto range, auto flag) {
            s.Add("DefaultAngleX", range(45, -180, 180));
            s.Add("EnableRotation", flag(true));
            s.Add("RotationSpeed", range(8, 0, 10));
            s.Add("AngleY", range(50, 0, 85));
            s.Add("AngleZoomMin", range(50, 0, 85));
            s.Add("TargetOffset", std::make_shared<Config::Vector3Param>(Vector3(0)));
            s.Add("Spring", range(0, 0, 1));
            s.Add("DeadZone", std::make_shared<Config::Vector2Param>(Vector2(0)));
        });
    };
    Build({{"Default", set}, {"Interior", set}});
}

void RTSConfig::LoadDefault() {
    Build({{"Default", [] {
                return Overhead([](Config::ParamSet& s, auto range, auto flag) {
                    s.Add("EnableRotation", flag(true));
                    s.Add("DefaultAngleX", range(45, -180, 180));
                    s.Add("RotationSpeed", range(8, 0, 10));
                    s.Add("GroundOffset", range(0, -100, 100));
                    s.Add("AngleY", range(50, 0, 85));
                    s.Add("AngleZoomMin", range(50, 0, 85));
                    s.Add("FollowTargetY", flag(true));
                    s.Add("DraggingMove", flag(true));
                    s.Add("ScreenBorderMove", flag(true));
                    s.Add("ScreenBorderOffset", range(10, 1, 500));
                    s.Add("ScreenBorderSpeed", range(1, 0, 10));
                    s.Add("KeyMove", flag(true));
                    s.Add("MoveSpeed", range(1, 0, 10));
                    s.Add("MapCenter", std::make_shared<Config::Vector2Param>(Vector2(0)));
                    // Full widths, not half: 100 by 100 around the centre spans -50 to 50 on each
                    // axis, and the second number belongs to world z.
                    s.Add("MapSize", std::make_shared<Config::Vector2Param>(Vector2(100, 100)));
                    s.Add("SoftBorder", range(5, 0, 20));
                    s.Add("DisableHorizontal", flag(false));
                    s.Add("DisableVertical", flag(false));
                    s.Add("DragMomentum", range(1, 0, 3));
                });
            }}});
}

// --- shared steps ---

void OverheadCameraMode::ZoomStep() {
    engine::Transform* cam = camTransform();
    if (!cam) return;
    // The angles start from where the camera looks now; rotX and rotY left from the last frame are
    // dropped.
    Kit::Math::ToSpherical(cam->forward(), rotX, rotY);
    const float z = targetZoom;
    if (std::fabs(z) <= Tiny) return;
    // Spends targetZoom over several frames: at 1/60 s a third of the rest goes each time, and
    // from 0.05 s up the whole of it, but not more.
    float a = z * 20 * engine::Time::deltaTime();
    if (std::fabs(a) > std::fabs(z)) a = z;
    Zoom(a);
    targetZoom -= a;
}

// Perspective zoom moves the camera along its view, while orthographic zoom changes the view size.
// With EnableZoom off nothing moves, yet ZoomStep still uses up the requested amount.
void OverheadCameraMode::Zoom(float a) {
    Config* c = config.get();
    engine::Transform* cam = camTransform();
    engine::Camera* camera = ViewCamera.get();
    if (!c || !cam || !camera || !c->GetBool("EnableZoom")) return;
    const float s = c->GetFloat("ZoomSpeed") * a;
    if (std::fabs(s) <= Tiny) return;
    const float zoomFactor = GetZoomFactor();
    if (!camera->orthographic) {
        const Vector3 f = cam->forward();
        const Vector3 pos = cam->position() + f * s * zoomFactor;
        // Taken only while it stays before the plane through the aim point.
        if (Vec3::Dot(cameraTarget - pos, f) > 0) cam->SetPosition(pos);
    } else {
        float size = std::max(0.01f, camera->orthographicSize - s * zoomFactor);
        camera->orthographicSize = engine::Mathf::Clamp(size, c->GetFloat("OrthoMin"), c->GetFloat("OrthoMax"));
    }
    // DirectionStep places the camera again from this distance, so a zoom step past DistanceMin or
    // DistanceMax is cut back here.
    targetDistance = engine::Mathf::Clamp(Vec3::Distance(cam->position(), cameraTarget), c->GetFloat("DistanceMin"),
                                          c->GetFloat("DistanceMax"));
}

// Eases the pitch toward a goal set by the zoom level, f running from 0 at the near limit to 1 at
// the far one. With distances 2 to 50 and a targetDistance of 26, f is 0.5, so angles of 30 and 60
// give 45 degrees down.
void OverheadCameraMode::PitchStep() {
    Config* c = config.get();
    engine::Transform* cam = camTransform();
    engine::Camera* camera = ViewCamera.get();
    if (!c || !cam || !camera) return;
    Kit::Math::ToSpherical(cam->forward(), rotX, rotY);
    float f = 0;
    if (camera->orthographic) {
        const float span = c->GetFloat("OrthoMax") - c->GetFloat("OrthoMin");
        f = span != 0 ? (camera->orthographicSize - c->GetFloat("OrthoMin")) / span : 0;
    } else {
        const float span = c->GetFloat("DistanceMax") - c->GetFloat("DistanceMin");
        f = span != 0 ? (targetDistance - c->GetFloat("DistanceMin")) / span : 0;
    }
    // Zoomed in it looks down at "AngleZoomMin", zoomed out at "AngleY".
    const float goal = -(c->GetFloat("AngleZoomMin") * (1 - f) + c->GetFloat("AngleY") * f) * Deg2Rad;
    rotY += (goal - rotY) * Clamp01(50 * engine::Time::deltaTime());
}

// Pins the yaw to DefaultAngleX when rotation is off, when forced, and while activateTimeout runs;
// otherwise the yaw read from the camera stands.
void OverheadCameraMode::YawStep(bool forced) {
    Config* c = config.get();
    if (!c) return;
    if (!c->GetBool("EnableRotation") || forced || activateTimeout > 0) rotX = -c->GetFloat("DefaultAngleX") * Deg2Rad;
}

void OverheadCameraMode::RotationStep(const Vector2& v) {
    Config* c = config.get();
    if (!c || !c->GetBool("EnableRotation") || engine::Vec2::SqrMagnitude(v) <= Tiny) return;
    // Only the horizontal part turns the camera; at speed 8 an input of 1 adds 0.08 rad, about 4.6
    // degrees.
    rotX += c->GetFloat("RotationSpeed") * v.x * 0.01f;
}

// Must come after the other steps, since it takes the aim point, angles and distance they settled
// and puts the camera targetDistance behind the aim, looking at it.
void OverheadCameraMode::DirectionStep() {
    engine::Transform* cam = camTransform();
    if (!cam) return;
    Vector3 dir;
    Kit::Math::ToCartesian(rotX, rotY, dir);
    cam->SetForward(dir);
    cam->SetPosition(cameraTarget - dir * targetDistance);
}

// --- strategy view ---

void RTSCameraMode::Init() {
    CameraMode::Init();
    if (engine::Transform* cam = camTransform()) cam->LookAt(cameraTarget);
    config = GetComponent<RTSConfig>();
    Kit::DebugDraw::Enabled = true;
}

void RTSCameraMode::SetCameraTarget(engine::Transform* target) {
    Target = target;
    if (target) cameraTarget = target->position();
}

void RTSCameraMode::OnActivate() {
    CameraMode::OnActivate();
    Config* c = config.get();
    if (!c) return;
    c->SetCameraMode(DefaultConfiguration);
    targetDistance = c->GetFloat("Distance");
    // The points p with p.y + constant = 0.
    groundPlane = engine::Plane(Vec3::up, c->GetFloat("GroundOffset"));
    if (engine::Transform* target = Target.get()) cameraTarget = target->position();
    PitchStep();
    YawStep(true);
    // The yaw set above is not yet on the camera, and the next frame reads rotX back from there;
    // the two seconds make PostUpdate set the default yaw again.
    activateTimeout = 2;
}

void RTSCameraMode::Reset() {
    activateTimeout = 0.1f;
    targetZoom = 0;
    if (Config* c = config.get()) targetDistance = c->GetFloat("Distance");
    if (engine::Transform* target = Target.get()) cameraTarget = target->position();
}

void RTSCameraMode::FixedStepUpdate() {
    engine::Transform* cam = camTransform();
    if (!cam || !Solver()) return;
    // Only for the fading of what stands in the way; the camera keeps its place.
    float fraction = 0, distance = 0;
    ProcessCollision(cameraTarget, cameraTarget, cam->forward(), targetDistance, fraction, distance);
}

void RTSCameraMode::PostUpdate() {
    Game::InputManager* input = InputManager.get();
    Config* c = config.get();
    engine::Camera* camera = ViewCamera.get();
    if (disableInput || !input || !c || !camera) return;
    engine::Transform* target = Target.get();
    if (c->GetBool("FollowTargetY") && target) cameraTarget.y = target->position().y;
    camera->fieldOfView = c->GetFloat("FOV");
    // A valid zoom replaces what is left of the last one rather than adding to it.
    if (const Input* zoom = Written(input, InputType::Zoom))
        if (const auto* z = std::get_if<float>(&zoom->Value)) targetZoom = *z;
    ZoomStep();
    PitchStep();
    YawStep(false);
    // Rotating shuts out dragging, momentum, keys and screen edges for the frame.
    const Input* rotate = Written(input, InputType::Rotate);
    const Vector2* v = rotate ? std::get_if<Vector2>(&rotate->Value) : nullptr;
    if (v) {
        RotationStep(*v);
    } else {
        if (c->GetBool("DraggingMove")) {
            Vector2 p;
            const Input* pan = Written(input, InputType::Pan);
            if (pan && PointerOf(*pan, p)) {
                DragStep(p);
            } else {
                // Called even when no momentum is left, because it also brings the aim back from
                // the soft border; that return therefore needs DraggingMove on.
                DragMomentumStep();
                panning = false;
            }
        }
        // A drag owns the aim point; keys and screen edges would shift the grabbed ground away
        // from the pointer.
        if (!panning) {
            if (const Input* move = Written(input, InputType::Move); move && c->GetBool("KeyMove"))
                if (const auto* m = std::get_if<Vector2>(&move->Value)) KeyMove(*m);
            if (c->GetBool("ScreenBorderMove")) ScreenEdgeMove(engine::Input::mousePosition());
        }
    }
    DirectionStep();
    activateTimeout -= engine::Time::deltaTime();
}

// Keeps q on the map in x and z, with c supplying the coordinate of a locked axis; the height
// passes through. A map of 100 centred on 0 with a soft border of 5 allows -55 to 55, or -50 to 50
// without the border. It reads config untested, as PostUpdate has checked it.
Vector3 RTSCameraMode::MapClamp(const Vector3& c, Vector3 q, bool softBorder) const {
    Config* cfg = config.get();
    const float w = softBorder ? cfg->GetFloat("SoftBorder") : 0;
    if (cfg->GetBool("DisableHorizontal")) q.x = c.x;
    if (cfg->GetBool("DisableVertical")) q.z = c.z;
    const Vector2 centre = cfg->GetVector2("MapCenter"), size = cfg->GetVector2("MapSize");
    q.x = engine::Mathf::Clamp(q.x, centre.x - size.x / 2 - w, centre.x + size.x / 2 + w);
    q.z = engine::Mathf::Clamp(q.z, centre.y - size.y / 2 - w, centre.y + size.y / 2 + w);
    return q;
}

Vector3 RTSCameraMode::PointerOnPlane(const Vector2& pointer) const {
    engine::Camera* camera = ViewCamera.get();
    const engine::Ray ray = camera->ScreenPointToRay(Vector3(pointer, 0));
    float enter = 0;
    if (groundPlane.Raycast(ray, enter)) return ray.origin + ray.direction * enter;
    // A ray that misses the plane still yields a point, targetDistance along it.
    return ray.origin + ray.direction * targetDistance;
}

// The first call only records the aim, the camera position and the grabbed point; later calls move
// the aim by how far the pointer has left that point.
void RTSCameraMode::DragStep(const Vector2& pointer) {
    engine::Transform* cam = camTransform();
    if (!cam || !ViewCamera.get()) return;
    if (!panning) {
        panCameraTarget = cameraTarget;
        panCameraPos = cam->position();
        // The plane is put through the ground under the pointer, so the grabbed point stays
        // under it.
        Vector3 ground;
        if (GameInput::FindWaypointPosition(pointer, ground)) groundPlane.distance = -ground.y;
        panMousePosition = PointerOnPlane(pointer);
        panning = true;
        return;
    }
    // The ray must start where the drag began, or the camera's own movement would count as pointer
    // movement. DirectionStep places the camera again afterwards.
    cam->SetPosition(panCameraPos);
    const Vector3 q = PointerOnPlane(pointer);
    // The aim moves against the pointer: with the ground grabbed at x 3 and the pointer now over x
    // 5, it ends 2 below panCameraTarget.x.
    const Vector3 aim = MapClamp(cameraTarget, panCameraTarget - (q - panMousePosition), true);
    // Taken after the clamp, so a drag held against the border leaves no momentum in that
    // direction.
    dragVelocity = aim - cameraTarget;
    cameraTarget = aim;
    dragSlowdown = 1;
}

void RTSCameraMode::DragMomentumStep() {
    Config* c = config.get();
    const float dt = engine::Time::deltaTime();
    if (Vec3::SqrMagnitude(dragVelocity) > Tiny) {
        // Falls by one per second and multiplies into the velocity each frame, so the glide ends
        // within about a second of release.
        dragSlowdown = std::max(0.0f, dragSlowdown - dt);
        dragVelocity *= dragSlowdown;
        // At 0.01 s and a DragMomentum of 1 the scale is 1, so the aim moves by dragVelocity
        // itself.
        cameraTarget = MapClamp(cameraTarget, cameraTarget + dragVelocity * dt * c->GetFloat("DragMomentum") * 100.0f, true);
    }
    // An aim point left in the soft border drifts back to the map's edge.
    const Vector2 centre = c->GetVector2("MapCenter"), size = c->GetVector2("MapSize");
    const float soft = c->GetFloat("SoftBorder");
    auto pull = [&](float& v, float lo, float hi) {
        const float over = v < lo ? v - lo : (v > hi ? v - hi : 0.0f);
        if (over == 0) return;
        if (soft <= Tiny) {
            v -= over;
            return;
        }
        // The pull is stronger the deeper the aim lies: 2 units into a border of 5 at 0.01 s gives
        // 40 * 0.4 * 0.01 = 0.16. The cap below stops it at the edge instead of carrying it past.
        float step = 40 * (over / soft) * dt;
        if (std::fabs(step) > std::fabs(over)) step = over;
        v -= step;
    };
    pull(cameraTarget.x, centre.x - size.x / 2, centre.x + size.x / 2);
    pull(cameraTarget.z, centre.y - size.y / 2, centre.y + size.y / 2);
}

void RTSCameraMode::KeyMove(Vector2 m) {
    Config* c = config.get();
    engine::Transform* cam = camTransform();
    if (!c || !cam || engine::Vec2::SqrMagnitude(m) <= Tiny) return;
    m *= c->GetFloat("MoveSpeed") * 0.1f * GetZoomFactor();
    const Vector3 f = Kit::Math::VectorXZ(cam->forward()), r = Kit::Math::VectorXZ(cam->right());
    // Keys and screen edges stop at the map's edge itself; the soft border is open to drags and
    // their momentum.
    cameraTarget = MapClamp(cameraTarget, cameraTarget + f * m.y + r * m.x, false);
}

// The strength grows from 0 at the inner rim of the border strip to 1 at the screen edge: with an
// offset of 10, a pointer at x 4 gives 0.6.
void RTSCameraMode::ScreenEdgeMove(const Vector2& pointer) {
    Config* c = config.get();
    engine::Transform* cam = camTransform();
    if (!c || !cam) return;
    const float b = c->GetFloat("ScreenBorderOffset");
    const float width = static_cast<float>(engine::Screen::width()), height = static_cast<float>(engine::Screen::height());
    Vector2 d(0);
    float s = 0;
    if (pointer.x <= b) {
        d.x = -1;
        s = 1 - pointer.x / b;
    } else if (pointer.x >= width - b) {
        d.x = 1;
        s = 1 - (width - pointer.x) / b;
    }
    // A vertical edge replaces the horizontal strength.
    if (pointer.y <= b) {
        d.y = -1;
        s = 1 - pointer.y / b;
    } else if (pointer.y >= height - b) {
        d.y = 1;
        s = 1 - (height - pointer.y) / b;
    }
    if (d.x == 0 && d.y == 0) return;
    const float dt = engine::Time::deltaTime();
    d = engine::Vec2::Normalized(d);
    // The clamp also covers a pointer outside the window, where s would exceed 1.
    const Vector2 m = d * dt * Clamp01(s) * c->GetFloat("ScreenBorderSpeed") * GetZoomFactor();
    const Vector3 f = Kit::Math::VectorXZ(cam->forward()), r = Kit::Math::VectorXZ(cam->right());
    const Vector3 goal = cameraTarget + f * m.y + r * m.x;
    cameraTarget = MapClamp(cameraTarget, cameraTarget + (goal - cameraTarget) * Clamp01(50 * dt), false);
}

// --- role-play view ---

void RPGCameraMode::Init() {
    CameraMode::Init();
    if (engine::Transform* cam = camTransform()) cam->LookAt(cameraTarget);
    config = GetComponent<RPGConfig>();
    targetFilter = PositionFilter(10, 1.0f);
    if (dbgRing && !debugRing.get()) debugRing = Kit::RingPrimitive::Create(3, 3, 0.1f, 50, engine::Color::red());
    Config* c = config.get();
    // If Init runs again on the same config, this keeps the callbacks from being added twice.
    if (c && callbacksOn.get() != c) {
        callbacksOn = c;
        // A set switch blends the distance from where it was to the new set's.
        c->TransitionStartCallback.AddBound(this, [this](const std::string&, const std::string&) { transitDistance = targetDistance; });
        c->TransitCallback.AddBound(this, [this](const std::string&, float t) {
            // A blend from 10 to 20 stands at 12.5 when t is 0.25, replacing any zoom made
            // meanwhile.
            if (Config* cfg = config.get()) targetDistance = transitDistance + (cfg->GetFloat("Distance") - transitDistance) * t;
        });
    }
}

void RPGCameraMode::OnDestroy() {
    CameraMode::OnDestroy();
    if (engine::GameObject* ring = debugRing.get()) engine::Destroy(ring);
}

// Puts the camera in place at once instead of leaving it to the next frame. The set is chosen
// first because the distance and angles come from it, and the distance is set before PitchStep,
// which derives its goal from it.
void RPGCameraMode::Place(bool resetZoom) {
    Config* c = config.get();
    if (!c) return;
    c->SetCameraMode(DefaultConfiguration);
    targetDistance = c->GetFloat("Distance");
    // A set blend under way starts from here, not from nothing.
    transitDistance = targetDistance;
    if (resetZoom) targetZoom = 0;
    if (engine::Transform* target = Target.get()) {
        cameraTarget = targetPos = target->position();
        // The filter restarts at the target, so the follow does not glide in from an old place.
        targetFilter.Reset(targetPos);
    }
    PitchStep();
    YawStep(true);
    DirectionStep();
}

void RPGCameraMode::OnActivate() {
    CameraMode::OnActivate();
    // Zoom still pending survives activation; Reset clears it.
    Place(false);
    activateTimeout = 2;
}

void RPGCameraMode::Reset() {
    activateTimeout = 0.1f;
    Place(true);
}

void RPGCameraMode::FixedStepUpdate() {
    Config* c = config.get();
    engine::Transform* cam = camTransform();
    engine::Transform* target = Target.get();
    if (!c || !cam || !target) return;
    const float dt = engine::Time::deltaTime();
    targetFilter.AddSample(target->position());
    const Vector2 dz = c->GetVector2("DeadZone");
    const float spring = c->GetFloat("Spring");
    // Without a dead zone the position simply follows with damping; both ways carry springVelocity
    // from step to step.
    if (engine::Vec2::SqrMagnitude(dz) > engine::Mathf::Epsilon) {
        if (dbgRing) ShowDeadZoneRing(debugRing.get(), dz, targetPos + Vector3(0, 2, 0), cam);
        DeadZoneFollow(dz, targetFilter.GetValue(), targetPos, springVelocity, spring, cam, dt);
    } else {
        targetPos = DampedStep(targetPos, targetFilter.GetValue(), springVelocity, spring, dt);
    }
    if (Solver()) {
        float fraction = 0, distance = 0;
        ProcessCollision(cameraTarget, cameraTarget, cam->forward(), targetDistance, fraction, distance);
    }
    UpdateTargetDummy();
}

void RPGCameraMode::PostUpdate() {
    Game::InputManager* input = InputManager.get();
    Config* c = config.get();
    engine::Camera* camera = ViewCamera.get();
    engine::Transform* cam = camTransform();
    if (disableInput || !input || !c || !camera || !cam) return;
    camera->fieldOfView = c->GetFloat("FOV");
    if (const Input* zoom = Written(input, InputType::Zoom))
        if (const auto* z = std::get_if<float>(&zoom->Value)) targetZoom = *z;
    ZoomStep();
    PitchStep();
    YawStep(false);
    if (const Input* rotate = Written(input, InputType::Rotate))
        if (const auto* v = std::get_if<Vector2>(&rotate->Value)) RotationStep(*v);
    const Vector3 o = c->GetVector3("TargetOffset");
    Vector3 f = cam->forward(), r = cam->right();
    // Dropping y keeps the offset level but shortens the vector with the pitch: at 50 degrees down
    // f has a length of about 0.64, so an offset z of 1 moves the aim by 0.64.
    f.y = 0;
    r.y = 0;
    // Built anew from targetPos, so the offset does not pile up, and done before DirectionStep,
    // which places the camera around it.
    cameraTarget = targetPos + f * o.z + r * o.x + Vec3::up * o.y;
    DirectionStep();
    activateTimeout -= engine::Time::deltaTime();
}

}  // namespace Game
