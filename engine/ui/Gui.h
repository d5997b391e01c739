#pragma once
// The immediate-mode GUI: behaviours draw and handle widgets in their OnGUI hook, once per frame,
// in the GUI pass after drawing. Coordinates are pixels with the origin at the top left;
// rectangles are (x, y, width, height). Inside a window, a group or a scroll view they are
// relative to it.
//
// The pass runs over Dear ImGui: every call draws into ImGui's draw lists (the current window's,
// else a full-screen host layer), so it works without any window and headless, where no renderer
// backend exists and the font atlas is still built. The ImGui frame opens with the pass's first
// call that draws or reads GUIEvent::current(); a pass in which no behaviour does either runs the
// hooks and nothing else. Every call is also recorded in GUI::DrawLog()
// (kind, screen rectangle, text, colour) so tests can check what a frame drew.
//
// Calls outside the pass log an error and draw nothing. GUI::color, matrix, skin and enabled go
// back to their defaults at the start of each pass.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/World.h"
#include "engine/ui/UITypes.h"

struct ImGuiContext;

namespace engine {

enum class ScaleMode { StretchToFill = 0, ScaleAndCrop = 1, ScaleToFit = 2 };

class Texture;

// A texture as the GUI sees it: the backend's handle (null headless), its pixel size and a name.
struct GuiTexture {
    std::string name;
    int width = 0;
    int height = 0;
    void* nativeId = nullptr;
};

struct GUIStyleState {
    Color textColor = Color::white();
    Color background = Color::clear();  // clear draws no background
};

class GUIStyle {
public:
    GUIStyle() = default;
    explicit GUIStyle(std::string styleName) : name(std::move(styleName)) {}

    std::string name;
    int fontSize = 0;  // 0: the default size
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
    RectOffset padding;
    GUIStyleState normal;
    GUIStyleState hover;
    GUIStyleState active;

    // Pixel size of the text in this style (padding included).
    Vector2 CalcSize(std::string_view text) const;
    static const GUIStyle& none();
};

class GUISkin {
public:
    GUISkin();
    std::string name = "default";
    GUIStyle box, label, button, toggle, textField, window, horizontalSlider, scrollView;
    std::vector<GUIStyle> customStyles;

    // Built-in styles by their names ("box", "label", "button", ...), then custom ones.
    const GUIStyle* FindStyle(std::string_view styleName) const;
    // As FindStyle; a missing name logs a warning and gives the label style.
    const GUIStyle& GetStyle(std::string_view styleName) const;
};

struct GuiDrawRecord {
    enum class Kind { Label, Box, Button, Toggle, Slider, TextField, SelectionGrid, Texture, Window, ScrollView };
    Kind kind = Kind::Label;
    Rect rect;          // screen pixels, origin top left (offsets of windows and groups applied)
    Rect contentRect;   // textures: where the picture lands after its scale mode; else = rect
    std::string text;   // label, button or window text; texture name
    Color color = Color::white();  // text colour (textures: the tint) after GUI::color
    int fontSize = 0;   // resolved size in pixels
    TextAnchor alignment = TextAnchor::UpperLeft;
    Matrix4x4 matrix{1.0f};  // GUI::matrix at the call
    int id = -1;        // window id
};

enum class GUIEventType {
    MouseDown = 0,
    MouseUp = 1,
    MouseMove = 2,
    MouseDrag = 3,
    ScrollWheel = 6,
    Repaint = 7,
    Layout = 8,
    Ignore = 11,
    Used = 12,
};

enum class FocusType { Keyboard = 1, Passive = 2 };

// The frame's most significant pointer event (a press wins over a release, then drag, wheel,
// move); Repaint otherwise.
class GUIEvent {
public:
    static GUIEvent& current();
    GUIEventType type = GUIEventType::Repaint;
    Vector2 mousePosition{0, 0};  // top-left origin
    Vector2 delta{0, 0};
    int button = 0;
    int clickCount = 0;
    void Use() { type = GUIEventType::Used; }
    // The type as a control sees it: mouse events belong to the hot control while one is set.
    GUIEventType GetTypeForControl(int controlId) const;
};

class GUI {
public:
    static Color color();
    static void SetColor(Color c);
    static Color backgroundColor();
    static void SetBackgroundColor(Color c);
    static const Matrix4x4& matrix();
    static void SetMatrix(const Matrix4x4& m);
    static GUISkin& skin();
    // Copies the skin; null restores the default.
    static void SetSkin(const GUISkin* skin);
    static bool enabled();
    static void SetEnabled(bool on);

    static void Label(Rect r, const std::string& text);
    static void Label(Rect r, const std::string& text, const GUIStyle& style);
    static void Box(Rect r, const std::string& text);
    static void Box(Rect r, const std::string& text, const GUIStyle& style);
    // True in the frame the button is clicked (released over it).
    static bool Button(Rect r, const std::string& text);
    static bool Button(Rect r, const std::string& text, const GUIStyle& style);
    static bool Toggle(Rect r, bool value, const std::string& text);
    static bool Toggle(Rect r, bool value, const std::string& text, const GUIStyle& style);
    static float HorizontalSlider(Rect r, float value, float leftValue, float rightValue);
    static std::string TextField(Rect r, const std::string& text, int maxLength = -1);
    static int SelectionGrid(Rect r, int selected, const std::vector<std::string>& texts, int xCount);
    static void DrawTexture(Rect r, const GuiTexture& texture, ScaleMode mode = ScaleMode::StretchToFill,
                            bool alphaBlend = true, float imageAspect = 0);
    // An engine texture; the draw data carries the Texture* as its texture id, which the
    // windowed backend resolves to its own texture before drawing.
    static void DrawTexture(Rect r, const Texture* texture, ScaleMode mode = ScaleMode::StretchToFill,
                            bool alphaBlend = true, float imageAspect = 0);
    // A movable window; fn(id) draws its content relative to the window's top left. Returns the
    // window's rectangle (moved when the user dragged it).
    static Rect Window(int id, Rect r, const std::function<void(int)>& fn, const std::string& title);
    // Windows drag by their title bar; kept so callers read plainly.
    static void DragWindow() {}
    static void DragWindow(Rect) {}
    static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect);
    static void EndScrollView();
    static void BeginGroup(Rect r);
    static void EndGroup();

    // Everything the current (or last) pass drew, in call order.
    static const std::vector<GuiDrawRecord>& DrawLog();
    static bool inPass();
};

// Automatic layout over GUI: rows stack down the current area (the screen, a window's client
// area, an area or a layout scroll view); a horizontal row places its items left to right. An
// item of a given width keeps it; a flexible item (width < 0) shares the width the fixed items
// leave. A row measures itself at its end, and from the next pass on its flexible items share
// exactly what is left; in a row's first pass a flexible item takes the rest of the row. Layout
// scroll views size their content the same way, by what they held in the previous pass.
class GUILayout {
public:
    static constexpr float LineHeight = 20;
    static constexpr float Spacing = 2;

    // An area in the current GUI space; layout inside it starts at its top left.
    static void BeginArea(Rect r);
    static void EndArea();
    static void BeginHorizontal();
    static void EndHorizontal();
    static void BeginVertical();
    static void EndVertical();
    // Empty space along the current direction.
    static void Space(float pixels);

    // Width < 0: flexible (labels and buttons: their text's natural width).
    static void Label(const std::string& text, float width = -1);
    static void Box(const std::string& text, float height = LineHeight);  // full width
    static bool Button(const std::string& text, float width = -1);
    static bool Toggle(bool value, const std::string& text, float width = -1);
    static float HorizontalSlider(float value, float leftValue, float rightValue, float width = -1);
    static std::string TextField(const std::string& text, float width = -1);
    static int SelectionGrid(int selected, const std::vector<std::string>& texts, int xCount, float width = -1);
    // Takes the rest of the current area's height (or `height` when given).
    static Vector2 BeginScrollView(Vector2 scrollPosition, float height = -1);
    static void EndScrollView();

    // The rectangle the next item of that size gets (current GUI space); for custom controls.
    static Rect GetRect(float width, float height);
    // The last item's rectangle.
    static Rect GetLastRect();
};

class GUIUtility {
public:
    // GUI::matrix = T(pivot) R(angle about the screen normal) T(-pivot) GUI::matrix; angles in
    // degrees, clockwise on screen.
    static void RotateAroundPivot(float angle, Vector2 pivot);
    static void ScaleAroundPivot(Vector2 scale, Vector2 pivot);
    static int hotControl();
    static void SetHotControl(int id);
    // Ids in call order within a pass (stable while the calls are).
    static int GetControlID(int hint, FocusType focus, Rect position = Rect());
    // Between the current group/window space and the screen.
    static Vector2 GUIToScreenPoint(Vector2 p);
    static Vector2 ScreenToGUIPoint(Vector2 p);
};

// What the windowed app plugs in to show the GUI: NewFrame runs before the ImGui frame starts
// (after the pass fed display size and input, unless the backend feeds them itself), Render after
// ImGui::Render() with the frame's draw data available through ImGui::GetDrawData(). Both run
// only in frames in which some behaviour draws.
class GuiBackend {
public:
    virtual ~GuiBackend() = default;
    virtual void NewFrame() {}
    virtual void Render() = 0;
    // True when the backend gives ImGui its display size, time and input (a window's event pump).
    virtual bool feedsInput() const { return false; }
};

// Pointer and text input for the pass. The default feed reads engine::Input (mouse position
// flipped to a top-left origin, buttons, wheel, the frame's typed text).
struct GuiInput {
    Vector2 mousePosition{-1e6f, -1e6f};  // top-left origin; far away = no mouse
    bool mouseDown[3] = {false, false, false};
    float wheel = 0;
    std::string text;  // characters typed this frame (UTF-8)
};

class GuiSystem : public Subsystem {
public:
    GuiSystem();
    ~GuiSystem() override;

    // The current world's pass (created on first use).
    static GuiSystem& Get();
    static void Install() { Get(); }

    void JoinStages(World& w) override { w.Join(Stage::Gui, *this, &GuiSystem::GuiStage); }
    void GuiStage();
    void OnQuit() override;

    // None (the default) leaves the pass headless.
    void SetBackend(std::unique_ptr<GuiBackend> backend);
    GuiBackend* backend() const;
    // Empty restores the default feed.
    void SetInputSource(std::function<void(GuiInput&)> source);

    static constexpr int DefaultFontSize = 13;
    // Sizes baked into the font atlas; other sizes scale the nearest one.
    static const std::vector<int>& BakedFontSizes();
    // Characters the atlas must hold beyond the common Chinese set (texts content will show);
    // asked for before the first GUI pass, as the atlas is built once.
    static void RequestGlyphs(std::string_view utf8);

    // This pass's Dear ImGui context (a window's GUI backend works in it).
    ImGuiContext* imguiContext() const;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
