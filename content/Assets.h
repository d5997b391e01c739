#pragma once
// Shared meshes, materials and generated textures of the game's content. Every object of one
// kind draws with the same mesh and material objects, so the renderer can batch them; the
// assets are made once per run and survive world resets.

#include <memory>
#include <string_view>

#include "engine/base/Math.h"

namespace engine {
class GameObject;
class Material;
class Mesh;
class Texture2D;
}  // namespace engine

namespace content::assets {

enum class Shape { Cube, Sphere, Capsule, Cylinder };
// The unit primitive (cube 1 m, sphere 1 m across, capsule 2 m along y with radius 0.5,
// cylinder 1 m high and 1 m across).
const std::shared_ptr<engine::Mesh>& Primitive(Shape shape);

// A named shared material with the "Standard" shader and the given colour; the first call for a
// name makes it, later calls give the same object (the colour of later calls is ignored).
std::shared_ptr<engine::Material> Material(std::string_view name, const engine::Color& color);
// A named shared material with a generated texture (see Texture) tinted by `color`.
std::shared_ptr<engine::Material> TexturedMaterial(std::string_view name, std::string_view texture,
                                                   const engine::Color& color = engine::Color::white());

// Generated textures: "Asphalt" (dark grain), "Sidewalk" (light slabs), "Grass", "Water",
// "Windows" (window stripes over a wall), "Roof". Unknown names give a plain white texture.
std::shared_ptr<engine::Texture2D> Texture(std::string_view name);

// A child of `parent` that draws `shape` with `material`, placed at a local position, rotation
// and scale. Visual only: no collider.
engine::GameObject* AddVisual(engine::GameObject& parent, std::string_view name, Shape shape,
                              const std::shared_ptr<engine::Material>& material, const engine::Vector3& position,
                              const engine::Vector3& scale, const engine::Quaternion& rotation = engine::Quaternion(1, 0, 0, 0));

}  // namespace content::assets
