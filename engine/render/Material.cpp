/*
 * Holds the table of shaders by name and the property values each material sets over them. The
 * first Find or Register fills the table with the built-in shaders. A material points at a shader
 * from that table and stores only what was set on it, in separate maps for vectors, floats and
 * textures. Reading a vector or float looks in the material's map first, then at the default the
 * shader declares, then falls back to zero.
 */
#include "engine/render/Material.h"

#include <map>
#include <memory>

#include "engine/base/Log.h"

namespace engine {

namespace {

using P = ShaderProperty;
using T = ShaderPropertyType;

const Vector4 kWhite{1, 1, 1, 1};
const Vector4 kBlack{0, 0, 0, 1};

P Col(const char* n, Vector4 v = kWhite) { return {n, T::Color, v}; }
P Tex(const char* n) { return {n, T::Texture, Vector4(0)}; }
// A float's default travels in x, where GetFloat reads it.
P Flt(const char* n, float v) { return {n, T::Float, Vector4(v, 0, 0, 0)}; }

struct Registry {
    // std::less<> lets Find look up a string_view without building a string.
    std::map<std::string, std::unique_ptr<Shader>, std::less<>> shaders;
};

Registry& Shaders() {
    static Registry r;
    return r;
}

void RegisterBuiltIns() {
    static bool done = false;
    if (done) return;
    // Set before the calls below, because Register itself calls RegisterBuiltIns; set after them,
    // the two would recurse without end.
    done = true;
    Shader::Register("Standard", {Col("_Color"), Tex("_MainTex"), Flt("_Glossiness", 0.5f), Flt("_Metallic", 0),
                                  Tex("_BumpMap"), Col("_EmissionColor", kBlack)});
    Shader::Register("Diffuse", {Col("_Color"), Tex("_MainTex")});
    Shader::Register("VertexLit", {Col("_Color"), Col("_SpecColor"), Col("_Emission", kBlack),
                                   Flt("_Shininess", 0.7f), Tex("_MainTex")});
    Shader::Register("Transparent/Diffuse", {Col("_Color"), Tex("_MainTex")}, RenderQueue::Transparent);
    Shader::Register("Unlit/Color", {Col("_Color")});
    Shader::Register("Unlit/Texture", {Tex("_MainTex")});
    Shader::Register("Unlit/Transparent", {Tex("_MainTex")}, RenderQueue::Transparent);
    Shader::Register("Sprites/Default", {Tex("_MainTex"), Col("_Color")}, RenderQueue::Transparent);
    Shader::Register("UI/Default", {Tex("_MainTex"), Col("_Color")}, RenderQueue::Transparent);
    Shader::Register("Particles/Standard Unlit", {Tex("_MainTex"), Col("_Color")}, RenderQueue::Transparent);
    Shader::Register("Skybox/6 Sided", {Col("_Tint", {0.5f, 0.5f, 0.5f, 0.5f}), Flt("_Exposure", 1),
                                        Flt("_Rotation", 0)},
                     RenderQueue::Background);
}

}  // namespace

// ---------------------------------------------------------------- Shader

Shader* Shader::Find(std::string_view name) {
    RegisterBuiltIns();
    auto& m = Shaders().shaders;
    auto it = m.find(name);
    if (it != m.end()) return it->second.get();
    Debug::LogError("Shader \"{0}\" not found", name);
    return nullptr;
}

Shader* Shader::Register(std::string name, std::vector<ShaderProperty> properties, int renderQueue) {
    // The built-ins go in first, so a caller registering one of their names replaces it rather
    // than being overwritten by them later.
    RegisterBuiltIns();
    auto& slot = Shaders().shaders[name];
    // A name registered again refills the same Shader object, so pointers that materials already
    // hold stay valid and see the new properties and queue.
    if (!slot) slot = std::make_unique<Shader>();
    slot->name_ = std::move(name);
    slot->properties_ = std::move(properties);
    slot->renderQueue_ = renderQueue;
    return slot.get();
}

// The pointer leads into properties_, so registering the shader's name again invalidates it.
const ShaderProperty* Shader::FindProperty(std::string_view name) const {
    for (auto& p : properties_)
        if (p.name == name) return &p;
    return nullptr;
}

// ---------------------------------------------------------------- Material

Material::Material(const Shader* shader) { SetShader(shader); }

// The copy shares the shader and the textures themselves, but has its own maps: a value set later
// on one material doesn't show on the other.
Material::Material(const Material& source)
    : name(source.name),
      shader_(source.shader_),
      vectors_(source.vectors_),
      floats_(source.floats_),
      textures_(source.textures_),
      keywords_(source.keywords_),
      renderQueue_(source.renderQueue_) {}

// Changes only the shader pointer. Values already set stay in the maps and go on winning over the
// new shader's defaults.
void Material::SetShader(const Shader* shader) {
    if (!shader) {
        Debug::LogError("Material: no shader given; using \"Standard\"");
        shader = Shader::Find("Standard");
    }
    shader_ = shader;
}

void Material::SetColor(std::string_view property, const Color& c) { SetVector(property, {c.r, c.g, c.b, c.a}); }

Color Material::GetColor(std::string_view property) const {
    Vector4 v = GetVector(property);
    return {v.x, v.y, v.z, v.w};
}

void Material::SetVector(std::string_view property, const Vector4& v) {
    auto it = vectors_.find(property);
    if (it != vectors_.end())
        it->second = v;
    else
        vectors_.emplace(std::string(property), v);
}

// An untouched "_EmissionColor" on "Standard" gives its declared (0, 0, 0, 1). A name neither set
// nor declared gives all zeros, alpha included, so a caller that wants another fallback, such as
// white, has to ask HasProperty first.
Vector4 Material::GetVector(std::string_view property) const {
    if (auto it = vectors_.find(property); it != vectors_.end()) return it->second;
    if (auto* p = Declared(property); p && p->type != ShaderPropertyType::Texture) return p->defaultValue;
    return Vector4(0);
}

void Material::SetFloat(std::string_view property, float v) {
    auto it = floats_.find(property);
    if (it != floats_.end())
        it->second = v;
    else
        floats_.emplace(std::string(property), v);
}

float Material::GetFloat(std::string_view property) const {
    if (auto it = floats_.find(property); it != floats_.end()) return it->second;
    // Only a declared float counts; a colour's default isn't read as its x.
    if (auto* p = Declared(property); p && p->type == ShaderPropertyType::Float) return p->defaultValue.x;
    return 0;
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> t) {
    auto it = textures_.find(property);
    // Texture, offset and scale share one slot per property, made by whichever is set first.
    // Replacing the texture therefore keeps the offset and scale, and setting null empties the
    // texture but leaves the slot.
    if (it == textures_.end()) it = textures_.emplace(std::string(property), TextureSlot{}).first;
    it->second.texture = std::move(t);
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : it->second.texture;
}

void Material::SetTextureOffset(std::string_view property, const Vector2& offset) {
    auto it = textures_.find(property);
    if (it == textures_.end()) it = textures_.emplace(std::string(property), TextureSlot{}).first;
    it->second.offset = offset;
}

Vector2 Material::GetTextureOffset(std::string_view property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? Vector2(0, 0) : it->second.offset;
}

void Material::SetTextureScale(std::string_view property, const Vector2& scale) {
    auto it = textures_.find(property);
    if (it == textures_.end()) it = textures_.emplace(std::string(property), TextureSlot{}).first;
    it->second.scale = scale;
}

Vector2 Material::GetTextureScale(std::string_view property) const {
    auto it = textures_.find(property);
    // Without a slot the scale is 1, not 0, so the texture is laid on once instead of collapsing
    // to a single texel.
    return it == textures_.end() ? Vector2(1, 1) : it->second.scale;
}

bool Material::HasProperty(std::string_view property) const {
    // True for a name the shader declares or one merely set on this material, even to a null
    // texture, so it doesn't prove that the shader knows the property.
    return Declared(property) || vectors_.count(property) || floats_.count(property) || textures_.count(property);
}

void Material::DisableKeyword(std::string_view k) {
    // Found first and erased by iterator, as find accepts the string_view directly; a keyword that
    // isn't on is left alone.
    if (auto it = keywords_.find(k); it != keywords_.end()) keywords_.erase(it);
}

}  // namespace engine
