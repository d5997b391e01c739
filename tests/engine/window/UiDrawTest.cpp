// Canvases drawn over the frame: fills, masks, group alpha, sorting, tints and text from the
// font, read back from the window.

#include "tests/engine/window/WindowFixture.h"

namespace window_test {
namespace {

class UiDraw : public WindowTest {
protected:
    static bool Red(Color c) { return c.r > 0.5f && c.g < 0.3f && c.b < 0.3f; }
    static bool Lit(Color c) { return c.r > 0.3f || c.g > 0.3f || c.b > 0.3f; }
};

TEST_F(UiDraw, AFilledImageCoversItsFillAmountOfItsRect) {
    Canvas* canvas = MakeCanvas();
    const Rect r(40, 40, 100, 60);
    Image* img = MakeImage(canvas->transform(), r, Color::red());
    img->SetType(Image::Type::Filled);
    using M = Image::FillMethod;
    struct Case {
        const char* name;
        M method;
        int origin;
        float amount;
        Rect covered;  // where the red pixels must all be
    } cases[] = {
        {"horizontal from the left", M::Horizontal, 0, 0.5f, Rect(40, 40, 50, 60)},
        {"horizontal from the right", M::Horizontal, 1, 0.5f, Rect(90, 40, 50, 60)},
        {"vertical from the bottom", M::Vertical, 0, 0.5f, Rect(40, 40, 100, 30)},
        {"vertical from the top", M::Vertical, 1, 0.25f, Rect(40, 85, 100, 15)},
        {"radial 360 from the bottom", M::Radial360, 0, 0.5f, Rect(40, 40, 50, 60)},  // clockwise: the left half
        {"radial 180 from the bottom", M::Radial180, 0, 0.5f, Rect(40, 40, 50, 60)},
        {"radial 90 from the bottom-left", M::Radial90, 0, 1.0f, Rect(40, 40, 100, 60)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        img->SetFillMethod(c.method);
        img->SetFillOrigin(c.origin);
        img->SetFillAmount(c.amount);
        Draw();
        const int whole = static_cast<int>(r.width * r.height);
        int inRect = Count(40, 40, 140, 100, Red);
        int inCovered = Count(static_cast<int>(c.covered.x), static_cast<int>(c.covered.y),
                              static_cast<int>(c.covered.xMax()), static_cast<int>(c.covered.yMax()), Red);
        EXPECT_NEAR(inRect, whole * c.amount, whole * 0.03) << "the filled share of the rect";
        EXPECT_EQ(inCovered, inRect) << "all of it on the origin's side";
        EXPECT_EQ(Count(0, 0, width(), height(), Red), inRect) << "nothing outside the rect";
    }
}

TEST_F(UiDraw, TextDrawsGlyphPixelsInsideItsRectAndNoneOutside) {
    Canvas* canvas = MakeCanvas();
    auto* text = MakeRect("Label", canvas->transform(), Rect(40, 120, 200, 40))->gameObject()->AddComponent<Text>();
    text->SetText("Money 1200\nsecond line\nthird line that is not shown");
    text->SetFontSize(16);
    Draw();
    int inside = Count(40, 120, 240, 160, Lit);
    EXPECT_GT(inside, 150) << "the glyphs of the lines that fit";
    EXPECT_EQ(Count(0, 0, width(), height(), Lit), inside) << "truncated: nothing below, beside or above the rect";

    // Overflow lets the third line below the rect.
    text->verticalOverflow = Text::VerticalWrapMode::Overflow;
    Draw();
    EXPECT_GT(Count(40, 90, 240, 120, Lit), 20);

    // Wrapping keeps a long line inside the width.
    text->verticalOverflow = Text::VerticalWrapMode::Truncate;
    text->SetText("a long line of words that has to wrap inside the rect");
    Draw();
    EXPECT_EQ(Count(240, 0, width(), height(), Lit), 0);
    EXPECT_GT(Count(40, 120, 240, 140, Lit), 20) << "the second line";

    // A bigger size draws bigger glyphs.
    text->SetText("Hi");
    Draw();
    int small = Count(40, 120, 240, 160, Lit);
    text->SetFontSize(28);
    Draw();
    EXPECT_GT(Count(40, 120, 240, 160, Lit), small * 2);
}

TEST_F(UiDraw, MasksClipWhatIsInsideThemToTheirRect) {
    Canvas* canvas = MakeCanvas();
    RectTransform* viewport = MakeRect("Viewport", canvas->transform(), Rect(60, 60, 80, 50));
    viewport->gameObject()->AddComponent<RectMask2D>();
    MakeImage(viewport, Rect(-40, -40, 300, 300), Color::red());  // content much larger than the view
    Draw();
    EXPECT_EQ(Count(0, 0, width(), height(), Red), 80 * 50);
    EXPECT_EQ(Count(60, 60, 140, 110, Red), 80 * 50);

    // A mask that hides its own graphic clips the same way.
    viewport->gameObject()->GetComponent<RectMask2D>()->SetEnabled(false);
    auto* maskImage = viewport->gameObject()->AddComponent<Image>();
    maskImage->SetColor(Color::green());
    viewport->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
    Draw();
    EXPECT_EQ(Count(0, 0, width(), height(), Red), 80 * 50);
    EXPECT_EQ(Count(0, 0, width(), height(), [](Color c) { return c.g > 0.5f; }), 0);
}

TEST_F(UiDraw, SortingOrderGroupAlphaAndSelectableTintsShowInTheDrawnColour) {
    Canvas* below = MakeCanvas(0);
    Canvas* above = MakeCanvas(5);
    MakeImage(above->transform(), Rect(20, 20, 60, 60), Color::green());
    MakeImage(below->transform(), Rect(50, 50, 60, 60), Color::red());  // made later, still below
    Draw();
    EXPECT_TRUE(Near(PixelAt(65, 65), Color::green()));
    EXPECT_TRUE(Near(PixelAt(100, 100), Color::red()));

    above->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    Draw();
    EXPECT_TRUE(Near(PixelAt(65, 65), Color(0.5f, 0.5f, 0), 0.03f));

    // A disabled button shows its disabled tint on its image.
    Image* face = MakeImage(below->transform(), Rect(150, 20, 60, 40), Color::white());
    auto* button = face->gameObject()->AddComponent<Button>();
    button->SetTargetGraphic(face);
    button->SetInteractable(false);
    Draw();
    const Color d = button->colors().disabledColor;  // over black, at its alpha
    EXPECT_TRUE(Near(PixelAt(180, 40), Color(d.r * d.a, d.g * d.a, d.b * d.a), 0.03f));
}

// A graphic without alpha (its own colour's, or its group's at 0) changes no pixel and is not
// handed to the rasteriser at all; a step above zero it is drawn again.
TEST_F(UiDraw, GraphicsWithoutAlphaDrawNothingAndCostNoDrawCall) {
    Canvas* canvas = MakeCanvas();
    MakeImage(canvas->transform(), Rect(20, 20, 60, 60), Color::red());
    Draw();
    const auto before = Pixels();
    const int calls = RenderSystem::Get().frameStats.drawCalls;

    MakeImage(canvas->transform(), Rect(0, 0, static_cast<float>(width()), static_cast<float>(height())), Color(1, 1, 1, 0));
    auto* faded = MakeRect("Faded", canvas->transform(), Rect(10, 100, 200, 40))->gameObject()->AddComponent<Text>();
    faded->SetText("faded out");
    faded->SetColor(Color(1, 1, 1, 0));
    auto* group = MakeRect("Group", canvas->transform(), Rect(0, 0, 300, 200))->gameObject()->AddComponent<CanvasGroup>();
    group->SetAlpha(0);
    auto* label = MakeRect("Label", group->transform(), Rect(10, 150, 200, 40))->gameObject()->AddComponent<Text>();
    label->SetText("in a hidden group");
    Draw();
    EXPECT_EQ(Pixels(), before) << "no pixel changed";
    EXPECT_EQ(RenderSystem::Get().frameStats.drawCalls, calls) << "nothing more drawn";

    group->SetAlpha(0.05f);
    Draw();
    EXPECT_GT(RenderSystem::Get().frameStats.drawCalls, calls) << "a faint group is still drawn";
}

TEST_F(UiDraw, SlicedAndTiledImagesDrawTheirSpriteParts) {
    // A 4 x 4 picture: a red one-pixel border around a blue centre.
    auto tex = std::make_shared<Texture2D>(4, 4);
    tex->filterMode = FilterMode::Point;
    std::vector<Color> px(16, Color::red());
    for (int y = 1; y < 3; ++y)
        for (int x = 1; x < 3; ++x) px[y * 4 + x] = Color::blue();
    tex->SetPixels(px);
    tex->Apply();
    auto sprite = std::make_shared<UISprite>();
    sprite->texture = tex;
    sprite->rect = Rect(0, 0, 4, 4);
    sprite->border = Vector4(1, 1, 1, 1);
    sprite->pixelsPerUnit = 25;  // one sprite pixel is 4 canvas units (reference 100)

    Canvas* canvas = MakeCanvas();
    Image* sliced = MakeImage(canvas->transform(), Rect(20, 20, 100, 60), Color::white());
    sliced->SetSprite(sprite);
    sliced->SetType(Image::Type::Sliced);
    Draw();
    // The border stays 4 units wide however large the image; the centre stretches.
    EXPECT_TRUE(Near(PixelAt(21, 50), Color::red()));
    EXPECT_TRUE(Near(PixelAt(30, 50), Color::blue()));
    EXPECT_TRUE(Near(PixelAt(118, 50), Color::red()));
    EXPECT_TRUE(Near(PixelAt(70, 78), Color::red()));

    sliced->SetType(Image::Type::Tiled);  // 16-unit tiles, each with its own border
    Draw();
    EXPECT_TRUE(Near(PixelAt(27, 27), Color::blue()));
    EXPECT_TRUE(Near(PixelAt(37, 27), Color::red())) << "the border of the first tile";
    EXPECT_TRUE(Near(PixelAt(43, 27), Color::blue())) << "the second tile";
}


TEST_F(UiDraw, WorldAndCameraCanvasesDrawInTheSceneAndRenderTexturesShowInRawImages) {
    Camera* cam = MakeCamera(Color::black());
    // A world-space canvas 4 m in front of the camera: 2 x 2 m of green, depth-tested with the
    // scene (a red wall nearer than its right half hides that half).
    auto* worldGo = GameObject::Create("Sign");
    auto* wrt = worldGo->AddComponent<RectTransform>();
    worldGo->AddComponent<Canvas>()->SetRenderMode(RenderMode::WorldSpace);
    wrt->SetSizeDelta({200, 200});
    wrt->SetLocalScale({0.01f, 0.01f, 0.01f});
    wrt->SetPosition({0, 0, 4});
    MakeImage(wrt, Rect(0, 0, 200, 200), Color::green());  // the whole canvas: 2 x 2 m around its centre
    MakeMesh(Cube(), MakeMaterial("Unlit/Color", Color::red()), {1.5f, 0, 3}, {2, 4, 0.1f});
    Draw();
    auto at = [&](Vector3 p) {
        Vector3 s = cam->WorldToScreenPoint(p);
        return PixelAt(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    EXPECT_TRUE(Near(at({-0.5f, 0, 4}), Color::green()));
    EXPECT_TRUE(Near(at({0.9f, 0, 4}), Color::red())) << "behind the nearer wall";
    EXPECT_TRUE(Near(at({-1.5f, 0, 4}), Color::black())) << "beside the sign";
    // A camera on another layer does not draw it.
    worldGo->SetLayer(9);
    for (Transform* t : wrt->children()) t->gameObject()->SetLayer(9);
    cam->cullingMask = ~(1u << 9);
    Draw();
    EXPECT_TRUE(Near(at({-0.5f, 0, 4}), Color::black()));
    worldGo->SetActive(false);

    // A screen-space camera canvas lies on a plane in front of its camera: in front of what is
    // farther, behind what is nearer.
    auto* camGo = GameObject::Create("Hud");
    camGo->AddComponent<RectTransform>();
    auto* camCanvas = camGo->AddComponent<Canvas>();
    camCanvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    camCanvas->worldCamera = cam;
    camCanvas->planeDistance = 2;
    MakeImage(camGo->transform(), Rect(0, 0, static_cast<float>(width()), static_cast<float>(height())),
              Color(0, 0, 1, 1));
    Draw();
    EXPECT_TRUE(Near(PixelAt(width() / 4, height() / 2), Color::blue()));
    camCanvas->planeDistance = 10;  // now beyond the red wall
    Draw();
    EXPECT_TRUE(Near(at({1.5f, 0, 3}), Color::red()));
    EXPECT_TRUE(Near(PixelAt(4, 4), Color::blue()));
    camGo->SetActive(false);

    // A camera draws into a texture; a raw image shows it.
    auto target = std::make_shared<RenderTexture>(64, 64);
    Camera* eye = MakeCamera(Color::yellow());
    eye->gameObject()->SetTag("Untagged");
    eye->targetTexture = target;
    eye->transform()->SetPosition({20, 0, 0});  // it sees no box: all yellow
    Canvas* overlay = MakeCanvas();
    auto* raw = MakeRect("Map", overlay->transform(), Rect(10, 10, 50, 50))->gameObject()->AddComponent<RawImage>();
    raw->textureAsset = target;
    Draw(2);
    EXPECT_TRUE(Near(PixelAt(35, 35), Color::yellow()));
    EXPECT_FALSE(Near(PixelAt(100, 100), Color::yellow())) << "the screen keeps the main camera's picture";
}

}  // namespace
}  // namespace window_test
