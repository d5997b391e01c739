// The backend's cheaper ways to the same picture: fragment stages built for their fog, texture and
// clip (an overlay's clip as the scissor rectangle), clears left out where every pixel is drawn
// over anyway and overlay graphics joined to earlier draw calls over ones they do not overlap,
// against the general stages, every clear and the overlay in its own order.

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "tests/engine/window/WindowFixture.h"

namespace window_test {
namespace {

class CheapPaths : public WindowTest {
protected:
    void TearDown() override {
        backend().SetFixedPrograms(true);
        backend().SetSkippedHiddenClears(true);
        backend().SetBatchedOverlay(true);
        WindowTest::TearDown();
    }
};

TEST_F(CheapPaths, BuiltForTheirCaseAndWithoutHiddenClearsTheyDrawThePictureOfTheGeneralPaths) {
    Camera* cam = MakeCamera(Color(0.1f, 0.3f, 0.5f));
    cam->farClipPlane = 200;
    cam->transform()->SetPositionAndRotation({0, 2, -6}, Quat::Euler(12, 0, 0));
    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    sun->type = LightType::Directional;
    sun->transform()->SetEulerAngles({50, 30, 0});
    auto* lamp = GameObject::Create("Lamp")->AddComponent<Light>();
    lamp->type = LightType::Point;
    lamp->range = 6;
    lamp->color = Color(1, 0.6f, 0.2f);
    lamp->transform()->SetPosition({-2, 1, 1});
    MakeMesh(Cube(), MakeMaterial("Standard", Color(0.9f, 0.8f, 0.3f)), {-1.5f, 0.5f, 2})->transform()->SetEulerAngles({0, 35, 20});
    MakeMesh(Cube(), MakeMaterial("Standard", Color::white()), {0, -0.5f, 20}, {20, 1, 60});
    MakeMesh(Cube(), MakeMaterial("Unlit/Color", Color(0.2f, 0.8f, 0.4f)), {4, 2, 40}, {6, 6, 6});

    // Per-frame draws through the sprite stage: a textured sprite, a plain line, world text.
    auto tex = std::make_shared<Texture2D>(4, 4);
    tex->SetPixels(std::vector<Color>(16, Color(1, 0.9f, 0.2f, 0.8f)));
    tex->Apply();
    auto* sprite = GameObject::Create("Sprite")->AddComponent<SpriteRenderer>();
    sprite->sprite = Sprite::Create(tex, Rect(0, 0, 4, 4), {0.5f, 0.5f}, 4);
    sprite->transform()->SetPosition({2, 2, 8});
    auto* line = GameObject::Create("Rope")->AddComponent<LineRenderer>();
    line->SetPositions({{-3, 1, 12}, {3, 3, 30}});
    line->startWidth = line->endWidth = 0.3f;
    line->startColor = line->endColor = Color(1, 0, 1, 0.7f);
    auto* label = GameObject::Create("Label");
    label->transform()->SetPosition({0, 3.5f, 10});
    auto* words = label->AddComponent<TextMesh>();
    words->text = "FOG";
    words->fontSize = 40;
    words->characterSize = 0.3f;
    words->anchor = TextAnchor::MiddleCenter;
    label->AddComponent<MeshRenderer>();

    // The overlay: a see-through plain panel, a picture, text, and a mask whose edges fall between
    // pixel centres (a clip one pixel off changes a whole row or column).
    Canvas* canvas = MakeCanvas();
    MakeImage(canvas->transform(), Rect(10, 10, 300, 60), Color(0, 0, 0, 0.4f));
    auto uiSprite = std::make_shared<UISprite>();
    uiSprite->texture = tex;
    uiSprite->rect = Rect(0, 0, 4, 4);
    MakeImage(canvas->transform(), Rect(200, 150, 50, 40), Color::white())->SetSprite(uiSprite);
    auto* text = MakeRect("Money", canvas->transform(), Rect(20, 20, 200, 40))->gameObject()->AddComponent<Text>();
    text->SetText("Money 1200");
    text->SetFontSize(18);
    RectTransform* viewport = MakeRect("Viewport", canvas->transform(), Rect(60.3f, 100.7f, 80.4f, 50.5f));
    viewport->gameObject()->AddComponent<RectMask2D>();
    MakeImage(viewport, Rect(-40, -40, 300, 300), Color(0.9f, 0.2f, 0.2f, 0.8f));
    auto* clipped = MakeRect("Clipped", viewport, Rect(-10, 10, 200, 30))->gameObject()->AddComponent<Text>();
    clipped->SetText("a line cut by the mask");
    clipped->SetFontSize(16);

    // An orthographic camera drawn straight to the screen over the main one (keeping the screen's
    // depth, or clearing its own rectangle): a wall that was nearer on the frame before must not
    // hide it.
    auto* over = MakeCamera();
    over->gameObject()->SetTag("Untagged");
    over->depth = 1;
    over->orthographic = true;
    over->orthographicSize = 5;
    over->clearFlags = CameraClearFlags::Nothing;
    over->cullingMask = 1u << 5;
    over->transform()->SetPosition({100, 0, 0});
    GameObject* wall = MakeMesh(Cube(), MakeMaterial("Unlit/Color", Color::cyan()), {101, 0, 1}, {1, 1, 0.1f});
    wall->SetLayer(5);

    RenderSettings& settings = RenderSettings::Current();
    auto skyMaterial = MakeMaterial("Skybox/6 Sided", Color::white());
    settings.fogColor = Color(0.6f, 0.6f, 0.65f, 1);
    settings.fogStartDistance = 5;
    settings.fogEndDistance = 60;
    settings.fogDensity = 0.04f;
    struct Case {
        const char* name;
        bool fog;
        FogMode mode;
        bool sky;
        Rect rect;  // the main camera's
        bool overlayCamera;
        CameraClearFlags overlayClears;
        Rect overlayRect;
    };
    const Rect all(0, 0, 1, 1), corner(0.7f, 0.6f, 0.25f, 0.3f);
    const CameraClearFlags none = CameraClearFlags::Nothing;
    const Case cases[] = {
        {"no fog under the sky", false, FogMode::Linear, true, all, false, none, all},
        {"linear fog under the sky", true, FogMode::Linear, true, all, false, none, all},
        {"exponential fog on a solid colour", true, FogMode::Exponential, false, all, false, none, all},
        {"squared fog under the sky", true, FogMode::ExponentialSquared, true, all, false, none, all},
        {"a camera over part of the screen", false, FogMode::Linear, true, Rect(0, 0.1f, 0.6f, 0.8f), false, none, all},
        {"a camera drawing over the screen's depth", true, FogMode::Linear, true, all, true, none, all},
        {"a camera in a corner clearing its depth", true, FogMode::Linear, true, all, true, CameraClearFlags::Depth, corner},
        {"a camera in a corner clearing its colour", false, FogMode::Linear, true, all, true, CameraClearFlags::SolidColor, corner},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> pictures[2];
        for (bool cheap : {true, false}) {
            backend().SetFixedPrograms(cheap);
            backend().SetSkippedHiddenClears(cheap);
            backend().SetBatchedOverlay(cheap);
            // A frame of something else first: what a clear wrongly left out would show.
            settings.fog = false;
            settings.skybox = nullptr;
            cam->backgroundColor = Color::magenta();
            cam->rect = Rect(0, 0, 1, 1);
            over->SetEnabled(c.overlayCamera);
            over->clearFlags = c.overlayClears;
            over->rect = c.overlayRect;
            wall->transform()->SetPosition({101, 0, 1});
            Draw();
            settings.fog = c.fog;
            settings.fogMode = c.mode;
            settings.skybox = c.sky ? skyMaterial : nullptr;
            cam->clearFlags = c.sky ? CameraClearFlags::Skybox : CameraClearFlags::SolidColor;
            cam->backgroundColor = Color(0.1f, 0.3f, 0.5f);
            cam->rect = c.rect;
            wall->transform()->SetPosition({101, 0, 5});
            Draw();
            pictures[cheap ? 0 : 1] = Pixels();
        }
        EXPECT_LE(ComparePictures(pictures[0], pictures[1]).most, 1) << "the largest difference of a channel";
    }
    settings.fog = false;
    settings.skybox = nullptr;
}

// A HUD of labels on panels is a few draw calls, and a graphic never moves ahead of one it
// overlaps: a label covered by a panel drawn after it stays covered.
TEST_F(CheapPaths, OverlayGraphicsJoinEarlierDrawCallsOnlyOverWhatTheyDoNotOverlap) {
    MakeCamera(Color(0.2f, 0.3f, 0.4f));
    Canvas* canvas = MakeCanvas();
    for (int i = 0; i < 6; ++i) {
        const Rect cell(10 + 100 * (i % 3), 140 + 50 * (i / 3), 90, 40);
        MakeImage(canvas->transform(), cell, Color(0, 0, 0, 0.5f));
        auto* label = MakeRect("Label", canvas->transform(), cell)->gameObject()->AddComponent<Text>();
        label->SetText("Slot " + std::to_string(i));
        label->SetFontSize(14);
    }
    auto* hidden = MakeRect("Hidden", canvas->transform(), Rect(10, 20, 140, 60))->gameObject()->AddComponent<Text>();
    hidden->SetText("covered");
    hidden->SetFontSize(20);
    hidden->SetColor(Color::black());
    MakeImage(canvas->transform(), Rect(5, 15, 150, 70), Color(0.9f, 0.9f, 0.9f, 1));
    std::vector<std::uint8_t> pictures[2];
    int draws[2] = {0, 0};
    for (int joined = 0; joined < 2; ++joined) {
        backend().SetBatchedOverlay(joined == 1);
        Draw();
        pictures[joined] = Pixels();
        draws[joined] = RenderSystem::Get().frameStats.drawCalls;
    }
    EXPECT_EQ(ComparePictures(pictures[0], pictures[1]).most, 0) << "the largest difference of a channel";
    EXPECT_LE(draws[1] + 7, draws[0]) << draws[1] << " draw calls joined, " << draws[0] << " in order";
    EXPECT_EQ(Count(15, 25, 145, 75, [](Color c) { return c.r < 0.8f; }), 0) << "the covered label stays covered";
}

}  // namespace
}  // namespace window_test
