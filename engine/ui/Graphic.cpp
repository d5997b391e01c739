/*
 * Works out what UI elements look like and where they can be hit, from their own state and their
 * parents in the transform tree. Graphic combines colour, tint and group alpha, and tests points
 * against its rect, the masks above it and the canvas groups. Image derives its size and drawn
 * rect from the sprite that overrideSprite() picks. Text asks the shared font atlas for its
 * unwrapped size and falls back to a character-count estimate when no font is available.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/internal/GraphicWalk.h"

namespace engine {

// ---------------------------------------------------------------- Graphic

RectTransform* Graphic::rectTransform() const { return RequireRectTransform(gameObject()); }

Canvas* Graphic::canvas() const {
    Canvas* found = nullptr;
    // The walk starts at the object itself and ends at the first match, so with nested canvases
    // the innermost one wins.
    for (Transform* t = transform(); t && !found; t = t->parent()) found = Canvas::EnabledOn(t->gameObject());
    return found;
}

void Graphic::Awake() { RequireRectTransform(gameObject()); }

void Graphic::CrossFadeColor(Color target, float, bool, bool useAlpha, bool useRGB) {
    if (useRGB) {
        tint_.r = target.r;
        tint_.g = target.g;
        tint_.b = target.b;
    }
    if (useAlpha) tint_.a = target.a;
}

void Graphic::CrossFadeAlpha(float alpha, float, bool) { tint_.a = alpha; }

Color Graphic::drawnColor() const {
    Color c = color_ * tint_;
    c.a *= CanvasGroup::GroupAlpha(gameObject());
    // Clamped only after multiplying, since colour and tint are stored as given. Alphas of 0.8 and
    // 0.5 under a group alpha of 0.5 give 0.2.
    return {Mathf::Clamp01(c.r), Mathf::Clamp01(c.g), Mathf::Clamp01(c.b), Mathf::Clamp01(c.a)};
}

bool Graphic::IsRaycastLocationValid(Vector2 screenPoint) const {
    RectTransform* rt = rectTransform();
    if (!RectTransformUtility::RectangleContainsScreenPoint(rt, screenPoint)) return false;
    // Starts at the parent, so a mask on this object does not limit its own hits.
    for (Transform* t = rt->parent(); t; t = t->parent())
        if (ui_internal::ReadUiParts(*t->gameObject()).masks && ui_internal::OutsideRect(t, screenPoint)) return false;
    return CanvasGroup::AllowsRaycasts(gameObject());
}

// ---------------------------------------------------------------- Image

void Image::SetNativeSize() {
    const SpriteRef& s = overrideSprite();
    if (!s) return;
    RectTransform* rt = rectTransform();
    Canvas* c = canvas();
    float ppu = s->pixelsPerUnit > 0 ? s->pixelsPerUnit : 100;
    float ref = c ? c->referencePixelsPerUnit : 100;
    // Converts sprite pixels to canvas units: at 200 pixels per unit against a reference of 100, a
    // 64 by 32 sprite becomes 32 by 16.
    float k = ref / ppu;
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta({s->rect.width * k, s->rect.height * k});
}

Vector2 Image::preferredSize() const {
    const SpriteRef& s = overrideSprite();
    if (!s) return {0, 0};
    return {s->rect.width, s->rect.height};
}

Rect Image::drawRect() const {
    RectTransform* rt = rectTransform();
    Rect r = rt->rect();
    const SpriteRef& s = overrideSprite();
    if (preserveAspect && s && s->rect.width > 0 && s->rect.height > 0 && r.width > 0 && r.height > 0 &&
        (type_ == Type::Simple || type_ == Type::Filled)) {
        float spriteRatio = s->rect.width / s->rect.height;
        float rectRatio = r.width / r.height;
        Vector2 pv = rt->pivot();
        // The wider shape keeps its width and loses height, else the reverse; the pivot shares out
        // the spare room. A square sprite in a 200 by 100 rect draws 100 wide, moved 50 right at
        // pivot 0.5.
        if (spriteRatio > rectRatio) {
            float h = r.width / spriteRatio;
            r.y += (r.height - h) * pv.y;
            r.height = h;
        } else {
            float w = r.height * spriteRatio;
            r.x += (r.width - w) * pv.x;
            r.width = w;
        }
    }
    // Cuts the rect already fitted to the aspect. A quarter fill from the right of a width of 100
    // moves x by 75 and leaves 25; radial methods keep the whole rect.
    if (type_ == Type::Filled) {
        if (fillMethod_ == FillMethod::Horizontal) {
            float w = r.width * fillAmount_;
            if (fillOrigin_ == static_cast<int>(OriginHorizontal::Right)) r.x += r.width - w;
            r.width = w;
        } else if (fillMethod_ == FillMethod::Vertical) {
            float h = r.height * fillAmount_;
            if (fillOrigin_ == static_cast<int>(OriginVertical::Top)) r.y += r.height - h;
            r.height = h;
        }
    }
    return r;
}

// ---------------------------------------------------------------- Text

namespace {
// Code points per line (UTF-8 continuation bytes not counted).
std::vector<int> LineLengths(const std::string& s) {
    // Starts with one line, so the result is never empty and max_element in preferredWidth can be
    // dereferenced.
    std::vector<int> out{0};
    for (unsigned char ch : s) {
        if (ch == '\n') out.push_back(0);
        else if ((ch & 0xC0) != 0x80) ++out.back();
    }
    return out;
}
}  // namespace

int Text::lineCount() const { return static_cast<int>(LineLengths(text_).size()); }

namespace {
TextSettings SettingsOf(const Text& t) {
    // The pixel scale stays at 1, so text is measured at one pixel per unit.
    TextSettings s;
    s.fontSize = t.fontSize();
    s.fontStyle = t.fontStyle;
    s.lineSpacing = t.lineSpacing;
    s.richText = t.supportRichText;
    return s;
}
}  // namespace

float Text::preferredWidth() const {
    if (FontAtlas::Shared().available()) return FontAtlas::Shared().Measure(text_, SettingsOf(*this)).x;
    auto lines = LineLengths(text_);
    int longest = *std::max_element(lines.begin(), lines.end());
    return longest * fontSize_ * 0.5f;
}

float Text::preferredHeight() const {
    // Without this the estimate would give an empty text one line of height, as lineCount()
    // returns 1 for it.
    if (text_.empty()) return 0;
    if (FontAtlas::Shared().available()) return FontAtlas::Shared().Measure(text_, SettingsOf(*this)).y;
    return lineCount() * fontSize_ * 1.15f * lineSpacing;
}

}  // namespace engine
