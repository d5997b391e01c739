/*
 * Builds the vertices, indices and texture reference for one graphic. BuildGraphicMesh empties the
 * output, finds the graphic's concrete type and hands over to the image or text builder, or emits
 * a raw image's quad itself. Image shapes end in one of two emitters: Quad for axis-aligned pieces
 * and RadialFan for swept ones. Both append to the mesh, so a shape can be made of many pieces
 * sharing one texture. The only state kept between calls is the mutex-guarded cache of texture
 * sizes.
 */
#include "engine/ui/UIGeometry.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "engine/platform/Resources.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {

// Bounds the work for a tiny sprite on a large rect. A 1000 x 1000 rect with 4 x 4 tiles would
// need 62500; doubling the tile twice to 16 x 16 brings the ratio to about 3906, which fits.
constexpr int kMaxTiles = 4096;

void Quad(UIMesh& m, const Rect& p, const Rect& uv, const Color& c) {
    // Callers rely on this to drop empty pieces, such as the slices of a border that is zero.
    if (p.width <= 0 || p.height <= 0) return;
    // Indices count from the vertices already in the mesh, so pieces can be appended one after
    // another. The corners run bottom-left, top-left, top-right, bottom-right, and the two
    // triangles share the first and third.
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({{p.x, p.y, 0}, {uv.x, uv.y}, c});
    m.vertices.push_back({{p.x, p.yMax(), 0}, {uv.x, uv.yMax()}, c});
    m.vertices.push_back({{p.xMax(), p.yMax(), 0}, {uv.xMax(), uv.yMax()}, c});
    m.vertices.push_back({{p.xMax(), p.y, 0}, {uv.xMax(), uv.y}, c});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
}

Vector2 UVAt(const Rect& r, const Rect& uv, Vector2 p) {
    // Takes the point's fraction of the rect and applies it to the UV rect. A side of zero length
    // gives 0 instead of a division by zero.
    float u = r.width != 0 ? (p.x - r.x) / r.width : 0, v = r.height != 0 ? (p.y - r.y) / r.height : 0;
    return {uv.x + u * uv.width, uv.y + v * uv.height};
}

Rect SpriteUV(const UISprite& s) {
    Vector2 size = SpriteTextureSize(s);
    // Without a usable sprite rect or texture size the whole texture is taken. Otherwise pixels
    // become fractions: a 32 x 32 sprite at (32, 0) in a 64 x 64 texture gives (0.5, 0, 0.5, 0.5).
    if (s.rect.width <= 0 || s.rect.height <= 0 || size.x <= 0 || size.y <= 0) return Rect(0, 0, 1, 1);
    return Rect(s.rect.x / size.x, s.rect.y / size.y, s.rect.width / size.x, s.rect.height / size.y);
}

UITextureRef TextureOf(const UISprite& s) {
    UITextureRef t;
    // A texture object wins over a path; with neither, the reference keeps its default kind,
    // White.
    if (s.texture) {
        t.kind = UITextureRef::Kind::Object;
        t.object = s.texture;
    } else if (!s.texturePath.empty()) {
        t.kind = UITextureRef::Kind::SpritePath;
        t.path = s.texturePath;
    }
    return t;
}

// Local units per sprite pixel.
float PixelUnits(const Graphic& g, const UISprite& s) {
    // Falls back to 100 on either side when there is no canvas or no positive sprite value. With
    // 100 for the canvas and 200 for the sprite, a 10-pixel border becomes 5 local units.
    Canvas* c = g.canvas();
    float ref = c ? c->referencePixelsPerUnit : 100.0f;
    float ppu = s.pixelsPerUnit > 0 ? s.pixelsPerUnit : 100.0f;
    return ref / ppu;
}

// Where a ray from c at angle a (radians) leaves the rect.
Vector2 Exit(const Rect& r, Vector2 c, float a) {
    // The nearest edge ahead of the ray decides the distance. Components below 1e-7 count as zero:
    // cos of a quarter turn is about -4e-8 in float, and from the left edge that would give a
    // distance of 0 instead of letting the ray run up to the top.
    Vector2 d(std::cos(a), std::sin(a));
    float t = 1e30f;
    if (d.x > 1e-7f) t = std::min(t, (r.xMax() - c.x) / d.x);
    if (d.x < -1e-7f) t = std::min(t, (r.x - c.x) / d.x);
    if (d.y > 1e-7f) t = std::min(t, (r.yMax() - c.y) / d.y);
    if (d.y < -1e-7f) t = std::min(t, (r.y - c.y) / d.y);
    if (t > 1e29f) t = 0;
    return c + d * std::max(0.0f, t);
}

// A fan from c over the part of the rect swept from angle a0 by `sweep` radians (negative:
// clockwise on screen).
void RadialFan(UIMesh& m, const Rect& r, const Rect& uv, const Color& col, Vector2 c, float a0, float sweep) {
    if (std::abs(sweep) < 1e-6f) return;
    const float twoPi = 2.0f * Mathf::PI;
    std::vector<Vector2> pts{c, Exit(r, c, a0)};
    std::vector<std::pair<float, Vector2>> corners;
    const Vector2 cs[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
    for (const Vector2& k : cs) {
        Vector2 d = k - c;
        // A radial 90 fan is centred on a corner, which has no direction from itself.
        if (std::abs(d.x) < 1e-6f && std::abs(d.y) < 1e-6f) continue;
        // Measures how far the sweep must turn to reach the corner, wrapped into 0 to 2 pi. For a
        // square swept half a turn clockwise from the bottom, the bottom-left corner is at pi/4
        // and the top-left at 3 pi/4, so both join; the right-hand corners, at 5 pi/4 and 7 pi/4,
        // don't. The outline is then centre, bottom middle, two corners and top middle: three
        // triangles.
        float rel = (std::atan2(d.y, d.x) - a0) * (sweep < 0 ? -1.0f : 1.0f);
        rel = std::fmod(rel, twoPi);
        if (rel < 0) rel += twoPi;
        // Corners at either end of the sweep are left out, because Exit already yields those
        // points and they would make empty triangles.
        if (rel > 1e-5f && rel < std::abs(sweep) - 1e-5f) corners.emplace_back(rel, k);
    }
    // The outline has to follow the sweep, or the fan's triangles would overlap.
    std::sort(corners.begin(), corners.end(), [](auto& x, auto& y) { return x.first < y.first; });
    for (auto& k : corners) pts.push_back(k.second);
    pts.push_back(Exit(r, c, a0 + sweep));
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (const Vector2& p : pts) m.vertices.push_back({{p.x, p.y, 0}, UVAt(r, uv, p), col});
    for (std::uint32_t i = 1; i + 1 < pts.size(); ++i) m.indices.insert(m.indices.end(), {base, base + i, base + i + 1});
}

void Sliced(UIMesh& m, const Image& img, const UISprite& s, const Rect& r, const Rect& uv, const Color& col) {
    const float k = PixelUnits(img, s);
    float bl = s.border.x * k, bb = s.border.y * k, br = s.border.z * k, bt = s.border.w * k;
    // Borders too wide for the rect shrink in proportion. Left 20 and right 10 in a width of 15
    // become 10 and 5, and the middle column has no width left.
    if (bl + br > r.width && bl + br > 0) {
        float f = r.width / (bl + br);
        bl *= f, br *= f;
    }
    if (bb + bt > r.height && bb + bt > 0) {
        float f = r.height / (bb + bt);
        bb *= f, bt *= f;
    }
    const float xs[4] = {r.x, r.x + bl, r.xMax() - br, r.xMax()};
    const float ys[4] = {r.y, r.y + bb, r.yMax() - bt, r.yMax()};
    const float sw = s.rect.width > 0 ? s.rect.width : 1, sh = s.rect.height > 0 ? s.rect.height : 1;
    // The UV cuts use the border in sprite pixels, not the shrunk size, so a squeezed corner still
    // shows its whole picture.
    const float us[4] = {uv.x, uv.x + uv.width * s.border.x / sw, uv.xMax() - uv.width * s.border.z / sw, uv.xMax()};
    const float vs[4] = {uv.y, uv.y + uv.height * s.border.y / sh, uv.yMax() - uv.height * s.border.w / sh, uv.yMax()};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            if (x == 1 && y == 1 && !img.fillCenter) continue;
            Quad(m, Rect(xs[x], ys[y], xs[x + 1] - xs[x], ys[y + 1] - ys[y]),
                 Rect(us[x], vs[y], us[x + 1] - us[x], vs[y + 1] - vs[y]), col);
        }
}

void Tiled(UIMesh& m, const Image& img, const UISprite& s, const Rect& r, const Rect& uv, const Color& col) {
    const float k = PixelUnits(img, s);
    Vector2 tile(s.rect.width * k, s.rect.height * k);
    // A sprite without a rect is tiled at its texture's size, matching SpriteUV, which then covers
    // the whole texture. If that is unknown too, a single quad is drawn, as the loops need a
    // positive step.
    if (tile.x <= 0 || tile.y <= 0) {
        Vector2 size = SpriteTextureSize(s);
        tile = size * k;
    }
    if (tile.x <= 0 || tile.y <= 0) {
        Quad(m, r, uv, col);
        return;
    }
    // Very many tiles grow until they fit the budget.
    while ((r.width / tile.x) * (r.height / tile.y) > kMaxTiles) tile *= 2.0f;
    // The small margin keeps rounding from adding a sliver after the last full tile.
    for (float y = r.y; y < r.yMax() - 1e-4f; y += tile.y)
        for (float x = r.x; x < r.xMax() - 1e-4f; x += tile.x) {
            // A tile that would pass the far edge is cut, and its UVs by the same fraction: a
            // 100-wide tile in a 250-wide rect gives two full ones and a 50-wide one showing the
            // left half.
            float w = std::min(tile.x, r.xMax() - x), h = std::min(tile.y, r.yMax() - y);
            Quad(m, Rect(x, y, w, h), Rect(uv.x, uv.y, uv.width * w / tile.x, uv.height * h / tile.y), col);
        }
}

// The rect the picture takes: the whole rect, or the sprite's aspect inside it.
Rect AspectBox(const Image& img) {
    RectTransform* rt = img.rectTransform();
    Rect r = rt->rect();
    const SpriteRef& s = img.overrideSprite();
    if (!img.preserveAspect || !s || s->rect.width <= 0 || s->rect.height <= 0 || r.width <= 0 || r.height <= 0) return r;
    float spriteRatio = s->rect.width / s->rect.height, rectRatio = r.width / r.height;
    Vector2 pv = rt->pivot();
    // The side with room to spare shrinks, and the pivot shares out the gap. A 200 x 100 sprite in
    // a 100 x 100 rect gets height 50; pivot y 0.5 raises it by 25, pivot y 0 leaves it at the
    // bottom.
    if (spriteRatio > rectRatio) {
        float h = r.width / spriteRatio;
        r.y += (r.height - h) * pv.y;
        r.height = h;
    } else {
        float w = r.height * spriteRatio;
        r.x += (r.width - w) * pv.x;
        r.width = w;
    }
    return r;
}

void Filled(UIMesh& m, const Image& img, const Rect& full, const Rect& uv, const Color& col) {
    const float f = img.fillAmount();
    if (f <= 0) return;
    using M = Image::FillMethod;
    if (img.fillMethod() == M::Horizontal || img.fillMethod() == M::Vertical) {
        // Cuts the rect and takes the UVs of the cut, so the picture is revealed rather than
        // squeezed. Width 200 filled to 0.25 from the right gives a 50-wide piece moved by 150,
        // showing the right quarter.
        Rect cut = full;
        if (img.fillMethod() == M::Horizontal) {
            cut.width = full.width * f;
            if (img.fillOrigin() == static_cast<int>(Image::OriginHorizontal::Right)) cut.x += full.width - cut.width;
        } else {
            cut.height = full.height * f;
            if (img.fillOrigin() == static_cast<int>(Image::OriginVertical::Top)) cut.y += full.height - cut.height;
        }
        Vector2 a = UVAt(full, uv, {cut.x, cut.y}), b = UVAt(full, uv, {cut.xMax(), cut.yMax()});
        Quad(m, cut, Rect(a.x, a.y, b.x - a.x, b.y - a.y), col);
        return;
    }
    const float pi = Mathf::PI;
    const float dir = img.fillClockwise ? -1.0f : 1.0f;  // clockwise on screen turns the angle down
    const int o = img.fillOrigin();
    Vector2 c;
    float inward, turn;
    if (img.fillMethod() == M::Radial90) {
        // Bottom-left, top-left, top-right, bottom-right.
        const Vector2 corner[4] = {{full.x, full.y}, {full.x, full.yMax()}, {full.xMax(), full.yMax()}, {full.xMax(), full.y}};
        const float diag[4] = {0.25f * pi, -0.25f * pi, -0.75f * pi, 0.75f * pi};
        // The double remainder brings an origin outside 0 to 3 back into the table, negative ones
        // included: 5 reads entry 1 and -1 reads entry 3.
        c = corner[((o % 4) + 4) % 4];
        inward = diag[((o % 4) + 4) % 4];
        turn = 0.5f * pi;
    } else if (img.fillMethod() == M::Radial180) {
        // The middle of the bottom, left, top, right edge.
        const Vector2 edge[4] = {{full.center().x, full.y}, {full.x, full.center().y}, {full.center().x, full.yMax()},
                                 {full.xMax(), full.center().y}};
        const float in[4] = {0.5f * pi, 0, -0.5f * pi, pi};
        c = edge[((o % 4) + 4) % 4];
        inward = in[((o % 4) + 4) % 4];
        turn = pi;
    } else {
        // Starts pointing at the bottom, right, top, left from the centre.
        const float start[4] = {-0.5f * pi, 0, 0.5f * pi, pi};
        RadialFan(m, full, uv, col, full.center(), start[((o % 4) + 4) % 4], dir * f * 2 * pi);
        return;
    }
    // Sweeps from one side of the inward direction to the other.
    float a0 = inward - dir * 0.5f * turn;
    // Starting half a turn-width before the inward direction keeps the full sweep inside the rect.
    // From the bottom-left corner clockwise, a0 is pi/4 + pi/4, straight up, and a full fill ends
    // at 0, along the bottom edge.
    RadialFan(m, full, uv, col, c, a0, dir * f * turn);
}

void BuildImage(const Image& img, UIMesh& m, const Color& col) {
    const SpriteRef& sp = img.overrideSprite();
    Rect full = img.rectTransform()->rect();
    Rect uv(0, 0, 1, 1);
    // Without a sprite the texture stays White and the UVs full, which leaves the plain colour.
    if (sp) {
        m.texture = TextureOf(*sp);
        uv = SpriteUV(*sp);
    }
    using T = Image::Type;
    switch (img.type()) {
        case T::Simple: Quad(m, img.drawRect(), uv, col); break;
        case T::Sliced:
            if (sp && (sp->border.x > 0 || sp->border.y > 0 || sp->border.z > 0 || sp->border.w > 0))
                Sliced(m, img, *sp, full, uv, col);
            else
                Quad(m, full, uv, col);
            break;
        case T::Tiled:
            if (sp) Tiled(m, img, *sp, full, uv, col);
            else Quad(m, full, uv, col);
            break;
        case T::Filled: Filled(m, img, AspectBox(img), uv, col); break;
    }
}

void BuildText(const Text& t, UIMesh& m, const Color& col, float pixelScale) {
    Rect r = t.rectTransform()->rect();
    TextSettings s;
    s.fontSize = t.fontSize();
    s.fontStyle = t.fontStyle;
    s.color = col;
    s.alignment = t.alignment;
    s.lineSpacing = t.lineSpacing;
    s.wrap = t.horizontalOverflow == Text::HorizontalWrapMode::Wrap;
    s.truncateVertically = t.verticalOverflow == Text::VerticalWrapMode::Truncate;
    s.richText = t.supportRichText;
    s.bestFit = t.resizeTextForBestFit;
    s.minSize = t.resizeTextMinSize;
    s.maxSize = t.resizeTextMaxSize;
    s.pixelScale = pixelScale;
    TextLayout layout = FontAtlas::Shared().Layout(t.text(), s, {r.width, r.height});
    m.texture.kind = UITextureRef::Kind::FontAtlas;
    // The layout is given only the rect's size, so glyph positions are moved by its corner here.
    // Colours come from each glyph rather than from `col`.
    for (const GlyphQuad& q : layout.glyphs) Quad(m, Rect(q.rect.x + r.x, q.rect.y + r.y, q.rect.width, q.rect.height), q.uv, q.color);
}

}  // namespace

Vector2 SpriteTextureSize(const UISprite& s) {
    if (s.texture) return {static_cast<float>(s.texture->width()), static_cast<float>(s.texture->height())};
    if (s.texturePath.empty()) return {0, 0};
    static std::mutex mutex;
    static std::map<std::string, Vector2, std::less<>> sizes;
    {
        // The lock is released before loading, so a slow load doesn't hold up lookups of other
        // paths. Two threads may then load the same path, and the later one stores its result over
        // the first. A failed load is stored as 0 x 0 and isn't tried again.
        std::lock_guard lock(mutex);
        if (auto it = sizes.find(s.texturePath); it != sizes.end()) return it->second;
    }
    Vector2 size(0, 0);
    if (auto asset = Resources::LoadSprite(s.texturePath))
        size = {static_cast<float>(asset->width), static_cast<float>(asset->height)};
    std::lock_guard lock(mutex);
    sizes[s.texturePath] = size;
    return size;
}

void BuildGraphicMesh(const Graphic& g, UIMesh& out, float pixelScale) {
    // Clearing first lets a caller reuse one mesh, and makes a hidden mask or another kind of
    // graphic come out empty.
    out.Clear();
    if (auto* mask = g.gameObject()->GetComponent<Mask>(); mask && mask->enabled() && !mask->showMaskGraphic) return;
    const Color col = g.drawnColor();
    if (auto* img = dynamic_cast<const Image*>(&g)) {
        BuildImage(*img, out, col);
    } else if (auto* raw = dynamic_cast<const RawImage*>(&g)) {
        // A texture object takes precedence over a name; with neither, the quad is drawn in plain
        // colour.
        if (raw->textureAsset) {
            out.texture.kind = UITextureRef::Kind::Object;
            out.texture.object = raw->textureAsset;
        } else if (!raw->texture.empty()) {
            out.texture.kind = UITextureRef::Kind::SpritePath;
            out.texture.path = raw->texture;
        }
        Quad(out, raw->rectTransform()->rect(), raw->uvRect, col);
    } else if (auto* text = dynamic_cast<const Text*>(&g)) {
        BuildText(*text, out, col, pixelScale);
    }
}

}  // namespace engine
