#pragma once
// Lights and projectors: stored settings the drawing backend reads. Lights join the render
// subsystem while enabled on an active object (switching the object switches the light).

#include <cstdint>
#include <memory>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"

namespace engine {

class Material;

enum class LightType { Spot = 0, Directional = 1, Point = 2, Area = 3 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

class Light : public Behaviour {
public:
    LightType type = LightType::Point;
    Color color = Color::white();
    float intensity = 1;
    float range = 10;
    float spotAngle = 30;  // degrees
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1;
    std::uint32_t cullingMask = AllLayers;

    void OnEnable() override;
    void OnDisable() override;
};

// Casts a material onto the geometry in its frustum (decals such as blob shadows, target rings):
// the material's main texture, tinted by its colour, is stretched over the frustum's cross
// section, looking along the transform's forward axis. Surfaces turned away from it and those on
// its ignored layers stay clear. Projectors join the render subsystem while enabled on an active
// object.
class Projector : public Behaviour {
public:
    float nearClipPlane = 0.1f;
    float farClipPlane = 100;
    float fieldOfView = 60;  // degrees, vertical
    float aspectRatio = 1;
    bool orthographic = false;
    float orthographicSize = 10;  // half the height
    std::uint32_t ignoreLayers = 0;
    std::shared_ptr<Material> material;

    // World space to the projector's clip space: inside its frustum x, y and z lie in -1..1.
    Matrix4x4 worldToProjectorMatrix() const;
    Matrix4x4 projectionMatrix() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
