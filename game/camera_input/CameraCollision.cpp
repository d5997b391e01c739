/*
 * Shortens the camera's distance when colliders block the view. ProcessCollision works in two
 * stages: TargetCollision pulls the aim point towards the head if something stands between them,
 * then the algorithm named in the config casts backwards from that point. Both stages sort their
 * hits and classify them through ViewCollision::GetCollisionClass, and see-through hits are
 * reported to TransparencyManager, which fades their materials and brings them back once the
 * reports stop. Awake builds the objects ProcessCollision relies on, so it has to run first.
 */
#include "game/camera_input/CameraCollision.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/time/Time.h"

namespace Game {

using engine::RaycastHit;
using engine::Vector3;
namespace Vec3 = engine::Vec3;
namespace Quat = engine::Quat;
using engine::Mathf::Clamp;

namespace {

// Casts report triggers too; GetCollisionClass gives them a class of their own, which neither
// stops the camera nor fades.
constexpr engine::QueryTriggerInteraction Everything = engine::QueryTriggerInteraction::Collide;

// Stable, so hits at equal distance keep the order in which the cast delivered them.
void SortByDistance(std::vector<RaycastHit>& hits) {
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

// The two tags of the solver's current set; the defaults without one.
std::string_view Tag(const CollisionConfig* config, const char* key, const char* fallback) {
    // The returned view points into the config's own string, so it must not be kept beyond a
    // change of that entry.
    const std::string* text = config ? config->FindString(key) : nullptr;
    return text ? std::string_view(*text) : std::string_view(fallback);
}

}  // namespace

// --- the config ---

void CollisionConfig::LoadDefault() {
    Build({{"Default", [] {
                ParamSet s;
                s.Add("MinDistance", Range(0.5f, 0, 10));
                s.Add("ReturnSpeed", Range(DefaultReturnSpeed, 0, 1));
                s.Add("ClipSpeed", Range(DefaultClipSpeed, 0, 1));
                s.Add("IgnoreCollisionTag", Text("Player"));
                s.Add("TransparentCollisionTag", Text("CameraTransparent"));
                s.Add("TargetSphereRadius", Range(0.5f, 0, 1));
                s.Add("RaycastTolerance", Range(0.5f, 0, 1));
                s.Add("TargetClipSpeed", Range(DefaultTargetClipSpeed, 0, 1));
                s.Add("ReturnTargetSpeed", Range(DefaultReturnTargetSpeed, 0, 1));
                s.Add("SphereCastRadius", Range(0.1f, 0, 1));
                s.Add("SphereCastTolerance", Range(0.5f, 0, 1));
                // These names must match the ones GetCollisionAlgorithm compares with; one it does
                // not know leaves the camera at its full distance.
                s.Add("CollisionAlgorithm", Choice(0, {"Simple", "Spherical", "Volumetric"}));
                s.Add("ConeRadius", Vec2(engine::Vector2(0.5f, 1)));
                s.Add("ConeSegments", Range(3, 0, 10));
                s.Add("HeadOffset", Range(DefaultHeadOffset, 0, 10));
                s.Add("NearClipPlane", Range(0.01f, 0, 1));
                return s;
            }}});
}

// --- markers and classes ---

bool IgnoreCollision::WorksFor(const CameraMode* current) const {
    // An empty list applies in every mode, even when there is no current one; a filled list needs
    // a current mode to match.
    if (NeededCameraMods.empty()) return true;
    if (!current) return false;
    return std::find(NeededCameraMods.begin(), NeededCameraMods.end(), current->Type()) != NeededCameraMods.end();
}

// The order of the tests sets the priority: a trigger is never faded, and ignoring wins over
// transparency, so an object with both tags' markers stays opaque. An IgnoreCollision that does
// not work for the current mode decides nothing, and the object goes on to the tag tests.
ViewCollision::CollisionClass ViewCollision::GetCollisionClass(const engine::Collider* collider,
                                                               std::string_view ignoreTag,
                                                               std::string_view transparentTag) {
    if (collider->isTrigger()) return CollisionClass::Trigger;
    const engine::GameObject* go = collider->gameObject();
    const CameraManager* cameras = CameraManager::Registered();
    const CameraMode* current = cameras ? cameras->GetCurrentCameraMode() : nullptr;
    for (const IgnoreCollision* ignore : go->GetComponents<IgnoreCollision>())
        if (ignore->WorksFor(current)) return CollisionClass::Ignore;
    if (go->CompareTag(ignoreTag)) return CollisionClass::Ignore;
    if (go->GetComponent<TransparentCollision>() || go->CompareTag(transparentTag))
        return CollisionClass::IgnoreTransparent;
    return CollisionClass::Collision;
}

// A report holds for about a tenth of a second, so it has to be repeated for as long as the object
// is in the way. Without a manager nothing fades.
void ViewCollision::UpdateTransparency(const engine::Collider* collider) {
    if (auto* fades = TransparencyManager::Instance()) fades->UpdateObject(collider->gameObject());
}

// Returns the distance of the nearest blocking hit, or -1 when nothing blocks, since 0 is a real
// distance. The loop goes on after the first blocking hit, so see-through objects behind it are
// still reported for fading.
float ViewCollision::Decide(std::vector<RaycastHit>& hits) const {
    SortByDistance(hits);
    const CollisionConfig* c = config.get();
    const std::string_view ignoreTag = Tag(c, "IgnoreCollisionTag", "Player");
    const std::string_view transparentTag = Tag(c, "TransparentCollisionTag", "CameraTransparent");
    float decided = -1;
    for (const RaycastHit& hit : hits) {
        if (!hit.collider) continue;
        switch (GetCollisionClass(hit.collider, ignoreTag, transparentTag)) {
            case CollisionClass::Collision:
                if (decided < 0) decided = hit.distance;
                break;
            case CollisionClass::IgnoreTransparent: UpdateTransparency(hit.collider); break;
            default: break;
        }
    }
    return decided;
}

// --- the algorithms ---

float SimpleCollision::Process(const Vector3& cameraTarget, const Vector3& dir, float distance) {
    // The ray reaches past the camera by the tolerance, so a wall just behind it already counts.
    // With distance 5 and tolerance 0.5 the ray is 5.5 long: a hit at 5.2 gives 4.7, and one at
    // 0.8 gives 0.3, which MinDistance 0.5 raises to 0.5.
    const float t = config->GetFloat("RaycastTolerance");
    hits = engine::Physics::RaycastAll(cameraTarget, -dir, distance + t, engine::AllLayers, Everything);
    float result = distance;
    if (float hit = Decide(hits); hit >= 0) result = hit - t;
    return Clamp(result, config->GetFloat("MinDistance"), distance);
}

float SphericalCollision::Process(const Vector3& cameraTarget, const Vector3& dir, float distance) {
    const float r = config->GetFloat("SphereCastRadius");
    const float t = config->GetFloat("SphereCastTolerance");
    // The sphere starts one radius in front of the aim point, away from the camera, and the sweep
    // below is longer by that radius, so its centre ends exactly at the wanted camera position.
    Vector3 origin = cameraTarget + dir * r;
    const std::string_view ignoreTag = Tag(config.get(), "IgnoreCollisionTag", "Player");
    const std::string_view transparentTag = Tag(config.get(), "TransparentCollisionTag", "CameraTransparent");
    bool inside = false;
    for (engine::Collider* c : engine::Physics::OverlapSphere(origin, r, engine::AllLayers, Everything))
        if (GetCollisionClass(c, ignoreTag, transparentTag) == CollisionClass::Collision) inside = true;
    // Only a blocking collider switches to the ray; a start inside a trigger or a see-through
    // object keeps the sweep.
    if (inside) {
        // A sweep that starts in a wall reports it at distance 0: a ray from further forward instead.
        origin = cameraTarget + dir * (2 * r);
        // With r 0.1, t 0.5 and distance 5 the ray is 5.4 long and starts 0.2 in front of the aim
        // point, so it ends 5.2 behind it.
        hits = engine::Physics::RaycastAll(origin, -dir, t + (distance - r), engine::AllLayers, Everything);
    } else {
        hits = engine::Physics::SphereCastAll(origin, r, -dir, r + distance, engine::AllLayers, Everything);
    }
    float result = distance;
    if (float hit = Decide(hits); hit >= 0) result = hit - t;
    return Clamp(result, config->GetFloat("MinDistance"), distance);
}

float VolumetricCollision::Process(const Vector3& cameraTarget, const Vector3& dir, float distance) {
    const float t = config->GetFloat("RaycastTolerance");
    const float n = config->GetFloat("ConeSegments");
    const Vector3 far = cameraTarget - dir * distance;
    // The cross product shrinks as the view turns steep and is zero when looking straight up or
    // down, so the cone narrows with it.
    const Vector3 side = Vec3::Cross(dir, Vec3::up);
    static const Vector3 skew[4] = {Vec3::left, Vec3::forward, Vec3::right, Vec3::back};
    Vector3 start(0), end(0);
    // n is a float, so i / n keeps its fraction. Three segments give 0, 120, 240 and 360 degrees:
    // the fourth ray starts where the first does and differs only by its skew.
    for (int i = 0; i < 4; ++i) {
        // Zero segments would turn by NaN degrees; the cone has no radius then anyway.
        const engine::Quaternion q = n > 0 ? Quat::AngleAxis(i / n * 360.0f, dir) : Quat::Identity();
        start = cameraTarget + q * (side * coneRadius.x);
        end = far + q * (side * coneRadius.y);
        rays[i] = engine::Ray(start, (end - start) + skew[i]);
    }
    // Every ray is cast for the span of the last one.
    const float length = t + Vec3::Magnitude(end - start);
    // The hits of all four rays are gathered before deciding, so the nearest blocking one among
    // them counts. Each cast overwrites currentHits, hence the copy after each.
    hits.clear();
    for (const engine::Ray& ray : rays) {
        const int count = engine::Physics::RaycastNonAlloc(ray, currentHits, length, engine::AllLayers, Everything);
        hits.insert(hits.end(), currentHits, currentHits + count);
    }
    float result = distance;
    // Keeps half a unit more than the tolerance: a hit at 4 with tolerance 0.5 gives 3.
    if (float hit = Decide(hits); hit >= 0) result = hit - t - 0.5f;
    return Clamp(result, config->GetFloat("MinDistance"), distance);
}

// Returns how far along the line from head to aim point the target may lie: 0 is the head, 1 the
// untouched aim point.
float TargetCollision::CalculateTarget(const Vector3& head, const Vector3& cameraTarget) {
    const CollisionConfig* c = config.get();
    const float r = c ? c->GetFloat("TargetSphereRadius") : 0.5f;
    const Vector3 d = Vec3::Normalized(cameraTarget - head);
    // The unit direction's length plus the radius, whatever the head-to-aim distance.
    const int count = engine::Physics::RaycastNonAlloc(head, d, currentHits, r + 1.0f, engine::AllLayers, Everything);
    hits.assign(currentHits, currentHits + count);
    SortByDistance(hits);
    const std::string_view ignoreTag = Tag(c, "IgnoreCollisionTag", "Player");
    const std::string_view transparentTag = Tag(c, "TransparentCollisionTag", "CameraTransparent");
    float result = 1;
    bool decided = false;
    for (const RaycastHit& hit : hits) {
        if (!hit.collider) continue;
        switch (ViewCollision::GetCollisionClass(hit.collider, ignoreTag, transparentTag)) {
            case ViewCollision::CollisionClass::Collision:
                if (!decided) {
                    // The radius is kept free in front of the obstacle. With radius 0.5 and the
                    // aim point 2 away, a hit at 1.1 gives 0.6 / 2 = 0.3. The clamp covers a hit
                    // closer than the radius (0) and one well behind the aim point (1).
                    result = Clamp((hit.distance - r) / Vec3::Distance(head, cameraTarget), 0.0f, 1.0f);
                    decided = true;
                }
                break;
            case ViewCollision::CollisionClass::IgnoreTransparent: ViewCollision::UpdateTransparency(hit.collider); break;
            default: break;
        }
    }
    return result;
}

// --- the solver ---

void CameraCollision::Awake() {
    instance.Register(this);
    Enabled = true;
    if (CameraManager* cameras = CameraManager::Instance()) viewCamera = cameras->ViewCamera.get();
    // Looked up before the four objects below are made, because each is handed this pointer at
    // construction.
    config = GetComponent<CollisionConfig>();
    targetCollision = std::make_unique<TargetCollision>(config.get());
    simpleCollision = std::make_unique<SimpleCollision>(config.get());
    volumetricCollision = std::make_unique<VolumetricCollision>(config.get());
    sphericalCollision = std::make_unique<SphericalCollision>(config.get());
}

void CameraCollision::Start() {
    // Both are optional; if either is absent the camera's near plane stays as it was.
    if (engine::Camera* camera = viewCamera.get())
        if (CollisionConfig* c = config.get()) camera->nearClipPlane = c->GetFloat("NearClipPlane");
}

// The fallback also answers for a key that exists but is not a float.
float CameraCollision::Float(const char* key, float fallback) const {
    const CollisionConfig* c = config.get();
    return c && c->IsFloat(key) ? c->GetFloat(key) : fallback;
}

// Uses the same tags as the algorithms, so FreeDistance agrees with them on what blocks.
ViewCollision::CollisionClass CameraCollision::GetCollisionClass(const engine::Collider* coll) const {
    return ViewCollision::GetCollisionClass(coll, Tag(config.get(), "IgnoreCollisionTag", "Player"),
                                            Tag(config.get(), "TransparentCollisionTag", "CameraTransparent"));
}

// The solver keeps ownership of the result. Null for an unknown name, including the empty one
// ProcessCollision passes when there is no selection.
ViewCollision* CameraCollision::GetCollisionAlgorithm(const std::string& algorithm) {
    if (algorithm == "Simple") return simpleCollision.get();
    if (algorithm == "Spherical") return sphericalCollision.get();
    if (algorithm == "Volumetric") return volumetricCollision.get();
    return nullptr;
}

void CameraCollision::ProcessCollision(const Vector3& cameraTarget, const Vector3& targetHead, const Vector3& dir,
                                       float distance, float& collisionTarget, float& collisionDistance) {
    // A factor of 1 leaves the aim point where it is.
    if (!Enabled) {
        collisionTarget = 1;
        collisionDistance = distance;
        return;
    }
    // Has to come first: the second stage measures its distance from the point this factor yields,
    // not from the original aim point.
    collisionTarget = targetCollision->CalculateTarget(targetHead, cameraTarget);
    const CollisionConfig* c = config.get();
    auto choice = c ? c->GetSelection("CollisionAlgorithm") : std::nullopt;
    ViewCollision* algorithm = GetCollisionAlgorithm(choice ? *choice : std::string());
    // A factor of 0.25 puts the point a quarter of the way from the head to the aim point.
    const Vector3 point = cameraTarget * collisionTarget + targetHead * (1 - collisionTarget);
    // Without an algorithm the camera keeps its distance.
    collisionDistance = algorithm ? algorithm->Process(point, dir, distance) : distance;
}

// A plain query next to ProcessCollision: one ray, no fading and no MinDistance, so the answer can
// go down to 0. The ray is longer by the margin, so a wall just behind the wanted position already
// shortens the result.
float CameraCollision::FreeDistance(const Vector3& cameraTarget, const Vector3& dir, float distance) const {
    if (!Enabled || distance <= 0) return distance;
    auto hits = engine::Physics::RaycastAll(cameraTarget, -dir, distance + NearPlaneMargin, engine::AllLayers, Everything);
    SortByDistance(hits);
    for (const RaycastHit& hit : hits)
        if (hit.collider && GetCollisionClass(hit.collider) == ViewCollision::CollisionClass::Collision)
            return std::clamp(hit.distance - NearPlaneMargin, 0.0f, distance);
    return distance;
}

// --- fading ---

void TransparencyManager::SetAlpha(engine::Material* m, float a) {
    // Null is accepted, so a tracked object without a material goes through the same fade steps.
    if (!m) return;
    engine::Color c = m->color();
    c.a = a;
    m->SetColor(c);
}

bool TransparencyManager::IsTracked(const engine::GameObject* obj) const {
    return std::any_of(objects.begin(), objects.end(), [&](const TransObject& o) { return o.object.get() == obj; });
}

// -1 means the material is not on record.
float TransparencyManager::StoredAlpha(const engine::Material* material) const {
    auto it = originalAlphas.find(material);
    return it == originalAlphas.end() ? -1.0f : it->second;
}

void TransparencyManager::UpdateObject(engine::GameObject* obj) {
    if (!obj) return;
    for (TransObject& o : objects)
        if (o.object.get() == obj) {
            // A new report turns a fade-out around and restarts the timer; the object is not added
            // twice.
            o.fadeIn = true;
            o.fadeoutTimer = 0;
            return;
        }
    TransObject o;
    o.object = obj;
    if (auto* renderer = obj->GetComponent<engine::MeshRenderer>()) o.material = renderer->sharedMaterial();
    const engine::Material* m = o.material.get();
    if (m) {
        // Objects can share a material, and it may be faded already. try_emplace keeps the first
        // value: if the material began at 1 and now stands at 0.3, a second object still gets 1 as
        // its original alpha.
        auto [it, added] = originalAlphas.try_emplace(m, AlphaOf(m));
        o.originalAlpha = it->second;
    } else {
        o.originalAlpha = 1;
    }
    o.fadeIn = true;
    o.fadeoutTimer = 0;
    objects.push_back(std::move(o));
}

void TransparencyManager::Untrack(std::size_t i) {
    // Taken out before the erase, which destroys the entry; the local pointer keeps the material
    // alive for the restore below.
    std::shared_ptr<engine::Material> material = std::move(objects[i].material);
    objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(i));
    if (!material) return;
    const bool shared = std::any_of(objects.begin(), objects.end(),
                                    [&](const TransObject& o) { return o.material == material; });
    // While another tracked object uses the material its alpha and record stay; the last one to
    // leave restores and removes them.
    if (shared) return;
    auto it = originalAlphas.find(material.get());
    if (it != originalAlphas.end()) {
        SetAlpha(material.get(), it->second);
        originalAlphas.erase(it);
    }
}

void TransparencyManager::FadeStep(float dt) {
    for (std::size_t i = 0; i < objects.size();) {
        TransObject& o = objects[i];
        if (!o.object.get()) {
            // Destroyed while faded: its material comes back.
            Untrack(i);
            // i stays put, as the erase has moved the next object into this slot.
            continue;
        }
        o.fadeoutTimer += dt;
        // The grace time bridges frames without a report. At 0.04 s a frame the timer reads 0.04,
        // 0.08, 0.12, so the third step after the last report starts the way back.
        if (o.fadeoutTimer > 0.1f) o.fadeIn = false;
        engine::Material* m = o.material.get();
        const float alpha = AlphaOf(m);
        // fadeIn is the way towards see-through, to TransparencyMax; the other branch returns to
        // the original alpha.
        if (o.fadeIn) {
            SetAlpha(m, DampedStep(alpha, TransparencyMax, fadeVelocity, TransparencyFadeIn, dt));
        } else {
            const float next = DampedStep(alpha, o.originalAlpha, fadeVelocity, TransparencyFadeOut, dt);
            // Within a thousandth (below one step of an 8-bit channel): the damped step hovers
            // around its target in the last bits and might never meet it exactly.
            if (std::fabs(next - o.originalAlpha) < RestoredWithin) {
                // Written here as well, because Untrack leaves the alpha alone while the material
                // is still shared.
                SetAlpha(m, o.originalAlpha);
                Untrack(i);
                // The others wait for the next frame.
                return;
            }
            SetAlpha(m, next);
        }
        ++i;
    }
}

void TransparencyManager::RestoreAll() {
    // Every stored alpha belongs to a tracked object's material.
    for (TransObject& o : objects)
        if (o.material) SetAlpha(o.material.get(), StoredAlpha(o.material.get()));
    // Cleared only after the loop, which reads the stored alphas.
    objects.clear();
    originalAlphas.clear();
}

// The materials are shared and can outlive this manager; without the restore they would stay
// faded.
void TransparencyManager::OnDestroy() {
    RestoreAll();
    instance.Unregister(this);
}

}  // namespace Game
