/*
 * Turns UTF-8 text into positioned glyph quads over a one-byte-per-texel atlas. Layout decodes the
 * string and its tags into characters, breaks them into lines at a chosen size, then places the
 * quads. Both the line building and the placing go through FontAtlasAccess::Glyph, which
 * rasterises on a cache miss and packs the bitmap into the atlas. The FreeType state sits in Impl,
 * made by the first call that needs it; without a regular face, layouts come out empty and line
 * heights zero. A full atlas can restart in the middle of a layout, so a glyph pointer must not be
 * kept across a later Glyph call.
 */
#include "engine/ui/Font.h"

#include <cstdio>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <unordered_map>

#include "engine/base/Log.h"

namespace engine {

namespace {

constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";
// The order is the style index: bit 0 selects bold and bit 1 oblique, so 3 is both. Decode builds
// its style numbers from the same two bits.
constexpr const char* kFontFiles[4] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                                       "DejaVuSans-BoldOblique.ttf"};
// Characters DejaVu lacks (the game's Chinese texts) come from the first of these that opens
// (Debian's fonts-wqy-microhei, or its kin).
constexpr const char* kFallbackFiles[] = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
};
// The atlas starts at 1024 a side and doubles when it fills up, so it grows once; at this limit a
// full atlas is only cleared.
constexpr int kMaxAtlas = 2048;
constexpr int kMaxPixelSize = 256;

int StyleIndex(FontStyle s) { return std::clamp(static_cast<int>(s), 0, 3); }

// One decoded character with the rich-text state it was written in.
struct Char {
    // 0xFFFD stands here for bytes that did not decode.
    std::uint32_t cp;
    int style;
    std::optional<Color> color;
    int size;  // 0: the base size
};

// Reads one character at i and moves i past it; i must be below s.size(). The lead byte gives the
// number of continuation bytes, each adding six bits: E4 B8 AD gives 4, then 0x138, then 0x4E2D. A
// stray continuation byte yields 0xFFFD and uses up one byte, so the caller's loop always
// advances.
std::uint32_t NextCodepoint(std::string_view s, std::size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    std::uint32_t cp = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : extra == 1 ? c & 0x1F : 0xFFFD;
    for (int k = 0; k < extra && i < s.size(); ++k) {
        unsigned char n = static_cast<unsigned char>(s[i]);
        // The offending byte is not consumed, so the next call decodes it as a character of its
        // own and a broken sequence does not swallow the letter after it.
        if ((n & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (n & 0x3F);
        ++i;
    }
    return extra ? cp : 0xFFFD;
}

// Names match in lower case only. Otherwise the value must be '#' with six or eight hex digits:
// "#FF8000" gives 1, 128/255 and 0, and alpha keeps its preset 1. Nullopt makes Decode leave the
// tag in the text.
std::optional<Color> ParseColor(std::string_view v) {
    static const std::map<std::string_view, Color> named = {
        {"red", Color::red()},     {"green", Color::green()},     {"blue", Color::blue()},
        {"white", Color::white()}, {"black", Color::black()},     {"yellow", Color::yellow()},
        {"cyan", Color::cyan()},   {"magenta", Color::magenta()}, {"grey", Color::grey()},
        {"gray", Color::gray()},   {"orange", Color(1, 0.647f, 0, 1)},
    };
    if (auto it = named.find(v); it != named.end()) return it->second;
    if (v.size() != 7 && v.size() != 9) return std::nullopt;
    if (v[0] != '#') return std::nullopt;
    float ch[4] = {1, 1, 1, 1};
    // Pair k sits at characters 1+2k and 2+2k, so seven characters run k from 0 to 2 and nine run
    // it to 3, which fills alpha.
    for (std::size_t k = 0; k * 2 + 1 < v.size(); ++k) {
        int value = 0;
        for (int d = 0; d < 2; ++d) {
            char c = v[1 + k * 2 + d];
            int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (digit < 0) return std::nullopt;
            value = value * 16 + digit;
        }
        ch[k] = value / 255.0f;
    }
    return Color(ch[0], ch[1], ch[2], ch[3]);
}

// Splits text into characters, reading rich-text tags when asked.
std::vector<Char> Decode(std::string_view text, int baseStyle, bool rich) {
    std::vector<Char> out;
    // Each attribute has its own stack whose bottom entry is the base value. Closing tags pop only
    // above that entry, so back() is always valid, an unmatched closing tag stays literal, and
    // tags of different kinds may overlap without being properly nested.
    std::vector<bool> bold{(baseStyle & 1) != 0}, italic{(baseStyle & 2) != 0};
    std::vector<std::optional<Color>> colors{std::nullopt};
    std::vector<int> sizes{0};
    std::size_t i = 0;
    while (i < text.size()) {
        if (rich && text[i] == '<') {
            std::size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                std::string_view tag = text.substr(i + 1, close - i - 1);
                bool known = true;
                if (tag == "b") bold.push_back(true);
                else if (tag == "/b" && bold.size() > 1) bold.pop_back();
                else if (tag == "i") italic.push_back(true);
                else if (tag == "/i" && italic.size() > 1) italic.pop_back();
                else if (tag.substr(0, 6) == "color=") {
                    auto c = ParseColor(tag.substr(6));
                    if (c) colors.push_back(c);
                    else known = false;
                } else if (tag == "/color" && colors.size() > 1) colors.pop_back();
                else if (tag.substr(0, 5) == "size=") {
                    int n = 0;
                    bool digits = tag.size() > 5;
                    // Digits only; a number past the largest size stops growing (it is refused below).
                    for (char c : tag.substr(5)) {
                        digits = digits && c >= '0' && c <= '9';
                        if (!digits) break;
                        // Capping at 257 keeps a long run of digits from overflowing the int while
                        // still failing the range test: "99999" goes 9, 99, 257, 257, 257 and is
                        // refused.
                        n = std::min(n * 10 + (c - '0'), kMaxPixelSize + 1);
                    }
                    if (digits && n > 0 && n <= kMaxPixelSize) sizes.push_back(n);
                    else known = false;
                } else if (tag == "/size" && sizes.size() > 1) sizes.pop_back();
                else known = false;
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // Reached for ordinary text and for a '<' that opens no known tag; only that one character
        // is taken, so the rest of a refused tag is read as text, and a valid tag inside it still
        // counts.
        std::uint32_t cp = NextCodepoint(text, i);
        int style = (bold.back() ? 1 : 0) | (italic.back() ? 2 : 0);
        out.push_back({cp, style, colors.back(), sizes.back()});
    }
    return out;
}

}  // namespace

// FreeType handles, the glyph cache and the packing position. A face holds one pixel size at a
// time, so the size last set is remembered beside it and must be changed only together with it.
struct FontAtlas::Impl {
    FT_Library lib = nullptr;
    FT_Face faces[4] = {};
    int facePixels[4] = {0, 0, 0, 0};
    FT_Face fallback = nullptr;
    int fallbackPixels = 0;
    // Set once the regular face is open. The faces may be null while this is false, so the public
    // methods test it before using them.
    bool ok = false;

    struct Glyph {
        float advance = 0;  // pixels
        int w = 0, h = 0, left = 0, top = 0;
        int x = 0, y = 0;  // in the atlas, bottom-left of the bitmap
        bool drawable = true;  // false: the font cannot draw it (remembered, not tried again)
    };
    // Keyed by style, pixel size and code point. Entries hold atlas positions, so they are cleared
    // together with the pixels.
    std::unordered_map<std::uint64_t, Glyph> glyphs;
    struct Metrics {
        float ascender = 0, descender = 0, height = 0;
    };
    std::map<std::pair<int, int>, Metrics> metrics;
    // The next bitmap's bottom-left corner, and the tallest bitmap on the current shelf. Starting
    // at 1 and stepping one texel past each bitmap keeps glyphs from touching each other or the
    // atlas edge.
    int shelfX = 1, shelfY = 1, shelfH = 0;
    int restarts = 0;

    // The face that draws cp in this style: the style's own, else the fallback when it has it.
    FT_Face FaceFor(int style, int px, std::uint32_t cp) {
        // Index 0 is FreeType's missing glyph. When neither face has the character, the style's
        // own face is returned and its missing-glyph shape gets drawn.
        if (!fallback || FT_Get_Char_Index(faces[style], cp) != 0 || FT_Get_Char_Index(fallback, cp) == 0)
            return faces[style];
        // All four styles share the one fallback face, so its size is tracked apart from
        // facePixels, and fallback characters look the same in bold or oblique.
        if (fallbackPixels != px) {
            if (FT_Set_Pixel_Sizes(fallback, 0, static_cast<FT_UInt>(px)) != 0) return faces[style];
            fallbackPixels = px;
        }
        return fallback;
    }

    bool SetSize(int style, int px) {
        if (facePixels[style] == px) return true;
        if (FT_Set_Pixel_Sizes(faces[style], 0, static_cast<FT_UInt>(px)) != 0) return false;
        facePixels[style] = px;
        return true;
    }

    const Metrics& MetricsFor(int style, int px) {
        auto key = std::make_pair(style, px);
        auto it = metrics.find(key);
        if (it != metrics.end()) return it->second;
        Metrics m;
        if (SetSize(style, px)) {
            const FT_Size_Metrics& sm = faces[style]->size->metrics;
            // FreeType gives these in 1/64 pixel, so 960 becomes 15. Its descender is negative
            // below the baseline; the sign is turned to store a positive depth. If the size cannot
            // be set, zeros are stored and returned from then on.
            m.ascender = sm.ascender / 64.0f;
            m.descender = -sm.descender / 64.0f;
            m.height = sm.height / 64.0f;
        }
        return metrics.emplace(key, m).first->second;
    }
};

FontAtlas& FontAtlas::Shared() {
    // Built on the first call and destroyed at program exit; no font file is opened until a method
    // calls impl().
    static FontAtlas atlas;
    return atlas;
}

FontAtlas::~FontAtlas() {
    if (!impl_) return;
    // Faces go before the library, because FT_Done_FreeType also destroys the faces still open and
    // their handles would then dangle.
    for (FT_Face f : impl_->faces)
        if (f) FT_Done_Face(f);
    if (impl_->fallback) FT_Done_Face(impl_->fallback);
    if (impl_->lib) FT_Done_FreeType(impl_->lib);
    delete impl_;
}

FontAtlas::Impl* FontAtlas::impl() {
    if (impl_) return impl_;
    // Assigned before anything can fail, so a failed start is not repeated and its error is logged
    // only once.
    impl_ = new Impl();
    pixels_.assign(static_cast<std::size_t>(width_) * height_, 0);
    if (FT_Init_FreeType(&impl_->lib) != 0) {
        Debug::LogError("Font: FreeType could not start; texts are not drawn");
        return impl_;
    }
    const bool system = faceFiles_.empty();
    // Gives an empty name for a variant the caller did not list; the loop below treats that like a
    // file that failed to open.
    auto fileOf = [&](int s) -> std::string {
        if (system) return std::string(kFontDir) + kFontFiles[s];
        return s < static_cast<int>(faceFiles_.size()) ? faceFiles_[static_cast<std::size_t>(s)] : std::string();
    };
    bool all = true;
    for (int s = 0; s < 4; ++s) {
        const std::string file = fileOf(s);
        if (file.empty() || FT_New_Face(impl_->lib, file.c_str(), 0, &impl_->faces[s]) != 0) {
            impl_->faces[s] = nullptr;
            all = all && s != 0;
        }
    }
    // A missing variant falls back to the regular face.
    if (!impl_->faces[0]) {
        if (system)
            Debug::LogError("Font: {0}{1} could not be opened (install fonts-dejavu-core); texts are not drawn",
                            kFontDir, kFontFiles[0]);
        else
            Debug::LogError("Font: {0} could not be opened; texts are not drawn", fileOf(0));
        return impl_;
    }
    for (int s = 1; s < 4; ++s)
        if (!impl_->faces[s] && FT_New_Face(impl_->lib, fileOf(0).c_str(), 0, &impl_->faces[s]) != 0)
            impl_->faces[s] = nullptr;
    if (system) {
        for (const char* file : kFallbackFiles) {
            if (FT_New_Face(impl_->lib, file, 0, &impl_->fallback) == 0) break;
            impl_->fallback = nullptr;
        }
    }
    impl_->ok = all || impl_->faces[0];
    return impl_;
}

bool FontAtlas::available() { return impl()->ok; }

std::string FontAtlas::CjkFallbackFile() {
    // Only tries to open each file, in the order impl() uses, so it needs neither FreeType nor an
    // atlas.
    for (const char* file : kFallbackFiles)
        if (std::FILE* f = std::fopen(file, "rb")) {
            std::fclose(f);
            return file;
        }
    return {};
}

bool FontAtlas::Covers(std::uint32_t codePoint) {
    Impl* m = impl();
    if (!m->ok) return false;
    if (FT_Get_Char_Index(m->faces[0], codePoint) != 0) return true;
    return m->fallback && FT_Get_Char_Index(m->fallback, codePoint) != 0;
}

float FontAtlas::LineHeight(int pixelSize, FontStyle style) {
    Impl* m = impl();
    if (!m->ok) return 0;
    // The size is clamped to 1 to 256 as in Layout, but the result stays in pixels and takes no
    // line spacing or pixel scale.
    return m->MetricsFor(StyleIndex(style), std::clamp(pixelSize, 1, kMaxPixelSize)).height;
}

namespace {

struct Placed {
    // Points into the decoded characters that Layout holds, which must stay unchanged as long as
    // the lines are in use.
    const Char* ch;
    float x = 0;        // local units from the line start
    float advance = 0;  // local units
    int px = 0;         // pixel size it is rasterised at
};

struct Line {
    std::vector<Placed> chars;
    float width = 0;  // without trailing spaces
    float height = 0, ascent = 0;
};

}  // namespace

struct FontAtlasAccess {
    // The glyph, rasterised into the atlas on first use; null when the font cannot draw it.
    static const FontAtlas::Impl::Glyph* Glyph(FontAtlas& a, int style, int px, std::uint32_t cp) {
        FontAtlas::Impl* m = a.impl();
        // Style sits from bit 56, pixel size from bit 32 and the code point below: style 1, size
        // 16 and 'A' give 0x0100001000000041. Sizes stop at 256, so the fields cannot overlap.
        std::uint64_t key = (static_cast<std::uint64_t>(style) << 56) | (static_cast<std::uint64_t>(px) << 32) | cp;
        auto it = m->glyphs.find(key);
        if (it != m->glyphs.end()) return it->second.drawable ? &it->second : nullptr;
        // Must come before FaceFor, which hands back the style's face without sizing it and sizes
        // only the fallback.
        if (!m->SetSize(style, px)) return nullptr;
        FT_Face face = m->FaceFor(style, px, cp);
        // What the font cannot draw is remembered too: texts are laid out every frame.
        auto undrawable = [&]() -> const FontAtlas::Impl::Glyph* {
            FontAtlas::Impl::Glyph none;
            none.drawable = false;
            m->glyphs.emplace(key, none);
            return nullptr;
        };
        // Outlines only (a font's own bitmaps may come one bit per pixel or in colour, while the
        // atlas copies one coverage byte per pixel), measured before they are rendered: a damaged
        // font can scale a glyph to any size.
        constexpr FT_Int32 load = FT_LOAD_NO_BITMAP;
        if (FT_Load_Char(face, cp, load) != 0) {
            // A character that fails to load is replaced by the same face's U+FFFD, cached under
            // the original key; if that fails too, the character is remembered as undrawable.
            if (cp == 0xFFFD || FT_Load_Char(face, 0xFFFD, load) != 0) return undrawable();
        }
        FT_GlyphSlot g = face->glyph;
        if (g->format == FT_GLYPH_FORMAT_OUTLINE) {
            FT_BBox box;
            FT_Outline_Get_CBox(&g->outline, &box);
            // The box is in 1/64 pixel. Two pixels are added because rendering rounds the outline
            // outwards to whole pixels, and the tests below add two more for the empty texels at
            // both sides.
            const double w = (static_cast<double>(box.xMax) - static_cast<double>(box.xMin)) / 64 + 2;
            const double h = (static_cast<double>(box.yMax) - static_cast<double>(box.yMin)) / 64 + 2;
            if (w + 2 > kMaxAtlas || h + 2 > kMaxAtlas) return undrawable();
            // Not remembered as undrawable: the glyph fits the largest atlas, so it can succeed
            // once the atlas has grown.
            if (w + 2 > a.width_ || h + 2 > a.height_) return nullptr;
        }
        if (FT_Render_Glyph(g, FT_RENDER_MODE_NORMAL) != 0) return undrawable();
        // An empty bitmap passes whatever its mode, so a space is cached with its advance and zero
        // size.
        if (g->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && g->bitmap.width > 0 && g->bitmap.rows > 0) return undrawable();
        FontAtlas::Impl::Glyph glyph;
        glyph.advance = g->advance.x / 64.0f;
        glyph.w = static_cast<int>(g->bitmap.width);
        glyph.h = static_cast<int>(g->bitmap.rows);
        glyph.left = g->bitmap_left;
        glyph.top = g->bitmap_top;
        if (glyph.w > 0 && glyph.h > 0) {
            if (glyph.w + 2 > a.width_ || glyph.h + 2 > a.height_) return nullptr;
            // Starts a new shelf above the tallest bitmap of this one. In a 1024 atlas, a glyph 10
            // wide at shelfX 1015 would need 1026 and moves up.
            if (m->shelfX + glyph.w + 1 > a.width_) {
                m->shelfX = 1;
                m->shelfY += m->shelfH + 1;
                m->shelfH = 0;
            }
            if (m->shelfY + glyph.h + 1 > a.height_) {
                // Full: start over, larger while it may grow. Layouts are made every frame, so the
                // texts drawn now simply rasterise their glyphs again.
                if (a.width_ < kMaxAtlas) {
                    a.width_ *= 2;
                    a.height_ *= 2;
                }
                a.pixels_.assign(static_cast<std::size_t>(a.width_) * a.height_, 0);
                m->glyphs.clear();
                m->shelfX = m->shelfY = 1;
                m->shelfH = 0;
                ++m->restarts;
                ++a.generation_;
                ++a.version_;
                // Recurses only once: on an empty atlas the corner is (1, 1), and the size tests
                // above already showed that the glyph fits there. It has to be loaded again, as
                // the cleared cache no longer knows it.
                return Glyph(a, style, px, cp);
            }
            glyph.x = m->shelfX;
            glyph.y = m->shelfY;
            const FT_Bitmap& bm = g->bitmap;
            // A negative pitch stores the rows bottom up: the top row is then the last in memory.
            const unsigned char* top = bm.buffer + (bm.pitch < 0 ? static_cast<std::ptrdiff_t>(-bm.pitch) * (glyph.h - 1) : 0);
            for (int row = 0; row < glyph.h; ++row) {
                const unsigned char* src = top + static_cast<std::ptrdiff_t>(row) * bm.pitch;
                // FreeType's first row is the top one while the atlas counts rows from the bottom,
                // so rows are flipped: a glyph 12 high at y 1 puts row 0 in atlas row 12 and row
                // 11 in atlas row 1.
                std::uint8_t* dst = a.pixels_.data() + static_cast<std::size_t>(glyph.y + glyph.h - 1 - row) * a.width_ + glyph.x;
                std::copy(src, src + glyph.w, dst);
            }
            m->shelfX += glyph.w + 1;
            m->shelfH = std::max(m->shelfH, glyph.h);
            ++a.version_;
        }
        // The pointer survives later insertions, since unordered_map does not move its elements,
        // but not the clear() of a restart.
        return &m->glyphs.emplace(key, glyph).first->second;
    }
};

TextLayout FontAtlas::Layout(std::string_view text, const TextSettings& st, Vector2 rectSize) {
    TextLayout out;
    Impl* m = impl();
    if (!m->ok || text.empty()) return out;
    // Glyphs are measured in pixels and divided by this scale to get local units; a scale of zero
    // or less counts as 1.
    const float ps = st.pixelScale > 0 ? st.pixelScale : 1.0f;
    const std::vector<Char> chars = Decode(text, StyleIndex(st.fontStyle), st.richText);

    // Lines at a base size.
    auto build = [&](int baseSize, std::vector<Line>& lines) {
        lines.clear();
        lines.emplace_back();
        auto pxOf = [&](const Char& c) {
            // A <size> tag overrides the base size, so best fit does not shrink tagged characters.
            // At scale 1.5 a size of 14 is rasterised at 21 pixels.
            return std::clamp(static_cast<int>(std::lround((c.size > 0 ? c.size : baseSize) * ps)), 1, kMaxPixelSize);
        };
        auto finish = [&](Line& l) {
            float w = 0;
            for (const Placed& p : l.chars)
                if (p.ch->cp != ' ') w = std::max(w, p.x + p.advance);
            l.width = w;
            // The line takes the regular face's metrics at its largest pixel size, starting from
            // the base size: an empty line keeps full height, and small tagged text does not pull
            // lines together.
            int px = std::clamp(static_cast<int>(std::lround(baseSize * ps)), 1, kMaxPixelSize);
            for (const Placed& p : l.chars) px = std::max(px, p.px);
            const Impl::Metrics& mt = m->MetricsFor(0, px);
            l.height = mt.height / ps * st.lineSpacing;
            l.ascent = mt.ascender / ps;
        };
        float x = 0;
        for (const Char& c : chars) {
            if (c.cp == '\n') {
                finish(lines.back());
                lines.emplace_back();
                x = 0;
                continue;
            }
            int px = pxOf(c);
            const auto* g = FontAtlasAccess::Glyph(*this, c.style, px, c.cp);
            float adv = g ? g->advance / ps : 0;
            Line& line = lines.back();
            // Spaces never cause a break; they may hang past the edge and are left out of the
            // width. A line needs one character before it can break, so a rectangle narrower than
            // a glyph still gets one per line.
            if (st.wrap && c.cp != ' ' && x + adv > rectSize.x + 1e-3f && !line.chars.empty()) {
                // Break after the last space of the line, else before this character.
                int lastSpace = -1;
                for (int k = static_cast<int>(line.chars.size()) - 1; k >= 0; --k)
                    if (line.chars[k].ch->cp == ' ') {
                        lastSpace = k;
                        break;
                    }
                Line next;
                if (lastSpace >= 0) {
                    // Everything after the space moves to the new line and is shifted to start at
                    // 0. With advances of 10 and a width of 45, the second b of "aa bbb" would end
                    // at 50: the shift is 30, the first b goes to 0 and the second to 10.
                    float shift = line.chars[lastSpace].x + line.chars[lastSpace].advance;
                    for (std::size_t k = lastSpace + 1; k < line.chars.size(); ++k) {
                        Placed p = line.chars[k];
                        p.x -= shift;
                        next.chars.push_back(p);
                    }
                    line.chars.resize(lastSpace + 1);
                    x -= shift;
                } else {
                    x = 0;
                }
                // Has to run before the push_back, which may reallocate the lines and leave this
                // reference dangling.
                finish(line);
                lines.push_back(std::move(next));
            }
            lines.back().chars.push_back({&c, x, adv, px});
            x += adv;
        }
        finish(lines.back());
    };
    auto blockSize = [&](const std::vector<Line>& lines) {
        Vector2 size(0, 0);
        for (const Line& l : lines) {
            size.x = std::max(size.x, l.width);
            size.y += l.height;
        }
        return size;
    };

    std::vector<Line> lines;
    int size = std::max(1, st.fontSize);
    if (st.bestFit) {
        int lo = std::max(1, st.minSize), hi = std::max(lo, st.maxSize);
        auto fits = [&](int s) {
            build(s, lines);
            Vector2 b = blockSize(lines);
            return b.y <= rectSize.y + 1e-3f && b.x <= rectSize.x + 1e-3f;
        };
        size = lo;
        // Binary search, which takes it that a size fits whenever a larger one does. From 10 to 40
        // it tries 25 first, then 33 if that fits or 17 if not. Size starts at the minimum, the
        // answer when nothing fits.
        while (lo <= hi) {
            int mid = (lo + hi) / 2;
            if (fits(mid)) {
                size = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
    }
    // Needed after best fit too, because the lines still hold the last size tried, which may be
    // one that did not fit.
    build(size, lines);
    out.fontSize = size;
    out.size = blockSize(lines);

    std::size_t shown = lines.size();
    float blockHeight = out.size.y;
    if (st.truncateVertically) {
        float h = 0;
        shown = 0;
        for (const Line& l : lines) {
            // Stops at the first line that does not fit, even if a shorter one follows. The small
            // tolerance keeps rounding from dropping a line that fits exactly.
            if (h + l.height > rectSize.y + 1e-3f) break;
            h += l.height;
            ++shown;
        }
        blockHeight = h;
    }
    out.lineCount = static_cast<int>(shown);

    const float hx = HorizontalFraction(st.alignment);
    const float vy = VerticalFractionFromTop(st.alignment);
    // Places the top of the shown block. In a height of 100, a block of 40 starts at 100 for a
    // fraction of 0, at 70 for 0.5 and at 40 for 1.
    const float top0 = rectSize.y - (rectSize.y - blockHeight) * vy;
    // Glyphs rasterised while placing may restart a full atlas, which moves the glyphs placed
    // before: place them all again then.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int restarts = m->restarts;
        out.glyphs.clear();
        // Read anew in each attempt, because a restart may have doubled the atlas and the uv
        // division needs the current size.
        const float aw = static_cast<float>(width_), ah = static_cast<float>(height_);
        float top = top0;
        for (std::size_t li = 0; li < shown; ++li) {
            const Line& line = lines[li];
            float baseline = top - line.ascent;
            float x0 = (rectSize.x - line.width) * hx;
            for (const Placed& p : line.chars) {
                const auto* g = FontAtlasAccess::Glyph(*this, p.ch->style, p.px, p.ch->cp);
                if (!g || g->w == 0 || g->h == 0) continue;
                GlyphQuad q;
                // The bitmap's top is measured up from the baseline, so top minus height gives its
                // bottom edge: top 9 and height 12 put it 3 pixels below.
                q.rect = Rect(x0 + p.x + g->left / ps, baseline + (g->top - g->h) / ps, g->w / ps, g->h / ps);
                q.uv = Rect(g->x / aw, g->y / ah, g->w / aw, g->h / ah);
                q.color = st.color;
                if (p.ch->color) {
                    Color c = *p.ch->color;
                    // A tag replaces the colour but its alpha is multiplied by the text's, so
                    // faded text fades its tagged parts as well.
                    q.color = Color(c.r, c.g, c.b, c.a * st.color.a);
                }
                out.glyphs.push_back(q);
            }
            top -= line.height;
        }
        if (m->restarts == restarts) break;
    }
    return out;
}

Vector2 FontAtlas::Measure(std::string_view text, const TextSettings& settings) {
    TextSettings s = settings;
    s.wrap = false;
    s.truncateVertically = false;
    s.bestFit = false;
    // With wrapping, truncation and best fit off, the huge rectangle does not affect the size, so
    // the result depends only on the text, font size, style, spacing and scale.
    return Layout(text, s, {1e9f, 1e9f}).size;
}

}  // namespace engine
