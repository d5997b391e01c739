// The triangles UI graphics draw, headless: every image type and fill, raw images, masks that
// hide their graphic, and text laid out from the font.

#include <cmath>

#include "engine/render/Texture.h"
#include "engine/ui/Font.h"
#include "engine/ui/UIGeometry.h"
#include "tests/engine/ui/UiFixture.h"

namespace ui_test {
namespace {

// One mesh is reused for build after build, and the tests compare exact vertex counts, so
// BuildGraphicMesh has to replace the mesh's contents and not add to them.
class UIGeometry : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas();
    }
    // Area covered by the triangles, and their bounding box.
    static float Area(const UIMesh& m) {
        float a = 0;
        // Written as i + 2 < size so that an empty index list ends the loop at once; size() - 2
        // would wrap around, as the type is unsigned.
        for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            Vector3 p = m.vertices[m.indices[i]].position, q = m.vertices[m.indices[i + 1]].position,
                    r = m.vertices[m.indices[i + 2]].position;
            // Half the cross product of two edges. The absolute value makes the winding
            // irrelevant, and overlapping triangles count twice, so a matching total also speaks
            // against overlaps.
            a += 0.5f * std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y));
        }
        return a;
    }
    static Rect Box(const UIMesh& m) {
        // Starts inside out so that the first vertex sets both corners. An empty mesh would leave
        // it inverted, so the tests check for empty indices instead of calling this. All vertices
        // count, whether or not an index uses them.
        Vector2 lo(1e9f), hi(-1e9f);
        for (auto& v : m.vertices) {
            lo = glm::min(lo, Vector2(v.position));
            hi = glm::max(hi, Vector2(v.position));
        }
        return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
    }
    Canvas* canvas = nullptr;
    UIMesh mesh;
};

TEST_F(UIGeometry, EveryFillMethodCoversItsShareFromItsOrigin) {
    Image* img = MakeImage("Bar", canvas->transform(), Rect(0, 0, 100, 50));
    img->SetType(Image::Type::Filled);
    using M = Image::FillMethod;
    // Local rect of a bottom-left pivot: (0, 0)-(100, 50).
    struct Case {
        const char* name;
        M method;
        // The meaning depends on the method. In the rows below 0 is left for horizontal, bottom
        // for vertical, radial 360 and radial 180, and bottom-left for radial 90.
        int origin;
        bool clockwise;
        float amount;
        // For example, 0.3 of the 100 width filled from the right starts at x 70 and is 30 wide.
        Rect box;  // bounding box of what is drawn
    } cases[] = {
        {"horizontal left", M::Horizontal, 0, true, 0.5f, Rect(0, 0, 50, 50)},
        {"horizontal right", M::Horizontal, 1, true, 0.3f, Rect(70, 0, 30, 50)},
        {"vertical bottom", M::Vertical, 0, true, 0.5f, Rect(0, 0, 100, 25)},
        {"vertical top", M::Vertical, 1, true, 0.2f, Rect(0, 40, 100, 10)},
        {"radial 360 bottom, clockwise: the left half", M::Radial360, 0, true, 0.5f, Rect(0, 0, 50, 50)},
        {"radial 360 bottom, anticlockwise: the right half", M::Radial360, 0, false, 0.5f, Rect(50, 0, 50, 50)},
        {"radial 360 top, a quarter clockwise", M::Radial360, 2, true, 0.25f, Rect(50, 25, 50, 25)},
        {"radial 180 bottom, half clockwise", M::Radial180, 0, true, 0.5f, Rect(0, 0, 50, 50)},
        {"radial 180 left, whole", M::Radial180, 1, true, 1.0f, Rect(0, 0, 100, 50)},
        {"radial 90 bottom-left, whole", M::Radial90, 0, true, 1.0f, Rect(0, 0, 100, 50)},
        {"radial 90 top-right, whole", M::Radial90, 2, false, 1.0f, Rect(0, 0, 100, 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row sets all four fill values, because the same image is used throughout and would
        // otherwise keep those of the row before.
        img->SetFillMethod(c.method);
        img->SetFillOrigin(c.origin);
        img->fillClockwise = c.clockwise;
        img->SetFillAmount(c.amount);
        BuildGraphicMesh(*img, mesh);
        Rect b = Box(mesh);
        EXPECT_NEAR(b.x, c.box.x, 1e-3);
        EXPECT_NEAR(b.y, c.box.y, 1e-3);
        EXPECT_NEAR(b.width, c.box.width, 1e-3);
        EXPECT_NEAR(b.height, c.box.height, 1e-3);
        // The radial 360 rows stop at quarter turns, where the cut follows the rect's centre lines
        // and the area is an exact share: 0.25 gives 50 x 25 = 1250 of 5000. The radial 180 and
        // radial 90 rows are checked by their box alone.
        if (c.method == M::Horizontal || c.method == M::Vertical || c.method == M::Radial360) {
            EXPECT_NEAR(Area(mesh), 5000 * c.amount, 1e-2) << "area";
        }
    }
    // A radial 90 sweep of a square covers the turned share exactly.
    img->rectTransform()->SetSizeDelta({60, 60});
    img->SetFillMethod(M::Radial90);
    img->SetFillOrigin(0);
    // Half of the 90 degrees puts the cut on the square's diagonal, so half of 3600 is covered.
    img->SetFillAmount(0.5f);
    BuildGraphicMesh(*img, mesh);
    EXPECT_NEAR(Area(mesh), 1800, 1e-2);
    img->SetFillAmount(0);
    BuildGraphicMesh(*img, mesh);
    // With nothing to fill there must be no triangles at all, not merely triangles without area.
    EXPECT_TRUE(mesh.indices.empty());
}

TEST_F(UIGeometry, SlicedTiledAndSimpleImagesUseTheSprite) {
    auto tex = std::make_shared<Texture2D>(64, 32);
    auto sprite = std::make_shared<UISprite>();
    sprite->texture = tex;
    sprite->rect = Rect(16, 0, 32, 16);  // a part of the atlas
    sprite->border = Vector4(4, 4, 4, 4);
    sprite->pixelsPerUnit = 50;  // twice the canvas's 100: each sprite pixel is 2 units
    Image* img = MakeImage("Panel", canvas->transform(), Rect(0, 0, 200, 100));
    img->SetSprite(sprite);

    BuildGraphicMesh(*img, mesh);
    EXPECT_EQ(mesh.texture.kind, UITextureRef::Kind::Object);
    ASSERT_EQ(mesh.vertices.size(), 4u);
    // Texture coordinates are the sprite's rect divided by the 64 x 32 texture: 16 / 64 = 0.25 on
    // the left, 48 / 64 = 0.75 on the right and 16 / 32 = 0.5 at the top. Vertex 0 of a quad is
    // its bottom left and vertex 2 its top right.
    EXPECT_NEAR(mesh.vertices[0].uv.x, 0.25f, 1e-6);  // the sprite's part of the atlas
    EXPECT_NEAR(mesh.vertices[2].uv.x, 0.75f, 1e-6);
    EXPECT_NEAR(mesh.vertices[2].uv.y, 0.5f, 1e-6);

    img->SetType(Image::Type::Sliced);
    BuildGraphicMesh(*img, mesh);
    // Three columns by three rows of quads, and no vertices shared between neighbours.
    EXPECT_EQ(mesh.vertices.size(), 9u * 4);
    // The bottom-left corner keeps 4 sprite pixels = 8 units; the centre spans the rest.
    EXPECT_NEAR(mesh.vertices[2].position.x, 8, 1e-4);
    EXPECT_NEAR(mesh.vertices[2].position.y, 8, 1e-4);
    img->fillCenter = false;
    BuildGraphicMesh(*img, mesh);
    EXPECT_EQ(mesh.vertices.size(), 8u * 4);
    // The borders take 8 units on each side, so the missing centre is (200 - 16) x (100 - 16) =
    // 184 x 84 and the frame that remains covers 4544.
    EXPECT_NEAR(Area(mesh), 200 * 100 - 184 * 84, 1e-2);

    // 200 / 64 and 100 / 32 are both 3.125, hence four tiles each way, the last 8 wide or 4 high.
    // The border and fillCenter = false still apply to the image, yet the whole rect is expected
    // to be covered.
    img->SetType(Image::Type::Tiled);  // tiles of 64 x 32 units
    BuildGraphicMesh(*img, mesh);
    EXPECT_EQ(mesh.vertices.size(), 4u * 4 * 4) << "4 columns (the last cut) x 4 rows (the last cut)";
    EXPECT_NEAR(Area(mesh), 200 * 100, 1e-1);

    // No sprite: a plain colour over the rect; a hidden mask graphic draws nothing.
    img->SetSprite(nullptr);
    img->SetType(Image::Type::Simple);
    BuildGraphicMesh(*img, mesh);
    EXPECT_EQ(mesh.texture.kind, UITextureRef::Kind::White);
    img->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
    BuildGraphicMesh(*img, mesh);
    EXPECT_TRUE(mesh.indices.empty());
}

TEST_F(UIGeometry, ColoursAreTheDrawnColour) {
    Image* img = MakeImage("Tinted", canvas->transform(), Rect(0, 0, 10, 10));
    img->SetColor(Color(1, 0.5f, 0.5f, 2.0f));  // unclamped alpha
    // A duration of 0 applies the tint at once, so no frame is needed before the mesh is built.
    img->CrossFadeColor(Color(0.5f, 1, 1, 1), 0, true, true);
    canvas->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.25f);
    BuildGraphicMesh(*img, mesh);
    // Image colour times tint times group alpha. Alpha is 2 * 1 * 0.25 = 0.5; clamping the 2 to 1
    // beforehand would give 0.25.
    EXPECT_EQ(mesh.vertices[0].color, Color(0.5f, 0.5f, 0.5f, 0.5f));

    auto* raw = MakeRect("Map", canvas->transform(), Rect(0, 0, 20, 20))->gameObject()->AddComponent<RawImage>();
    // The texture is given by path here, so the mesh carries the path itself, unlike the sprite
    // made in code, which is referred to as an object.
    raw->texture = "Ui/Map";
    // The right half of the texture, so the first vertex, at the bottom left, starts at u = 0.5.
    raw->uvRect = Rect(0.5f, 0, 0.5f, 1);
    BuildGraphicMesh(*raw, mesh);
    EXPECT_EQ(mesh.texture.kind, UITextureRef::Kind::SpritePath);
    EXPECT_EQ(mesh.texture.path, "Ui/Map");
    EXPECT_EQ(mesh.vertices[0].uv, Vector2(0.5f, 0));
}

TEST_F(UIGeometry, TextIsGlyphQuadsFromTheAtlasInsideItsRect) {
    // An assertion and not an expectation: without the font there are no glyphs, and the checks
    // below would mean nothing.
    ASSERT_TRUE(FontAtlas::Shared().available()) << "fonts-dejavu-core must be installed";
    auto* text = MakeRect("Label", canvas->transform(), Rect(0, 0, 120, 40))->gameObject()->AddComponent<Text>();
    text->SetText("Score 42");
    text->SetFontSize(16);
    BuildGraphicMesh(*text, mesh);
    EXPECT_EQ(mesh.texture.kind, UITextureRef::Kind::FontAtlas);
    // "Score 42" has eight characters, and the space adds no quad.
    EXPECT_EQ(mesh.vertices.size(), 7u * 4) << "one quad per visible character";
    Rect b = Box(mesh);
    EXPECT_GE(b.x, 0);
    EXPECT_LE(b.xMax(), 120);
    EXPECT_LE(b.yMax(), 40);
    EXPECT_GT(b.yMax(), 25) << "upper-left: at the top";
    text->alignment = TextAnchor::LowerRight;
    BuildGraphicMesh(*text, mesh);
    Rect br = Box(mesh);
    // The tolerance allows for the small gap between a glyph's quad and the end of its advance.
    EXPECT_NEAR(br.xMax(), 120, 2);
    // The text has no descenders, so room kept below the baseline can hold its quads a little
    // above the rect's bottom. Less than 8 of the 40 units still shows that it moved down.
    EXPECT_LT(br.y, 8);
}

}  // namespace
}  // namespace ui_test
