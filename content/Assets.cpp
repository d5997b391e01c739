/*
 * Supplies primitive meshes, generated textures and materials, and attaches them to scene objects.
 * Each is created on first request and kept in a function-local static, so later requests share
 * one object. AddVisual joins a mesh and a material into a new child, while TexturedMaterial
 * combines the two named caches. Because materials are shared, changing one alters every object
 * that uses it.
 */
#include "content/Assets.h"

#include <cmath>
#include <map>
#include <string>

#include "content/MeshBuilder.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"

namespace content::assets {

using engine::Color;

// The first call builds all four meshes, whichever shape it asks for. The returned reference
// points at a static and stays valid while the program runs.
const std::shared_ptr<engine::Mesh>& Primitive(Shape shape) {
    static const std::shared_ptr<engine::Mesh> cube = [] { auto m = engine::Mesh::Cube(); return m; }();
    static const std::shared_ptr<engine::Mesh> sphere = engine::Mesh::Sphere();
    static const std::shared_ptr<engine::Mesh> capsule = engine::Mesh::Capsule();
    static const std::shared_ptr<engine::Mesh> cylinder = [] {
        MeshBuilder b;
        // From y = -0.5 with radius 0.5 and height 1, the mesh is centred and one unit in each
        // direction, so a scale reads directly as its size.
        b.AddCylinder({0, -0.5f, 0}, 0.5f, 1.0f, 12);
        return b.Build("Cylinder");
    }();
    switch (shape) {
        case Shape::Cube: return cube;
        case Shape::Sphere: return sphere;
        case Shape::Capsule: return capsule;
        case Shape::Cylinder: return cylinder;
    }
    // Reached only by a value outside the enum, which then draws as a cube.
    return cube;
}

namespace {

// A small deterministic hash for texture grain.
float Noise(int x, int y, int seed) {
    // The casts to unsigned matter: these products overflow, which wraps for unsigned values but
    // is undefined for signed ones.
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u +
                 static_cast<unsigned>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Keeps the low 16 bits, giving a value from 0 to 1 with both ends possible.
    return static_cast<float>(h & 0xFFFF) / 65535.0f;
}

// The name selects the pattern, and an unknown name leaves the texture plain white.
std::shared_ptr<engine::Texture2D> Generate(const std::string& name) {
    const int n = 64;
    auto t = std::make_shared<engine::Texture2D>(n, n);
    t->name = name;
    std::vector<Color> px(static_cast<std::size_t>(n * n));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float g = Noise(x, y, 1);
            Color c = Color::white();
            if (name == "Asphalt") {
                const float v = 0.16f + 0.06f * g;
                c = {v, v, v * 1.05f, 1};
            } else if (name == "Sidewalk") {
                // 1 m slabs (16 pixels) with darker joints.
                const bool joint = x % 16 == 0 || y % 16 == 0;
                const float v = joint ? 0.5f : 0.64f + 0.05f * g;
                c = {v, v, v * 0.97f, 1};
            } else if (name == "Grass") {
                c = {0.22f + 0.08f * g, 0.48f + 0.12f * g, 0.18f, 1};
            } else if (name == "Water") {
                // Shifts the sine from -1..1 to 0..1, so the ripples only ever brighten the base
                // colour.
                const float w = 0.5f + 0.5f * std::sin(static_cast<float>(x) * 0.4f + static_cast<float>(y) * 0.15f);
                c = {0.10f + 0.05f * w, 0.28f + 0.08f * w, 0.45f + 0.10f * w, 0.85f};
            } else if (name == "Windows") {
                // A storey is 16 pixels: a window band over a wall band, windows 3 pixels apart.
                const int row = y % 16, col = x % 8;
                // Rows 5 to 12 and columns 2 to 6 make a pane 5 wide and 8 high in each 8 by 16
                // cell.
                const bool window = row >= 5 && row < 13 && col >= 2 && col < 7;
                // Integer division gives all pixels of one pane the same noise input, so each
                // window has a single brightness between 0.25 and 0.40, while the wall varies by
                // pixel.
                const float v = window ? 0.25f + 0.15f * Noise(x / 8, y / 16, 2) : 0.92f + 0.06f * g;
                c = window ? Color(v * 0.8f, v * 0.9f, v * 1.2f, 1) : Color(v, v, v, 1);
            } else if (name == "Roof") {
                const float v = 0.45f + 0.1f * g;
                c = {v, v, v, 1};
            }
            px[static_cast<std::size_t>(y * n + x)] = c;
        }
    t->SetPixels(px);
    t->Apply();
    return t;
}

}  // namespace

std::shared_ptr<engine::Texture2D> Texture(std::string_view name) {
    // The transparent comparator lets find take a string_view without building a string.
    static std::map<std::string, std::shared_ptr<engine::Texture2D>, std::less<>> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    auto t = Generate(std::string(name));
    cache.emplace(std::string(name), t);
    return t;
}

// The colour counts only when the name is new: asking for "BodyPaint" in blue after it was made in
// red returns the red one.
std::shared_ptr<engine::Material> Material(std::string_view name, const Color& color) {
    static std::map<std::string, std::shared_ptr<engine::Material>, std::less<>> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    auto m = std::make_shared<engine::Material>(engine::Shader::Find("Standard"));
    m->name = std::string(name);
    m->SetColor(color);
    cache.emplace(std::string(name), m);
    return m;
}

std::shared_ptr<engine::Material> TexturedMaterial(std::string_view name, std::string_view texture, const Color& color) {
    auto m = Material(name, color);
    // The first texture stays, so a later call with another texture for the same name has no
    // effect.
    if (!m->mainTexture()) m->SetMainTexture(Texture(texture));
    return m;
}

// Position, rotation and scale are relative to the parent, so a scaled parent would stretch the
// visual too.
engine::GameObject* AddVisual(engine::GameObject& parent, std::string_view name, Shape shape,
                              const std::shared_ptr<engine::Material>& material, const engine::Vector3& position,
                              const engine::Vector3& scale, const engine::Quaternion& rotation) {
    auto* go = engine::GameObject::Create(std::string(name), parent.transform());
    go->SetLayer(parent.layer());
    go->transform()->SetLocalPosition(position);
    go->transform()->SetLocalRotation(rotation);
    go->transform()->SetLocalScale(scale);
    go->AddComponent<engine::MeshFilter>()->SetSharedMesh(Primitive(shape));
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    return go;
}

}  // namespace content::assets
