#pragma once
// Drawable UI elements. Headless they are pure state: colour, sprite, fill, text. The drawn colour
// is color x tint (selectable transitions, cross fades) x the canvas groups' alpha. A graphic is a
// pointer target when raycastTarget is on, it is enabled on an active object, the point is inside
// its rect and inside every mask above it, and no canvas group above it blocks raycasts.

#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITypes.h"

namespace engine {

class Canvas;
class Texture;

class Graphic : public Behaviour {
public:
    Color color() const { return color_; }
    // Stored as given (alpha is not clamped).
    void SetColor(Color c) { color_ = c; }
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool on) { raycastTarget_ = on; }

    // The element's rect transform (added when the object still has a plain transform).
    RectTransform* rectTransform() const;
    // The nearest canvas above (or on) this object; null outside any canvas.
    Canvas* canvas() const;

    // Transition colour multiplied into the drawn colour; changes apply at once (a fade of any
    // duration lands on its target immediately).
    Color tint() const { return tint_; }
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB = true);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    // color x tint x canvas-group alpha, clamped to [0, 1] as drawn.
    Color drawnColor() const;

    // Is the screen point a hit on this graphic (rect, masks and groups; not the enabled flags)?
    // GraphicRaycaster works out the same in one walk over its canvas.
    bool IsRaycastLocationValid(Vector2 screenPoint) const;

    // Size the content asks for (sprite or text); 0 when it has no preference.
    virtual Vector2 preferredSize() const { return {0, 0}; }

    void Awake() override;

private:
    Color color_ = Color::white();
    Color tint_ = Color::white();
    bool raycastTarget_ = true;
};

class Image : public Graphic {
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
    // fillOrigin values per method.
    enum class OriginHorizontal { Left = 0, Right = 1 };
    enum class OriginVertical { Bottom = 0, Top = 1 };
    enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

    const SpriteRef& sprite() const { return sprite_; }
    void SetSprite(SpriteRef s) { sprite_ = std::move(s); }
    // The sprite drawn: the override when set, else the sprite.
    const SpriteRef& overrideSprite() const { return overrideSprite_ ? overrideSprite_ : sprite_; }
    void SetOverrideSprite(SpriteRef s) { overrideSprite_ = std::move(s); }

    Type type() const { return type_; }
    void SetType(Type t) { type_ = t; }
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m) { fillMethod_ = m; }
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float f) { fillAmount_ = Mathf::Clamp01(f); }
    int fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int o) { fillOrigin_ = o; }
    bool fillClockwise = true;
    bool fillCenter = true;
    bool preserveAspect = false;

    // Sizes the rect to the sprite's pixel size.
    void SetNativeSize();
    Vector2 preferredSize() const override;

    // Where a Simple or Filled (horizontal/vertical) image draws within its rect, in local space:
    // preserveAspect letterboxes the sprite; a linear fill cuts the rect from its origin side.
    Rect drawRect() const;

private:
    SpriteRef sprite_;
    SpriteRef overrideSprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    float fillAmount_ = 1;
    int fillOrigin_ = 0;
};

// Shows a texture by resource name (pictures that are not sprites), or a texture object (made in
// code, or a camera's render target), which wins over the name.
class RawImage : public Graphic {
public:
    std::string texture;
    std::shared_ptr<const Texture> textureAsset;
    Rect uvRect{0, 0, 1, 1};
};

class Text : public Graphic {
public:
    enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
    enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

    const std::string& text() const { return text_; }
    void SetText(std::string t) { text_ = std::move(t); }
    int fontSize() const { return fontSize_; }
    void SetFontSize(int s) { fontSize_ = s < 0 ? 0 : s; }
    TextAnchor alignment = TextAnchor::UpperLeft;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1;
    bool supportRichText = true;
    std::string font = "Arial";
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    // Lines separated by '\n' (wrapping not counted).
    int lineCount() const;
    // The text's size unwrapped in its font (Font.h); without the font files a fixed-advance
    // estimate: 0.5 x fontSize per character, 1.15 x fontSize x lineSpacing per line.
    float preferredWidth() const;
    float preferredHeight() const;
    Vector2 preferredSize() const override { return {preferredWidth(), preferredHeight()}; }

private:
    std::string text_;
    int fontSize_ = 14;
};

// Children are hit only inside this element's rect (scroll viewports). Both kinds clip hits;
// Mask can also hide its own graphic.
class RectMask2D : public Behaviour {};
class Mask : public Behaviour {
public:
    bool showMaskGraphic = true;
};

}  // namespace engine
