// The immediate-mode GUI's widgets: each draws into the pass's ImGui frame and records itself
// in GUI::DrawLog().

#include "engine/ui/internal/GuiState.h"

#include <imgui_stdlib.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Texture.h"

namespace engine {

using namespace gui_internal;

namespace {

// Draws text inside the rectangle less the style's padding, in coordinates that ToScreen has
// already converted. Callers hold a MatrixScope around it.
void DrawText(GuiSystem::Impl& m, Rect screen, const std::string& text, const GUIStyle& style, Color col) {
    if (text.empty()) return;
    int size = ResolveSize(style);
    ImFont* font = FontFor(size);
    float fs = static_cast<float>(size);
    Rect inner(screen.x + style.padding.left, screen.y + style.padding.top, screen.width - style.padding.horizontal(),
               screen.height - style.padding.vertical());
    // ImGui reads a wrap width of 0 as no wrapping, so a wrapping style in a rectangle narrower
    // than its padding is kept at 1 or more.
    float wrap = style.wordWrap ? std::max(inner.width, 1.0f) : 0.0f;
    ImVec2 block = font->CalcTextSizeA(fs, FLT_MAX, wrap, text.c_str());
    // The block as a whole is aligned vertically: an inner height of 40, a block of 16 and a
    // fraction of 0.5 start the text 12 below the inner top. A block taller than the space gives a
    // negative offset and sticks out according to its alignment.
    float y = inner.y + (inner.height - block.y) * VerticalFractionFromTop(style.alignment);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    ImU32 c = ToU32(col);
    // Wrapped text is placed as one block by its widest line, so its lines share a left edge
    // instead of aligning one by one.
    if (wrap > 0) {
        float x = inner.x + (inner.width - block.x) * HorizontalFraction(style.alignment);
        dl->AddText(font, fs, ImVec2(x, y), c, text.c_str(), nullptr, wrap);
        return;
    }
    // Each line aligns on its own.
    std::size_t begin = 0;
    // The comparison includes the text's end so that a final line break still yields a last, empty
    // line. For "a\n" the second round has begin and end both at 2, draws nothing and breaks.
    while (begin <= text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        const char* b = text.c_str() + begin;
        const char* e = text.c_str() + end;
        ImVec2 ls = font->CalcTextSizeA(fs, FLT_MAX, 0, b, e);
        float x = inner.x + (inner.width - ls.x) * HorizontalFraction(style.alignment);
        if (e > b) dl->AddText(font, fs, ImVec2(x, y), c, b, e);
        y += font->FontSize > 0 ? fs : ls.y;
        begin = end + 1;
        if (end == text.size()) break;
    }
}

// Pushes text colour, background and font for an ImGui widget in a style.
struct WidgetStyle {
    // Number of colours pushed, 1 or 3, so that the destructor pops exactly as many.
    int colors = 0;
    // ImGui keeps fonts, colours and the disabled state on stacks, so what is pushed here has to
    // be popped in the destructor. Widgets open a block around this object to end its effect right
    // after the ImGui call.
    explicit WidgetStyle(GuiSystem::Impl& m, const GUIStyle& s) {
        ImGui::PushFont(FontFor(ResolveSize(s)));
        ImGui::PushStyleColor(ImGuiCol_Text, ToVec4(m.Tint(s.normal.textColor)));
        ++colors;
        // A fully transparent background leaves ImGui's own button and frame colours in force.
        if (s.normal.background.a > 0) {
            Color bg = m.Tint(s.normal.background * m.background);
            ImGui::PushStyleColor(ImGuiCol_Button, ToVec4(bg));
            ImGui::PushStyleColor(ImGuiCol_FrameBg, ToVec4(bg));
            colors += 2;
        }
        if (!m.enabled) ImGui::BeginDisabled();
        enabled = m.enabled;
    }
    ~WidgetStyle() {
        if (!enabled) ImGui::EndDisabled();
        ImGui::PopStyleColor(colors);
        ImGui::PopFont();
    }
    // The enabled state seen by the constructor. The destructor goes by this copy, so
    // BeginDisabled and EndDisabled stay paired whatever happens to the GUI's own flag in between.
    bool enabled = true;
};


}  // namespace

using Impl = GuiSystem::Impl;

// A window's client area within its rectangle: below the title bar, inside the border.
constexpr float WindowTitleHeight = 20;
constexpr float WindowPadding = 4;

// Pass is asked here just to reach the current skin, and the overload asks it again. The other
// widgets with a default style work the same way.
void GUI::Label(Rect r, const std::string& text) {
    if (auto* m = Pass("Label")) Label(r, text, m->skin.label);
}

void GUI::Label(Rect r, const std::string& text, const GUIStyle& style) {
    auto* m = Pass("Label");
    if (!m) return;
    Rect s = m->ToScreen(r);
    Color col = m->Tint(style.normal.textColor);
    // The log entry is written before anything is drawn, so a label with empty text is logged
    // although DrawText skips it.
    m->Record(GuiDrawRecord::Kind::Label, s, text, col, ResolveSize(style), style.alignment);
    Impl::MatrixScope ms(*m);
    DrawText(*m, s, text, style, col);
}

void GUI::Box(Rect r, const std::string& text) {
    if (auto* m = Pass("Box")) Box(r, text, m->skin.box);
}

void GUI::Box(Rect r, const std::string& text, const GUIStyle& style) {
    auto* m = Pass("Box");
    if (!m) return;
    Rect s = m->ToScreen(r);
    Color col = m->Tint(style.normal.textColor);
    m->Record(GuiDrawRecord::Kind::Box, s, text, col, ResolveSize(style), style.alignment);
    Impl::MatrixScope ms(*m);
    // The fill goes into the draw list before the text, which therefore lies on top. A transparent
    // result adds no rectangle.
    Color bg = m->Tint(style.normal.background * m->background);
    if (bg.a > 0)
        ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(s.x, s.y), ImVec2(s.xMax(), s.yMax()), ToU32(bg), 3.0f);
    DrawText(*m, s, text, style, col);
}

bool GUI::Button(Rect r, const std::string& text) {
    auto* m = Pass("Button");
    return m ? Button(r, text, m->skin.button) : false;
}

bool GUI::Button(Rect r, const std::string& text, const GUIStyle& style) {
    auto* m = Pass("Button");
    if (!m) return false;
    Rect s = m->ToScreen(r);
    m->Record(GuiDrawRecord::Kind::Button, s, text, m->Tint(style.normal.textColor), ResolveSize(style), style.alignment);
    Impl::MatrixScope ms(*m);
    // The running number keeps ids apart when two widgets carry the same text. It also ties an id
    // to the count of widgets before it, so a widget that comes or goes shifts the ids of those
    // after it.
    ImGui::PushID(++m->widgetCounter);
    bool clicked;
    {
        WidgetStyle ws(*m, style);
        ImGui::SetCursorScreenPos(ImVec2(s.x, s.y));
        clicked = ImGui::Button(text.c_str(), Size(s));
    }
    ImGui::PopID();
    // A click counts only while the GUI is enabled; the disabled button is still drawn and logged.
    return clicked && m->enabled;
}

bool GUI::Toggle(Rect r, bool value, const std::string& text) {
    auto* m = Pass("Toggle");
    return m ? Toggle(r, value, text, m->skin.toggle) : value;
}

// Keeps no state: the caller passes the current value and has to store the result. Without a pass,
// or while the GUI is disabled, the value comes back unchanged.
bool GUI::Toggle(Rect r, bool value, const std::string& text, const GUIStyle& style) {
    auto* m = Pass("Toggle");
    if (!m) return value;
    Rect s = m->ToScreen(r);
    m->Record(GuiDrawRecord::Kind::Toggle, s, text, m->Tint(style.normal.textColor), ResolveSize(style), style.alignment);
    Impl::MatrixScope ms(*m);
    ImGui::PushID(++m->widgetCounter);
    bool v = value;
    {
        WidgetStyle ws(*m, style);
        ImGui::SetCursorScreenPos(ImVec2(s.x, s.y));
        ImGui::Checkbox(text.c_str(), &v);
    }
    ImGui::PopID();
    return m->enabled ? v : value;
}

float GUI::HorizontalSlider(Rect r, float value, float leftValue, float rightValue) {
    auto* m = Pass("HorizontalSlider");
    if (!m) return value;
    Rect s = m->ToScreen(r);
    const GUIStyle& style = m->skin.horizontalSlider;
    m->Record(GuiDrawRecord::Kind::Slider, s, "", m->Tint(style.normal.textColor), ResolveSize(style), style.alignment);
    // The ends may be given in either order; std::clamp needs the lower one first.
    float lo = std::min(leftValue, rightValue), hi = std::max(leftValue, rightValue);
    // NaN passes through std::clamp as it is, so it is replaced by the lower end before ImGui sees
    // it.
    float v = std::isnan(value) ? lo : std::clamp(value, lo, hi);
    // A range of one value has nothing to drag. The slider is logged but not drawn, and it takes
    // no number from widgetCounter.
    if (lo == hi) return lo;
    Impl::MatrixScope ms(*m);
    ImGui::PushID(++m->widgetCounter);
    {
        WidgetStyle ws(*m, style);
        ImGui::SetCursorScreenPos(ImVec2(s.x, s.y));
        ImGui::SetNextItemWidth(std::max(s.width, 1.0f));
        // The "##" label shows no text and the empty format hides the number, leaving a bare
        // slider.
        ImGui::SliderFloat("##slider", &v, lo, hi, "");
    }
    ImGui::PopID();
    // A disabled GUI returns the caller's value as given, even when it lies outside the range.
    return m->enabled ? std::clamp(v, lo, hi) : value;
}

std::string GUI::TextField(Rect r, const std::string& text, int maxLength) {
    auto* m = Pass("TextField");
    if (!m) return text;
    Rect s = m->ToScreen(r);
    const GUIStyle& style = m->skin.textField;
    m->Record(GuiDrawRecord::Kind::TextField, s, text, m->Tint(style.normal.textColor), ResolveSize(style), style.alignment);
    Impl::MatrixScope ms(*m);
    std::string v = text;
    ImGui::PushID(++m->widgetCounter);
    {
        WidgetStyle ws(*m, style);
        ImGui::SetCursorScreenPos(ImVec2(s.x, s.y));
        ImGui::SetNextItemWidth(std::max(s.width, 1.0f));
        // The std::string overload from imgui_stdlib grows v as the user types, so no fixed buffer
        // is needed and the length limit is applied afterwards.
        ImGui::InputText("##text", &v);
    }
    ImGui::PopID();
    if (!m->enabled) return text;
    // maxLength counts the string's bytes. A negative value means no limit and 0 always yields an
    // empty string; a disabled field returned earlier, untrimmed.
    if (maxLength >= 0 && static_cast<int>(v.size()) > maxLength) v.resize(maxLength);
    return v;
}

// Lays the texts out row by row as buttons and returns the index of the one clicked, or selected
// when there was no click. A selected index outside the list is allowed: it highlights nothing and
// logs an empty text.
int GUI::SelectionGrid(Rect r, int selected, const std::vector<std::string>& texts, int xCount) {
    auto* m = Pass("SelectionGrid");
    if (!m) return selected;
    Rect s = m->ToScreen(r);
    const GUIStyle& style = m->skin.button;
    int n = static_cast<int>(texts.size());
    std::string current = selected >= 0 && selected < n ? texts[selected] : "";
    m->Record(GuiDrawRecord::Kind::SelectionGrid, s, current, m->Tint(style.normal.textColor), ResolveSize(style),
              style.alignment);
    // Has to come before the cell sizes are worked out, because no texts means 0 rows and a
    // division by zero.
    if (n == 0) return selected;
    int cols = std::max(1, xCount);
    // Rounds up: 7 texts in 3 columns need (7 + 2) / 3 = 3 rows.
    int rows = (n + cols - 1) / cols;
    float cw = s.width / cols, chh = s.height / rows;
    int result = selected;
    Impl::MatrixScope ms(*m);
    ImGui::PushID(++m->widgetCounter);
    {
        WidgetStyle ws(*m, style);
        for (int i = 0; i < n; ++i) {
            // The grid takes one number from widgetCounter, and the index tells its cells apart,
            // equal texts included.
            ImGui::PushID(i);
            bool on = i == selected;
            if (on) ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(ImGuiCol_ButtonActive));
            // With 3 columns, index 5 lands in column 2 of row 1.
            ImGui::SetCursorScreenPos(ImVec2(s.x + (i % cols) * cw, s.y + (i / cols) * chh));
            if (ImGui::Button(texts[i].c_str(), Size(Rect(0, 0, cw, chh))) && m->enabled) result = i;
            if (on) ImGui::PopStyleColor();
            ImGui::PopID();
        }
    }
    ImGui::PopID();
    return result;
}

void GUI::DrawTexture(Rect r, const GuiTexture& tex, ScaleMode mode, bool, float imageAspect) {
    auto* m = Pass("DrawTexture");
    if (!m) return;
    Rect s = m->ToScreen(r);
    // An aspect given by the caller wins over the texture's own. 0 means unknown, and the image
    // then fills the rectangle whatever the mode.
    float aspect = imageAspect > 0 ? imageAspect
                   : (tex.width > 0 && tex.height > 0 ? static_cast<float>(tex.width) / tex.height : 0.0f);
    Rect placed = s;
    ImVec2 uv0(0, 0), uv1(1, 1);
    if (aspect > 0 && s.width > 0 && s.height > 0) {
        float rectAspect = s.width / s.height;
        if (mode == ScaleMode::ScaleToFit) {
            // Fits the whole image by shrinking the drawn area. In a 200 by 100 rectangle an
            // aspect of 4 gives a 200 by 50 strip moved down by 25, and an aspect of 1 gives a 100
            // by 100 square moved right by 50.
            if (aspect > rectAspect) {
                float h = s.width / aspect;
                placed = Rect(s.x, s.y + (s.height - h) * 0.5f, s.width, h);
            } else {
                float w = s.height * aspect;
                placed = Rect(s.x + (s.width - w) * 0.5f, s.y, w, s.height);
            }
        } else if (mode == ScaleMode::ScaleAndCrop) {
            // Fills the whole rectangle and narrows the sampled part of the image instead. An
            // aspect of 4 in a rectangle of aspect 2 gives f = 0.5, so u runs from 0.25 to 0.75
            // and a quarter is cut off at each side.
            if (aspect > rectAspect) {
                float f = rectAspect / aspect;
                uv0.x = (1 - f) * 0.5f;
                uv1.x = 1 - uv0.x;
            } else {
                float f = aspect / rectAspect;
                uv0.y = (1 - f) * 0.5f;
                uv1.y = 1 - uv0.y;
            }
        }
    }
    Color tint = m->color;
    // The log gets both the rectangle asked for and the area actually covered.
    m->Record(GuiDrawRecord::Kind::Texture, s, tex.name, tint, 0, TextAnchor::UpperLeft, -1, placed);
    Impl::MatrixScope ms(*m);
    // Texture rows run bottom-up; the screen's y runs down.
    ImGui::GetWindowDrawList()->AddImage(static_cast<ImTextureID>(tex.nativeId), ImVec2(placed.x, placed.y),
                                         ImVec2(placed.xMax(), placed.yMax()), ImVec2(uv0.x, uv1.y),
                                         ImVec2(uv1.x, uv0.y), ToU32(tint));
}

void GUI::DrawTexture(Rect r, const Texture* texture, ScaleMode mode, bool alphaBlend, float imageAspect) {
    GuiTexture t;
    if (texture) {
        t.name = texture->name;
        t.width = texture->width();
        t.height = texture->height();
        // The id is the address of the Texture itself, and the draw list holds just that address,
        // so the texture has to outlive the drawing of this frame.
        t.nativeId = const_cast<Texture*>(texture);
    }
    DrawTexture(r, t, mode, alphaBlend, imageAspect);
}

// Runs fn inside an ImGui window and returns where that window now is. The caller has to pass the
// result back next time: a fixed rectangle would differ from the stored one after a drag and pull
// the window back.
Rect GUI::Window(int id, Rect r, const std::function<void(int)>& fn, const std::string& title) {
    auto* m = Pass("Window");
    if (!m) return r;
    // windowRects holds the rectangle last returned for this id. When the caller hands the same
    // one back, ImGui is left in charge of the position; a different one is taken as a move or
    // resize by the caller.
    auto last = m->windowRects.find(id);
    if (last == m->windowRects.end() || !(last->second == r)) {
        ImGui::SetNextWindowPos(ImVec2(r.x, r.y), ImGuiCond_Always);
        ImGui::SetNextWindowSize(Size(r), ImGuiCond_Always);
    }
    // ImGui takes the id from "###" onwards, so a changed title still means the same window.
    std::string name = title + "###GuiWindow" + std::to_string(id);
    ImGui::Begin(name.c_str(), nullptr,
                 ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoResize |
                     ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    Rect out(pos.x, pos.y, size.x, size.y);
    const GUIStyle& style = m->skin.window;
    m->Record(GuiDrawRecord::Kind::Window, out, title, m->Tint(style.normal.textColor), ResolveSize(style),
              style.alignment, id);
    // Both depths are taken before this window pushes anything, so every exit can go back to
    // exactly this state.
    std::size_t depth = m->stack.size();
    // The window's corner becomes the origin, so positions used by fn count from there, title bar
    // included.
    m->stack.push_back(Impl::Frame{Impl::Scope::Window, {pos.x, pos.y}, {}});
    const std::size_t layoutDepth = m->layout.size();
    // The layout area is smaller than the window: 200 by 100 leaves 192 by 76, starting at (4,
    // 20).
    m->PushLayoutArea(Rect(WindowPadding, WindowTitleHeight, size.x - 2 * WindowPadding,
                           size.y - WindowTitleHeight - WindowPadding));
    try {
        if (fn) fn(id);
    } catch (...) {
        // Restores layout and scopes before passing the exception on, so a failing fn doesn't
        // leave its window open for whatever is drawn next. The min keeps resize from adding
        // entries if fn removed more than it added.
        m->layout.resize(std::min(m->layout.size(), layoutDepth));
        m->Unwind(depth);
        m->windowRects[id] = out;
        throw;
    }
    // One frame above depth is the window's own. More than that was left open by fn, which is
    // reported and then closed by Unwind.
    if (m->stack.size() > depth + 1) Debug::LogError("GUI: a group or scroll view was left open in window {0}", id);
    m->layout.resize(std::min(m->layout.size(), layoutDepth));
    m->Unwind(depth);
    m->windowRects[id] = out;
    return out;
}

// Opens a child window and returns its scroll offset, which the caller passes in again next time.
// Offsets are remembered by call order, so a scroll view added earlier in the pass shifts the
// numbers of those after it.
Vector2 GUI::BeginScrollView(Rect position, Vector2 scroll, Rect viewRect) {
    auto* m = Pass("BeginScrollView");
    if (!m) return scroll;
    Rect s = m->ToScreen(position);
    int index = ++m->scrollCounter;
    m->Record(GuiDrawRecord::Kind::ScrollView, s, "", m->color, 0, TextAnchor::UpperLeft);
    ImGui::SetCursorScreenPos(ImVec2(s.x, s.y));
    std::string name = "##GuiScroll" + std::to_string(index);
    ImGuiWindowFlags flags = viewRect.width > position.width ? ImGuiWindowFlags_HorizontalScrollbar : 0;
    // Needed just while BeginChild sets up the child, and popped straight after so that the
    // content doesn't inherit it.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::BeginChild(name.c_str(), Size(s), false, flags);
    ImGui::PopStyleVar();
    auto last = m->scrollPositions.find(index);
    // The offset is sent to ImGui only if it isn't the one returned last time; otherwise the
    // user's own scrolling would be overwritten.
    if (last == m->scrollPositions.end() || last->second != scroll) {
        ImGui::SetScrollX(scroll.x);
        ImGui::SetScrollY(scroll.y);
    }
    Vector2 cur(ImGui::GetScrollX(), ImGui::GetScrollY());
    ImVec2 wp = ImGui::GetWindowPos();
    // The origin maps content positions to the screen. With the child at x = 100, a scroll of 30
    // and a view starting at 10 it is 60, so content at x = 40 appears at the child's left edge.
    m->stack.push_back(Impl::Frame{Impl::Scope::Scroll, {wp.x - cur.x - viewRect.x, wp.y - cur.y - viewRect.y}, viewRect});
    m->scrollPositions[index] = cur;
    return cur;
}

void GUI::EndScrollView() {
    auto* m = Pass("EndScrollView");
    if (!m) return;
    // On a mismatch nothing is popped, so the scope that is really open keeps its frame and can
    // still be ended properly.
    if (m->stack.back().scope != Impl::Scope::Scroll) {
        Debug::LogError("GUI.EndScrollView without a matching BeginScrollView");
        return;
    }
    // The origin is needed to place the marker at the view's far corner, and the marker has to be
    // placed while the child is still current, before EndChild.
    Impl::Frame f = m->stack.back();
    // The content's extent lets the child scroll over the whole view rect.
    ImGui::SetCursorScreenPos(ImVec2(f.origin.x + f.view.xMax(), f.origin.y + f.view.yMax()));
    ImGui::Dummy(ImVec2(0, 0));
    m->stack.pop_back();
    ImGui::EndChild();
}

void GUI::BeginGroup(Rect r) {
    auto* m = Pass("BeginGroup");
    if (!m) return;
    Rect s = m->ToScreen(r);
    // The last argument intersects the clip with the one already in force, so a nested group can't
    // draw outside its parent.
    ImGui::PushClipRect(ImVec2(s.x, s.y), ImVec2(s.xMax(), s.yMax()), true);
    // The group's corner becomes the origin for what follows. EndGroup takes away both this frame
    // and the clip.
    m->stack.push_back(Impl::Frame{Impl::Scope::Group, {s.x, s.y}, {}});
}

void GUI::EndGroup() {
    auto* m = Pass("EndGroup");
    if (!m) return;
    if (m->stack.back().scope != Impl::Scope::Group) {
        Debug::LogError("GUI.EndGroup without a matching BeginGroup");
        return;
    }
    m->stack.pop_back();
    ImGui::PopClipRect();
}

}  // namespace engine
