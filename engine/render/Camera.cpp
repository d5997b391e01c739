/*
 * Works out a camera's view geometry on demand: its pixel area, its matrices, conversions between
 * world, viewport and screen points, picking rays, and frustum planes for culling boxes. These
 * results are not cached, so a changed setting or transform shows in the next call. Screen
 * conversions pass through viewport space, and viewport conversions through camera space, with
 * pixelRect and aspect supplying the proportions. Enabled cameras sit in the RenderSystem's list,
 * which the static lookups read and put into scene order when order matters.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
// Keeps the projection finite whatever the settings say.
constexpr float kMinNear = 0.01f;
// Least gap between the near and far planes; equal planes would make the projection divide by
// zero.
constexpr float kMinDepthRange = 0.01f;
}  // namespace

// ---------------------------------------------------------------- target and viewport

Rect Camera::pixelRect() const {
    float w = targetTexture ? static_cast<float>(targetTexture->width()) : static_cast<float>(Screen::width());
    float h = targetTexture ? static_cast<float>(targetTexture->height()) : static_cast<float>(Screen::height());
    // A rect of {0.5, 0, 0.5, 1} on a 1920x1080 target gives {960, 0, 960, 1080}.
    return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

void Camera::SetPixelRect(const Rect& pixels) {
    float w = targetTexture ? static_cast<float>(targetTexture->width()) : static_cast<float>(Screen::width());
    float h = targetTexture ? static_cast<float>(targetTexture->height()) : static_cast<float>(Screen::height());
    // A target without area leaves rect as it was, instead of dividing by zero.
    if (w <= 0 || h <= 0) return;
    rect = {pixels.x / w, pixels.y / h, pixels.width / w, pixels.height / h};
}

// The cast drops the fraction: a width of 33.3 pixels counts as 33.
int Camera::pixelWidth() const { return static_cast<int>(pixelRect().width); }
int Camera::pixelHeight() const { return static_cast<int>(pixelRect().height); }

float Camera::aspect() const {
    // Zero or less means no override, which is how ResetAspect clears it.
    if (aspectOverride_ > 0) return aspectOverride_;
    Rect r = pixelRect();
    // An empty rect counts as square, so that the projection and the conversions, which divide by
    // the aspect, stay finite.
    return r.height > 0 && r.width > 0 ? r.width / r.height : 1.0f;
}

float Camera::Near() const { return std::max(nearClipPlane, kMinNear); }
// Measured from the clamped near plane: near 0.3 with far 0.1 gives a far plane at 0.31.
float Camera::Far() const { return std::max(farClipPlane, Near() + kMinDepthRange); }
float Camera::TanHalfFov() const {
    // The clamp holds the half angle below 90 degrees, where the tangent runs off to infinity. A
    // field of view of 60 gives tan(30 degrees), about 0.577.
    return std::tan(0.5f * std::clamp(fieldOfView, 0.00001f, 179.0f) * Mathf::Deg2Rad);
}

// ---------------------------------------------------------------- matrices

Matrix4x4 Camera::cameraToWorldMatrix() const {
    // Unit scale matches WorldToViewportPoint, which also undoes only position and rotation.
    return TRS(transform()->position(), transform()->rotation(), Vec3::one);
}

Matrix4x4 Camera::worldToCameraMatrix() const { return Inverse(cameraToWorldMatrix()); }

Matrix4x4 Camera::projectionMatrix() const {
    if (orthographic) {
        float h = orthographicSize, w = orthographicSize * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, Near(), Far());
    }
    // The angle is rebuilt from TanHalfFov so that the matrix uses the same clamped field of view
    // as the point conversions.
    return glm::perspectiveLH_NO(2.0f * std::atan(TanHalfFov()), aspect(), Near(), Far());
}

// ---------------------------------------------------------------- point conversions

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    // Into camera space: the position must come off before the rotation is undone.
    Vector3 v = Quat::Inverse(transform()->rotation()) * (world - transform()->position());
    float nx, ny;
    if (orthographic) {
        nx = v.x / (orthographicSize * aspect());
        ny = v.y / orthographicSize;
    } else {
        // A point in the camera's own plane has no projection; keep it finite.
        float z = std::fabs(v.z) < 1e-7f ? (v.z < 0 ? -1e-7f : 1e-7f) : v.z;
        float t = TanHalfFov();
        // With a 90 degree view (t = 1) and aspect 2, camera-space (4, 2, 4) gives nx = ny = 0.5,
        // hence viewport (0.75, 0.75, 4).
        nx = v.x / (z * t * aspect());
        ny = v.y / (z * t);
    }
    // Depth is passed on with its sign. Behind a perspective camera it is negative and x and y
    // come out mirrored, so callers must check z before using them.
    return {(nx + 1) * 0.5f, (ny + 1) * 0.5f, v.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& vp) const {
    float nx = vp.x * 2 - 1, ny = vp.y * 2 - 1, z = vp.z;
    Vector3 local;
    if (orthographic) {
        local = {nx * orthographicSize * aspect(), ny * orthographicSize, z};
    } else {
        // Undoes the perspective divide by multiplying by z; at z = 0 every viewport point lands
        // on the camera's position.
        float t = TanHalfFov();
        local = {nx * z * t * aspect(), ny * z * t, z};
    }
    return transform()->position() + transform()->rotation() * local;
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& vp) const {
    Rect r = pixelRect();
    return {r.x + vp.x * r.width, r.y + vp.y * r.height, vp.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    Rect r = pixelRect();
    // A rect with no width or height yields 0 on that axis rather than a division by zero.
    return {r.width != 0 ? (s.x - r.x) / r.width : 0, r.height != 0 ? (s.y - r.y) / r.height : 0, s.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vector3& vp) const {
    Vector3 origin = ViewportToWorldPoint({vp.x, vp.y, Near()});
    if (orthographic) return Ray(origin, transform()->forward());
    // Perspective rays spread from the eye. Near() is at least kMinNear, so the origin lies off
    // the eye and the direction is not zero.
    return Ray(origin, origin - transform()->position());
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

void Camera::CalculateFrustumCorners(const Rect& viewport, float z, std::array<Vector3, 4>& corners) const {
    const Vector2 at[4] = {{viewport.xMin(), viewport.yMin()},
                           {viewport.xMin(), viewport.yMax()},
                           {viewport.xMax(), viewport.yMax()},
                           {viewport.xMax(), viewport.yMin()}};
    for (int i = 0; i < 4; ++i) {
        // The same mapping as ViewportToWorldPoint, stopping before the camera's transform is
        // applied.
        float nx = at[i].x * 2 - 1, ny = at[i].y * 2 - 1;
        if (orthographic)
            corners[i] = {nx * orthographicSize * aspect(), ny * orthographicSize, z};
        else
            corners[i] = {nx * z * TanHalfFov() * aspect(), ny * z * TanHalfFov(), z};
    }
}

// ---------------------------------------------------------------- registry

void Camera::OnEnable() { RenderSystem::Get().cameras.Add(this); }

void Camera::OnDisable() {
    // Find may yield null, and then there is no list to leave.
    if (auto* rs = World::Current().Find<RenderSystem>()) rs->cameras.Remove(this);
}

namespace {
std::vector<Camera*> InSceneOrder(bool mainOnly) {
    std::vector<std::pair<std::vector<int>, Camera*>> keyed;
    for (Camera* c : RenderSystem::Get().cameras)
        if (!mainOnly || c->CompareTag("MainCamera")) keyed.emplace_back(SceneOrderKey(*c->gameObject()), c);
    // Keys compare number by number, so {0, 2} comes before {0, 2, 1}, and that before {0, 3}.
    std::sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<Camera*> out;
    for (auto& k : keyed) out.push_back(k.second);
    return out;
}
}  // namespace

Camera* Camera::main() {
    // Asked many times a frame; scene order only matters when several cameras are tagged.
    Camera* only = nullptr;
    int tagged = 0;
    // Counts the tagged cameras and remembers the first, so the keys are built and sorted only
    // when there is a choice to make.
    for (Camera* c : RenderSystem::Get().cameras)
        if (c->CompareTag("MainCamera") && ++tagged == 1) only = c;
    if (tagged <= 1) return only;
    return InSceneOrder(true).front();
}

std::vector<Camera*> Camera::allCameras() { return InSceneOrder(false); }

int Camera::allCamerasCount() { return static_cast<int>(RenderSystem::Get().cameras.size()); }

// ---------------------------------------------------------------- frustum

std::array<Plane, 6> GeometryUtility::CalculateFrustumPlanes(const Camera& camera) {
    // The view matrix applies first, so the planes come out in world space.
    return CalculateFrustumPlanes(camera.projectionMatrix() * camera.worldToCameraMatrix());
}

std::array<Plane, 6> GeometryUtility::CalculateFrustumPlanes(const Matrix4x4& m) {
    // Rows of the clip transform: a point is inside where -w <= x, y, z <= w.
    auto row = [&](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // Each sum or difference is one clip inequality: -w <= x becomes (r3 + r0) . p >= 0, so the
    // normals point inward.
    const Vector4 eq[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    std::array<Plane, 6> out;
    for (int i = 0; i < 6; ++i) {
        Vector3 n(eq[i]);
        float len = glm::length(n);
        if (len <= 0) len = 1;
        // Scaling normal and distance together keeps the plane in place and makes its distances
        // true lengths.
        out[i] = Plane(n / len, eq[i].w / len);
    }
    return out;
}

bool GeometryUtility::TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& b) {
    for (const Plane& p : planes) {
        // The corner furthest along the inward normal.
        Vector3 c = b.center + Vector3(p.normal.x >= 0 ? b.extents.x : -b.extents.x,
                                       p.normal.y >= 0 ? b.extents.y : -b.extents.y,
                                       p.normal.z >= 0 ? b.extents.z : -b.extents.z);
        // If even this corner is behind the plane, the whole box is. For normal (1, 0, 0) and
        // distance 0, a box centred at x = -3 with extent 2 reaches only -1 and is rejected.
        if (Vec3::Dot(p.normal, c) + p.distance < 0) return false;
    }
    return true;
}

bool GeometryUtility::Intersect(const Plane& a, const Plane& b, const Plane& c, Vector3& point) {
    Vector3 bc = Vec3::Cross(b.normal, c.normal);
    float det = Vec3::Dot(a.normal, bc);
    // The determinant also vanishes when the three normals lie in one plane, as with the sides of
    // a prism; point is then left untouched.
    if (std::fabs(det) < 1e-8f) return false;
    // Cramer's rule for normal . p + distance = 0. The planes x = 2, y = 3 and z = 4 have
    // distances -2, -3 and -4 and a determinant of 1, giving (2, 3, 4).
    point = (bc * -a.distance + Vec3::Cross(c.normal, a.normal) * -b.distance +
             Vec3::Cross(a.normal, b.normal) * -c.distance) /
            det;
    return true;
}

}  // namespace engine
