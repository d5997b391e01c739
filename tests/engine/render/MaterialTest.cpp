/*
 * Checks that materials behave as shared assets until a renderer is asked for its own. Renderers
 * given one material see the same object, while reading a renderer's material swaps a private copy
 * into its slot, so the order of reads and writes decides which object a later check sees.
 * Property tests work on a bare material, whose unset values come from its shader. Shader tests
 * cover lookup, the fallback for a null shader and registering a name again, with failures read
 * from the engine log.
 */
#include "engine/render/RenderAll.h"
#include "engine/scene/SceneAll.h"
#include "tests/support/Fixtures.h"

using namespace engine;

namespace {

class Materials : public skyline_test::EngineTest {
protected:
    // A null material is accepted and leaves the renderer with nothing to copy.
    MeshRenderer* MakeRenderer(const std::string& name, std::shared_ptr<Material> m) {
        auto* r = GameObject::Create(name)->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(std::move(m));
        return r;
    }
    // Each call makes a separate asset, so two results differ by pointer even though their names
    // match.
    std::shared_ptr<Material> Body() {
        auto m = std::make_shared<Material>(Shader::Find("Diffuse"));
        m->name = "Body";
        return m;
    }
};

TEST_F(Materials, WritingTheSharedMaterialChangesEveryRendererThatUsesIt) {
    auto shared = Body();
    MeshRenderer* a = MakeRenderer("a", shared);
    MeshRenderer* b = MakeRenderer("b", shared);
    shared->SetColor(Color(1, 1, 1, 0.5f));
    // Through either renderer: one asset.
    a->sharedMaterial()->SetColor(Color(1, 1, 1, 0.25f));
    EXPECT_EQ(b->sharedMaterial()->color().a, 0.25f);
    EXPECT_EQ(shared->color().a, 0.25f);
}

TEST_F(Materials, ReadingMaterialMakesOneOwnCopyThatNoLongerFollowsTheShared) {
    auto shared = Body();
    shared->SetColor(Color::red());
    MeshRenderer* a = MakeRenderer("a", shared);
    MeshRenderer* b = MakeRenderer("b", shared);

    // This first read does the copying, so it must come while the shared colour is still red;
    // afterwards a no longer refers to shared, but b still does.
    auto own = a->material();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->name, "Body (Instance)");
    EXPECT_EQ(own->color(), Color::red()) << "the copy starts with the shared values";
    EXPECT_EQ(a->material(), own) << "copied once";
    EXPECT_EQ(a->sharedMaterial(), own) << "the copy takes the slot";

    shared->SetColor(Color::blue());
    EXPECT_EQ(own->color(), Color::red());
    EXPECT_EQ(b->sharedMaterial()->color(), Color::blue());

    own->SetColor(Color::green());
    EXPECT_EQ(shared->color(), Color::blue());

    // A material set as the renderer's own is used as is; setting a shared one starts over.
    auto given = Body();
    // Unlike a shared material, this one already counts as the renderer's own, so reading it back
    // gives the same pointer and no copy.
    a->SetMaterial(given);
    EXPECT_EQ(a->material(), given);
    a->SetSharedMaterial(shared);
    EXPECT_NE(a->material(), shared);
    // An empty slot reads as null; no material is made up for it.
    EXPECT_EQ(MakeRenderer("none", nullptr)->material(), nullptr);
}

TEST_F(Materials, MaterialsArrayCopiesEverySlotOnceAndKeepsNames) {
    auto body = Body(), glass = std::make_shared<Material>(Shader::Find("Transparent/Diffuse"));
    glass->name = "Glass";
    auto* r = GameObject::Create("car")->AddComponent<MeshRenderer>();
    r->SetSharedMaterials({body, glass});
    auto own = r->materials();
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[0]->name, "Body (Instance)");
    EXPECT_EQ(own[1]->name, "Glass (Instance)");
    // The elements are pointers, so equality here means the second read made no new copies.
    EXPECT_EQ(r->materials(), own);
    EXPECT_EQ(r->sharedMaterials(), own);
    EXPECT_EQ(own[1]->renderQueue(), RenderQueue::Transparent);
}

TEST_F(Materials, PropertiesReadBackByNameWithShaderDefaultsAndUnclampedColours) {
    Material m(Shader::Find("VertexLit"));
    EXPECT_EQ(m.color(), Color::white()) << "shader default";
    EXPECT_EQ(m.GetColor("_Emission"), Color::black());
    EXPECT_FLOAT_EQ(m.GetFloat("_Shininess"), 0.7f);
    // An unknown colour reads as all zeros, alpha included, unlike the white that an unset _Color
    // gets from the shader.
    EXPECT_EQ(m.GetColor("_Unknown"), Color(0, 0, 0, 0));
    EXPECT_EQ(m.GetFloat("_Unknown"), 0);
    EXPECT_EQ(m.GetTexture("_MainTex"), nullptr);

    m.SetColor(Color(2, 0.5f, -1, 1.7f));
    EXPECT_EQ(m.color(), Color(2, 0.5f, -1, 1.7f));
    m.SetFloat("_Progress", 0.4f);
    m.SetVector("_ScreenResolution", {1280, 720, 0, 0});
    EXPECT_FLOAT_EQ(m.GetFloat("_Progress"), 0.4f);
    EXPECT_EQ(m.GetVector("_ScreenResolution"), Vector4(1280, 720, 0, 0));

    // Texture offsets are per texture property.
    m.SetTextureOffset("_MainTex", {0.25f, 0});
    m.SetTextureOffset("_BumpMap", {0.5f, 0});
    EXPECT_EQ(m.mainTextureOffset(), Vector2(0.25f, 0));
    EXPECT_EQ(m.GetTextureOffset("_BumpMap"), Vector2(0.5f, 0));
    EXPECT_EQ(m.GetTextureScale("_BumpMap"), Vector2(1, 1));
    auto tex = std::make_shared<Texture2D>(4, 4);
    m.SetMainTexture(tex);
    EXPECT_EQ(m.mainTexture(), tex);
    EXPECT_EQ(m.mainTextureOffset(), Vector2(0.25f, 0)) << "setting the texture keeps its offset";

    // These checks rely on the writes above: _Progress was set by name, and _BumpMap was given an
    // offset but no texture. _SpecColor was never written here.
    struct Case {
        const char* property;
        bool has;
    } cases[] = {{"_Color", true}, {"_SpecColor", true}, {"_Progress", true}, {"_BumpMap", true}, {"_Nope", false}};
    for (auto& c : cases) EXPECT_EQ(m.HasProperty(c.property), c.has) << c.property;

    // A copy carries every value and then goes its own way.
    Material copy(m);
    EXPECT_EQ(copy.color(), m.color());
    EXPECT_EQ(copy.GetTextureOffset("_BumpMap"), Vector2(0.5f, 0));
    copy.SetFloat("_Progress", 1);
    EXPECT_FLOAT_EQ(m.GetFloat("_Progress"), 0.4f);
}

TEST_F(Materials, ShadersAreFoundByNameAndUnknownNamesAreErrors) {
    for (const char* name : {"Standard", "Diffuse", "VertexLit", "Sprites/Default", "Skybox/6 Sided"}) {
        Shader* s = Shader::Find(name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_EQ(s->name(), name);
    }
    EXPECT_TRUE(Shader::Find("Skybox/6 Sided")->HasProperty("_Rotation"));
    // Must run before the failed lookup below, which logs an error itself.
    EXPECT_EQ(log.Count(LogLevel::Error), 0);

    EXPECT_EQ(Shader::Find("PostEffect/Missing"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Shader \"PostEffect/Missing\" not found"));

    // Construction with no shader still yields a usable material, and the mistake shows only in
    // the log.
    Material fallback(nullptr);
    EXPECT_EQ(fallback.shader()->name(), "Standard");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Material: no shader given; using \"Standard\""));

    // Content's shaders; registering again updates the same shader.
    Shader* rope = Shader::Register("Test/Rope", {{"_Progress", ShaderPropertyType::Float, Vector4(1, 0, 0, 0)}});
    Material m(rope);
    // A float property takes its default from the first component of the registered vector, here
    // 1.
    EXPECT_FLOAT_EQ(m.GetFloat("_Progress"), 1);
    // The material made before this call holds the same shader pointer, so the new queue reaches
    // it without being set on it.
    EXPECT_EQ(Shader::Register("Test/Rope", {}, RenderQueue::Transparent), rope);
    EXPECT_EQ(m.renderQueue(), RenderQueue::Transparent);
    // A queue set on the material wins over its shader's.
    m.SetRenderQueue(2500);
    EXPECT_EQ(m.renderQueue(), 2500);
}

}  // namespace
