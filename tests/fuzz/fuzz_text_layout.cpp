// Texts through the font loader: any bytes (a localised line, a player-facing message) laid out
// with rich text, wrapping, truncation and best fit, rasterised into the shared glyph atlas.
//
// Input: one byte of settings, one of size, then the text. Holds: no crash or hang; every glyph
// lies in the atlas and the atlas stays within its largest size.

#include <string>

#include "engine/ui/Font.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    if (size < 2) return 0;
    engine::TextSettings s;
    const std::uint8_t bits = data[0];
    s.fontSize = 1 + data[1];
    s.fontStyle = static_cast<engine::FontStyle>(bits & 3);
    s.alignment = static_cast<engine::TextAnchor>((bits >> 2) % 9);
    s.wrap = bits & 0x20;
    s.truncateVertically = bits & 0x40;
    s.bestFit = bits & 0x80;
    s.richText = true;
    s.minSize = 4;
    s.maxSize = 1 + data[1];
    s.pixelScale = 1 + (bits & 3) * 0.5f;
    const std::string_view text = fuzz::Text(data + 2, size - 2);
    engine::FontAtlas& atlas = engine::FontAtlas::Shared();
    const engine::TextLayout layout = atlas.Layout(text, s, {200.0f + data[1], 80.0f});
    for (const engine::GlyphQuad& g : layout.glyphs)
        fuzz::Require(g.uv.x >= 0 && g.uv.y >= 0 && g.uv.x + g.uv.width <= 1.0001f && g.uv.y + g.uv.height <= 1.0001f,
                      "a glyph outside the atlas");
    fuzz::Require(atlas.width() <= 2048 && atlas.height() <= 2048, "the atlas grew past its largest size");
    (void)atlas.Measure(text, s);
    return 0;
}
