/*
 * Translates keys, mouse, pad and touch readings into the typed input slots for several camera
 * views. A preset's UpdateInput takes the slots and fills them through SetInput; the two overhead
 * views share one helper for rotation and zoom. Stick movement passes through padFilter, and a
 * pointer drag through mouseFilter, which must be reset when the drag begins. Waypoints start as a
 * screen point and become a world position by ray cast. CustomInput reverses the flow: its
 * UpdateInput is empty, and outside calls write straight into the manager's slots.
 */
#include "game/camera_input/KitInputPresets.h"

#include <cmath>
#include <limits>

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "game/camera_input/CameraCollision.h"
#include "game/camera_input/CameraManager.h"
#include "engine/time/Time.h"
#include "game/camera_input/CursorLocking.h"

namespace Game {

using engine::Vector2;
using engine::Vector3;
using W = InputWrapper;

namespace {

// The smallest positive float as threshold means there is no dead zone: a stick at 0.001 has a
// squared length of 0.000001 and still counts as moved.
constexpr float Tiny = std::numeric_limits<float>::denorm_min();

bool NonZero(const Vector2& v) { return engine::Vec2::SqrMagnitude(v) > Tiny; }

// The look stick: the kit's touch controls on a device; elsewhere the pad's right stick alone, as
// the platform's look axes carry the mouse too, which each view reads under its own condition.
Vector2 Look() {
    if (W::Mobile) return {W::GetAxis("Horizontal_R"), W::GetAxis("Vertical_R")};
    return {engine::Input::GetPadAxis(0, engine::PadAxis::RightX), engine::Input::GetPadAxis(0, engine::PadAxis::RightY)};
}
Vector2 MouseAxes() { return {W::GetAxis("Mouse X"), W::GetAxis("Mouse Y")}; }

// The enum's sign carries the direction and its magnitude the axis: Vertical_D is -2, so
// Horizontal is false and Sign gives -1.
float Sign(MousePanRotDirection d) { return static_cast<int>(d) < 0 ? -1.0f : 1.0f; }
bool Horizontal(MousePanRotDirection d) { return std::abs(static_cast<int>(d)) == 1; }

bool FilterOn() {
    // Without a manager the filter counts as off, so callers pass on the raw pointer.
    auto* manager = InputManager::Instance();
    return manager && manager->FilterInput;
}

// The strategy and role-play views' rotation and zoom.
void OverheadRotateAndZoom(InputSlots& slots, MousePanRotDirection direction) {
    if (!W::Mobile) {
        if (W::GetButton("RotatePan")) {
            // The chosen mouse axis always ends up in the x component. With Vertical_D, a Mouse Y
            // of 0.5 becomes Rotate (-0.5, 0).
            const float axis = Horizontal(direction) ? W::GetAxis("Mouse X") : W::GetAxis("Mouse Y");
            GameInput::SetInput(slots, InputType::Rotate, Vector2(Sign(direction) * axis, 0));
        } else {
            // The keys count only while RotatePan is up. Holding both gives 1 - 1 = 0, and then
            // nothing is written.
            const float turn = (W::GetButton("RotateLeft") ? 1.0f : 0.0f) - (W::GetButton("RotateRight") ? 1.0f : 0.0f);
            if (turn != 0) GameInput::SetInput(slots, InputType::Rotate, Vector2(turn, 0));
        }
        const float wheel = W::GetAxis("Mouse ScrollWheel");
        // The wheel wins over the zoom keys, which are read only while it rests; a held key then
        // gives a steady 0.1 or -0.1 per call.
        if (std::fabs(wheel) > Tiny) {
            GameInput::SetInput(slots, InputType::Zoom, wheel);
        } else {
            const float keys = (W::GetButton("ZoomIn") ? 1.0f : 0.0f) - (W::GetButton("ZoomOut") ? 1.0f : 0.0f);
            if (keys != 0) GameInput::SetInput(slots, InputType::Zoom, keys * 0.1f);
        }
        return;
    }
    // On a device the stick, the twist and the pinch are tested separately, so one call can both
    // rotate and zoom.
    if (const Vector2 look = Look(); NonZero(look)) GameInput::SetInput(slots, InputType::Rotate, look);
    if (const float r = W::GetRotation("Rotate"); std::fabs(r) > Tiny) GameInput::SetInput(slots, InputType::Rotate, Vector2(r, 0));
    if (const float z = W::GetZoom("Zoom"); std::fabs(z) > Tiny) GameInput::SetInput(slots, InputType::Zoom, z);
}

}  // namespace

// Casts a ray through the screen point and returns the nearest hit that the camera collision rules
// class as solid. pos is zeroed first, so it reads (0, 0, 0) after a failure; only the return
// value tells that apart from a real hit at the origin.
bool GameInput::FindWaypointPosition(const Vector2& screenPos, Vector3& pos) {
    pos = Vector3(0);
    CameraManager* manager = CameraManager::Instance();
    engine::Camera* camera = manager && manager->ViewCamera.get() ? manager->ViewCamera.get() : engine::Camera::main();
    if (!camera) return false;
    const engine::Ray ray = camera->ScreenPointToRay(Vector3(screenPos, 0));
    auto hits = engine::Physics::RaycastAll(ray);
    if (hits.empty()) return false;
    // The loop below takes the first solid hit, so the hits must run from near to far. With a
    // passable object at 3 and ground at 8, it skips the first and returns the ground.
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
    CameraCollision* solver = CameraCollision::Instance();
    for (const auto& hit : hits) {
        // Without a collision solver in the scene, the static classification is used with these
        // two fixed names.
        const auto kind = solver ? solver->GetCollisionClass(hit.collider)
                                 : ViewCollision::GetCollisionClass(hit.collider, "Player", "CameraTransparent");
        if (kind == ViewCollision::CollisionClass::Collision) {
            pos = hit.point;
            return true;
        }
    }
    // Only what the camera passes through was hit: no ground to stand on.
    return false;
}

void FPSInput::UpdateInput(InputSlots& slots) {
    Vector2 rotate = Look();
    // The mouse turns the view only while the stick rests and the cursor was locked at the last
    // CursorLocking update, so a free pointer can move over menus without turning the camera.
    if (!NonZero(rotate) && Kit::CursorLocking::IsLocked) rotate = MouseAxes();
    SetInput(slots, InputType::Rotate, rotate);
    // Sampled on each call, at rest too, so that the filter also receives the zeros after the
    // stick is let go.
    padFilter.AddSample(Vector2(W::GetAxis("Horizontal"), W::GetAxis("Vertical")));
    SetInput(slots, InputType::Move, padFilter.GetValue());
    // Aim and Fire may come from a button or from an analogue axis, which counts as pressed above
    // half travel.
    SetInput(slots, InputType::Aim, W::GetButton("Aim") || W::GetAxis("Aim") > 0.5f || AlwaysAim);
    SetInput(slots, InputType::Fire, W::GetButton("Fire") || W::GetAxis("Fire") > 0.5f);
    SetInput(slots, InputType::Crouch, engine::Input::GetKey(engine::KeyCode::C) || W::GetButton("Crouch"));
    SetInput(slots, InputType::Walk, W::GetButton("Walk"));
    SetInput(slots, InputType::Jump, W::GetButton("Jump"));
    SetInput(slots, InputType::Sprint, W::GetButton("Sprint"));
}

void OrbitInput::UpdateInput(InputSlots& slots) {
    bool touchPan = false;
    if (W::Mobile) {
        const Vector2 pan = W::GetPan("Pan");
        if (NonZero(pan)) {
            SetInput(slots, InputType::Pan, pan);
            // A touch pan claims the call: rotation and zoom are skipped below, so fingers
            // dragging the view do not turn it as well. On the desktop the flag stays false, and
            // panning combines with both.
            touchPan = true;
        }
    } else if (W::GetButton("Pan")) {
        const Vector2 mouse = engine::Input::mousePosition();
        // A new drag starts its filter where the pointer is.
        if (!panHeld) mouseFilter.Reset(mouse);
        // Set after the reset test, so the filter restarts only on the first call of a drag;
        // without that, a new drag would blend in the end of the previous one.
        panHeld = true;
        mouseFilter.AddSample(mouse);
        // Pan carries a pointer position here, not a movement, whether filtered or raw.
        SetInput(slots, InputType::Pan, FilterOn() ? mouseFilter.GetValue() : mouse);
    } else {
        panHeld = false;
    }
    if (!touchPan) {
        if (const Vector2 look = Look(); NonZero(look)) SetInput(slots, InputType::Rotate, look);
        if (engine::Input::GetMouseButton(1)) SetInput(slots, InputType::Rotate, MouseAxes());
        if (const float wheel = W::GetAxis("Mouse ScrollWheel"); std::fabs(wheel) > Tiny) SetInput(slots, InputType::Zoom, wheel);
        if (W::Mobile) {
            if (const float z = W::GetZoom("Zoom"); std::fabs(z) > Tiny) SetInput(slots, InputType::Zoom, z);
            if (const float r = W::GetRotation("Rotate"); std::fabs(r) > Tiny) SetInput(slots, InputType::Rotate, Vector2(r, 0));
        }
    }
    padFilter.AddSample(Vector2(W::GetAxis("Horizontal"), W::GetAxis("Vertical")));
    SetInput(slots, InputType::Move, padFilter.GetValue());
    bool reset = engine::Input::GetKey(engine::KeyCode::R);
    if (engine::Input::GetMouseButtonDown(2)) {
        const float now = engine::Time::unscaledTime();
        // A second click within the timeout asks for a reset. With a timeout of 0.3, clicks at
        // 1.0, 1.2 and 1.4 reset once, at 1.2, and the click at 1.4 counts as a first one.
        if (now - lastClick <= InputManager::DoubleClickTimeout) {
            reset = true;
            lastClick = -1e9f;  // a third click starts a new pair
        } else {
            lastClick = now;
        }
    }
    SetInput(slots, InputType::Reset, reset);
}

void RTSInput::UpdateInput(InputSlots& slots) {
    OverheadRotateAndZoom(slots, MouseRotateDirection);
    if (W::Mobile) {
        const Vector2 pan = W::GetPan("Pan");
        if (NonZero(pan)) SetInput(slots, InputType::Pan, pan);
    } else if (W::GetButton("Pan")) {
        // The first finger takes precedence over the mouse position whenever a touch is present.
        const Vector2 pointer = engine::Input::touchCount() > 0 ? engine::Input::GetTouch(0).position : engine::Input::mousePosition();
        // A new drag starts its filter where the pointer is.
        if (panTimeout <= 0) mouseFilter.Reset(pointer);
        // Doubles as the drag's age and its started flag: zero means the next held call begins a
        // new drag, and releasing the button returns it to zero.
        panTimeout += engine::Time::deltaTime();
        mouseFilter.AddSample(pointer);
        // Pan waits until the button has been held for more than 0.01 s. At 0.004 s a frame that
        // is the third frame (0.012); at 0.016 s it is the first.
        if (panTimeout > 0.01f) SetInput(slots, InputType::Pan, FilterOn() ? mouseFilter.GetValue() : pointer);
    } else {
        panTimeout = 0;
    }
    padFilter.AddSample(Vector2(W::GetAxis("Horizontal"), W::GetAxis("Vertical")));
    SetInput(slots, InputType::Move, padFilter.GetValue());
    SetInput(slots, InputType::Reset, engine::Input::GetKey(engine::KeyCode::R));
    SetInput(slots, InputType::Jump, W::GetButton("Jump"));
    Vector3 point;
    // Tested on release, and before the ray cast, so the scene is searched once per click.
    if (W::GetButtonUp("Waypoint") && FindWaypointPosition(engine::Input::mousePosition(), point))
        SetInput(slots, InputType::WaypointPos, point);
}

void RPGInput::UpdateInput(InputSlots& slots) {
    OverheadRotateAndZoom(slots, MouseRotateDirection);
    // Only one way of moving is live: the stick fills Move here, while Waypoint mode leaves that
    // slot untouched.
    if (MoveOption == MoveMethod::Stick) {
        padFilter.AddSample(Vector2(W::GetAxis("Horizontal"), W::GetAxis("Vertical")));
        SetInput(slots, InputType::Move, padFilter.GetValue());
    }
    SetInput(slots, InputType::Reset, engine::Input::GetKey(engine::KeyCode::R));
    SetInput(slots, InputType::Jump, W::GetButton("Jump"));
    Vector3 point;
    // Here the button counts while held, so the target follows the pointer and a ray is cast on
    // each call.
    if (MoveOption == MoveMethod::Waypoint && W::GetButton("Waypoint") &&
        FindWaypointPosition(engine::Input::mousePosition(), point))
        SetInput(slots, InputType::WaypointPos, point);
}

// The flag is changed after the base Awake so that nothing done there can override it.
void CustomInput::Awake() {
    GameInput::Awake();
    // What was written stays valid until overwritten.
    ResetInputArray = false;
}

// Stores the value in the manager's own slot and marks it valid, bypassing SetInput. Before a
// manager exists the value is dropped, not queued.
void CustomInput::Write(InputType type, InputValue value) {
    InputManager* manager = InputManager::Instance();
    if (!manager) return;
    Input& slot = manager->GetInput(type);
    slot.Value = std::move(value);
    slot.Valid = true;
}

void CustomInput::OnWaypoint(const Vector2& screen) {
    Vector3 point;
    // A point that meets no solid ground leaves the previous waypoint in place.
    if (FindWaypointPosition(screen, point)) Write(InputType::WaypointPos, point);
}

}  // namespace Game
