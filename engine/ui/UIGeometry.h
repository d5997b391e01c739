#pragma once
// The triangles a UI graphic draws, in its rect transform's local space (the drawing backend takes
// them through the element's local-to-world matrix): pure CPU work, run and tested headless.
//
//  - Image, by type: Simple (the sprite over drawRect(), preserving its aspect when asked);
//    Sliced (nine parts: the corners keep the sprite's border size, the edges and centre stretch;
//    fillCenter off leaves the centre out; a rect smaller than the borders shrinks them); Tiled
//    (the sprite at its size repeated from the bottom-left, the last row and column cut);
//    Filled (horizontal and vertical cut the rect and the picture from the origin side; radial
//    90, 180 and 360 sweep fillAmount of their turn from the origin, clockwise or not).
//    Border and tile sizes are sprite pixels x canvas referencePixelsPerUnit / sprite
//    pixelsPerUnit. An image without a sprite is a plain colour.
//  - RawImage: its texture over the rect through uvRect.
//  - Text: the font's glyph quads laid out in the rect (Font.h).
//  - Mask graphics with showMaskGraphic off draw nothing.
// Vertex colours are the graphic's drawn colour (colour x tint x group alpha); sprite UVs are
// 0-1 over the sprite's texture.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Math.h"
#include "engine/ui/UISprite.h"

namespace engine {

class Graphic;
class Texture;

struct UIVertex {
    Vector3 position{0};  // local to the graphic's rect transform
    Vector2 uv{0, 0};
    Color color = Color::white();
};

// What the triangles sample.
struct UITextureRef {
    enum class Kind { White, SpritePath, Object, FontAtlas };
    Kind kind = Kind::White;
    std::string path;                  // SpritePath: a resource path (RawImage: a texture name)
    std::shared_ptr<const Texture> object;  // Object: a texture made in code or a render target
    bool operator==(const UITextureRef& o) const { return kind == o.kind && path == o.path && object == o.object; }
};

struct UIMesh {
    std::vector<UIVertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles
    UITextureRef texture;
    void Clear() {
        vertices.clear();
        indices.clear();
        texture = {};
    }
};

// Fills `out` with what the graphic draws; `pixelScale` is the screen pixels per local unit
// (glyphs are rasterised at that size).
void BuildGraphicMesh(const Graphic& graphic, UIMesh& out, float pixelScale = 1);

// The pixel size of a sprite's texture (0 x 0 when unknown).
Vector2 SpriteTextureSize(const UISprite& sprite);

}  // namespace engine
