/*
 * Runs an immediate-mode GUI pass on top of Dear ImGui, turning rectangle-based calls into ImGui
 * widgets or draw-list geometry. GuiStage feeds input, opens a full-screen host window, resets the
 * per-pass state, runs the world's GUI hooks and then renders. Calls such as Label or Button find
 * that state through the current world, shift their rectangle by the innermost scope's origin,
 * append a draw record and then draw. Groups, scroll views and windows push scopes on a stack that
 * must be closed in reverse order. Widgets are identified by call order, so hooks need a stable
 * sequence of calls from pass to pass.
 */
#include "engine/ui/Gui.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <map>

#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/render/Texture.h"
#include "engine/time/Time.h"

namespace engine {

// ---------------------------------------------------------------- fonts

namespace {

// One atlas for every world: baking the large sizes is the slow part of starting a pass.
ImFontAtlas& SharedAtlas() {
    // Never freed: contexts of worlds torn down at exit may still name it.
    static ImFontAtlas* atlas = [] {
        auto* a = new ImFontAtlas();
        // Fonts are added in the order of BakedFontSizes, so atlas.Fonts[i] is the font for
        // sizes[i]; FontFor and the FontDefault setting rely on this.
        for (int size : GuiSystem::BakedFontSizes()) {
            ImFontConfig cfg;
            cfg.SizePixels = static_cast<float>(size);
            a->AddFontDefault(&cfg);
        }
        a->Build();
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        // The returned pointer and size are discarded; the call is made so that the atlas does its
        // RGBA conversion here, once, and keeps the result.
        a->GetTexDataAsRGBA32(&pixels, &w, &h);
        return a;
    }();
    return *atlas;
}

// Picks the baked font nearest to the requested size. The strict comparison keeps the earlier
// entry on a tie: between 60 and 62, a request for 61 stays with 60.
ImFont* FontFor(int size) {
    ImFontAtlas& atlas = SharedAtlas();
    const auto& sizes = GuiSystem::BakedFontSizes();
    int best = 0;
    for (int i = 1; i < static_cast<int>(sizes.size()); ++i)
        if (std::abs(sizes[i] - size) < std::abs(sizes[best] - size)) best = i;
    return atlas.Fonts[best];
}

// A fontSize of zero or less means "use the default".
int ResolveSize(const GUIStyle& s) { return s.fontSize > 0 ? s.fontSize : GuiSystem::DefaultFontSize; }

// Packs a colour into ImGui's 32-bit form. Clamping comes first because IM_COL32 only shifts and
// ORs, so a channel above 255 would spill into its neighbour. Rounding is to nearest: 0.5 gives
// 127.5 and becomes 128.
ImU32 ToU32(Color c) {
    auto ch = [](float v) { return static_cast<int>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
    return IM_COL32(ch(c.r), ch(c.g), ch(c.b), ch(c.a));
}

ImVec4 ToVec4(Color c) { return ImVec4(Mathf::Clamp01(c.r), Mathf::Clamp01(c.g), Mathf::Clamp01(c.b), Mathf::Clamp01(c.a)); }

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter: std::tolower is undefined for negative values, which a plain char can hold
    // for non-ASCII bytes.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

}  // namespace

// The default size has to stay first, since entry 0 becomes ImGui's default font. Adding a size
// here also enlarges the shared atlas.
const std::vector<int>& GuiSystem::BakedFontSizes() {
    static const std::vector<int> sizes{DefaultFontSize, 12, 45, 60, 62};
    return sizes;
}

// ---------------------------------------------------------------- styles

Vector2 GUIStyle::CalcSize(std::string_view text) const {
    // Measures the text unwrapped, even in a style with wordWrap set, and adds the padding. The
    // end pointer is passed explicitly because a string_view need not be null-terminated.
    int size = ResolveSize(*this);
    ImFont* f = FontFor(size);
    ImVec2 ts = f->CalcTextSizeA(static_cast<float>(size), FLT_MAX, 0, text.data(), text.data() + text.size());
    return {ts.x + padding.horizontal(), ts.y + padding.vertical()};
}

const GUIStyle& GUIStyle::none() {
    static const GUIStyle s("none");
    return s;
}

// Names are the keys FindStyle searches by, so a renamed style can no longer be found under its
// old name. A background with alpha above zero also makes WidgetStyle override ImGui's own widget
// colours.
GUISkin::GUISkin() {
    label.name = "label";
    label.wordWrap = true;
    box.name = "box";
    box.alignment = TextAnchor::UpperCenter;
    box.padding = {4, 4, 4, 4};
    box.normal.background = {0.0f, 0.0f, 0.0f, 0.5f};
    button.name = "button";
    button.alignment = TextAnchor::MiddleCenter;
    button.normal.background = {0.25f, 0.25f, 0.25f, 0.9f};
    toggle.name = "toggle";
    textField.name = "textfield";
    window.name = "window";
    window.alignment = TextAnchor::UpperCenter;
    horizontalSlider.name = "horizontalslider";
    scrollView.name = "scrollview";
}

// Built-in styles are searched before customStyles, so a custom style called "Button" is hidden by
// the built-in one. The result points into this skin and, for a custom style, is valid only until
// customStyles reallocates or changes. No match gives null.
const GUIStyle* GUISkin::FindStyle(std::string_view n) const {
    for (const GUIStyle* s : {&box, &label, &button, &toggle, &textField, &window, &horizontalSlider, &scrollView})
        if (EqualsNoCase(s->name, n)) return s;
    for (const GUIStyle& s : customStyles)
        if (EqualsNoCase(s.name, n)) return &s;
    return nullptr;
}

// Like FindStyle but never fails: a missing name is logged on each call and falls back to the
// label style.
const GUIStyle& GUISkin::GetStyle(std::string_view n) const {
    if (const GUIStyle* s = FindStyle(n)) return *s;
    Debug::LogWarning("Unable to find style '" + std::string(n) + "' in skin '" + name + "'");
    return label;
}

// ---------------------------------------------------------------- pass state

struct GuiSystem::Impl {
    ImGuiContext* ctx = nullptr;
    std::unique_ptr<GuiBackend> backend;
    std::function<void(GuiInput&)> source;
    bool inPass = false;
    // Counts passes and is advanced at the start of each one. Pass compares it with errorFrame to
    // limit misuse errors; errorFrame starts at -1 so that a misuse before the first pass is still
    // reported.
    int frame = 0;
    int errorFrame = -1;

    Color color = Color::white();
    Color background = Color::white();
    Matrix4x4 matrix{1.0f};
    GUISkin skin;
    bool enabled = true;
    std::vector<GuiDrawRecord> log;
    // The three counters restart at zero every pass and number the calls in order. ImGui ids,
    // control ids and remembered scroll positions are built from them, so a call inserted early in
    // a pass shifts the numbers of those after it.
    int widgetCounter = 0;
    int controlCounter = 0;
    int scrollCounter = 0;
    // Unlike the colours, matrix and skin, this is not reset by GuiStage, so a control can stay
    // hot across the passes of a drag.
    int hotControl = 0;
    GUIEvent event;

    enum class Scope { Root, Window, Group, Scroll };
    struct Frame {
        Scope scope;
        // Screen position of this scope's local (0, 0). It is absolute, not relative to the
        // parent, so origin() needs to read the top entry alone.
        Vector2 origin;
        Rect view;  // scroll views: the content rect
    };
    // Holds the root frame at index 0 for the whole pass, which is why the End calls can read
    // back() without an empty check. It is empty only before the first pass, and origin() covers
    // that case.
    std::vector<Frame> stack;
    std::map<int, Rect> windowRects;        // as last returned, by window id
    std::map<int, Vector2> scrollPositions;  // as last returned, by scroll view in call order

    Vector2 origin() const { return stack.empty() ? Vector2(0, 0) : stack.back().origin; }
    // Moves a rectangle from the current scope to screen space. GUI::matrix is not applied here;
    // it acts later, on vertices.
    Rect ToScreen(Rect r) const {
        Vector2 o = origin();
        return Rect(r.x + o.x, r.y + o.y, r.width, r.height);
    }
    Color Tint(Color c) const { return c * color; }

    // Logs the untransformed screen rectangle together with the matrix in force, so a reader of
    // the log must combine the two to get the final place. A negative content width means the
    // content fills the whole rectangle.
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
        // Remembers the current window's draw list and its vertex count, so the object must be
        // created before the drawing it should cover, and in the same window.
        explicit MatrixScope(Impl& impl) : m(impl), dl(ImGui::GetWindowDrawList()), start(dl->VtxBuffer.Size) {}
        ~MatrixScope() {
            // Runs when the widget call returns, after its geometry has been added. Only vertex
            // positions change, and the identity case skips the loop. Points are taken at z = 0, w
            // = 1, with no perspective divide.
            if (m.matrix == Matrix4x4(1.0f)) return;
            for (int i = start; i < dl->VtxBuffer.Size; ++i) {
                ImVec2& p = dl->VtxBuffer[i].pos;
                Vector4 v = m.matrix * Vector4(p.x, p.y, 0, 1);
                p = ImVec2(v.x, v.y);
            }
        }
    };

    // Closes scopes from the innermost outwards until depth entries remain, issuing the ImGui call
    // that matches each one. ImGui needs its Begin and End calls strictly nested, so the order
    // cannot change. The root frame has no ImGui counterpart of its own here.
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

namespace {

// Gate for calls that are legal only while hooks run. It returns the state during a pass,
// otherwise null after logging an error naming the call. With a GuiSystem present the error
// appears at most once per frame number, so misuse in a loop does not flood the log; without one,
// each call logs.
GuiSystem::Impl* Pass(const char* what) {
    GuiSystem* g = World::Current().Find<GuiSystem>();
    if (g && g->impl().inPass) return &g->impl();
    int frame = g ? g->impl().frame : -1;
    if (!g || g->impl().errorFrame != frame) {
        if (g) g->impl().errorFrame = frame;
        Debug::LogError(std::string("GUI.") + what + " can only be called from OnGUI");
    }
    return nullptr;
}

// Access without the pass check, for settings and queries that may be used at any time. Values
// GuiStage resets, such as colour or matrix, are lost at the next pass if set outside one.
GuiSystem::Impl* State() {
    GuiSystem* g = World::Current().Find<GuiSystem>();
    return g ? &g->impl() : nullptr;
}

// Draws text inside a screen rectangle at the style's exact size, scaling the nearest baked font.
// The caller passes the final tinted colour and opens a MatrixScope around the call if the matrix
// should apply.
void DrawText(GuiSystem::Impl& m, Rect screen, const std::string& text, const GUIStyle& style, Color col) {
    if (text.empty()) return;
    int size = ResolveSize(style);
    ImFont* font = FontFor(size);
    float fs = static_cast<float>(size);
    Rect inner(screen.x + style.padding.left, screen.y + style.padding.top, screen.width - style.padding.horizontal(),
               screen.height - style.padding.vertical());
    // A wrap width of zero means "no wrapping" to ImGui, so a wrapping style keeps at least one
    // pixel even when padding uses up the rectangle.
    float wrap = style.wordWrap ? std::max(inner.width, 1.0f) : 0.0f;
    ImVec2 block = font->CalcTextSizeA(fs, FLT_MAX, wrap, text.c_str());
    // The height of the whole block sets the first line's y, so multi-line text is aligned
    // vertically as one unit.
    float y = inner.y + (inner.height - block.y) * VerticalFractionFromTop(style.alignment);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    ImU32 c = ToU32(col);
    // Wrapped text is handed to ImGui in one piece, so the block is aligned as a whole and its
    // lines share a left edge.
    if (wrap > 0) {
        float x = inner.x + (inner.width - block.x) * HorizontalFraction(style.alignment);
        dl->AddText(font, fs, ImVec2(x, y), c, text.c_str(), nullptr, wrap);
        return;
    }
    // Each line aligns on its own.
    std::size_t begin = 0;
    // The bound is inclusive so that a trailing newline yields a last, empty line. For "a\n" the
    // passes cover [0, 1) and then [2, 2); empty lines draw nothing but still advance y.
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
    int colors = 0;
    // Pushes state that the destructor has to pop, so the object must live in a block around just
    // the ImGui widget. The font is pushed at its baked size, so widget text takes the nearest
    // baked size, whereas DrawText scales to the exact one.
    explicit WidgetStyle(GuiSystem::Impl& m, const GUIStyle& s) {
        ImGui::PushFont(FontFor(ResolveSize(s)));
        ImGui::PushStyleColor(ImGuiCol_Text, ToVec4(m.Tint(s.normal.textColor)));
        ++colors;
        // A fully transparent background leaves ImGui's own button and frame colours in place.
        // Otherwise two more colours are pushed, and the count goes from 1 to 3 for the
        // destructor.
        if (s.normal.background.a > 0) {
            Color bg = m.Tint(s.normal.background * m.background);
            ImGui::PushStyleColor(ImGuiCol_Button, ToVec4(bg));
            ImGui::PushStyleColor(ImGuiCol_FrameBg, ToVec4(bg));
            colors += 2;
        }
        if (!m.enabled) ImGui::BeginDisabled();
        // A copy is kept so that the destructor matches the BeginDisabled decision made here,
        // whatever happens to the GUI state in between.
        enabled = m.enabled;
    }
    ~WidgetStyle() {
        if (!enabled) ImGui::EndDisabled();
        ImGui::PopStyleColor(colors);
        ImGui::PopFont();
    }
    bool enabled = true;
};

// ImGui reads a zero size as "fit automatically" and a negative one as relative to the available
// space, so both dimensions are held at one pixel or more.
ImVec2 Size(Rect r) { return ImVec2(std::max(r.width, 1.0f), std::max(r.height, 1.0f)); }

}  // namespace

using Impl = GuiSystem::Impl;

// ---------------------------------------------------------------- subsystem

GuiSystem::GuiSystem() : impl_(std::make_unique<Impl>()) {
    // Each system owns a context but shares the font atlas. The context that was current is put
    // back at the end, so creating a second world does not redirect ImGui calls of the first.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    impl_->ctx = ImGui::CreateContext(&SharedAtlas());
    ImGui::SetCurrentContext(impl_->ctx);
    ImGuiIO& io = ImGui::GetIO();
    // Null file names stop ImGui from writing its settings and log files.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.FontDefault = SharedAtlas().Fonts[0];
    // ImGui looks its navigation keys up through this map in io.KeysDown, which GuiStage fills by
    // KeyCode value. The map and that loop must keep using the same index.
    io.KeyMap[ImGuiKey_Tab] = static_cast<int>(KeyCode::Tab);
    io.KeyMap[ImGuiKey_LeftArrow] = static_cast<int>(KeyCode::LeftArrow);
    io.KeyMap[ImGuiKey_RightArrow] = static_cast<int>(KeyCode::RightArrow);
    io.KeyMap[ImGuiKey_UpArrow] = static_cast<int>(KeyCode::UpArrow);
    io.KeyMap[ImGuiKey_DownArrow] = static_cast<int>(KeyCode::DownArrow);
    io.KeyMap[ImGuiKey_Home] = static_cast<int>(KeyCode::Home);
    io.KeyMap[ImGuiKey_End] = static_cast<int>(KeyCode::End);
    io.KeyMap[ImGuiKey_Delete] = static_cast<int>(KeyCode::Delete);
    io.KeyMap[ImGuiKey_Backspace] = static_cast<int>(KeyCode::Backspace);
    io.KeyMap[ImGuiKey_Enter] = static_cast<int>(KeyCode::Return);
    io.KeyMap[ImGuiKey_Escape] = static_cast<int>(KeyCode::Escape);
    if (previous) ImGui::SetCurrentContext(previous);
}

GuiSystem::~GuiSystem() {
    // The backend is released while its context is alive and current, since its teardown may still
    // need ImGui; the context goes last.
    ImGui::SetCurrentContext(impl_->ctx);
    impl_->backend.reset();
    ImGui::DestroyContext(impl_->ctx);
}

GuiSystem& GuiSystem::Get() { return World::Current().Get<GuiSystem>(); }

void GuiSystem::SetBackend(std::unique_ptr<GuiBackend> backend) { impl_->backend = std::move(backend); }
GuiBackend* GuiSystem::backend() const { return impl_->backend.get(); }
void GuiSystem::SetInputSource(std::function<void(GuiInput&)> source) { impl_->source = std::move(source); }

// Releases the backend ahead of destruction. The destructor's own reset then finds nothing, and
// GuiStage tolerates a null backend.
void GuiSystem::OnQuit() { impl_->backend.reset(); }

namespace {
void DefaultInput(GuiInput& in) {
    Vector2 mp = Input::mousePosition();
    // Input's y grows upwards while the GUI's grows downwards, hence the flip: on a screen 1080
    // high, y = 1000 becomes 80.
    in.mousePosition = {mp.x, static_cast<float>(AppInfo::ScreenHeight()) - mp.y};
    // Also testing the "down this frame" flag keeps a click whose release came before this frame's
    // poll.
    for (int b = 0; b < 3; ++b) in.mouseDown[b] = Input::GetMouseButton(b) || Input::GetMouseButtonDown(b);
    in.wheel = Input::mouseScrollDelta().y;
}

// Reduces ImGui's input state to one event per pass, in order of priority: press, release, drag,
// wheel, then move or repaint. The lowest button number wins a tie, so a press made while moving
// is a MouseDown, not a drag. Needs ImGui::NewFrame to have run, as that computes the clicked,
// released and delta values.
void ComputeEvent(GUIEvent& e, const ImGuiIO& io) {
    e = GUIEvent();
    e.mousePosition = {io.MousePos.x, io.MousePos.y};
    e.delta = {io.MouseDelta.x, io.MouseDelta.y};
    for (int b = 0; b < 3; ++b)
        if (io.MouseClicked[b]) {
            e.type = GUIEventType::MouseDown;
            e.button = b;
            e.clickCount = io.MouseDoubleClicked[b] ? 2 : 1;
            return;
        }
    for (int b = 0; b < 3; ++b)
        if (io.MouseReleased[b]) {
            e.type = GUIEventType::MouseUp;
            e.button = b;
            return;
        }
    bool moved = io.MouseDelta.x != 0 || io.MouseDelta.y != 0;
    for (int b = 0; b < 3; ++b)
        if (io.MouseDown[b] && moved) {
            e.type = GUIEventType::MouseDrag;
            e.button = b;
            return;
        }
    if (io.MouseWheel != 0) {
        e.type = GUIEventType::ScrollWheel;
        // The sign is flipped: a wheel value of 1 gives a delta y of -1. This replaces the mouse
        // movement stored above.
        e.delta = {0, -io.MouseWheel};
        return;
    }
    e.type = moved ? GUIEventType::MouseMove : GUIEventType::Repaint;
}
}  // namespace

void GuiSystem::GuiStage() {
    Impl& m = *impl_;
    ImGui::SetCurrentContext(m.ctx);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(std::max(AppInfo::ScreenWidth(), 0)),
                            static_cast<float>(std::max(AppInfo::ScreenHeight(), 0)));
    float dt = Time::unscaledDeltaTime();
    // ImGui requires a positive time step, so a paused or first frame with zero delta is given
    // 1/60 s.
    io.DeltaTime = dt > 0 ? dt : 1.0f / 60.0f;

    GuiInput in;
    // A custom source replaces only the mouse, wheel and text input; the keyboard below is read
    // from Input in either case.
    if (m.source) m.source(in);
    else DefaultInput(in);
    io.MousePos = ImVec2(in.mousePosition.x, in.mousePosition.y);
    for (int b = 0; b < 3; ++b) io.MouseDown[b] = in.mouseDown[b];
    io.MouseWheel = in.wheel;
    if (!in.text.empty()) io.AddInputCharactersUTF8(in.text.c_str());
    for (int k = 0; k < KeyCount; ++k) io.KeysDown[k] = Input::GetKey(static_cast<KeyCode>(k));
    io.KeyCtrl = Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl);
    io.KeyShift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    io.KeyAlt = Input::GetKey(KeyCode::LeftAlt) || Input::GetKey(KeyCode::RightAlt);

    if (m.backend) m.backend->NewFrame();
    // Everything written to io above must come before this call, which turns it into the frame's
    // clicks, deltas and key presses.
    ImGui::NewFrame();

    // A full-screen, see-through host for calls made outside any window.
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::Begin("##GuiHost", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoFocusOnAppearing |
                     ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoScrollWithMouse);
    // Begin has already read the two style values, so popping them here keeps them from affecting
    // windows opened by hooks.
    ImGui::PopStyleVar(2);

    // Resets what must not leak from one pass to the next. The hot control, window rectangles and
    // scroll positions are deliberately absent from this list because they carry over.
    ++m.frame;
    m.color = Color::white();
    m.background = Color::white();
    m.matrix = Matrix4x4(1.0f);
    m.skin = GUISkin();
    m.enabled = true;
    m.log.clear();
    m.widgetCounter = 0;
    m.controlCounter = 0;
    m.scrollCounter = 0;
    // The root frame gives calls made outside any scope an origin of (0, 0).
    m.stack.assign(1, Impl::Frame{Impl::Scope::Root, {0, 0}, {}});
    ComputeEvent(m.event, io);

    m.inPass = true;
    World::Current().RunGuiHooks();
    m.inPass = false;
    if (m.stack.size() > 1) Debug::LogError("GUI: a group, scroll view or window was left open at the end of OnGUI");
    // Closes leftovers before the host's own End, which would otherwise be paired with the wrong
    // ImGui window.
    m.Unwind(1);

    ImGui::End();
    ImGui::Render();
    if (m.backend) m.backend->Render();
}

// ---------------------------------------------------------------- GUI state

Color GUI::color() {
    auto* m = State();
    return m ? m->color : Color::white();
}
void GUI::SetColor(Color c) {
    if (auto* m = State()) m->color = c;
}
Color GUI::backgroundColor() {
    auto* m = State();
    return m ? m->background : Color::white();
}
void GUI::SetBackgroundColor(Color c) {
    if (auto* m = State()) m->background = c;
}
// Returns a reference, so the answer without a GuiSystem needs storage that outlives the call.
const Matrix4x4& GUI::matrix() {
    static const Matrix4x4 identity(1.0f);
    auto* m = State();
    return m ? m->matrix : identity;
}
void GUI::SetMatrix(const Matrix4x4& mat) {
    if (auto* m = State()) m->matrix = mat;
}
// Gives the live skin, so edits affect the following calls and last until the next pass. Without a
// GuiSystem the shared fallback is rebuilt on each call, so edits to it do not persist.
GUISkin& GUI::skin() {
    if (auto* m = State()) return m->skin;
    static GUISkin fallback;
    fallback = GUISkin();
    return fallback;
}
// Copies the skin, so later changes to the caller's object have no effect; null restores the
// defaults.
void GUI::SetSkin(const GUISkin* s) {
    if (auto* m = State()) m->skin = s ? *s : GUISkin();
}
bool GUI::enabled() {
    auto* m = State();
    return m ? m->enabled : true;
}
void GUI::SetEnabled(bool on) {
    if (auto* m = State()) m->enabled = on;
}
bool GUI::inPass() {
    auto* m = State();
    return m && m->inPass;
}
const std::vector<GuiDrawRecord>& GUI::DrawLog() {
    static const std::vector<GuiDrawRecord> empty;
    auto* m = State();
    return m ? m->log : empty;
}

// ---------------------------------------------------------------- widgets

void GUI::Label(Rect r, const std::string& text) {
    // The overloads without a style test the pass first because the style lives in its state.
    // Outside a pass they stop here, so the error is logged once rather than again by the full
    // overload.
    if (auto* m = Pass("Label")) Label(r, text, m->skin.label);
}

void GUI::Label(Rect r, const std::string& text, const GUIStyle& style) {
    auto* m = Pass("Label");
    if (!m) return;
    Rect s = m->ToScreen(r);
    Color col = m->Tint(style.normal.textColor);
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
    // The background is multiplied by both backgroundColor and color, the text by color alone. It
    // is filled before the text so that the text lies on top.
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
    // The counter keeps two buttons with the same text apart. ImGui ties a press to this id until
    // release, so the button must keep its place in the call order over those frames for the click
    // to register.
    ImGui::PushID(++m->widgetCounter);
    bool clicked;
    {
        WidgetStyle ws(*m, style);
        ImGui::SetCursorScreenPos(ImVec2(s.x, s.y));
        clicked = ImGui::Button(text.c_str(), Size(s));
    }
    ImGui::PopID();
    return clicked && m->enabled;
}

bool GUI::Toggle(Rect r, bool value, const std::string& text) {
    auto* m = Pass("Toggle");
    // Outside a pass the value comes back unchanged, so callers can assign the result
    // unconditionally.
    return m ? Toggle(r, value, text, m->skin.toggle) : value;
}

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
    // Works on a copy, so a disabled toggle hands back exactly what it was given.
    return m->enabled ? v : value;
}

float GUI::HorizontalSlider(Rect r, float value, float leftValue, float rightValue) {
    auto* m = Pass("HorizontalSlider");
    if (!m) return value;
    Rect s = m->ToScreen(r);
    const GUIStyle& style = m->skin.horizontalSlider;
    m->Record(GuiDrawRecord::Kind::Slider, s, "", m->Tint(style.normal.textColor), ResolveSize(style), style.alignment);
    // The bounds may come in either order, but std::clamp needs the lower one first. With bounds
    // 10 and 0 and a value of 12, lo is 0, hi is 10 and v becomes 10.
    float lo = std::min(leftValue, rightValue), hi = std::max(leftValue, rightValue);
    // NaN compares false with everything and would pass through the clamp, so it starts at the
    // lower bound.
    float v = std::isnan(value) ? lo : std::clamp(value, lo, hi);
    // An empty range leaves nothing to drag: the call is logged but draws no slider and takes no
    // widget number.
    if (lo == hi) return lo;
    Impl::MatrixScope ms(*m);
    ImGui::PushID(++m->widgetCounter);
    {
        WidgetStyle ws(*m, style);
        ImGui::SetCursorScreenPos(ImVec2(s.x, s.y));
        ImGui::SetNextItemWidth(std::max(s.width, 1.0f));
        ImGui::SliderFloat("##slider", &v, lo, hi, "");
    }
    ImGui::PopID();
    // When disabled, the caller's value is returned as given, even if it lies outside the range.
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
        ImGui::InputText("##text", &v);
    }
    ImGui::PopID();
    if (!m->enabled) return text;
    // The limit counts bytes, and a negative one means no limit. It is applied after editing: with
    // a maximum of 5, "abcdefg" comes back as "abcde".
    if (maxLength >= 0 && static_cast<int>(v.size()) > maxLength) v.resize(maxLength);
    return v;
}

int GUI::SelectionGrid(Rect r, int selected, const std::vector<std::string>& texts, int xCount) {
    auto* m = Pass("SelectionGrid");
    if (!m) return selected;
    Rect s = m->ToScreen(r);
    const GUIStyle& style = m->skin.button;
    int n = static_cast<int>(texts.size());
    // A selection outside the list is allowed: it logs an empty text and highlights nothing, and
    // is returned unchanged unless a cell is clicked.
    std::string current = selected >= 0 && selected < n ? texts[selected] : "";
    m->Record(GuiDrawRecord::Kind::SelectionGrid, s, current, m->Tint(style.normal.textColor), ResolveSize(style),
              style.alignment);
    if (n == 0) return selected;
    int cols = std::max(1, xCount);
    // Rounds up so that a partly filled last row gets its space: 5 texts in 2 columns give (5 + 1)
    // / 2 = 3 rows. An xCount below 1 is treated as 1 to avoid dividing by zero.
    int rows = (n + cols - 1) / cols;
    float cw = s.width / cols, chh = s.height / rows;
    int result = selected;
    Impl::MatrixScope ms(*m);
    // The whole grid takes one widget number, and the cell index is pushed beneath it, so the
    // number of cells does not shift the ids of later widgets.
    ImGui::PushID(++m->widgetCounter);
    {
        WidgetStyle ws(*m, style);
        for (int i = 0; i < n; ++i) {
            ImGui::PushID(i);
            bool on = i == selected;
            if (on) ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(ImGuiCol_ButtonActive));
            // Cells fill row by row: with 2 columns, index 3 lands in column 1 of row 1.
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
    // A positive imageAspect overrides the texture's own proportions. If neither is usable the
    // aspect stays 0 and the image is stretched over the rectangle.
    float aspect = imageAspect > 0 ? imageAspect
                   : (tex.width > 0 && tex.height > 0 ? static_cast<float>(tex.width) / tex.height : 0.0f);
    Rect placed = s;
    ImVec2 uv0(0, 0), uv1(1, 1);
    if (aspect > 0 && s.width > 0 && s.height > 0) {
        float rectAspect = s.width / s.height;
        // Fitting shrinks the drawn rectangle and centres it. A square image in a 200 by 100
        // rectangle becomes 100 wide, starting 50 in from the left.
        if (mode == ScaleMode::ScaleToFit) {
            if (aspect > rectAspect) {
                float h = s.width / aspect;
                placed = Rect(s.x, s.y + (s.height - h) * 0.5f, s.width, h);
            } else {
                float w = s.height * aspect;
                placed = Rect(s.x + (s.width - w) * 0.5f, s.y, w, s.height);
            }
        } else if (mode == ScaleMode::ScaleAndCrop) {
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
    // The log gets both the requested rectangle and the one actually covered; they differ only
    // when fitting.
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
        // The pointer itself serves as the texture id. The draw list merely stores it until the
        // backend renders, so the texture has to stay alive to the end of GuiStage. A null texture
        // keeps GuiTexture's defaults and is still logged.
        t.nativeId = const_cast<Texture*>(texture);
    }
    DrawTexture(r, t, mode, alphaBlend, imageAspect);
}

Rect GUI::Window(int id, Rect r, const std::function<void(int)>& fn, const std::string& title) {
    auto* m = Pass("Window");
    if (!m) return r;
    auto last = m->windowRects.find(id);
    // Place and size are forced only when the caller's rectangle differs from the one last
    // returned. A caller that feeds the result back lets ImGui's dragging stand; one that passes a
    // constant rectangle pulls a dragged window back on the next pass.
    if (last == m->windowRects.end() || !(last->second == r)) {
        ImGui::SetNextWindowPos(ImVec2(r.x, r.y), ImGuiCond_Always);
        ImGui::SetNextWindowSize(Size(r), ImGuiCond_Always);
    }
    // ImGui displays the part before "###" but takes the identity from that marker on, so a
    // changing title keeps the same window.
    std::string name = title + "###GuiWindow" + std::to_string(id);
    ImGui::Begin(name.c_str(), nullptr,
                 ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoResize |
                     ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    // Read back after Begin, so the result includes any move by the user. The contents are then
    // placed relative to this corner.
    ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    Rect out(pos.x, pos.y, size.x, size.y);
    const GUIStyle& style = m->skin.window;
    m->Record(GuiDrawRecord::Kind::Window, out, title, m->Tint(style.normal.textColor), ResolveSize(style),
              style.alignment, id);
    std::size_t depth = m->stack.size();
    m->stack.push_back(Impl::Frame{Impl::Scope::Window, {pos.x, pos.y}, {}});
    try {
        if (fn) fn(id);
    } catch (...) {
        m->Unwind(depth);
        m->windowRects[id] = out;
        throw;
    }
    // The depth was taken before the window's own frame was pushed, so a balanced callback leaves
    // exactly depth + 1 entries.
    if (m->stack.size() > depth + 1) Debug::LogError("GUI: a group or scroll view was left open in window " + std::to_string(id));
    m->Unwind(depth);
    m->windowRects[id] = out;
    return out;
}

// Opens a child window and returns its current scroll position, which the caller passes in again
// on the next pass. The child's name and remembered position depend on the order of the scroll
// views.
Vector2 GUI::BeginScrollView(Rect position, Vector2 scroll, Rect viewRect) {
    auto* m = Pass("BeginScrollView");
    if (!m) return scroll;
    Rect s = m->ToScreen(position);
    int index = ++m->scrollCounter;
    m->Record(GuiDrawRecord::Kind::ScrollView, s, "", m->color, 0, TextAnchor::UpperLeft);
    ImGui::SetCursorScreenPos(ImVec2(s.x, s.y));
    std::string name = "##GuiScroll" + std::to_string(index);
    ImGuiWindowFlags flags = viewRect.width > position.width ? ImGuiWindowFlags_HorizontalScrollbar : 0;
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::BeginChild(name.c_str(), Size(s), false, flags);
    ImGui::PopStyleVar();
    auto last = m->scrollPositions.find(index);
    // The scroll is set only when the caller's value differs from the one last returned; otherwise
    // ImGui's own wheel and scrollbar movement is kept.
    if (last == m->scrollPositions.end() || last->second != scroll) {
        ImGui::SetScrollX(scroll.x);
        ImGui::SetScrollY(scroll.y);
    }
    Vector2 cur(ImGui::GetScrollX(), ImGui::GetScrollY());
    ImVec2 wp = ImGui::GetWindowPos();
    // Maps content coordinates to the screen. With the child at (100, 50), scrolled down by 30,
    // and a view rect at (0, 0), the origin is (100, 20), so a control at y = 40 appears at 60, 10
    // below the child's top.
    m->stack.push_back(Impl::Frame{Impl::Scope::Scroll, {wp.x - cur.x - viewRect.x, wp.y - cur.y - viewRect.y}, viewRect});
    m->scrollPositions[index] = cur;
    return cur;
}

void GUI::EndScrollView() {
    auto* m = Pass("EndScrollView");
    if (!m) return;
    // A mismatched call is reported and leaves the stack alone; closing a different kind of scope
    // here would break ImGui's nesting.
    if (m->stack.back().scope != Impl::Scope::Scroll) {
        Debug::LogError("GUI.EndScrollView without a matching BeginScrollView");
        return;
    }
    Impl::Frame f = m->stack.back();
    // The content's extent lets the child scroll over the whole view rect.
    ImGui::SetCursorScreenPos(ImVec2(f.origin.x + f.view.xMax(), f.origin.y + f.view.yMax()));
    // A zero-size item registers the cursor position as content. It has to be submitted before
    // EndChild, while the child is still the current window.
    ImGui::Dummy(ImVec2(0, 0));
    m->stack.pop_back();
    ImGui::EndChild();
}

void GUI::BeginGroup(Rect r) {
    auto* m = Pass("BeginGroup");
    if (!m) return;
    Rect s = m->ToScreen(r);
    // The last argument intersects with the clip already in force, so a nested group cannot draw
    // outside its parent.
    ImGui::PushClipRect(ImVec2(s.x, s.y), ImVec2(s.xMax(), s.yMax()), true);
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

// ---------------------------------------------------------------- utility and events

void GUIUtility::RotateAroundPivot(float angle, Vector2 pivot) {
    auto* m = State();
    if (!m) return;
    // The matrix acts on screen-space vertices, so the pivot is converted out of the current scope
    // first.
    Vector2 p = GUIToScreenPoint(pivot);
    Matrix4x4 t = glm::translate(Matrix4x4(1.0f), Vector3(p, 0));
    Matrix4x4 rz = glm::rotate(Matrix4x4(1.0f), angle * Mathf::Deg2Rad, Vector3(0, 0, 1));
    Matrix4x4 back = glm::translate(Matrix4x4(1.0f), Vector3(-p, 0));
    // Read from right to left: the existing matrix, then the pivot moved to the origin, the
    // rotation, and the move back. For 90 degrees about (100, 100), the point (110, 100) goes to
    // (10, 0), (0, 10) and finally (100, 110), which is clockwise on screen because y runs down.
    m->matrix = t * rz * back * m->matrix;
}

void GUIUtility::ScaleAroundPivot(Vector2 scale, Vector2 pivot) {
    auto* m = State();
    if (!m) return;
    Vector2 p = GUIToScreenPoint(pivot);
    Matrix4x4 t = glm::translate(Matrix4x4(1.0f), Vector3(p, 0));
    Matrix4x4 sc = glm::scale(Matrix4x4(1.0f), Vector3(scale, 1));
    Matrix4x4 back = glm::translate(Matrix4x4(1.0f), Vector3(-p, 0));
    // Same order as the rotation, so the pivot stays fixed: scaling by 2 about (50, 50) sends (60,
    // 50) to (70, 50).
    m->matrix = t * sc * back * m->matrix;
}

int GUIUtility::hotControl() {
    auto* m = State();
    return m ? m->hotControl : 0;
}
void GUIUtility::SetHotControl(int id) {
    if (auto* m = State()) m->hotControl = id;
}
// Ids come from call order alone, starting at 1 in each pass, and the arguments play no part. Zero
// is left free to mean "no hot control".
int GUIUtility::GetControlID(int, FocusType, Rect) {
    auto* m = State();
    return m ? ++m->controlCounter : 0;
}
// Adds only the scope's offset; GUI::matrix is not taken into account, nor in the inverse below.
Vector2 GUIUtility::GUIToScreenPoint(Vector2 p) {
    auto* m = State();
    return m ? p + m->origin() : p;
}
Vector2 GUIUtility::ScreenToGUIPoint(Vector2 p) {
    auto* m = State();
    return m ? p - m->origin() : p;
}

// Returns the shared event of the pass, so a change made by one control is seen by those called
// after it. Without a GuiSystem the caller gets a fresh default event.
GUIEvent& GUIEvent::current() {
    if (auto* m = State()) return m->event;
    static GUIEvent idle;
    idle = GUIEvent();
    return idle;
}

// While some control is hot, button events are hidden from the others: with hot control 3, a drag
// reads as Ignore for control 5 but as MouseDrag for 3. Wheel, move and repaint events are not
// filtered.
GUIEventType GUIEvent::GetTypeForControl(int controlId) const {
    int hot = GUIUtility::hotControl();
    bool mouse = type == GUIEventType::MouseDown || type == GUIEventType::MouseUp || type == GUIEventType::MouseDrag;
    if (mouse && hot != 0 && hot != controlId) return GUIEventType::Ignore;
    return type;
}

}  // namespace engine
