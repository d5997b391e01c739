// Text laid out from the DejaVu fonts through FreeType, headless: lines, wrapping, alignment,
// truncation, best fit, rich text and the shared glyph atlas.

#include <gtest/gtest.h>

#include "engine/ui/Font.h"

using namespace engine;

namespace {

class Fonts : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(atlas.available()) << "fonts-dejavu-core must be installed"; }
    static Rect Box(const TextLayout& l) {
        Vector2 lo(1e9f), hi(-1e9f);
        for (auto& g : l.glyphs) {
            lo = glm::min(lo, Vector2(g.rect.x, g.rect.y));
            hi = glm::max(hi, Vector2(g.rect.xMax(), g.rect.yMax()));
        }
        return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
    }
    FontAtlas& atlas = FontAtlas::Shared();
};

TEST_F(Fonts, LinesWrapAtWordsAndAlignInTheirRect) {
    TextSettings s;
    s.fontSize = 20;
    TextLayout one = atlas.Layout("alpha beta gamma", s, {1000, 100});
    EXPECT_EQ(one.lineCount, 1);
    TextLayout wrapped = atlas.Layout("alpha beta gamma", s, {90, 100});
    EXPECT_EQ(wrapped.lineCount, 3) << "each word on its own line";
    EXPECT_LE(Box(wrapped).xMax(), 90);
    EXPECT_EQ(wrapped.glyphs.size(), 14u) << "the spaces draw nothing";
    s.wrap = false;
    EXPECT_EQ(atlas.Layout("alpha beta gamma", s, {90, 100}).lineCount, 1);
    EXPECT_EQ(atlas.Layout("a\nb\n\nc", s, {90, 200}).lineCount, 4);

    // Each line places itself; the block sits at the top, middle or bottom.
    s.wrap = true;
    s.alignment = TextAnchor::UpperRight;
    TextLayout right = atlas.Layout("x", s, {200, 100});
    EXPECT_NEAR(Box(right).xMax(), 200, 2);
    EXPECT_GT(Box(right).yMax(), 80);
    s.alignment = TextAnchor::MiddleCenter;
    Rect mid = Box(atlas.Layout("x", s, {200, 100}));
    EXPECT_NEAR(mid.center().x, 100, 2);
    EXPECT_NEAR(mid.center().y, 50, 6);
    s.alignment = TextAnchor::LowerLeft;
    EXPECT_LT(Box(atlas.Layout("x", s, {200, 100})).y, 10);
}

TEST_F(Fonts, TruncationBestFitAndSizes) {
    TextSettings s;
    s.fontSize = 20;
    const float line = atlas.LineHeight(20, FontStyle::Normal);
    EXPECT_GT(line, 20);
    EXPECT_LT(line, 30);
    TextLayout cut = atlas.Layout("one\ntwo\nthree", s, {200, line * 2.5f});
    EXPECT_EQ(cut.lineCount, 2) << "the third line would cross the bottom";
    s.truncateVertically = false;
    EXPECT_EQ(atlas.Layout("one\ntwo\nthree", s, {200, line * 2.5f}).lineCount, 3);

    s.bestFit = true;
    s.minSize = 8;
    s.maxSize = 60;
    TextLayout fit = atlas.Layout("Fits", s, {300, 40});
    EXPECT_GT(fit.fontSize, 20);
    EXPECT_LE(fit.size.y, 40);
    EXPECT_EQ(atlas.Layout("Fits", s, {1, 1}).fontSize, 8) << "nothing fits: the smallest size";

    // The canvas scale rasterises at the drawn size but lays out in local units.
    TextSettings big;
    big.fontSize = 20;
    big.pixelScale = 2;
    Vector2 a = atlas.Measure("Scale", TextSettings{}), b = atlas.Measure("Scale", big);
    EXPECT_GT(a.x, 0);
    EXPECT_NEAR(b.x, atlas.Measure("Scale", [] {
                    TextSettings t;
                    t.fontSize = 20;
                    return t;
                }()).x,
                2);
}

TEST_F(Fonts, RichTextTagsColourEmboldenAndResize) {
    TextSettings s;
    s.fontSize = 16;
    s.color = Color(1, 1, 1, 0.5f);
    TextLayout l = atlas.Layout("a<color=#ff0000>b</color><color=green>c</color>d", s, {500, 100});
    ASSERT_EQ(l.glyphs.size(), 4u);
    EXPECT_EQ(l.glyphs[0].color, s.color);
    EXPECT_EQ(l.glyphs[1].color, Color(1, 0, 0, 0.5f)) << "the tag's colour, the text's alpha";
    EXPECT_EQ(l.glyphs[2].color, Color(0, 1, 0, 0.5f));
    EXPECT_EQ(l.glyphs[3].color, s.color);

    float plain = atlas.Measure("WWW", s).x;
    EXPECT_GT(atlas.Measure("<b>WWW</b>", s).x, plain) << "bold is wider";
    EXPECT_GT(atlas.Measure("<size=32>WWW</size>", s).x, 1.8f * plain);
    // Unknown or broken tags stay as text; without rich text every tag does.
    EXPECT_EQ(atlas.Layout("<wave>x", s, {500, 100}).glyphs.size(), 7u);
    s.richText = false;
    EXPECT_EQ(atlas.Layout("<b>x</b>", s, {500, 100}).glyphs.size(), 8u);
}

TEST_F(Fonts, ASizeTagOutOfRangeOrNotANumberStaysText) {
    TextSettings s;
    s.fontSize = 16;
    // Sizes past the largest and texts after "size=" stay literal; the number never overflows
    // (a fuzzed text that once did is replayed from tests/data/fuzz/text_layout/).
    for (const char* text : {"<size=99999999999999>x", "<size=257>x", "<size=hatcannbliquex>x", "<size=0>x", "<size=>x"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(atlas.Layout(text, s, {2000, 100}).glyphs.size(), std::string(text).size());
    }
    EXPECT_EQ(atlas.Layout("<size=256>x</size>", s, {2000, 400}).glyphs.size(), 1u);
}

TEST_F(Fonts, GlyphsAreRasterisedOnceIntoTheSharedAtlas) {
    TextSettings s;
    s.fontSize = 31;
    atlas.Layout("Qz", s, {500, 100});
    int v = atlas.version();
    TextLayout again = atlas.Layout("zQ", s, {500, 100});
    EXPECT_EQ(atlas.version(), v) << "no new glyphs";
    ASSERT_EQ(again.glyphs.size(), 2u);
    const GlyphQuad& q = again.glyphs[1];  // 'Q': its texels hold coverage
    int x = static_cast<int>(q.uv.center().x * atlas.width()), y = static_cast<int>(q.uv.center().y * atlas.height());
    int lit = 0;
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -8; dx <= 8; ++dx) lit += atlas.pixels()[(y + dy) * atlas.width() + x + dx] > 128 ? 1 : 0;
    EXPECT_GT(lit, 5);
    // Non-Latin text the font carries: Cyrillic and Greek.
    EXPECT_EQ(atlas.Layout("\xd0\x96\xce\xa9", s, {500, 100}).glyphs.size(), 2u);
}

}  // namespace

namespace {

// Characters DejaVu lacks come from the fallback face: each is its own glyph, not one shared box.
TEST_F(Fonts, ChineseTextsDrawTheirOwnGlyphs) {
    TextSettings s;
    s.fontSize = 30;
    for (std::string_view text : {std::string_view("退出游戏"), std::string_view("你确定吗")}) {
        SCOPED_TRACE(text);
        TextLayout l = atlas.Layout(text, s, {1000, 100});
        ASSERT_EQ(l.glyphs.size(), 4u) << "install fonts-wqy-microhei";
        for (std::size_t i = 0; i < l.glyphs.size(); ++i)
            for (std::size_t j = i + 1; j < l.glyphs.size(); ++j)
                EXPECT_FALSE(l.glyphs[i].uv.x == l.glyphs[j].uv.x && l.glyphs[i].uv.y == l.glyphs[j].uv.y)
                    << "characters " << i << " and " << j << " share a glyph";
        EXPECT_GT(l.glyphs[0].rect.width, 20) << "a full-width character";
    }
}

}  // namespace
