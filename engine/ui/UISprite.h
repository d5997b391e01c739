#pragma once
// The picture an image shows: a rectangle cut from a texture (usually an atlas). The UI holds
// sprites as shared, immutable values; the renderer resolves the texture by its resource path,
// or draws the texture content made in code (which wins over the path).

#include <memory>
#include <string>

#include "engine/base/Math.h"

namespace engine {

class Texture2D;

struct UISprite {
    std::string name;
    std::string texturePath;  // resource path of the texture the sprite is cut from
    Rect rect;                // pixels in the texture, origin bottom left
    Vector2 pivot{0.5f, 0.5f};
    Vector4 border{0, 0, 0, 0};  // left, bottom, right, top in pixels (sliced drawing)
    float pixelsPerUnit = 100;
    std::shared_ptr<const Texture2D> texture;  // made in code; wins over texturePath

    static std::shared_ptr<const UISprite> Create(std::string name, std::string texturePath, Rect rect,
                                                  Vector2 pivot = {0.5f, 0.5f}, Vector4 border = {0, 0, 0, 0}) {
        auto s = std::make_shared<UISprite>();
        s->name = std::move(name);
        s->texturePath = std::move(texturePath);
        s->rect = rect;
        s->pivot = pivot;
        s->border = border;
        return s;
    }
};

using SpriteRef = std::shared_ptr<const UISprite>;

}  // namespace engine
