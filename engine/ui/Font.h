#pragma once
// Text from a real font: DejaVu Sans (regular, bold, oblique, bold oblique, from Debian's
// fonts-dejavu-core; characters it lacks, such as the game's Chinese texts, from
// fonts-wqy-microhei) rasterised with FreeType into one glyph atlas shared by every text, at the
// pixel sizes the texts are drawn at. Layout is pure CPU work, so it runs and is tested headless;
// the drawing backend uploads the atlas when its version changes and draws the glyph quads.
//
// Layout of a text in a rectangle (local units, origin at the rectangle's bottom-left, y up):
//  - lines break at '\n'; with wrapping on, also before a word that would cross the right edge
//    (a word longer than the whole width breaks between characters);
//  - each line is placed left, centre or right by the anchor, the block top, middle or bottom;
//    lines are lineSpacing x the font's line height apart;
//  - with vertical truncation, lines that do not fit wholly inside the height are left out;
//  - best fit takes the largest size from minSize to maxSize at which the text fits (wrapped
//    as set), else minSize;
//  - rich text understands <b>, <i>, <color=#RRGGBB>, <color=#RRGGBBAA> or a colour name
//    (red, green, blue, white, black, yellow, cyan, magenta, grey/gray, orange), <size=N> and
//    their closing tags; anything else stays literal text.
// Without the font files every layout is empty and an error is logged once.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"
#include "engine/ui/UITypes.h"

namespace engine {

struct GlyphQuad {
    Rect rect;  // local units, origin at the layout rectangle's bottom-left
    Rect uv;    // atlas coordinates 0-1, origin bottom-left
    Color color = Color::white();
};

struct TextSettings {
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    Color color = Color::white();
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;
    bool wrap = true;                // break lines at the right edge
    bool truncateVertically = true;  // leave out lines below the bottom edge
    bool richText = true;
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;
    // Pixels per local unit (the canvas scale), so glyphs are rasterised at the size they show.
    float pixelScale = 1;
};

struct TextLayout {
    std::vector<GlyphQuad> glyphs;
    Vector2 size{0, 0};  // the laid-out block, local units (before truncation)
    int lineCount = 0;   // lines drawn
    int fontSize = 0;    // after best fit
};

class FontAtlas {
public:
    // The one atlas of the run, over the system's font files.
    static FontAtlas& Shared();
    // The system font file that covers Chinese, or empty when none is installed.
    static std::string CjkFallbackFile();
    // An atlas of its own over other font files: the regular face, then optionally the bold,
    // oblique and bold oblique ones (a missing one draws with the regular face); no fallback face.
    explicit FontAtlas(std::vector<std::string> faceFiles) : faceFiles_(std::move(faceFiles)) {}
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // The font files were found and opened.
    bool available();
    // The regular face or the fallback face has a glyph for the character.
    bool Covers(std::uint32_t codePoint);
    TextLayout Layout(std::string_view text, const TextSettings& settings, Vector2 rectSize);
    // Width and height of the text unwrapped, local units.
    Vector2 Measure(std::string_view text, const TextSettings& settings);
    // Pixel height of one line at the size and style.
    float LineHeight(int pixelSize, FontStyle style);

    // The atlas image: one coverage byte per texel, rows from the bottom.
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // Grows whenever glyphs are added (or the atlas starts over).
    int version() const { return version_; }
    // Grows when a full atlas starts over: glyph places from before are stale then.
    int generation() const { return generation_; }

private:
    FontAtlas() = default;
    struct Impl;
    Impl* impl();
    Impl* impl_ = nullptr;
    std::vector<std::string> faceFiles_;  // empty: the system's
    int width_ = 1024, height_ = 1024;
    std::vector<std::uint8_t> pixels_;
    int version_ = 0;
    int generation_ = 0;
    friend struct FontAtlasAccess;
};

}  // namespace engine
