#pragma once
// Named shaders: what a material draws with and which properties (with defaults) it declares.
// The engine registers its built-in shaders; content registers the game's own ("PostEffect/...",
// the mini-map plane, the rope) once at start-up. The registry survives world resets and a
// Shader* stays valid for the run (re-registering a name updates the same object).
//
// Built-in: "Standard", "Diffuse", "VertexLit", "Transparent/Diffuse", "Unlit/Color",
// "Unlit/Texture", "Unlit/Transparent", "Sprites/Default", "UI/Default",
// "Particles/Standard Unlit", "Skybox/6 Sided".

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

// Draw order buckets: lower draws first; transparent surfaces sort back to front.
namespace RenderQueue {
inline constexpr int Background = 1000;
inline constexpr int Geometry = 2000;
inline constexpr int AlphaTest = 2450;
inline constexpr int Transparent = 3000;
inline constexpr int Overlay = 4000;
}  // namespace RenderQueue

enum class ShaderPropertyType { Color = 0, Vector = 1, Float = 2, Texture = 3 };

struct ShaderProperty {
    std::string name;
    ShaderPropertyType type = ShaderPropertyType::Float;
    Vector4 defaultValue{0};  // colours and vectors as is, floats in x; unused for textures
};

class Shader {
public:
    // An unknown name logs the error `Shader "<name>" not found` and gives null.
    static Shader* Find(std::string_view name);
    static Shader* Register(std::string name, std::vector<ShaderProperty> properties,
                            int renderQueue = RenderQueue::Geometry);

    const std::string& name() const { return name_; }
    int renderQueue() const { return renderQueue_; }
    const std::vector<ShaderProperty>& properties() const { return properties_; }
    const ShaderProperty* FindProperty(std::string_view name) const;
    bool HasProperty(std::string_view name) const { return FindProperty(name) != nullptr; }

    // The shader's own GLSL 3.30 fragment stage. It writes `out vec4 fragColor` and takes each
    // declared property as a uniform of its own name (floats as float, colours and vectors as
    // vec4). Every change makes the backend build it again.
    //  - An image shader (Graphics::Blit) reads the source image as `uniform sampler2D _MainTex`
    //    at `in vec2 uv`.
    //  - A line renderer whose material has such a shader draws its ribbon through it: the stage
    //    reads `in vec2 vUV` (x along the line, 0 at its first point and 1 at its last; y across)
    //    and `in vec4 vColor` (the line's colour times the material's), and the texture as
    //    `uniform sampler2D _MainTex`; the scene's depth and fog are applied after it.
    const std::string& fragmentSource() const { return fragmentSource_; }
    void SetFragmentSource(std::string source) {
        fragmentSource_ = std::move(source);
        ++version_;
    }
    int version() const { return version_; }

private:
    std::string name_;
    std::vector<ShaderProperty> properties_;
    int renderQueue_ = RenderQueue::Geometry;
    std::string fragmentSource_;
    int version_ = 0;
};

}  // namespace engine
