#pragma once
// Cameras and view geometry.
//
// Conventions: the world is left-handed (x right, y up, z forward) and a camera looks along its
// own +z with +y up. Camera space keeps that handedness (no flip): worldToCameraMatrix is the
// inverse of the camera's position and rotation (its scale is ignored). projectionMatrix maps
// camera space to clip space with x right, y up and depth -1 at the near plane to +1 at the far
// plane, which OpenGL takes as is.
// Screen points are pixels from the bottom-left corner of the screen (or of the target
// texture); viewport points run 0-1 over the camera's rect. In both, z is the distance along
// the camera's forward axis, in world units.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"

namespace engine {

class RenderTexture;

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera : public Behaviour {
public:
    // Plain settings, read by the drawing backend each frame.
    float depth = 0;  // draw order: lower first
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;  // half the view height, world units
    std::uint32_t cullingMask = AllLayers;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 0};
    Rect rect{0, 0, 1, 1};  // normalised viewport on the target
    std::shared_ptr<RenderTexture> targetTexture;  // none: the screen

    // Width over height of pixelRect unless set.
    float aspect() const;
    void SetAspect(float a) { aspectOverride_ = a; }
    void ResetAspect() { aspectOverride_ = 0; }
    // rect in pixels of the target (the screen or targetTexture).
    Rect pixelRect() const;
    void SetPixelRect(const Rect& pixels);
    int pixelWidth() const;
    int pixelHeight() const;

    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const;
    Matrix4x4 projectionMatrix() const;

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // From the near plane, through the point (z is ignored). Orthographic rays run along forward.
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;

    // Corners of the viewport part at distance z, in camera space, in the order bottom-left,
    // top-left, top-right, bottom-right.
    void CalculateFrustumCorners(const Rect& viewport, float z, std::array<Vector3, 4>& corners) const;

    // The first enabled camera on an active object tagged "MainCamera", in scene order (load
    // order, then hierarchy order); null when there is none.
    static Camera* main();
    // Every enabled camera on an active object, in scene order.
    static std::vector<Camera*> allCameras();
    static int allCamerasCount();

    void OnEnable() override;
    void OnDisable() override;

    // The clip planes as drawn: the near plane at least 1 cm, the far plane beyond it.
    float Near() const;
    float Far() const;

private:
    float TanHalfFov() const;
    float aspectOverride_ = 0;
};

// Frustum planes are engine::Plane values whose normals point into the frustum.
class GeometryUtility {
public:
    // Left, right, bottom, top, near, far.
    static std::array<Plane, 6> CalculateFrustumPlanes(const Camera& camera);
    static std::array<Plane, 6> CalculateFrustumPlanes(const Matrix4x4& worldToProjection);
    // True unless the box lies wholly outside one plane (boxes near a frustum edge may pass).
    static bool TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& bounds);
    // The point common to three planes; false when two of them are parallel.
    static bool Intersect(const Plane& a, const Plane& b, const Plane& c, Vector3& point);
};

}  // namespace engine
