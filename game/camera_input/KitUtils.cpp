/*
 * Supplies math, object handling, debug shapes, cursor state, settings widgets and timing. The
 * math keeps nothing between calls, while the camera root, the pause flag and the timed segments
 * are shared state. DebugDraw::Sphere finds or creates its instance and fills a record, which
 * Update then counts down until the sphere is hidden. CursorLocking keeps the wanted state in its
 * registered instance and applies it again on each Update. The widgets draw a row and write the
 * edited value back through a reference.
 */
#include "game/camera_input/KitUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>

#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"

namespace Game::Kit {

using engine::GameObject;
using engine::Quaternion;

// --- Math ---

void Math::ToSpherical(const Vector3& dir, float& rotX, float& rotZ) {
    // Length does not matter, since both angles come from ratios: (0, 1, 1) and (0, 5, 5) both
    // give heading 0 and elevation pi/4.
    rotX = std::atan2(dir.x, dir.z);
    rotZ = std::atan2(dir.y, std::sqrt(dir.x * dir.x + dir.z * dir.z));
}

void Math::ToCartesian(float rotX, float rotZ, Vector3& dir) {
    // Yields a unit vector, so a round trip through ToSpherical keeps the direction but loses the
    // length.
    dir = Vector3(std::cos(rotZ) * std::sin(rotX), std::sin(rotZ), std::cos(rotZ) * std::cos(rotX));
}

Vector3 Math::VectorXZ(const Vector3& v) { return engine::Vec3::Normalized(Vector3(v.x, 0, v.z)); }

void Math::CorrectRotationUp(Quaternion& rot) {
    // Only the forward direction survives; any tilt around it is replaced by world up.
    rot = engine::Quat::LookRotation(rot * engine::Vec3::forward, engine::Vec3::up);
}

void Math::ToPIRange(float& angle) {
    constexpr float pi = engine::Mathf::PI;
    // A single turn is added or removed: 3.5 becomes about -2.78, but 10 becomes about 3.72 and is
    // still outside. Callers must correct after each small change and not let the angle build up.
    if (angle < -pi) {
        angle += 2 * pi;
    } else if (angle > pi) {
        angle -= 2 * pi;
    }
}

float Math::NormalizeValueInRange(float a, float min, float max) {
    if (max <= min) return 1;
    // Values outside the range are clamped first, so the result stays within 0 to 1: in 10 to 20,
    // 15 gives 0.5 and 25 gives 1.
    return (std::clamp(a, min, max) - min) / (max - min);
}

float Math::DeNormalizeValueInRange(float a, float min, float max) {
    // The inverse mapping, with a clamped too: in 10 to 20, 0.25 gives 12.5 and 1.5 gives 20.
    return std::clamp(a, 0.0f, 1.0f) * (max - min) + min;
}

float Math::ExpN(float x, float n) { return std::exp(n * std::log(x)); }

float Math::ConvergeToValue(float target, float val, float timeRel, float speedPerSec) {
    // The step is a distance, time times speed. With timeRel 0.5 and speed 4 it is 2: from 5
    // toward 10 the result is 7, and from 9 it is 10.
    float step = timeRel * speedPerSec;
    if (val > target) return std::max(val - step, target);
    return std::min(val + step, target);
}

// Moves current toward target like a critically damped spring. velocity is both input and output,
// so the caller must keep one variable per followed value and pass it back unchanged on the next
// call.
float Math::SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt) {
    // Keeps the division below away from zero when no smoothing is asked for.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float maxChange = maxSpeed * smoothTime;
    // The speed limit works by shortening the gap the spring sees: at maxSpeed 10 and smoothTime
    // 0.5, a gap of 30 is treated as 5.
    float change = std::clamp(current - target, -maxChange, maxChange);
    float temp = (velocity + omega * change) * dt;
    // From 10 toward 0 at rest, with k = 0.368 as above and no limit reached, temp is 10, so out
    // is 20 * 0.368, about 7.4, and the velocity becomes about -14.7.
    float out = (current - change) + (change + temp) * k;
    velocity = (velocity - omega * temp) * k;
    // Passing the target ends the motion exactly on it, with the velocity cleared so that the next
    // call does not swing on.
    if ((target > current) == (out > target)) {
        out = target;
        velocity = 0;
    }
    return out;
}

Vector3 Math::Intersection3Planes(const engine::Plane& p0, const engine::Plane& p1, const engine::Plane& p2) {
    using engine::Vec3::Cross;
    using engine::Vec3::Dot;
    const Vector3 &n0 = p0.normal, &n1 = p1.normal, &n2 = p2.normal;
    float det = Dot(n0, Cross(n1, n2));
    // Solves the three equations normal · p + distance = 0 together, so the plane x = 2 has normal
    // (1, 0, 0) and distance -2. Normals lying in one plane make det zero and leave no single
    // point.
    return (-p0.distance * Cross(n1, n2) - p1.distance * Cross(n2, n0) - p2.distance * Cross(n0, n1)) / det;
}

std::array<Vector3, 4> Math::GetNearPlanePoints(const engine::Camera& camera) {
    // Left, right, bottom, top, near, far.
    auto planes = engine::GeometryUtility::CalculateFrustumPlanes(camera);
    const auto &left = planes[0], &right = planes[1], &bottom = planes[2], &top = planes[3], &nearPlane = planes[4];
    // Each corner is where two adjoining side planes meet the near plane. Callers index the array,
    // so the order is part of the contract.
    return {Intersection3Planes(right, bottom, nearPlane), Intersection3Planes(right, top, nearPlane),
            Intersection3Planes(left, top, nearPlane), Intersection3Planes(left, bottom, nearPlane)};
}

// --- Interpolation ---

float Interpolation::EaseInOutCubic(float t, float b, float c, float d) {
    // The result goes from b at t = 0 to b + c at t = d. With b = 0, c = 10 and d = 1, t = 0.25
    // gives x = 0.5 and 0.625, while t = 0.75 takes the second half and gives 9.375.
    float x = t / (d / 2);
    if (x < 1) return c / 2 * x * x * x + b;
    x -= 2;
    return c / 2 * (x * x * x + 2) + b;
}

float Interpolation::Cubic(float y0, float y1, float y2, float y3, float mu) {
    float a0 = y3 - y2 - y0 + y1;
    float a1 = y0 - y1 - a0;
    float a2 = y2 - y0;
    // Evenly spaced inputs stay on their line: 0, 1, 2, 3 at mu = 0.5 give 0.25 - 0.75 + 1 + 1 =
    // 1.5.
    return a0 * mu * mu * mu + a1 * mu * mu + a2 * mu + y1;
}

Vector3 Interpolation::CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float t) {
    float t2 = t * t, t3 = t2 * t;
    // The four weights sum to 1, so moving all points moves the curve equally. At t = 0.5 they are
    // -0.0625, 0.5625, 0.5625 and -0.0625; the curve passes through p1 at t = 0 and p2 at t = 1.
    return p0 * (-0.5f * t3 + t2 - 0.5f * t) + p1 * (1.5f * t3 - 2.5f * t2 + 1) + p2 * (-1.5f * t3 + 2 * t2 + 0.5f * t) +
           p3 * (0.5f * t3 - 0.5f * t2);
}

// --- Debug / Compatibility ---

bool& Debug::pauseRequested() {
    // Created on first use and shared by all callers. Assert only raises it; nothing in this class
    // lowers it.
    static bool requested = false;
    return requested;
}

void Debug::Assert(bool condition, const std::string& message) {
    if (condition) return;
    // Execution continues after a failed assert, so the caller must still cope with the condition
    // being false.
    engine::Debug::LogError("Assert! {0}", message);
    pauseRequested() = true;
}

void Debug::Log(const std::string& text) { engine::Debug::Log(text); }

bool Debug::IsActive(const GameObject* obj) { return obj && obj->activeSelf(); }

void Debug::SetActive(GameObject* obj, bool status) {
    if (obj) obj->SetActive(status);
}

void Debug::SetActiveRecursively(GameObject* obj, bool status) {
    if (!obj) return;
    // The recursion reaches the leaves first, and the object itself changes last.
    std::vector<engine::Transform*> children = obj->transform()->children();
    for (auto* child : children) SetActiveRecursively(child->gameObject(), status);
    obj->SetActive(status);
}

void Debug::SetVisible(GameObject* obj, bool status, bool includeInactive) {
    if (!obj) return;
    // Only renderers are switched, so the objects stay active and their other components are left
    // alone.
    for (auto* r : obj->GetComponentsInChildren<engine::MeshRenderer>(includeInactive)) r->SetEnabled(status);
    for (auto* r : obj->GetComponentsInChildren<engine::SkinnedMeshRenderer>(includeInactive)) r->SetEnabled(status);
}

void Debug::EnableCollider(GameObject* obj, bool status) {
    if (!obj) return;
    // Colliders on inactive children are included, so they have the requested state when their
    // object is activated later.
    for (auto* c : obj->GetComponentsInChildren<engine::Collider>(true)) c->SetEnabled(status);
}

void Debug::Destroy(GameObject* obj, bool) {
    if (!obj) return;
    // Which call is used depends on whether the world is in the middle of a frame; the immediate
    // one is used only outside it.
    if (engine::World::Current().inFrame()) {
        engine::Destroy(obj);
    } else {
        engine::DestroyImmediate(obj);
    }
}

Vector3 Debug::GetCentroid(const GameObject* obj) {
    // Prefers the mean of the mesh bounds centres, then the centre of one skinned mesh, then the
    // object's position.
    auto meshes = obj->GetComponentsInChildren<engine::MeshRenderer>();
    if (!meshes.empty()) {
        Vector3 sum(0);
        for (auto* r : meshes) sum += r->bounds().center;
        return sum / static_cast<float>(meshes.size());
    }
    if (auto* skinned = obj->GetComponentInChildren<engine::SkinnedMeshRenderer>()) return skinned->bounds().center;
    return obj->transform()->position();
}

void Compatibility::SetCursorVisible(bool status) { engine::Input::SetCursorVisible(status); }

bool Compatibility::IsCursorLocked() { return engine::Input::cursorLockState() == engine::CursorLockMode::Locked; }

// --- CameraInstance ---

GameObject* CameraInstance::GetCameraRoot() {
    // The cached root is used while it still resolves. Otherwise an object of that name is looked
    // for before one is created, which avoids a second root beside an existing one.
    if (GameObject* root = cameraRoot.get()) return root;
    GameObject* found = GameObject::Find(RootName);
    if (!found) found = GameObject::Create(RootName);
    cameraRoot = found;
    return found;
}

// --- RingPrimitive ---

namespace {
std::shared_ptr<engine::Material> VertexLit(engine::Color color) {
    // A new material per call, so recolouring one debug shape does not recolour the others.
    auto material = std::make_shared<engine::Material>(engine::Shader::Find("VertexLit"));
    material->SetColor(color);
    return material;
}
}  // namespace

GameObject* RingPrimitive::Create(float radiusA, float radiusB, float thickness, int segments, engine::Color color) {
    auto* obj = GameObject::Create("DebugRing");
    auto* filter = obj->AddComponent<engine::MeshFilter>();
    auto* renderer = obj->AddComponent<engine::MeshRenderer>();
    renderer->SetMaterial(VertexLit(color));
    if (!filter->sharedMesh()) filter->SetSharedMesh(std::make_shared<engine::Mesh>());
    GenerateGeometry(*filter->sharedMesh(), radiusA, radiusB, thickness, segments);
    // The generated normals point down (0, -1, 0); half a turn around x makes the ring face up.
    obj->transform()->Rotate(Vector3(1, 0, 0), 180, engine::Space::Self);
    return obj;
}

void RingPrimitive::Generate(GameObject* obj, float radiusA, float radiusB, float thickness, int segments) {
    if (!obj) return;
    auto* filter = obj->GetComponent<engine::MeshFilter>();
    if (!filter) return;
    // An existing mesh is rewritten in place, so anything else that shares it changes as well.
    if (!filter->sharedMesh()) filter->SetSharedMesh(std::make_shared<engine::Mesh>());
    GenerateGeometry(*filter->sharedMesh(), radiusA, radiusB, thickness, segments);
}

// Builds a flat elliptical band in the xz plane, with radiusA along x and radiusB along z. Radii
// and thickness are limited to 0 to 100 and segments to 3 to 100, so the buffers have a bounded
// size and the outline at least three sides.
void RingPrimitive::GenerateGeometry(engine::Mesh& mesh, float radiusA, float radiusB, float thickness, int segments) {
    radiusA = std::clamp(radiusA, 0.0f, 100.0f);
    radiusB = std::clamp(radiusB, 0.0f, 100.0f);
    thickness = std::clamp(thickness, 0.0f, 100.0f);
    const int s = std::clamp(segments, 3, 100);
    mesh.Clear();
    std::vector<Vector3> vertices(2 * s), normals(2 * s, Vector3(0, -1, 0));
    std::vector<engine::Vector2> uv(2 * s);
    std::vector<int> triangles(6 * s);
    for (int i = 0; i < s; ++i) {
        float a = 2 * engine::Mathf::PI * i / s;
        engine::Vector2 d(std::sin(a), std::cos(a));
        // Outer and inner vertices alternate: 2i lies on the outer edge and 2i + 1 on the inner
        // one. The triangle indices below depend on this layout.
        vertices[2 * i] = Vector3(radiusA * d.x, 0, radiusB * d.y);
        vertices[2 * i + 1] = Vector3((radiusA - thickness) * d.x, 0, (radiusB - thickness) * d.y);
        uv[2 * i] = engine::Vector2(0.5f, 0.5f) + (radiusA / radiusB) * 0.5f * d;
        uv[2 * i + 1] = engine::Vector2(0.5f, 0.5f) + 0.5f * d;
    }
    for (int i = 0; i < s; ++i) {
        int v = 2 * i;
        bool last = i == s - 1;
        // The last segment joins back to the first pair. With s = 4 it has v = 6, nextOuter = 0
        // and nextInner = 1, giving triangles 7, 6, 1 and 6, 0, 1.
        int nextOuter = last ? 0 : v + 2, nextInner = last ? 1 : v + 3;
        int* t = &triangles[6 * i];
        t[0] = v + 1, t[1] = v, t[2] = nextInner;
        t[3] = v, t[4] = nextOuter, t[5] = nextInner;
    }
    mesh.SetVertices(std::move(vertices));
    mesh.SetNormals(std::move(normals));
    mesh.SetUV(std::move(uv));
    mesh.SetTriangles(std::move(triangles));
    // Must follow the new vertices, from which the bounds are taken.
    mesh.RecalculateBounds();
}

// --- DebugDraw ---

DebugDraw* DebugDraw::Instance() {
    // Callers need no setup: the first use creates the component when none is registered.
    if (DebugDraw* d = instance.Get()) return d;
    return CameraInstance::CreateInstance<DebugDraw>("DebugDraw");
}

void DebugDraw::Awake() {
    instance.Register(this);
    debugRoot = gameObject();
    dbgObjects = {};
}

void DebugDraw::Update() {
    if (GameObject* root = debugRoot.get()) root->SetActive(Enabled);
    for (auto& record : dbgObjects) {
        GameObject* sphere = record.obj.get();
        if (!sphere) continue;
        // The timer counts updates, not seconds. A time of 2 goes to 1, 0 and -1, so the sphere is
        // hidden on the third Update; it is kept for reuse, not destroyed.
        if (--record.timer < 0) sphere->SetActive(false);
    }
}

void DebugDraw::Show(DbgObject& record, const Vector3& pos, float scale, engine::Color color, int time) {
    // The record must hold a live sphere. Sphere sees to that: it either checks the object first
    // or gets here with no empty record left.
    GameObject* sphere = record.obj.get();
    sphere->SetActive(true);
    sphere->transform()->SetPosition(pos);
    sphere->transform()->SetLocalScale(Vector3(scale));
    record.timer = time;
    if (auto* r = sphere->GetComponent<engine::MeshRenderer>())
        if (auto m = r->material()) m->SetColor(color);
}

// Shows a marker from a limited pool. A hidden sphere is reused first, then an empty record gets a
// new sphere, and only when all are showing is one taken over.
void DebugDraw::Sphere(const Vector3& pos, float scale, engine::Color color, int time) {
    DebugDraw* d = Instance();
    auto& records = d->dbgObjects;
    for (auto& record : records) {
        GameObject* obj = record.obj.get();
        if (obj && !obj->activeSelf()) {
            d->Show(record, pos, scale, color, time);
            return;
        }
    }
    DbgObject* empty = nullptr;
    for (auto& record : records)
        if (!record.obj.get()) empty = &record;
    if (empty) {
        GameObject* sphere = engine::Primitives::Create(engine::PrimitiveType::Sphere);
        // Without its collider the marker cannot be hit by ray casts or push bodies, so drawing it
        // does not disturb what is being debugged.
        if (auto* c = sphere->GetComponent<engine::Collider>()) engine::DestroyImmediate(c);
        sphere->transform()->SetPosition(pos);
        sphere->transform()->SetParent(d->debugRoot.get() ? d->debugRoot->transform() : nullptr, true);
        if (auto* r = sphere->GetComponent<engine::MeshRenderer>()) r->SetMaterial(VertexLit(color));
        empty->obj = sphere;
        empty->timer = time;
        return;
    }
    // All spheres are showing, so the one with the least time left is sacrificed; sorting
    // ascending puts it in front.
    std::stable_sort(records.begin(), records.end(),
                     [](const DbgObject& a, const DbgObject& b) { return a.timer < b.timer; });
    d->Show(records.front(), pos, scale, color, time);
}

// --- CursorLocking ---

void CursorLocking::Lock() {
    Compatibility::SetCursorVisible(false);
    // The wish is stored as well as applied, because Update reads LockCursor each time and would
    // otherwise undo this call.
    if (auto* c = instance.Registered()) c->LockCursor = true;
}

void CursorLocking::Unlock() {
    Compatibility::SetCursorVisible(true);
    if (auto* c = instance.Registered()) c->LockCursor = false;
}

void CursorLocking::Update() {
    if (LockCursor) {
        Lock();
    } else {
        Unlock();
    }
    // Read before the keys below are handled, so a key pressed now can show in IsLocked at the
    // next Update at the earliest. FPSInput relies on this value for its mouse look.
    IsLocked = Compatibility::IsCursorLocked();
    // KeyCode::None turns the shortcut off.
    if (LockKey != engine::KeyCode::None && engine::Input::GetKeyDown(LockKey)) Lock();
    if (UnlockKey != engine::KeyCode::None && engine::Input::GetKeyDown(UnlockKey)) Unlock();
    // Has the last word: unless the engine reports the cursor as locked, the pointer is shown,
    // even if Lock has just hidden it.
    if (!Compatibility::IsCursorLocked()) Compatibility::SetCursorVisible(true);
}

// --- GUIUtils ---

std::string GUIUtils::FloatText(float v) {
    char buf[32];
    // %g keeps six significant digits, so 0.1f reads 0.1 and 1234567 reads 1.23457e+06; the
    // longest result fits well within 32 characters.
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

// Accepts a whole finite number with blanks around it; out is written only on success.
bool GUIUtils::ParseFloat(const std::string& text, float& out) {
    std::size_t b = text.find_first_not_of(" \t");
    std::size_t e = text.find_last_not_of(" \t");
    if (b == std::string::npos) return false;
    const char* first = text.data() + b;
    const char* last = text.data() + e + 1;
    // from_chars takes no leading plus sign, so it is skipped by hand.
    if (*first == '+') ++first;
    float v = 0;
    auto [ptr, ec] = std::from_chars(first, last, v);
    // ptr must reach the end, which rejects 1.5x, and isfinite rejects inf and nan, which
    // from_chars itself would accept.
    if (ec != std::errc() || ptr != last || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool GUIUtils::SliderEdit(const std::string& label, float min, float max, float& value) {
    float old = value;
    engine::GUILayout::BeginHorizontal();
    engine::GUILayout::Label(label, labelMaxWidth);
    float v = engine::GUILayout::HorizontalSlider(value, min, max);
    engine::GUILayout::EndHorizontal();
    // Clamping can itself be the change: with a range of 0 to 10, an incoming 12 becomes 10 and
    // the call returns true.
    value = std::clamp(v, min, max);
    return old != value;
}

bool GUIUtils::SliderEdit(const std::string& label, int min, int max, int& value) {
    int old = value;
    engine::GUILayout::BeginHorizontal();
    engine::GUILayout::Label(label);
    float v = engine::GUILayout::HorizontalSlider(static_cast<float>(value), static_cast<float>(min),
                                                  static_cast<float>(max));
    engine::GUILayout::EndHorizontal();
    // The cast cuts off the fraction, so a slider at 3.9 gives 3.
    value = std::clamp(static_cast<int>(v), min, max);
    return old != value;
}

bool GUIUtils::Toggle(const std::string& label, bool& value) {
    bool old = value;
    engine::GUILayout::BeginHorizontal();
    engine::GUILayout::Label(label, labelMaxWidth);
    value = engine::GUILayout::Toggle(value, "");
    engine::GUILayout::EndHorizontal();
    return old != value;
}

bool GUIUtils::String(const std::string& label, std::string& input) {
    // A copy, since input is overwritten before the comparison.
    std::string old = input;
    engine::GUILayout::BeginHorizontal();
    engine::GUILayout::Label(label, labelMaxWidth);
    input = engine::GUILayout::TextField(input);
    engine::GUILayout::EndHorizontal();
    return old != input;
}

namespace {
// One field per component; stops at the first field that is not a number.
template <int N, class V>
bool VectorRow(const std::string& label, V& input) {
    V old = input;
    engine::GUILayout::BeginHorizontal();
    engine::GUILayout::Label(label, GUIUtils::labelMaxWidth);
    std::string texts[N];
    // All fields are drawn before any is read, so a bad entry never leaves the row half laid out.
    for (int i = 0; i < N; ++i) texts[i] = engine::GUILayout::TextField(GUIUtils::FloatText(input[i]));
    engine::GUILayout::EndHorizontal();
    for (int i = 0; i < N; ++i) {
        float v;
        // Components before the bad field are kept and the rest stay as they were: from (0, 0, 0),
        // the texts 1, x, 3 give (1, 0, 0).
        if (!GUIUtils::ParseFloat(texts[i], v)) break;
        input[i] = v;
    }
    return old != input;
}
}  // namespace

bool GUIUtils::Vector2(const std::string& label, engine::Vector2& input) { return VectorRow<2>(label, input); }

bool GUIUtils::Vector3(const std::string& label, engine::Vector3& input) { return VectorRow<3>(label, input); }

void GUIUtils::Separator(const std::string& label, float height) { engine::GUILayout::Box(label, height); }

// --- Popup ---

const int Popup::popupListHash = static_cast<int>(std::hash<std::string>{}("PopupList"));

bool Popup::List(engine::Rect position, bool& showList, int& listEntry, const std::string& buttonContent,
                 const std::vector<std::string>& list, const engine::GUIStyle& listStyle,
                 const std::function<void()>& callBack) {
    const engine::GUISkin& skin = engine::GUI::skin();
    // Takes the button and box styles from the current skin and leaves the work to the full
    // overload.
    return List(position, showList, listEntry, buttonContent, list, skin.GetStyle("button"), skin.GetStyle("box"),
                listStyle, callBack);
}

bool Popup::List(engine::Rect position, bool& showList, int& listEntry, const std::string& buttonContent,
                 const std::vector<std::string>& list, const engine::GUIStyle& buttonStyle,
                 const engine::GUIStyle& boxStyle, const engine::GUIStyle&, const std::function<void()>& callBack) {
    using engine::GUIEventType;
    int controlId = engine::GUIUtility::GetControlID(popupListHash, engine::FocusType::Passive);
    bool done = false;
    engine::GUIEvent& e = engine::GUIEvent::current();
    switch (e.GetTypeForControl(controlId)) {
        case GUIEventType::MouseDown:
            if (position.Contains(e.mousePosition)) {
                engine::GUIUtility::SetHotControl(controlId);
                showList = true;
            }
            break;
        case GUIEventType::MouseUp:
            // Any release while the list is open closes it, wherever the pointer is. callBack runs
            // before the grid below updates listEntry, so the new choice should be read once List
            // has returned true.
            if (showList) {
                if (callBack) callBack();
                done = true;
            }
            break;
        default: break;
    }
    engine::GUI::Label(position, buttonContent, buttonStyle);
    if (showList) {
        // Allows 20 units per entry, so five entries make a box 100 high. It starts at the
        // button's own top edge and so covers the button.
        engine::Rect box(position.x, position.y, position.width, 20.0f * static_cast<float>(list.size()));
        engine::GUI::Box(box, "", boxStyle);
        listEntry = engine::GUI::SelectionGrid(box, listEntry, list, 1);
    }
    // Closed only after the grid has been drawn, so the grid still handles the release that picks
    // an entry.
    if (done) showList = false;
    return done;
}

// --- Profiler ---

std::map<std::string, Profiler::Stopwatch>& Profiler::timeSegments() {
    // An ordered map, so results come out sorted by key and not in starting order.
    static std::map<std::string, Stopwatch> segments;
    return segments;
}

void Profiler::Start(const std::string& key) {
    Stopwatch& w = timeSegments()[key];
    // Starting a key again discards its earlier time; segments do not add up over several runs.
    w.elapsed = {};
    w.started = std::chrono::steady_clock::now();
    w.running = true;
}

void Profiler::Stop(const std::string& key) {
    auto it = timeSegments().find(key);
    // Stopping an unknown or already stopped key does nothing, so a second Stop does not lengthen
    // the result.
    if (it == timeSegments().end() || !it->second.running) return;
    it->second.elapsed += std::chrono::steady_clock::now() - it->second.started;
    it->second.running = false;
}

std::vector<std::string> Profiler::GetResults() {
    std::vector<std::string> lines;
    for (const auto& [key, w] : timeSegments()) {
        auto elapsed = w.elapsed;
        // A segment still running is reported up to now and goes on running.
        if (w.running) elapsed += std::chrono::steady_clock::now() - w.started;
        long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
        long long us = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
        // Both figures give the whole time, cut to full units: 1234567 ns reads 1 [ms] | 1234
        // [us].
        lines.push_back(key + " " + std::to_string(ms) + " [ms] | " + std::to_string(us) + " [us]");
    }
    return lines;
}

}  // namespace Game::Kit
