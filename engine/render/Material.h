#pragma once
// A material: a shader plus property values by name. Materials are shared assets (hold them by
// std::shared_ptr): every renderer that uses one shared material shows a change to it at once,
// which is how whole groups of objects fade together. Renderer::material() makes a renderer its
// own copy instead (see Renderer.h).
//
// Values are stored whether or not the shader declares the property; reading a property never
// set gives the shader's default, else zero (colours (0, 0, 0, 0), texture scale (1, 1)).
// Colours are stored unclamped.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/base/Math.h"
#include "engine/render/Shader.h"

namespace engine {

class Texture;

class Material {
public:
    // A null shader logs an error and falls back to "Standard".
    explicit Material(const Shader* shader);
    // A copy of every value (and the name) of the source.
    Material(const Material& source);
    Material& operator=(const Material&) = delete;

    std::string name;

    const Shader* shader() const { return shader_; }
    void SetShader(const Shader* shader);

    // "_Color".
    Color color() const { return GetColor("_Color"); }
    void SetColor(const Color& c) { SetColor("_Color", c); }
    // "_MainTex" and its offset and scale.
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }
    Vector2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    void SetMainTextureOffset(const Vector2& v) { SetTextureOffset("_MainTex", v); }
    Vector2 mainTextureScale() const { return GetTextureScale("_MainTex"); }
    void SetMainTextureScale(const Vector2& v) { SetTextureScale("_MainTex", v); }

    void SetColor(std::string_view property, const Color& c);
    Color GetColor(std::string_view property) const;
    void SetVector(std::string_view property, const Vector4& v);
    Vector4 GetVector(std::string_view property) const;
    void SetFloat(std::string_view property, float v);
    float GetFloat(std::string_view property) const;
    void SetInt(std::string_view property, int v) { SetFloat(property, static_cast<float>(v)); }
    int GetInt(std::string_view property) const { return static_cast<int>(GetFloat(property)); }
    void SetTexture(std::string_view property, std::shared_ptr<Texture> t);
    std::shared_ptr<Texture> GetTexture(std::string_view property) const;
    void SetTextureOffset(std::string_view property, const Vector2& offset);
    Vector2 GetTextureOffset(std::string_view property) const;
    void SetTextureScale(std::string_view property, const Vector2& scale);
    Vector2 GetTextureScale(std::string_view property) const;
    // Declared by the shader or set on this material.
    bool HasProperty(std::string_view property) const;

    void EnableKeyword(std::string_view k) { keywords_.emplace(k); }
    void DisableKeyword(std::string_view k);
    bool IsKeywordEnabled(std::string_view k) const { return keywords_.find(k) != keywords_.end(); }

    // The shader's queue unless set; -1 goes back to the shader's.
    int renderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : shader_->renderQueue(); }
    void SetRenderQueue(int q) { renderQueue_ = q < 0 ? -1 : q; }

private:
    struct TextureSlot {
        std::shared_ptr<Texture> texture;
        Vector2 offset{0, 0};
        Vector2 scale{1, 1};
    };
    const ShaderProperty* Declared(std::string_view property) const { return shader_->FindProperty(property); }

    const Shader* shader_ = nullptr;
    std::map<std::string, Vector4, std::less<>> vectors_;  // colours and vectors
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, TextureSlot, std::less<>> textures_;
    std::set<std::string, std::less<>> keywords_;
    int renderQueue_ = -1;
};

}  // namespace engine
