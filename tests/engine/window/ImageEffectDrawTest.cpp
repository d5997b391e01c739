// Full-screen image filters on a camera, drawn through an image shader's own fragment source;
// road marks a centimetre above the street at the 1 cm near plane, from close by to a kilometre
// away, drawn to the screen and through an effect;
// a faded opaque material solid again at alpha 1; the full-screen passes over a camera's image
// merged where they can be one, with the picture of the unmerged passes.

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engine/render/Graphics.h"
#include "tests/engine/window/WindowFixture.h"

namespace window_test {
namespace {

// Swaps red and blue of each pixel and scales by "_Gain".
class SwapFilter : public ImageEffect {
public:
    std::shared_ptr<Material> material;
    int images = 0;
    void OnRenderImage(RenderTexture& source, RenderTexture& destination) override {
        ++images;
        Graphics::Blit(&source, &destination, material.get());
    }
};

using ImageEffects = WindowTest;

TEST_F(ImageEffects, EachFilterGetsTheCamerasImageAndDrawsThroughItsShader) {
    EXPECT_TRUE(SystemInfo::supportsImageEffects());
    Shader* shader = Shader::Register("Test/Swap", {{"_MainTex", ShaderPropertyType::Texture, {}},
                                                    {"_Gain", ShaderPropertyType::Float, {1, 0, 0, 0}}});
    shader->SetFragmentSource(R"(#version 330 core
in vec2 uv;
uniform sampler2D _MainTex;
uniform float _Gain;
out vec4 fragColor;
void main() { fragColor = vec4(texture(_MainTex, uv).bgr * _Gain, 1.0); }
)");
    Camera* cam = MakeCamera(Color(0.8f, 0, 0.2f));
    auto* filter = cam->gameObject()->AddComponent<SwapFilter>();
    filter->material = std::make_shared<Material>(shader);
    filter->material->SetFloat("_Gain", 0.5f);
    Draw();
    EXPECT_GE(filter->images, 1);
    EXPECT_TRUE(Near(PixelAt(width() / 2, height() / 2), Color(0.1f, 0, 0.4f), 0.02f));
    // A second filter takes the first one's result: swapped back, halved again.
    auto* second = cam->gameObject()->AddComponent<SwapFilter>();
    second->material = filter->material;
    Draw();
    EXPECT_TRUE(Near(PixelAt(width() / 2, height() / 2), Color(0.2f, 0, 0.05f), 0.02f));
    // Without a shader (or disabled) the picture is unchanged.
    second->SetEnabled(false);
    filter->material.reset();
    Draw();
    EXPECT_TRUE(Near(PixelAt(width() / 2, height() / 2), Color(0.8f, 0, 0.2f), 0.02f));
}

// Copies the picture unchanged: the camera draws into an image first.
class CopyFilter : public ImageEffect {
public:
    void OnRenderImage(RenderTexture& source, RenderTexture& destination) override { Graphics::Blit(&source, &destination); }
};

TEST_F(ImageEffects, MarksACentimetreAboveTheStreetWinFromNearToFar) {
    Camera* cam = MakeCamera(Color::black());
    cam->nearClipPlane = 0.01f;
    cam->farClipPlane = 1500;
    auto street = MakeMaterial("Unlit/Color", Color(0.2f, 0.2f, 0.2f));
    auto mark = MakeMaterial("Unlit/Color", Color::white());
    // Straight to the screen, and through an image effect (another image, another depth buffer).
    for (bool filtered : {false, true}) {
        SCOPED_TRACE(filtered ? "through an image effect" : "to the screen");
        if (filtered) cam->gameObject()->AddComponent<CopyFilter>();
        // Looking down at a street from ever higher up; the mark is drawn first (it is nearer and
        // smaller), so equal depths would let the street win.
        for (float up : {2.0f, 20.0f, 200.0f, 1000.0f}) {
            SCOPED_TRACE(up);
            cam->transform()->SetPositionAndRotation({0, up, 0}, Quat::Euler(90, 0, 0));
            GameObject* s = MakeMesh(Cube(), street, {0, -0.05f, 0}, {up * 4, 0.1f, up * 4});
            GameObject* m = MakeMesh(Quad(), mark, {0, 0.01f, 0}, {up * 0.2f, up * 0.2f, 1});
            m->transform()->SetRotation(Quat::Euler(90, 0, 0));
            Draw();
            EXPECT_TRUE(Near(PixelAt(width() / 2, height() / 2), Color::white(), 0.02f));
            EXPECT_TRUE(Near(PixelAt(2, 2), Color(0.2f, 0.2f, 0.2f), 0.02f)) << "the street around it";
            DestroyImmediate(s);
            DestroyImmediate(m);
        }
    }
}

TEST_F(ImageEffects, AFadedOpaqueMaterialIsSolidAgainAtAlphaOne) {
    MakeCamera(Color::blue());
    auto wall = MakeMaterial("Standard", Color(1, 1, 1, 1));
    MakeMesh(Cube(), wall, {0, 0, 3}, {10, 10, 0.1f});
    Draw();
    const Color solid = PixelAt(width() / 2, height() / 2);
    wall->SetColor(Color(1, 1, 1, 0.5f));
    Draw();
    EXPECT_FALSE(Near(PixelAt(width() / 2, height() / 2), solid, 0.03f));
    wall->SetColor(Color(1, 1, 1, 1));
    Draw();
    EXPECT_TRUE(Near(PixelAt(width() / 2, height() / 2), solid, 0.01f));
}

TEST_F(ImageEffects, MergedPassesDrawThePictureOfTheUnmergedOnesWithFewerPasses) {
    auto* cam = MakeCamera(Color(0.1f, 0.3f, 0.5f));
    cam->transform()->SetPositionAndRotation({0, 3, -5}, Quat::Euler(25, 0, 0));
    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    sun->type = LightType::Directional;
    sun->shadows = LightShadows::Soft;
    sun->transform()->SetEulerAngles({50, 30, 0});
    MakeMesh(Cube(), MakeMaterial("Standard", Color(0.9f, 0.8f, 0.3f)), {0, 1, 2})->transform()->SetEulerAngles({0, 35, 20});
    MakeMesh(Cube(), MakeMaterial("Standard", Color::white()), {0, -0.5f, 2}, {20, 1, 20});
    struct Case {
        int level;  // 9 multisamples, 6 does not
        bool effect;
        int merged, unmerged;  // full-screen passes
    };
    const Case cases[] = {{6, false, 1, 1}, {9, false, 1, 2}, {6, true, 1, 1}, {9, true, 2, 2}};
    CopyFilter* filter = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << (c.effect ? " with an effect" : ""));
        QualitySettings::SetQualityLevel(c.level);
        if (c.effect && !filter) filter = cam->gameObject()->AddComponent<CopyFilter>();
        std::vector<std::uint8_t> pictures[2];
        for (bool merged : {true, false}) {
            backend().SetMergedImagePasses(merged);
            Draw(2);
            EXPECT_EQ(RenderSystem::Get().frameStats.imagePasses, merged ? c.merged : c.unmerged);
            pictures[merged ? 0 : 1] = Pixels();
        }
        EXPECT_LE(ComparePictures(pictures[0], pictures[1]).most, 1) << "the largest difference of a channel";
    }
    backend().SetMergedImagePasses(true);
}

}  // namespace
}  // namespace window_test
