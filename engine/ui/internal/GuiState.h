#pragma once
// What the three parts of the immediate-mode GUI share: the font atlas and sizes (GuiSkin.cpp),
// the pass state (GuiPass.cpp) and the widgets that draw into it (GuiWidgets.cpp). Only those
// files include this; it names Dear ImGui.

#include <imgui.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Gui.h"

namespace engine {

namespace gui_internal {
// One atlas for every world, baked at GuiSystem::BakedFontSizes().
ImFontAtlas& SharedAtlas();
// The baked font nearest to the size.
ImFont* FontFor(int size);
int ResolveSize(const GUIStyle& s);
ImU32 ToU32(Color c);
ImVec4 ToVec4(Color c);
// At least one pixel each way (ImGui treats 0 as "fit the content").
inline ImVec2 Size(Rect r) { return ImVec2(std::max(r.width, 1.0f), std::max(r.height, 1.0f)); }
}  // namespace gui_internal

struct GuiSystem::Impl {
    ImGuiContext* ctx = nullptr;
    std::unique_ptr<GuiBackend> backend;
    std::function<void(GuiInput&)> source;
    bool inPass = false;
    // The ImGui frame of this pass: opened by the first call that draws or reads events, so a
    // pass in which no behaviour draws costs no ImGui frame at all.
    bool frameOpen = false;
    int frame = 0;
    int errorFrame = -1;

    Color color = Color::white();
    Color background = Color::white();
    Matrix4x4 matrix{1.0f};
    GUISkin skin;
    bool skinTouched = false;  // handed out or replaced this pass: the next pass starts from the default
    bool enabled = true;
    std::vector<GuiDrawRecord> log;
    int widgetCounter = 0;
    int controlCounter = 0;
    int scrollCounter = 0;
    int hotControl = 0;
    GUIEvent event;

    enum class Scope { Root, Window, Group, Scroll };
    struct Frame {
        Scope scope;
        Vector2 origin;
        Rect view;  // scroll views: the content rect
    };
    std::vector<Frame> stack;
    std::map<int, Rect> windowRects;        // as last returned, by window id
    std::map<int, Vector2> scrollPositions;  // as last returned, by scroll view in call order

    // Automatic layout (GuiLayout.cpp). Each scope lays out inside `area` (GUI space of the scope
    // it was opened in); rows and scroll views remember last pass's measure by call order.
    struct LayoutScope {
        enum class Kind { Area, Vertical, Horizontal, Scroll } kind = Kind::Area;
        Rect area;
        Vector2 cursor;         // next item's top left
        float extent = 0;       // horizontal: tallest item; vertical: bottom of the last item
        float fixedWidth = 0;   // horizontal: fixed widths placed so far
        int flexible = 0;       // horizontal: flexible items placed so far
        int items = 0;
        int id = 0;             // rows and scroll views: their call-order number
        std::size_t guiDepth = 0;  // GUI stack depth when opened (areas and windows)
    };
    struct LayoutMeasure {
        float fixedWidth = 0;
        int flexible = 0;
        int items = 0;
        float height = 0;
    };
    std::vector<LayoutScope> layout;
    std::map<int, LayoutMeasure> layoutMeasures;
    int layoutCounter = 0;
    Rect lastLayoutRect;
    // Windows lay out in their client area.
    void PushLayoutArea(Rect r);
    void PopLayoutArea();

    Vector2 origin() const { return stack.empty() ? Vector2(0, 0) : stack.back().origin; }
    Rect ToScreen(Rect r) const {
        Vector2 o = origin();
        return Rect(r.x + o.x, r.y + o.y, r.width, r.height);
    }
    Color Tint(Color c) const { return c * color; }

    void Record(GuiDrawRecord::Kind kind, Rect screen, std::string text, Color c, int fontSize, TextAnchor align,
                int id = -1, Rect content = Rect(-1, -1, -1, -1)) {
        GuiDrawRecord r;
        r.kind = kind;
        r.rect = screen;
        r.contentRect = content.width < 0 ? screen : content;
        r.text = std::move(text);
        r.color = c;
        r.fontSize = fontSize;
        r.alignment = align;
        r.matrix = matrix;
        r.id = id;
        log.push_back(std::move(r));
    }

    // Applies GUI::matrix to the vertices a call added.
    struct MatrixScope {
        Impl& m;
        ImDrawList* dl;
        int start;
        explicit MatrixScope(Impl& impl) : m(impl), dl(ImGui::GetWindowDrawList()), start(dl->VtxBuffer.Size) {}
        ~MatrixScope() {
            if (m.matrix == Matrix4x4(1.0f)) return;
            for (int i = start; i < dl->VtxBuffer.Size; ++i) {
                ImVec2& p = dl->VtxBuffer[i].pos;
                Vector4 v = m.matrix * Vector4(p.x, p.y, 0, 1);
                p = ImVec2(v.x, v.y);
            }
        }
    };

    // Feeds the display, time and input, starts the ImGui frame and the full-screen host layer.
    void OpenFrame();
    // Closes what the hooks left open, ends and renders the frame (when one was opened).
    void CloseFrame();

    void Unwind(std::size_t depth) {
        while (stack.size() > depth) {
            Frame f = stack.back();
            stack.pop_back();
            if (f.scope == Scope::Scroll) {
                ImGui::EndChild();
            } else if (f.scope == Scope::Group) {
                ImGui::PopClipRect();
            } else if (f.scope == Scope::Window) {
                ImGui::End();
            }
        }
    }
};

namespace gui_internal {
// The current world's pass state while the pass runs, with its ImGui frame open; outside the pass
// null, with the error "GUI.<what> can only be called from OnGUI" (logged once per frame).
GuiSystem::Impl* Pass(const char* what);
// The current world's pass state, in or out of the pass (null without a GUI subsystem).
GuiSystem::Impl* State();
}  // namespace gui_internal

}  // namespace engine
