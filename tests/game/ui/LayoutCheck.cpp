#include "tests/game/ui/LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "engine/ui/CoversBelow.h"
#include "engine/ui/Font.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UIAll.h"
#include "engine/ui/UIGeometry.h"

namespace layout_check {

namespace {

using engine::GameObject;
using engine::Graphic;
using engine::Rect;
using engine::Transform;
using engine::Vector2;

constexpr float Slack = 1.0f;  // pixels a box may be off before it counts
// The least difference in brightness (0 to 1) a slider's track and handle show from what lies
// behind them.
constexpr float MinContrast = 0.2f;
// The most of a covered text that may show through the cover's text drawn over it.
constexpr float MaxShowThrough = 0.25f;

std::string PathOf(const GameObject* go) {
    std::string path = go->name();
    for (Transform* t = go->transform()->parent(); t; t = t->parent()) path = t->gameObject()->name() + "/" + path;
    return path;
}

std::string Box(const Rect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "[%.0f,%.0f %.0fx%.0f]", r.x, r.y, r.width, r.height);
    return buf;
}

bool Contains(const Rect& outer, const Rect& inner) {
    return inner.x >= outer.x - Slack && inner.y >= outer.y - Slack && inner.x + inner.width <= outer.x + outer.width + Slack &&
           inner.y + inner.height <= outer.y + outer.height + Slack;
}

bool Overlap(const Rect& a, const Rect& b) {
    const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > Slack && h > Slack;
}

bool IsUnder(const GameObject* go, const GameObject* root) {
    if (!go) return false;  // a text of the immediate-mode GUI lies under nothing
    for (const Transform* t = go->transform(); t; t = t->parent())
        if (t->gameObject() == root) return true;
    return false;
}

// The nearest CoversBelow above (or on) the object.
const engine::CoversBelow* CoverOf(const GameObject* go) {
    if (!go) return nullptr;
    for (const Transform* t = go->transform(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<engine::CoversBelow>()) return c;
    return nullptr;
}

engine::TextSettings SettingsOf(const engine::Text& t, float pixelScale) {
    engine::TextSettings s;
    s.fontSize = t.fontSize();
    s.fontStyle = t.fontStyle;
    s.alignment = t.alignment;
    s.lineSpacing = t.lineSpacing;
    s.wrap = t.horizontalOverflow == engine::Text::HorizontalWrapMode::Wrap;
    s.truncateVertically = false;
    s.richText = t.supportRichText;
    s.bestFit = t.resizeTextForBestFit;
    s.minSize = t.resizeTextMinSize;
    s.maxSize = t.resizeTextMaxSize;
    s.pixelScale = pixelScale;
    return s;
}

bool Blank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

struct Item {
    const GameObject* object;  // null: a text of the immediate-mode GUI
    Rect rect;        // screen pixels
    std::string what;  // for the report
    int order;        // draw order: later is on top
};

// A visible image drawn in a plain colour, without a picture.
struct Fill {
    const Graphic* graphic;
    Rect rect;
    engine::Color color;  // as drawn
    int order;
};

// A visible image showing a picture (an icon, a badge), not a plain fill.
struct Icon {
    const GameObject* object;
    Rect rect;
    std::string what;
    int order;
};

class Checker {
public:
    explicit Checker(const Options& options) : options_(options) {}

    std::vector<std::string> Run() {
        engine::Canvas::ForceUpdateCanvases();
        engine::UISystem& ui = engine::UISystem::Get();
        ui.RebuildLayouts();
        const Vector2 screen = engine::UISystem::ScreenSize();
        canvas_ = Rect(0, 0, screen.x, screen.y);
        const std::vector<engine::UIDrawItem> drawn = ui.BuildDrawList();
        int order = 0;
        for (const engine::UIDrawItem& d : drawn) {
            Graphic* g = d.graphic.get();
            ++order;
            if (!g || d.color.a < 0.02f) continue;
            const Rect r = g->rectTransform()->worldRect();
            if (r.width < 0.5f || r.height < 0.5f) continue;
            visible_.insert(g);
            drawn_.push_back({g->gameObject(), r, PathOf(g->gameObject()) + " " + Box(r), order});
            if (auto* fill = dynamic_cast<engine::Image*>(g); fill && !fill->overrideSprite()) fills_.push_back({g, r, d.color, order});
            if (dynamic_cast<engine::Image*>(g) || dynamic_cast<engine::RawImage*>(g)) panes_.push_back({g, r, d.color, order});
            if (dynamic_cast<engine::Image*>(g)) images_.push_back({g, r, d.color, order});
            if (options_.clearCentre) CentreCheck(*g, r);
            if (engine::Canvas* c = g->canvas(); c && c->rootCanvas()) canvases_.insert(c->rootCanvas());
            const bool judged = OnTop(g->gameObject());
            if (auto* text = dynamic_cast<engine::Text*>(g)) TextItem(*text, r, order, judged);
            else if (auto* image = dynamic_cast<engine::Image*>(g)) {
                if (judged) ImageCheck(*image, r);
                // A bar's fill is the bar's own background, for its value too.
                if (image->overrideSprite() && !IsSliderFill(*image))
                    icons_.push_back({image->gameObject(), r, "icon '" + image->overrideSprite()->name + "' " + PathOf(image->gameObject()) + " " + Box(r), order});
            }
            else if (auto* raw = dynamic_cast<engine::RawImage*>(g); raw && judged) RawCheck(*raw);
            // A control shows when one of its graphics does (its own, or its track's below it).
            for (Transform* t = g->transform(); t; t = t->parent()) {
                GameObject* go = t->gameObject();
                auto* control = go->GetComponent<engine::Selectable>();
                if (!control) continue;
                if (control->enabled() && !seenControls_.count(go)) {
                    seenControls_.insert(go);
                    controls_.push_back(control);
                    const Rect own = static_cast<engine::RectTransform*>(go->transform())->worldRect();
                    items_.push_back({go, own, "control " + PathOf(go) + " " + Box(own), order});
                }
                break;
            }
        }
        GuiItems(order);
        Scales();
        if (std::getenv("LAYOUT_DUMP"))
            for (const Item& i : items_) std::fprintf(stderr, "ITEM %s\n", i.what.c_str());
        ThroughScreens();
        Dimmed();
        AcrossLines();
        Overlaps();
        TextsOverIcons();
        AimOverScreens();
        OverDialogs();
        TextsThroughCovers();
        for (engine::Selectable* control : controls_)
            if (OnTop(control->gameObject())) ControlChecks(*control);
        return std::move(findings_);
    }

private:
    void Add(std::string line) { findings_.push_back(std::move(line)); }
    // Judged on this screen: under the screen on top, or anything when none is named; the
    // immediate-mode GUI's texts, drawn over every canvas, always.
    bool OnTop(const GameObject* go) const {
        if (options_.top.empty() || !go) return true;
        for (const GameObject* root : options_.top)
            if (root && IsUnder(go, root)) return true;
        return false;
    }

    void TextItem(const engine::Text& text, const Rect& r, int order, bool judged) {
        if (Blank(text.text())) return;
        engine::FontAtlas& font = engine::FontAtlas::Shared();
        if (!font.available()) return;
        const Rect local = text.rectTransform()->rect();
        const float scale = local.width > 0 ? r.width / local.width : 1;
        const engine::TextSettings s = SettingsOf(text, scale);
        const engine::TextLayout layout = font.Layout(text.text(), s, {local.width, local.height});
        if (layout.glyphs.empty()) return;
        Rect ink = layout.glyphs.front().rect;
        for (const engine::GlyphQuad& q : layout.glyphs) {
            const float x0 = std::min(ink.x, q.rect.x), y0 = std::min(ink.y, q.rect.y);
            const float x1 = std::max(ink.x + ink.width, q.rect.x + q.rect.width);
            const float y1 = std::max(ink.y + ink.height, q.rect.y + q.rect.height);
            ink = Rect(x0, y0, x1 - x0, y1 - y0);
        }
        const Rect screenInk(r.x + ink.x * scale, r.y + ink.y * scale, ink.width * scale, ink.height * scale);
        const std::string what = "text '" + text.text() + "' " + PathOf(text.gameObject()) + " " + Box(screenInk);
        items_.push_back({text.gameObject(), screenInk, what, order});
        texts_.push_back(items_.size() - 1);

        bool clipped = layout.size.y > local.height + Slack || (!s.wrap && layout.size.x > local.width + Slack);
        if (s.wrap && !clipped) {
            // A word broken between its letters does not fit either (texts without spaces, as
            // Chinese ones, break anywhere).
            engine::TextSettings one = s;
            one.wrap = false;
            one.bestFit = false;
            if (layout.fontSize) one.fontSize = layout.fontSize;  // the size best fit chose
            std::string word;
            auto measure = [&] {
                if (!word.empty() && font.Measure(word, one).x > local.width + Slack) clipped = true;
                word.clear();
            };
            for (unsigned char c : text.text()) {
                if (std::isspace(c) || c >= 0x80) measure();
                else word.push_back(static_cast<char>(c));
            }
            measure();
        }
        if (clipped && judged)
            Add("clipped: " + what + " needs " + Box(Rect(0, 0, layout.size.x * scale, layout.size.y * scale)) + " in " + Box(r) +
                " at size " + std::to_string(layout.fontSize ? layout.fontSize : text.fontSize()));
    }

    // The immediate-mode GUI's texts of the last frame (the development tools' frame-rate label,
    // the inspector): drawn over every canvas at their pixel size, not clipped to their rect.
    void GuiItems(int order) {
        engine::FontAtlas& font = engine::FontAtlas::Shared();
        if (!font.available()) return;
        for (const engine::GuiDrawRecord& r : engine::GUI::DrawLog()) {
            using Kind = engine::GuiDrawRecord::Kind;
            if ((r.kind != Kind::Label && r.kind != Kind::Box && r.kind != Kind::Button) || Blank(r.text)) continue;
            engine::TextSettings s;
            s.fontSize = r.fontSize;
            s.alignment = r.alignment;
            s.richText = false;
            const Vector2 size = font.Measure(r.text, s);
            const float x = r.rect.x + (r.rect.width - size.x) * engine::HorizontalFraction(r.alignment);
            const float top = r.rect.y + (r.rect.height - size.y) * engine::VerticalFractionFromTop(r.alignment);
            const Rect ink(x, canvas_.height - top - size.y, size.x, size.y);  // the GUI counts from the top
            items_.push_back({nullptr, ink, "gui text '" + r.text + "' " + Box(ink), ++order});
            texts_.push_back(items_.size() - 1);
        }
    }

    // Canvases shown together scale alike: one left at its pixel size beside a scaled one shows
    // its texts and buttons too small (or too large) beside the others.
    void Scales() {
        const engine::Canvas* widest = nullptr;
        for (const engine::Canvas* c : canvases_)
            if (c->renderMode() == engine::RenderMode::ScreenSpaceOverlay && (!widest || c->scaleFactor() > widest->scaleFactor())) widest = c;
        for (const engine::Canvas* c : canvases_) {
            if (c->renderMode() != engine::RenderMode::ScreenSpaceOverlay || c == widest) continue;
            if (c->scaleFactor() < widest->scaleFactor() * 0.98f) {
                char buf[64];
                std::snprintf(buf, sizeof buf, " at scale %.2f beside %.2f of ", c->scaleFactor(), widest->scaleFactor());
                Add("unscaled: canvas " + PathOf(c->gameObject()) + buf + PathOf(widest->gameObject()));
            }
        }
    }

    void ImageCheck(const engine::Image& image, const Rect& r) {
        const engine::SpriteRef& sprite = image.overrideSprite();
        const engine::Color c = image.color();
        if (!sprite) {
            // Plain fills are drawn in a colour of their own; a white one is what an icon without
            // its picture shows.
            if (c.r > 0.98f && c.g > 0.98f && c.b > 0.98f && c.a > 0.5f)
                Add("no picture: white box " + PathOf(image.gameObject()) + " " + Box(r));
            return;
        }
        if (!sprite->texture && engine::SpriteTextureSize(*sprite).x <= 0)
            Add("no picture: sprite '" + sprite->name + "' without texture " + PathOf(image.gameObject()) + " " + Box(r));
    }

    void RawCheck(const engine::RawImage& raw) {
        if (!raw.textureAsset && raw.texture.empty()) Add("no picture: raw image without texture " + PathOf(raw.gameObject()));
    }

    // Pairs of visible items: one on top of the other, neither holding the other.
    void Overlaps() {
        for (std::size_t i = 0; i < items_.size(); ++i)
            for (std::size_t j = i + 1; j < items_.size(); ++j) {
                const Item& a = items_[i];
                const Item& b = items_[j];
                if (a.object == b.object || !Overlap(a.rect, b.rect)) continue;
                if (!OnTop(a.object) && !OnTop(b.object)) continue;
                if (Contains(a.rect, b.rect) || Contains(b.rect, a.rect)) continue;
                // A text that is a control's own label is judged by containment only; a cover
                // lies over what was drawn before it.
                const Item& below = a.order <= b.order ? a : b;
                const Item& above = a.order <= b.order ? b : a;
                const engine::CoversBelow* cover = CoverOf(above.object);
                // Two screens on top at once (a pop-up and a panel) are both meant to be read: a
                // cover over the other's parts hides them all the same.
                const bool twoScreens = TopRootOf(a.object) && TopRootOf(b.object) && TopRootOf(a.object) != TopRootOf(b.object);
                if (cover && !IsUnder(below.object, cover->gameObject()) && !twoScreens) continue;
                Add("overlap: " + a.what + " / " + b.what);
            }
    }

    // The aim's marks follow the target over everything.
    bool IsAim(const GameObject* go) const {
        for (const GameObject* aim : options_.aim)
            if (aim && IsUnder(go, aim)) return true;
        return false;
    }

    static bool SameBar(const GameObject* a, const GameObject* b) {
        const auto* bar = a ? a->GetComponentInParent<engine::Slider>() : nullptr;
        return bar && b && b->GetComponentInParent<engine::Slider>() == bar;
    }
    static bool IsSliderFill(const engine::Image& image) {
        const auto* slider = image.GetComponentInParent<engine::Slider>();
        return slider && slider->fillRect() && slider->fillRect()->gameObject() == image.gameObject();
    }

    void CentreCheck(const Graphic& g, const Rect& r) {
        const engine::Canvas* canvas = g.canvas() ? g.canvas()->rootCanvas() : nullptr;
        if (!canvas || canvas->renderMode() != engine::RenderMode::ScreenSpaceOverlay) return;
        const Rect middle(canvas_.width / 3, canvas_.height / 3, canvas_.width / 3, canvas_.height / 3);
        if (!Overlap(r, middle)) return;
        if (IsAim(g.gameObject())) return;
        Add("in the view: " + PathOf(g.gameObject()) + " " + Box(r));
    }

    // A screen over the HUD (a cover with a canvas of its own) hides what its panels are drawn
    // over: a backing that lets it show through mixes the crosshair or a button's label in with
    // the panel's own. A dimming layer over the whole view (a modal dialog's) is meant to let the
    // view through, a hit area or a light frame around what the screen points at hides nothing (a
    // backing is at least half opaque); a picture of the screen is taken to hide what lies under it.
    static bool IsScreen(const engine::CoversBelow* cover) {
        const auto* canvas = cover ? cover->GetComponent<engine::Canvas>() : nullptr;
        return canvas && canvas->overrideSorting();
    }
    // The most of what lies under a screen's panel that may show through it (a trace).
    static constexpr float MaxThroughScreen = 0.03f;
    // A panel holds the screen's words; a frame or a dimming band around what it points at does not.
    bool HoldsText(const GameObject* panel) const {
        for (std::size_t i : texts_)
            if (items_[i].object != panel && IsUnder(items_[i].object, panel)) return true;
        return false;
    }
    void ThroughScreens() {
        std::set<std::pair<const GameObject*, const engine::CoversBelow*>> said;
        for (const Item& below : drawn_) {
            const engine::CoversBelow* own = CoverOf(below.object);
            for (const Fill& panel : fills_) {
                if (panel.order <= below.order || panel.color.a < 0.5f || Contains(panel.rect, canvas_)) continue;
                const engine::CoversBelow* cover = CoverOf(panel.graphic->gameObject());
                if (!IsScreen(cover) || cover == own || IsUnder(below.object, cover->gameObject()) || !HoldsText(panel.graphic->gameObject())) continue;
                if (!OnTop(panel.graphic->gameObject()) && !OnTop(below.object)) continue;
                const float x0 = std::max(below.rect.x, panel.rect.x), x1 = std::min(below.rect.x + below.rect.width, panel.rect.x + panel.rect.width);
                const float y0 = std::max(below.rect.y, panel.rect.y), y1 = std::min(below.rect.y + below.rect.height, panel.rect.y + panel.rect.height);
                if (x1 - x0 <= Slack || y1 - y0 <= Slack) continue;
                // How much of it the screen's images over its middle there let through.
                const Vector2 p((x0 + x1) / 2, (y0 + y1) / 2);
                float through = 1;
                for (const Fill& pane : panes_)
                    if (pane.order > below.order && pane.rect.Contains(p) && IsUnder(pane.graphic->gameObject(), cover->gameObject()))
                        through *= dynamic_cast<const engine::Image*>(pane.graphic) && !static_cast<const engine::Image*>(pane.graphic)->overrideSprite()
                                       ? 1 - pane.color.a
                                       : 0;
                if (through <= MaxThroughScreen || !said.insert({below.object, cover}).second) continue;
                char buf[48];
                std::snprintf(buf, sizeof buf, " lets %.0f%% of ", through * 100);
                Add("shows through: " + PathOf(panel.graphic->gameObject()) + " " + Box(panel.rect) + buf + below.what + " through");
            }
        }
    }

    // Two screens on top at once are both to be read: one's words drawn under the other's dimming
    // layer over the whole view show greyed, as what it covers.
    void Dimmed() {
        for (std::size_t index : texts_) {
            const Item& text = items_[index];
            const GameObject* root = TopRootOf(text.object);
            if (!root) continue;
            for (const Fill& dim : fills_) {
                if (dim.order <= text.order || dim.color.a < 0.3f || !Contains(dim.rect, canvas_)) continue;
                const GameObject* other = TopRootOf(dim.graphic->gameObject());
                if (!other || other == root || IsUnder(text.object, other)) continue;
                Add("dimmed: " + text.what + " under the dimming of " + PathOf(dim.graphic->gameObject()));
                break;
            }
        }
    }

    // A frame's edge or a divider drawn through a button reads as a slip of the layout: the
    // button sits inside the frame or clear of it.
    void AcrossLines() {
        const float thin = 6 * canvas_.height / 720;
        for (const engine::Selectable* control : controls_) {
            const GameObject* go = control->gameObject();
            if (!OnTop(go)) continue;
            const Rect r = static_cast<const engine::RectTransform*>(go->transform())->worldRect();
            for (const Item& line : drawn_) {
                const float shortSide = std::min(line.rect.width, line.rect.height), longSide = std::max(line.rect.width, line.rect.height);
                if (shortSide > thin || longSide < 8 * shortSide || !dynamic_cast<const engine::Image*>(line.object->GetComponent<engine::Graphic>())) continue;
                if (IsUnder(line.object, go) || IsUnder(go, line.object) || !Overlap(r, line.rect)) continue;
                // A cover's button over what the cover lies over is meant to be there.
                if (const engine::CoversBelow* cover = CoverOf(go); cover && !IsUnder(line.object, cover->gameObject())) continue;
                Add("across a line: control " + PathOf(go) + " " + Box(r) + " / line " + line.what);
            }
        }
    }

    // A text drawn over a picture reads badly and hides the picture: a label lies on its own
    // background (an image above it in the hierarchy), beside an icon, not on one. A cover over
    // the picture (a dialog over the HUD) is meant to lie there.
    void TextsOverIcons() {
        for (std::size_t index : texts_) {
            const Item& text = items_[index];
            for (const Icon& icon : icons_) {
                if (icon.order == text.order || !Overlap(text.rect, icon.rect)) continue;
                if (!OnTop(text.object) && !OnTop(icon.object)) continue;
                if (IsUnder(text.object, icon.object) || IsUnder(icon.object, text.object)) continue;
                // A bar's own flash under its value is the value's background too.
                if (icon.order < text.order && SameBar(text.object, icon.object)) continue;
                // The aim moves over the open view and its HUD, and under a screen that covers
                // the view; drawn over such a screen it shows through it.
                if (IsAim(icon.object) && (icon.order < text.order || !Covering(text.object, icon.object))) continue;
                // What is drawn later lies on top; a cover there is meant to.
                const bool textAbove = icon.order < text.order;
                const engine::CoversBelow* cover = CoverOf(textAbove ? text.object : icon.object);
                if (cover && !IsUnder(textAbove ? icon.object : text.object, cover->gameObject())) continue;
                Add((textAbove ? "text over icon: " : "icon over text: ") + text.what + " / " + icon.what);
            }
        }
    }

    // The object is part of a screen meant to lie over the view (a named screen on top, or one
    // under a cover) that does not hold `aim`.
    bool Covering(const GameObject* go, const GameObject* aim) const {
        if (!go) return false;
        if (const GameObject* root = TopRootOf(go); root && !IsUnder(aim, root)) return true;
        const engine::CoversBelow* cover = CoverOf(go);
        return cover && !IsUnder(aim, cover->gameObject());
    }

    // The aim's marks drawn over such a screen show through it: the screen is meant to be on top.
    void AimOverScreens() {
        std::set<std::string> said;
        for (const Item& aim : drawn_) {
            if (!IsAim(aim.object)) continue;
            for (const Item& below : drawn_) {
                if (below.order >= aim.order || !Overlap(below.rect, aim.rect) || !Covering(below.object, aim.object)) continue;
                const GameObject* root = TopRootOf(below.object);
                const GameObject* screen = root ? root : CoverOf(below.object)->gameObject();
                if (!said.insert(aim.what + PathOf(screen)).second) continue;
                Add("aim over screen: " + aim.what + " over " + below.what);
            }
        }
    }

    // A dialog within a screen (a cover under another cover, or under the screen on top) dims the
    // whole canvas: what is drawn after its dimming but outside it (a button of the canvas drawn
    // after the screen) shows bright over it, and takes the presses the dialog should hold.
    void OverDialogs() {
        std::set<const GameObject*> covers;
        for (const Item& d : drawn_)
            for (const Transform* t = d.object ? d.object->transform() : nullptr; t; t = t->parent())
                if (t->gameObject()->GetComponent<engine::CoversBelow>()) covers.insert(t->gameObject());
        for (const GameObject* cover : covers) {
            const Transform* parent = cover->transform()->parent();
            const GameObject* root = TopRootOf(cover);
            const bool nested = (parent && CoverOf(parent->gameObject())) || (root && root != cover);
            const auto* rect = dynamic_cast<const engine::RectTransform*>(cover->transform());
            if (!nested || !rect || !Contains(rect->worldRect(), canvas_)) continue;
            int first = -1;
            for (const Item& d : drawn_)
                if (IsUnder(d.object, cover) && (first < 0 || d.order < first)) first = d.order;
            if (first < 0) continue;
            for (const Item& d : drawn_) {
                if (d.order <= first || IsUnder(d.object, cover) || IsAim(d.object) || !Overlap(d.rect, canvas_)) continue;
                // Another cover drawn later (a notice over everything) is meant to lie on top.
                if (const engine::CoversBelow* later = CoverOf(d.object); later && !IsUnder(cover, later->gameObject())) continue;
                Add("over a dialog: " + d.what + " drawn over the dimming of " + PathOf(cover));
            }
        }
    }

    // A cover's text over a text it covers: where the cover lets the lower one through (a
    // see-through lock over a button's label), both show, one through the other.
    void TextsThroughCovers() {
        for (std::size_t i : texts_)
            for (std::size_t j : texts_) {
                const Item& below = items_[i];
                const Item& above = items_[j];
                if (below.order >= above.order || !below.object || !above.object || !Overlap(below.rect, above.rect)) continue;
                if (!OnTop(below.object) && !OnTop(above.object)) continue;
                const engine::CoversBelow* cover = CoverOf(above.object);
                if (!cover || IsUnder(below.object, cover->gameObject())) continue;
                const float x0 = std::max(below.rect.x, above.rect.x), x1 = std::min(below.rect.xMax(), above.rect.xMax());
                const float y0 = std::max(below.rect.y, above.rect.y), y1 = std::min(below.rect.yMax(), above.rect.yMax());
                const Vector2 p((x0 + x1) / 2, (y0 + y1) / 2);
                // Every image between them takes its share (a picture as if it filled its box).
                float through = 1;
                for (const Fill& f : images_)
                    if (f.order > below.order && f.order < above.order && f.rect.Contains(p)) through *= 1 - f.color.a;
                if (through <= MaxShowThrough) continue;
                char buf[64];
                std::snprintf(buf, sizeof buf, " (%.0f%% of it shows)", through * 100);
                Add("text through cover: " + above.what + " over " + below.what + buf);
            }
    }

    // The screen on top the object belongs to, when it does.
    const GameObject* TopRootOf(const GameObject* go) const {
        for (const GameObject* root : options_.top)
            if (root && IsUnder(go, root)) return root;
        return nullptr;
    }

    bool Shows(const GameObject* root) const {
        for (const Graphic* g : visible_)
            if (IsUnder(g->gameObject(), root)) return true;
        return false;
    }

    // A visible text in the control's row: its parent holds it, and the parent is a row (not
    // much taller than the control), or the control holds it; another control's text is not its
    // label.
    bool Labelled(const engine::Selectable& control) const {
        const Rect own = static_cast<const engine::RectTransform*>(control.transform())->worldRect();
        const Transform* parent = control.transform()->parent();
        auto* parentRect = dynamic_cast<const engine::RectTransform*>(parent);
        const bool row = parentRect && parentRect->worldRect().height <= std::max(own.height, 1.0f) * 3;
        for (const Graphic* g : visible_) {
            auto* text = dynamic_cast<const engine::Text*>(g);
            if (!text || Blank(text->text())) continue;
            if (IsUnder(text->gameObject(), control.gameObject())) return true;
            const auto* owner = text->GetComponentInParent<engine::Selectable>();
            if (row && IsUnder(text->gameObject(), parent->gameObject()) && (!owner || owner == &control)) return true;
        }
        return false;
    }

    void ControlChecks(engine::Selectable& control) {
        GameObject* go = control.gameObject();
        const Rect r = static_cast<engine::RectTransform*>(go->transform())->worldRect();
        const std::string path = PathOf(go);
        if (Overlap(r, canvas_) && !Contains(canvas_, r)) Add("off canvas: " + path + " " + Box(r));

        if (auto* button = dynamic_cast<engine::Button*>(&control); button && button->IsInteractable()) {
            engine::EventSystem* events = engine::UISystem::Get().currentEventSystem();
            if (events) {
                engine::PointerEventData data;
                data.position = {r.x + r.width / 2, r.y + r.height / 2};
                std::vector<engine::RaycastResult> hits;
                events->RaycastAll(data, hits);
                GameObject* hit = hits.empty() ? nullptr : hits.front().gameObject.get();
                GameObject* handler = engine::ExecuteEvents::GetEventHandler<engine::IPointerClickHandler>(hit);
                // A cover meant to lie over the button (a lock) takes its presses.
                const engine::CoversBelow* cover = hit ? CoverOf(hit) : nullptr;
                const bool meant = cover && !IsUnder(go, cover->gameObject());
                if (handler != go && !meant)
                    Add("covered: " + path + " " + Box(r) + " takes no press at its centre (" +
                        (hit ? PathOf(hit) : std::string("nothing")) + " does)");
            }
        }

        if (!control.IsInteractable()) return;
        if (auto* slider = dynamic_cast<engine::Slider*>(&control)) {
            const bool track = visible_.count(slider->targetGraphic()) || Shows(go);
            const bool handle = slider->handleRect() && Shows(slider->handleRect()->gameObject());
            std::string missing;
            if (!track) missing += " track";
            if (!handle) missing += " handle";
            if (!Labelled(control)) missing += " label";
            if (!missing.empty()) Add("bare control: slider " + path + " without" + missing);
            FaintChecks(*slider, path);
        } else if (auto* toggle = dynamic_cast<engine::Toggle*>(&control)) {
            std::string missing;
            if (!toggle->targetGraphic() || !visible_.count(toggle->targetGraphic())) missing += " track";
            if (!toggle->graphic()) missing += " mark";
            if (!Labelled(control)) missing += " label";
            if (!missing.empty()) Add("bare control: switch " + path + " without" + missing);
            else SwitchFaintChecks(*toggle, path);
        }
    }

    // What shows at p under everything drawn before `order`: the plain fills there, over a view
    // of grey `view` (0 black, 1 white) behind the screen-space canvases.
    engine::Color Behind(Vector2 p, int order, float view) const {
        engine::Color c(view, view, view, 1);
        for (const Fill& f : fills_) {
            if (f.order >= order) break;
            if (!f.rect.Contains(p)) continue;
            c = Over(f.color, c);
        }
        return c;
    }
    static engine::Color Over(const engine::Color& top, const engine::Color& below) {
        const float a = top.a;
        return {top.r * a + below.r * (1 - a), top.g * a + below.g * (1 - a), top.b * a + below.b * (1 - a), 1};
    }
    static float Luminance(const engine::Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

    const Fill* FillOf(const Graphic* g) const {
        for (const Fill& f : fills_)
            if (f.graphic == g) return &f;
        return nullptr;
    }

    // A slider's track stands out from what lies behind it (a see-through panel lets the game's
    // view through, dark or light), and its handle from the track (where it lies at the lowest
    // value) and from the fill (at the highest): by their brightness, over a black and a white
    // view, at the track's middle and near both its ends.
    void FaintChecks(const engine::Slider& slider, const std::string& path) {
        const Fill* rail = FillOf(slider.GetComponent<engine::Image>());
        if (!rail) return;  // a picture of its own
        // The fill and the handle by their colours, as they show at any value (an empty fill
        // draws nothing now).
        const auto colourOf = [](engine::RectTransform* rt) -> std::optional<engine::Color> {
            auto* image = rt ? rt->GetComponent<engine::Image>() : nullptr;
            if (!image || !image->enabled() || image->overrideSprite()) return std::nullopt;
            return image->drawnColor();
        };
        const std::optional<engine::Color> fill = colourOf(slider.fillRect());
        const std::optional<engine::Color> knob = colourOf(slider.handleRect());
        float track = 1, handle = 1;
        const char* trackOver = "";
        const char* handleOver = "";
        const float y = rail->rect.y + rail->rect.height / 2;
        for (float x : {rail->rect.x + rail->rect.width * 0.1f, rail->rect.x + rail->rect.width / 2, rail->rect.x + rail->rect.width * 0.9f})
            for (float view : {0.0f, 1.0f}) {
                const char* over = view > 0 ? "a white view" : "a black view";
                const engine::Color below = Behind({x, y}, rail->order, view);
                const engine::Color onRail = Over(rail->color, below);
                if (const float d = Difference(onRail, below); d < track) {
                    track = d;
                    trackOver = over;
                }
                if (!knob) continue;
                for (const engine::Color& base : {onRail, fill ? Over(*fill, onRail) : onRail})
                    if (const float d = Difference(Over(*knob, base), base); d < handle) {
                        handle = d;
                        handleOver = over;
                    }
            }
        for (auto [name, d, over] : {std::tuple{"track", track, trackOver}, std::tuple{"handle", handle, handleOver}}) {
            if (d >= MinContrast) continue;
            char buf[96];
            std::snprintf(buf, sizeof buf, " differs by %.2f from what lies behind it over %s", d, over);
            Add("faint control: slider " + path + " " + name + buf);
        }
    }
    static float Difference(const engine::Color& a, const engine::Color& b) { return std::abs(Luminance(a) - Luminance(b)); }
    // A switch's box stands out from what lies behind it (off, it is all there is of it), and its
    // mark from the box, over a black and a white view.
    void SwitchFaintChecks(const engine::Toggle& toggle, const std::string& path) {
        const Fill* box = FillOf(toggle.targetGraphic());
        if (!box) return;  // a picture of its own
        const auto* markImage = dynamic_cast<const engine::Image*>(toggle.graphic());
        std::optional<engine::Color> mark;
        // As it shows when on (off, it is faded out).
        if (markImage && markImage->enabled() && !markImage->overrideSprite()) mark = markImage->color();
        float track = 1, handle = 1;
        const char* trackOver = "";
        const char* handleOver = "";
        const Vector2 centre(box->rect.x + box->rect.width / 2, box->rect.y + box->rect.height / 2);
        for (float view : {0.0f, 1.0f}) {
            const char* over = view > 0 ? "a white view" : "a black view";
            const engine::Color below = Behind(centre, box->order, view);
            const engine::Color onBox = Over(box->color, below);
            if (const float d = Difference(onBox, below); d < track) {
                track = d;
                trackOver = over;
            }
            if (mark)
                if (const float d = Difference(Over(*mark, onBox), onBox); d < handle) {
                    handle = d;
                    handleOver = over;
                }
        }
        for (auto [name, d, over] : {std::tuple{"box", track, trackOver}, std::tuple{"mark", handle, handleOver}}) {
            if (d >= MinContrast) continue;
            char buf[96];
            std::snprintf(buf, sizeof buf, " differs by %.2f from what lies behind it over %s", d, over);
            Add("faint control: switch " + path + " " + name + buf);
        }
    }


    const Options& options_;
    Rect canvas_;
    std::vector<Fill> fills_;  // the visible plain fills, in draw order
    std::vector<Fill> panes_;  // every visible image, a picture or a fill, in draw order
    std::vector<Fill> images_;  // every visible image, pictures too, in draw order
    std::vector<Item> items_;
    std::vector<Item> drawn_;  // every visible graphic
    std::vector<std::size_t> texts_;  // the items that are texts
    std::vector<Icon> icons_;
    std::vector<engine::Selectable*> controls_;
    std::set<const GameObject*> seenControls_;
    std::set<const Graphic*> visible_;
    std::set<const engine::Canvas*> canvases_;
    std::vector<std::string> findings_;
};

}  // namespace

std::vector<std::string> Check(const Options& options) { return Checker(options).Run(); }

}  // namespace layout_check
