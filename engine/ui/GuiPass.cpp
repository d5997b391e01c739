// The immediate-mode GUI pass: the subsystem, its per-pass state, the GUI's global settings,
// events and the small utilities. The widgets are in GuiWidgets.cpp.

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/AppInfo.h"
#include "engine/time/Time.h"
#include "engine/ui/internal/GuiState.h"

namespace engine {

using namespace gui_internal;
using Impl = GuiSystem::Impl;

namespace gui_internal {

// The gate for calls that draw: it gives the state only during the pass and opens the ImGui frame
// on the first such call. Outside the pass it returns null, and callers return their input or a
// neutral value. The error is logged once per frame number, so a misplaced call in a loop does not
// flood the log.
GuiSystem::Impl* Pass(const char* what) {
    GuiSystem* g = World::Current().Find<GuiSystem>();
    if (g && g->impl().inPass) {
        if (!g->impl().frameOpen) g->impl().OpenFrame();
        return &g->impl();
    }
    int frame = g ? g->impl().frame : -1;
    if (!g || g->impl().errorFrame != frame) {
        if (g) g->impl().errorFrame = frame;
        Debug::LogError("GUI.{0} can only be called from OnGUI", what);
    }
    return nullptr;
}

// For settings and queries that work outside the pass too: no error and no frame opened. Find does
// not create the subsystem, so callers must handle null.
GuiSystem::Impl* State() {
    GuiSystem* g = World::Current().Find<GuiSystem>();
    return g ? &g->impl() : nullptr;
}

}  // namespace gui_internal

// ---------------------------------------------------------------- subsystem

GuiSystem::GuiSystem() : impl_(std::make_unique<Impl>()) {
    // The context that was current is put back at the end, so creating this system does not
    // redirect ImGui calls meant for another one.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    impl_->ctx = ImGui::CreateContext(&SharedAtlas());
    ImGui::SetCurrentContext(impl_->ctx);
    ImGuiIO& io = ImGui::GetIO();
    // Null file names stop ImGui from keeping window positions and logs on disk.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.FontDefault = SharedAtlas().Fonts[0];
    // ImGui looks these keys up as indices into KeysDown, which OpenFrame fills by KeyCode. The
    // two must use the same numbering.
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
    // The backend is released while its context is still alive and current, since it may hold
    // resources tied to that context.
    ImGui::SetCurrentContext(impl_->ctx);
    impl_->backend.reset();
    ImGui::DestroyContext(impl_->ctx);
}

ImGuiContext* GuiSystem::imguiContext() const { return impl_->ctx; }

GuiSystem& GuiSystem::Get() { return World::Current().Get<GuiSystem>(); }

void GuiSystem::SetBackend(std::unique_ptr<GuiBackend> backend) { impl_->backend = std::move(backend); }
GuiBackend* GuiSystem::backend() const { return impl_->backend.get(); }
void GuiSystem::SetInputSource(std::function<void(GuiInput&)> source) { impl_->source = std::move(source); }

void GuiSystem::OnQuit() { impl_->backend.reset(); }


namespace {
// Built once: a skin is costly to build.
const GUISkin& DefaultSkin() {
    static const GUISkin skin;
    return skin;
}

void DefaultInput(GuiInput& in) {
    Vector2 mp = Input::mousePosition();
    // Input measures y from the bottom: on a screen 720 high, y = 700 becomes 20 from the top.
    in.mousePosition = {mp.x, static_cast<float>(AppInfo::ScreenHeight()) - mp.y};
    // A press reported for this frame counts even if the button no longer reads as held, so a very
    // short click is not lost.
    for (int b = 0; b < 3; ++b) in.mouseDown[b] = Input::GetMouseButton(b) || Input::GetMouseButtonDown(b);
    in.wheel = Input::mouseScrollDelta().y;
    in.text = Input::inputString();
}

// Reduces the frame's input to one event, testing the kinds in order of rank; lower ones are
// dropped, so a press during a wheel turn hides the wheel. It reads click, release and delta
// values that ImGui::NewFrame computes, so it must run after it.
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
        // The sign is flipped: a wheel value of 1 gives delta.y = -1. This replaces the mouse
        // movement stored above.
        e.delta = {0, -io.MouseWheel};
        return;
    }
    e.type = moved ? GUIEventType::MouseMove : GUIEventType::Repaint;
}

}  // namespace

// Runs one pass: resets the per-pass state, runs the hooks, then closes the ImGui frame if a hook
// caused it to open. The log is cleared at the start rather than the end, so it stays readable
// until the next pass.
void GuiSystem::GuiStage() {
    Impl& m = *impl_;
    ImGui::SetCurrentContext(m.ctx);
    ++m.frame;
    m.color = Color::white();
    m.background = Color::white();
    m.matrix = Matrix4x4(1.0f);
    if (m.skinTouched) {  // copied only after a change
        m.skin = DefaultSkin();
        m.skinTouched = false;
    }
    m.enabled = true;
    m.log.clear();
    // Restarting the counters gives the same sequence of calls the same ids each pass. State
    // carried between passes, such as layoutMeasures, relies on this.
    m.widgetCounter = 0;
    m.controlCounter = 0;
    m.scrollCounter = 0;
    m.layoutCounter = 0;
    m.layout.clear();
    m.event = GUIEvent();
    // The root frame with origin (0, 0) is always at the bottom of the stack; CloseFrame treats
    // anything above it as left open.
    m.stack.assign(1, Impl::Frame{Impl::Scope::Root, {0, 0}, {}});

    m.inPass = true;
    World::Current().RunGuiHooks();
    m.inPass = false;
    if (m.frameOpen) m.CloseFrame();
}

void Impl::OpenFrame() {
    // Set first, so a GUI call made from the input source or the backend does not open the frame
    // again.
    frameOpen = true;
    ImGuiIO& io = ImGui::GetIO();
    if (!backend || !backend->feedsInput()) {
        io.DisplaySize = ImVec2(static_cast<float>(std::max(AppInfo::ScreenWidth(), 0)),
                                static_cast<float>(std::max(AppInfo::ScreenHeight(), 0)));
        float dt = Time::unscaledDeltaTime();
        // ImGui needs a positive time step, so a frame with no elapsed time is given 1/60 s.
        io.DeltaTime = dt > 0 ? dt : 1.0f / 60.0f;

        // The defaults mean no mouse and no buttons, so a source may fill in only what it has.
        // Keys and modifiers below come from Input even with a custom source.
        GuiInput in;
        if (source) source(in);
        else DefaultInput(in);
        io.MousePos = ImVec2(in.mousePosition.x, in.mousePosition.y);
        for (int b = 0; b < 3; ++b) io.MouseDown[b] = in.mouseDown[b];
        io.MouseWheel = in.wheel;
        if (!in.text.empty()) io.AddInputCharactersUTF8(in.text.c_str());
        for (int k = 0; k < KeyCount; ++k) io.KeysDown[k] = Input::GetKey(static_cast<KeyCode>(k));
        io.KeyCtrl = Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl);
        io.KeyShift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
        io.KeyAlt = Input::GetKey(KeyCode::LeftAlt) || Input::GetKey(KeyCode::RightAlt);
    }

    if (backend) backend->NewFrame();
    ImGui::NewFrame();

    // A full-screen, see-through host for calls made outside any window.
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    // Without padding and border the host's content starts exactly at the screen corner. Begin
    // reads both values, so they are popped right after it and later windows keep the normal
    // style.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::Begin("##GuiHost", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoFocusOnAppearing |
                     ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoScrollWithMouse);
    ImGui::PopStyleVar(2);
    ComputeEvent(event, io);
}

void Impl::CloseFrame() {
    frameOpen = false;
    if (stack.size() > 1) Debug::LogError("GUI: a group, scroll view or window was left open at the end of OnGUI");
    // Leftover scopes must be closed before End, because ImGui matches Begin and End by nesting
    // and this End belongs to the host window.
    Unwind(1);
    ImGui::End();
    ImGui::Render();
    if (backend) backend->Render();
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
const Matrix4x4& GUI::matrix() {
    static const Matrix4x4 identity(1.0f);
    auto* m = State();
    return m ? m->matrix : identity;
}
void GUI::SetMatrix(const Matrix4x4& mat) {
    if (auto* m = State()) m->matrix = mat;
}
GUISkin& GUI::skin() {
    if (auto* m = State()) {
        // The caller gets a writable reference, so handing it out already counts as a change and
        // the next pass restores the default skin.
        m->skinTouched = true;
        return m->skin;
    }
    static GUISkin fallback;
    // Without a GUI system the caller gets a scratch skin, reset on each call so that edits do not
    // carry over.
    fallback = DefaultSkin();
    return fallback;
}
void GUI::SetSkin(const GUISkin* s) {
    if (auto* m = State()) {
        m->skin = s ? *s : DefaultSkin();
        m->skinTouched = true;
    }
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

// ---------------------------------------------------------------- utility and events

void GUIUtility::RotateAroundPivot(float angle, Vector2 pivot) {
    auto* m = State();
    if (!m) return;
    // The matrix works in screen pixels, so a pivot given inside a group or window is converted
    // first.
    Vector2 p = GUIToScreenPoint(pivot);
    Matrix4x4 t = glm::translate(Matrix4x4(1.0f), Vector3(p, 0));
    Matrix4x4 rz = glm::rotate(Matrix4x4(1.0f), angle * Mathf::Deg2Rad, Vector3(0, 0, 1));
    Matrix4x4 back = glm::translate(Matrix4x4(1.0f), Vector3(-p, 0));
    // Multiplying on the left applies the rotation after the existing matrix. With y pointing down
    // a positive angle turns clockwise: 90 degrees about (100, 100) takes (110, 100) to (100,
    // 110).
    m->matrix = t * rz * back * m->matrix;
}

void GUIUtility::ScaleAroundPivot(Vector2 scale, Vector2 pivot) {
    auto* m = State();
    if (!m) return;
    Vector2 p = GUIToScreenPoint(pivot);
    Matrix4x4 t = glm::translate(Matrix4x4(1.0f), Vector3(p, 0));
    Matrix4x4 sc = glm::scale(Matrix4x4(1.0f), Vector3(scale, 1));
    Matrix4x4 back = glm::translate(Matrix4x4(1.0f), Vector3(-p, 0));
    // Example: scale 2 about (100, 100) moves (110, 120) to (120, 140) and leaves the pivot in
    // place.
    m->matrix = t * sc * back * m->matrix;
}

int GUIUtility::hotControl() {
    auto* m = State();
    return m ? m->hotControl : 0;
}
void GUIUtility::SetHotControl(int id) {
    if (auto* m = State()) m->hotControl = id;
}
int GUIUtility::GetControlID(int, FocusType, Rect) {
    auto* m = State();
    // The arguments play no part, only the call order. Ids start at 1 because 0 means no hot
    // control.
    return m ? ++m->controlCounter : 0;
}
Vector2 GUIUtility::GUIToScreenPoint(Vector2 p) {
    auto* m = State();
    // Only the origin of the current group or window is added; GUI::matrix is not applied. With
    // the origin at (50, 30), (10, 5) becomes (60, 35).
    return m ? p + m->origin() : p;
}
Vector2 GUIUtility::ScreenToGUIPoint(Vector2 p) {
    auto* m = State();
    return m ? p - m->origin() : p;
}

GUIEvent& GUIEvent::current() {
    if (auto* m = State()) {
        // Events come from the ImGui frame: reading one in the pass opens it.
        if (m->inPass && !m->frameOpen) m->OpenFrame();
        // This is the shared event itself, so after Use() later readers in the same pass see Used.
        return m->event;
    }
    static GUIEvent idle;
    idle = GUIEvent();
    return idle;
}

GUIEventType GUIEvent::GetTypeForControl(int controlId) const {
    int hot = GUIUtility::hotControl();
    bool mouse = type == GUIEventType::MouseDown || type == GUIEventType::MouseUp || type == GUIEventType::MouseDrag;
    // With control 5 hot, control 7 sees a press, release or drag as Ignore. Moves and the wheel
    // still reach every control.
    if (mouse && hot != 0 && hot != controlId) return GUIEventType::Ignore;
    return type;
}

}  // namespace engine
