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

}  // namespace
}  // namespace window_test
