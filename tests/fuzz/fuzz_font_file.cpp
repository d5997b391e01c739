// A font file as the font loader opens it: any bytes in place of the regular face, laid out and
// rasterised into an atlas of its own.
//
// Holds: no crash, hang or sanitizer report; a file that does not open draws nothing; every glyph
// that is drawn lies in the atlas, and the atlas stays within its largest size.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/ui/Font.h"
#include "tests/fuzz/FuzzSupport.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    static const std::string file = fuzz::ScratchDir() + "/skyline-fuzz-font-" + std::to_string(getpid()) + ".ttf";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        engine::FontAtlas atlas({file});
        const bool opened = atlas.available();
        for (int size : {7, 13, 32, 96}) {
            engine::TextSettings s;
            s.fontSize = size;
            s.fontStyle = static_cast<engine::FontStyle>(size % 4);
            s.richText = true;
            s.wrap = true;
            const engine::TextLayout layout =
                atlas.Layout("City 0123 <b>Mission</b> \xC3\xA9\xC3\xBC \xE4\xBB\xBB\xE5\x8A\xA1 \xF0\x9F\x98\x80", s, {300, 200});
            if (!opened) fuzz::Require(layout.glyphs.empty(), "a font that did not open drew glyphs");
            for (const engine::GlyphQuad& g : layout.glyphs)
                fuzz::Require(g.uv.x >= 0 && g.uv.y >= 0 && g.uv.x + g.uv.width <= 1.0001f && g.uv.y + g.uv.height <= 1.0001f,
                              "a glyph outside the atlas");
            (void)atlas.Measure("Wide text", s);
            (void)atlas.LineHeight(size, s.fontStyle);
        }
        fuzz::Require(atlas.width() <= 2048 && atlas.height() <= 2048, "the atlas grew past its largest size");
    }
    fs::remove(file);
    return 0;
}
