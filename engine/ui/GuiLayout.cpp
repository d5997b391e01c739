// Automatic layout for the immediate-mode GUI: rows and columns of widgets placed for the caller,
// over the rectangle-based GUI calls (so every item lands in the draw log like any other call).

#include "engine/ui/internal/GuiState.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

using namespace gui_internal;
using Impl = GuiSystem::Impl;
using Kind = Impl::LayoutScope::Kind;

namespace {

// This width is kept free at the right of a layout scroll view whether or not a bar shows, so a
// view 300 wide lays its content out 284 wide.
constexpr float ScrollBarWidth = 16;

// The innermost scope; the screen is the root area when nothing else is open.
Impl::LayoutScope& Current(Impl& m) {
    // Each pass starts with no scopes, so the root is made on first use, after Pass has opened the
    // frame and DisplaySize is current. The returned reference points into the vector, and the
    // next push_back may invalidate it.
    if (m.layout.empty()) {
        Impl::LayoutScope root;
        root.kind = Kind::Area;
        ImVec2 display = ImGui::GetIO().DisplaySize;
        root.area = Rect(0, 0, display.x, display.y);
        root.cursor = {0, 0};
        m.layout.push_back(root);
    }
    return m.layout.back();
}

// The width a flexible item of a row gets: by last pass's measure of the whole row when there is
// one, else the rest of the row.
float FlexibleWidth(const Impl& m, const Impl::LayoutScope& row) {
    // Ids follow call order, so the measure belongs to this row only while the layout calls repeat
    // in the same order as last pass. After a change a row may use another scope's figures for one
    // pass.
    auto it = m.layoutMeasures.find(row.id);
    if (it != m.layoutMeasures.end() && it->second.flexible > 0) {
        const auto& last = it->second;
        // Example: a row 300 wide that held one item fixed at 100 and two flexible ones leaves 300
        // - 100 - 2 * 2 = 196, so each flexible item gets 98. If the fixed items overfill the row,
        // the result is 0 rather than a negative width.
        float free = row.area.width - last.fixedWidth - GUILayout::Spacing * std::max(0, last.items - 1);
        return std::max(0.0f, free / last.flexible);
    }
    return std::max(0.0f, row.area.xMax() - row.cursor.x);
}

// Hands out the next rectangle of the innermost scope and moves its cursor past it. Widgets, Space
// and Close all come through here, which keeps spacing, item counts and lastLayoutRect in step. A
// negative width means flexible in a row and full width in other scopes.
Rect Place(Impl& m, float width, float height) {
    Impl::LayoutScope& s = Current(m);
    Rect r;
    if (s.kind == Kind::Horizontal) {
        bool flexible = width < 0;
        float w = flexible ? FlexibleWidth(m, s) : width;
        if (s.items > 0) s.cursor.x += GUILayout::Spacing;
        r = Rect(s.cursor.x, s.cursor.y, w, height);
        s.cursor.x += w;
        // A row's extent is the height of its tallest item; in other scopes it is the y coordinate
        // where the last item ends. Close reads the two differently for that reason.
        s.extent = std::max(s.extent, height);
        if (flexible) {
            ++s.flexible;
        } else {
            s.fixedWidth += w;
        }
    } else {
        if (s.items > 0) s.cursor.y += GUILayout::Spacing;
        // Stacked items are capped at the area: asking for 500 in an area 300 wide gives 300. A
        // fixed width in a row is kept even past the row's edge.
        r = Rect(s.area.x, s.cursor.y, width < 0 ? s.area.width : std::min(width, s.area.width), height);
        s.cursor.y += height;
        s.extent = s.cursor.y;
    }
    ++s.items;
    m.lastLayoutRect = r;
    return r;
}

// Opens a row or column as the next item of its parent; its rectangle is settled at its end.
void Open(Impl& m, Kind kind) {
    Impl::LayoutScope& parent = Current(m);
    Impl::LayoutScope s;
    s.kind = kind;
    s.id = ++m.layoutCounter;
    // The gap is only previewed here. The parent's cursor and item count stay untouched until
    // Close calls Place, which adds the same gap; advancing the parent now would count it twice.
    float gap = parent.items > 0 ? GUILayout::Spacing : 0;
    if (parent.kind == Kind::Horizontal) {
        float x = parent.cursor.x + gap;
        s.area = Rect(x, parent.cursor.y, std::max(0.0f, parent.area.xMax() - x), parent.area.height);
    } else {
        float y = parent.cursor.y + gap;
        s.area = Rect(parent.area.x, y, parent.area.width, std::max(0.0f, parent.area.yMax() - y));
    }
    s.cursor = s.area.position();
    // A column starts at its own top, so an empty one closes with height 0.
    s.extent = kind == Kind::Vertical ? s.area.y : 0;
    m.layout.push_back(s);
}

// Ends the innermost row or column and stores its measure for the next pass. On a mismatch the
// stack is left alone, so the scope that is really open can still be closed; the size test keeps
// the root from being popped.
bool Close(Impl& m, Kind kind, const char* what) {
    if (m.layout.size() < 2 || m.layout.back().kind != kind) {
        Debug::LogError("GUILayout.{0} without a matching begin", what);
        return false;
    }
    Impl::LayoutScope s = m.layout.back();
    m.layout.pop_back();
    m.layoutMeasures[s.id] = Impl::LayoutMeasure{s.fixedWidth, s.flexible, s.items, 0};
    // The parent takes the closed scope as one item of its size.
    float width = kind == Kind::Horizontal ? s.cursor.x - s.area.x : s.area.width;
    float height = kind == Kind::Horizontal ? s.extent : s.extent - s.area.y;
    Impl::LayoutScope& parent = m.layout.back();
    // A column inside a row has no width of its own, so it joins the row's flexible items.
    bool flexible = parent.kind == Kind::Horizontal && kind == Kind::Vertical;
    Place(m, flexible ? -1 : width, height);
    (void)parent;
    return true;
}

}  // namespace

// No GUI group is opened for the area, so its items carry the area's offset in their own
// coordinates.
void Impl::PushLayoutArea(Rect r) {
    LayoutScope s;
    s.kind = LayoutScope::Kind::Area;
    s.area = r;
    s.cursor = r.position();
    s.guiDepth = stack.size();
    layout.push_back(s);
}

void Impl::PopLayoutArea() {
    if (!layout.empty()) layout.pop_back();
}

void GUILayout::BeginArea(Rect r) {
    auto* m = Pass("BeginArea");
    if (!m) return;
    // Called for its side effect: it creates the root scope. Without it a first area would be
    // alone on the stack and EndArea would reject it.
    Current(*m);
    m->PushLayoutArea(r);
}

void GUILayout::EndArea() {
    auto* m = Pass("EndArea");
    if (!m) return;
    if (m->layout.size() < 2 || m->layout.back().kind != Kind::Area) {
        Debug::LogError("GUILayout.EndArea without a matching BeginArea");
        return;
    }
    m->PopLayoutArea();
}

void GUILayout::BeginHorizontal() {
    if (auto* m = Pass("BeginHorizontal")) Open(*m, Kind::Horizontal);
}

void GUILayout::EndHorizontal() {
    if (auto* m = Pass("EndHorizontal")) Close(*m, Kind::Horizontal, "EndHorizontal");
}

void GUILayout::BeginVertical() {
    if (auto* m = Pass("BeginVertical")) Open(*m, Kind::Vertical);
}

void GUILayout::EndVertical() {
    if (auto* m = Pass("EndVertical")) Close(*m, Kind::Vertical, "EndVertical");
}

void GUILayout::Space(float pixels) {
    auto* m = Pass("Space");
    if (!m) return;
    Impl::LayoutScope& s = Current(*m);
    // The space is an item like any other, with a gap on both sides: Space(10) between two stacked
    // items puts them 2 + 10 + 2 = 14 apart. The other dimension is 0, so it never makes a row
    // taller.
    if (s.kind == Kind::Horizontal) {
        Place(*m, pixels, 0);
    } else {
        Place(*m, 0, pixels);
    }
}

Rect GUILayout::GetRect(float width, float height) {
    auto* m = Pass("GetRect");
    return m ? Place(*m, width, height) : Rect();
}

Rect GUILayout::GetLastRect() {
    // Uses State, not Pass, so asking neither opens the frame nor logs an error outside the pass.
    // After a row or column ends, this is the rectangle of that whole row or column.
    auto* m = State();
    return m ? m->lastLayoutRect : Rect();
}

namespace {
// Width < 0 for text items: their natural width.
float TextWidth(const GUIStyle& style, const std::string& text, float width) {
    // Text items thus reach Place with a real width and count as fixed in a row, never as
    // flexible.
    return width >= 0 ? width : style.CalcSize(text).x;
}
}  // namespace

void GUILayout::Label(const std::string& text, float width) {
    auto* m = Pass("Label");
    if (!m) return;
    GUIStyle style = m->skin.label;
    style.wordWrap = false;  // a layout label sits on one line of its own width
    GUI::Label(Place(*m, TextWidth(style, text, width), LineHeight), text, style);
}

void GUILayout::Box(const std::string& text, float height) {
    auto* m = Pass("Box");
    if (!m) return;
    GUI::Box(Place(*m, -1, height), text);
}

bool GUILayout::Button(const std::string& text, float width) {
    auto* m = Pass("Button");
    if (!m) return false;
    return GUI::Button(Place(*m, TextWidth(m->skin.button, text, width), LineHeight), text);
}

bool GUILayout::Toggle(bool value, const std::string& text, float width) {
    auto* m = Pass("Toggle");
    if (!m) return value;
    float w = width >= 0 ? width : (text.empty() ? LineHeight : m->skin.toggle.CalcSize(text).x + LineHeight);
    return GUI::Toggle(Place(*m, w, LineHeight), value, text);
}

float GUILayout::HorizontalSlider(float value, float leftValue, float rightValue, float width) {
    auto* m = Pass("HorizontalSlider");
    if (!m) return value;
    return GUI::HorizontalSlider(Place(*m, width, LineHeight), value, leftValue, rightValue);
}

std::string GUILayout::TextField(const std::string& text, float width) {
    auto* m = Pass("TextField");
    if (!m) return text;
    return GUI::TextField(Place(*m, width, LineHeight), text);
}

int GUILayout::SelectionGrid(int selected, const std::vector<std::string>& texts, int xCount, float width) {
    auto* m = Pass("SelectionGrid");
    if (!m) return selected;
    int cols = std::max(1, xCount);
    // Rounds up: 7 texts in 3 columns give (7 + 2) / 3 = 3 rows, 60 pixels high. An empty list
    // still takes one row.
    int rows = std::max(1, (static_cast<int>(texts.size()) + cols - 1) / cols);
    return GUI::SelectionGrid(Place(*m, width, rows * LineHeight), selected, texts, cols);
}

Vector2 GUILayout::BeginScrollView(Vector2 scroll, float height) {
    auto* m = Pass("BeginScrollView");
    if (!m) return scroll;
    Impl::LayoutScope& parent = Current(*m);
    float gap = parent.items > 0 ? Spacing : 0;
    float top = (parent.kind == Kind::Horizontal ? parent.cursor.y : parent.cursor.y + gap);
    // Worked out before Place moves the parent's cursor, and with the gap Place will add, so the
    // view ends at the bottom of the area.
    float h = height >= 0 ? height : std::max(0.0f, parent.area.yMax() - top);
    Rect r = Place(*m, -1, h);
    int id = ++m->layoutCounter;
    auto it = m->layoutMeasures.find(id);
    // The content height is last pass's measure. A new view starts with 0, so it can scroll its
    // full content only from its second pass on.
    float contentHeight = it != m->layoutMeasures.end() ? it->second.height : 0;
    float contentWidth = std::max(0.0f, r.width - ScrollBarWidth);
    Vector2 result = GUI::BeginScrollView(r, scroll, Rect(0, 0, contentWidth, contentHeight));
    Impl::LayoutScope s;
    s.kind = Kind::Scroll;
    s.id = id;
    s.area = Rect(0, 0, contentWidth, std::max(contentHeight, h));
    s.cursor = {0, 0};
    s.guiDepth = m->stack.size();
    m->layout.push_back(s);
    return result;
}

void GUILayout::EndScrollView() {
    auto* m = Pass("EndScrollView");
    if (!m) return;
    if (m->layout.size() < 2 || m->layout.back().kind != Kind::Scroll) {
        Debug::LogError("GUILayout.EndScrollView without a matching BeginScrollView");
        return;
    }
    Impl::LayoutScope s = m->layout.back();
    m->layout.pop_back();
    Impl::LayoutMeasure measure;
    // Content starts at y = 0, so the cursor is the content height: ten labels give 10 * 20 + 9 *
    // 2 = 218.
    measure.height = s.cursor.y;
    m->layoutMeasures[s.id] = measure;
    GUI::EndScrollView();
}

}  // namespace engine
