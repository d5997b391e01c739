// A line renderer drawn through its material's shader's own fragment stage: the coordinate along
// the line and the material's floats reach the stage, and the line sits in the scene's depth.

#include <memory>

#include "tests/engine/window/WindowFixture.h"

namespace window_test {
namespace {

using LineShader = WindowTest;

// Red grows and blue fades along the line; nothing past "_Progress".
constexpr const char* kProgressStage = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform float _Progress;
out vec4 fragColor;
void main() {
    if (vUV.x > _Progress) discard;
    fragColor = vec4(vUV.x, 0.0, 1.0 - vUV.x, 1.0) * vColor;
}
)";

TEST_F(LineShader, TheStageSeesTheCoordinateAlongTheLineAndTheMaterialsFloats) {
    Camera* cam = MakeCamera(Color::black());
    Shader* shader = Shader::Register("Test/LineProgress", {{"_Progress", ShaderPropertyType::Float, {1, 0, 0, 0}}},
                                      RenderQueue::Transparent);
    shader->SetFragmentSource(kProgressStage);
    auto* line = GameObject::Create("Rope")->AddComponent<LineRenderer>();
    line->SetPositions({{-3, 0, 6}, {3, 0, 6}});
    line->startWidth = line->endWidth = 0.4f;
    auto material = std::make_shared<Material>(shader);
    line->SetSharedMaterial(material);
    auto at = [&](float x) {
        Vector3 s = cam->WorldToScreenPoint({x, 0, 6});
        return PixelAt(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    const struct {
        float progress;
        float x;
        Color expected;
    } cases[] = {
        {0.5f, -1.5f, Color(0.25f, 0, 0.75f)},  // a quarter along, shown
        {0.5f, 1.5f, Color::black()},            // three quarters along, past the progress
        {1.0f, 1.5f, Color(0.75f, 0, 0.25f)},
        {0.0f, -1.5f, Color::black()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "progress " << c.progress << " at x " << c.x);
        material->SetFloat("_Progress", c.progress);
        Draw();
        EXPECT_TRUE(Near(at(c.x), c.expected, 0.04f));
    }
    // The material's colour tints what the stage is given.
    material->SetFloat("_Progress", 1);
    material->SetColor(Color(0.5f, 0.5f, 0.5f, 1));
    Draw();
    EXPECT_TRUE(Near(at(-1.5f), Color(0.125f, 0, 0.375f), 0.04f));
}

TEST_F(LineShader, ALineThroughAStageIsHiddenByWhatStandsInFrontAndDrawsInPlaceOfTheRibbon) {
    Camera* cam = MakeCamera(Color::black());
    cam->nearClipPlane = 0.01f;
    cam->farClipPlane = 1500;
    Shader* shader = Shader::Register("Test/LineSolid", {}, RenderQueue::Transparent);
    shader->SetFragmentSource("#version 330 core\nin vec2 vUV;\nin vec4 vColor;\nout vec4 fragColor;\n"
                              "void main() { fragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n");
    auto* line = GameObject::Create("Rope")->AddComponent<LineRenderer>();
    line->SetPositions({{-3, 0, 20}, {3, 0, 20}});
    line->startWidth = line->endWidth = 1;
    line->startColor = line->endColor = Color::magenta();
    line->SetSharedMaterial(std::make_shared<Material>(shader));
    // A box in front of the right half.
    MakeMesh(Cube(), MakeMaterial("Unlit/Color", Color(0.3f, 0.3f, 0.3f)), {1, 0, 10}, {1.6f, 2, 0.2f});
    Draw();
    auto at = [&](float x) {
        Vector3 s = cam->WorldToScreenPoint({x, 0, 20});
        return PixelAt(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    EXPECT_TRUE(Near(at(-2), Color::green(), 0.03f)) << "the stage's colour, not the line's magenta";
    EXPECT_TRUE(Near(at(2), Color(0.3f, 0.3f, 0.3f), 0.03f)) << "behind the box";
    const auto& stats = RenderSystem::Get().frameStats;
    EXPECT_FALSE(log.ContainsPrefix(LogLevel::Error, "GL: "));
    EXPECT_GE(stats.drawCalls, 2);
}

}  // namespace
}  // namespace window_test
