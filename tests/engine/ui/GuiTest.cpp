// The immediate-mode GUI pass, headless: hooks run in order after the frame hooks, calls land
// in the draw log with their screen geometry, and buttons answer scripted mouse input.

#include <functional>

#include "engine/render/Texture.h"
#include "engine/ui/Font.h"
#include "engine/ui/Gui.h"
#include "engine/ui/internal/GuiState.h"
#include "tests/engine/ui/UiFixture.h"

namespace ui_test {
namespace {

struct GuiHook : Behaviour {
    std::function<void()> onGui;
    std::vector<std::string>* order = nullptr;
    std::string tag;
    void Update() override {
        if (order) order->push_back(tag + ":Update");
    }
    void LateUpdate() override {
        if (order) order->push_back(tag + ":LateUpdate");
    }
    void OnGUI() override {
        if (order) order->push_back(tag + ":OnGUI");
        if (onGui) onGui();
    }
};

// The order is read when the component is added, so it is fixed per type.
template <int Order>
struct OrderedHook : GuiHook {
    int ExecutionOrder() const override { return Order; }
};

class ImmediateGui : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        GuiSystem::Install();
    }
    GuiHook* Hook(std::function<void()> fn) {
        auto* h = GameObject::Create("Hook")->AddComponent<GuiHook>();
        h->onGui = std::move(fn);
        return h;
    }
    static Vector2 Apply(const Matrix4x4& m, Vector2 p) {
        Vector4 v = m * Vector4(p.x, p.y, 0, 1);
        return {v.x, v.y};
    }
};

// Asked for at start-up, before any test builds the atlas, as content asks at registration.
const bool glyphsRequested = (GuiSystem::RequestGlyphs("瞄"), true);

// The help and tool windows write Chinese at the text sizes.
TEST_F(ImmediateGui, TheTextSizesDrawChineseAndTheDisplaySizesStayLatin) {
    ASSERT_FALSE(FontAtlas::CjkFallbackFile().empty()) << "the setup installs a Chinese font";
    ASSERT_TRUE(glyphsRequested);
    for (int size : {GuiSystem::DefaultFontSize, 12}) {
        ImFont* font = gui_internal::FontFor(size);
        for (ImWchar c : {ImWchar(0x6309), ImWchar(0x952E), ImWchar(0x3002), ImWchar('A')})  // 按 键 。 A
            EXPECT_NE(font->FindGlyphNoFallback(c), nullptr) << size << " " << c;
    }
    EXPECT_EQ(gui_internal::FontFor(45)->FindGlyphNoFallback(ImWchar(0x6309)), nullptr);
    // 瞄 is outside the common set; content asks for it before the first pass.
    EXPECT_NE(gui_internal::FontFor(12)->FindGlyphNoFallback(ImWchar(0x7784)), nullptr);
}

TEST_F(ImmediateGui, HooksRunAfterTheFrameHooksInExecutionOrder) {
    std::vector<std::string> order;
    auto* late = GameObject::Create("Late")->AddComponent<OrderedHook<5>>();
    late->order = &order;
    late->tag = "B";
    auto* early = GameObject::Create("Early")->AddComponent<OrderedHook<-5>>();
    early->order = &order;
    early->tag = "A";
    Frame();
    EXPECT_EQ(order, (std::vector<std::string>{"A:Update", "B:Update", "A:LateUpdate", "B:LateUpdate", "A:OnGUI",
                                               "B:OnGUI"}));
}

TEST_F(ImmediateGui, LabelsAndBoxesLandInTheDrawLogWithTheirStyle) {
    std::vector<Color> colorAtStart;
    std::vector<int> skinSizeAtStart;
    std::vector<std::string> skinNameAtStart;
    Hook([&] {
        colorAtStart.push_back(GUI::color());
        skinSizeAtStart.push_back(GUI::skin().box.fontSize);
        skinNameAtStart.push_back(GUI::skin().name);
        GUIStyle style;
        style.fontSize = 45;
        style.normal.textColor = Color::green();
        style.alignment = TextAnchor::MiddleLeft;
        GUI::Label(Rect(0, 0, 800, 12), "60 fps", style);
        GUI::SetColor({1, 1, 1, 0.5f});
        GUI::Box(Rect(15, 60, 500, 200), "Result: 12");
        GUISkin other;
        other.name = "other";
        GUI::SetSkin(&other);
        GUI::skin().box.fontSize = 77;  // changes to the skin last this pass only
    });
    Frame();
    const auto& log = GUI::DrawLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].kind, GuiDrawRecord::Kind::Label);
    EXPECT_EQ(log[0].rect, Rect(0, 0, 800, 12));
    EXPECT_EQ(log[0].text, "60 fps");
    EXPECT_EQ(log[0].fontSize, 45);
    EXPECT_EQ(log[0].color, Color::green());
    EXPECT_EQ(log[0].alignment, TextAnchor::MiddleLeft);
    EXPECT_EQ(log[1].kind, GuiDrawRecord::Kind::Box);
    EXPECT_EQ(log[1].rect, Rect(15, 60, 500, 200));
    EXPECT_EQ(log[1].fontSize, 13);  // the default size
    EXPECT_FLOAT_EQ(log[1].color.a, 0.5f);  // GUI::color tints what follows
    // The next pass starts from the defaults again.
    Frame();
    EXPECT_EQ(colorAtStart, (std::vector<Color>{Color::white(), Color::white()}));
    ASSERT_EQ(skinSizeAtStart.size(), 2u);
    EXPECT_EQ(skinSizeAtStart[1], skinSizeAtStart[0]);
    EXPECT_NE(skinSizeAtStart[0], 77);
    EXPECT_EQ(skinNameAtStart, (std::vector<std::string>{"default", "default"}));
    EXPECT_EQ(GUI::DrawLog().size(), 2u);
}

// Textures land where they are drawn; one turned about its pivot keeps its rectangle and carries
// the turn in its matrix.
TEST_F(ImmediateGui, TexturesKeepTheirRectanglesAndATurnedOneTurnsAboutItsPivot) {
    const float angle = -30;
    GuiTexture back{"Back", 64, 8}, bar{"Bar", 64, 8}, spinner{"Spinner", 32, 32};
    Hook([&] {
        GUI::DrawTexture(Rect(80, 480, 640, 30), back);
        GUI::DrawTexture(Rect(80, 480, 160, 30), bar);
        Matrix4x4 saved = GUI::matrix();
        Rect r(360, 100, 80, 80);
        GUIUtility::RotateAroundPivot(angle, r.center());
        GUI::DrawTexture(r, spinner, ScaleMode::ScaleToFit);
        GUI::SetMatrix(saved);
    });
    Frame();
    const auto& log = GUI::DrawLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].rect, Rect(80, 480, 640, 30));
    EXPECT_EQ(log[1].rect, Rect(80, 480, 160, 30));
    EXPECT_EQ(log[1].text, "Bar");
    EXPECT_EQ(log[2].rect, Rect(360, 100, 80, 80));
    // The spinner turns about its own centre.
    const Matrix4x4& m = log[2].matrix;
    Vector2 centre = Apply(m, {400, 140});
    EXPECT_NEAR(centre.x, 400, 1e-3f);
    EXPECT_NEAR(centre.y, 140, 1e-3f);
    Vector2 right = Apply(m, {440, 140});  // 40 px right of the centre
    EXPECT_NEAR(right.x, 400 + 40 * std::cos(angle * Mathf::Deg2Rad), 1e-3f);
    EXPECT_NEAR(right.y, 140 + 40 * std::sin(angle * Mathf::Deg2Rad), 1e-3f);
}

TEST_F(ImmediateGui, ScaleToFitLetterboxesTheTexture) {
    auto wide = std::make_shared<Texture2D>(200, 100);
    wide->name = "Wide";
    Hook([&] {
        GUI::DrawTexture(Rect(0, 0, 100, 100), wide.get(), ScaleMode::ScaleToFit);
        GUI::DrawTexture(Rect(0, 0, 100, 100), wide.get(), ScaleMode::StretchToFill);
    });
    Frame();
    ASSERT_EQ(GUI::DrawLog().size(), 2u);
    EXPECT_EQ(GUI::DrawLog()[0].text, "Wide");
    EXPECT_EQ(GUI::DrawLog()[0].contentRect, Rect(0, 25, 100, 50));
    EXPECT_EQ(GUI::DrawLog()[1].contentRect, Rect(0, 0, 100, 100));
}

TEST_F(ImmediateGui, ButtonsAnswerTheMouseOnRelease) {
    std::vector<int> clickedFrames;
    bool toggle = false;
    Hook([&] {
        if (GUI::Button(Rect(100, 100, 120, 40), "Play")) clickedFrames.push_back(Time::frameCount());
        toggle = GUI::Toggle(Rect(100, 200, 120, 30), toggle, "Live configuration");
    });
    // The mouse is read bottom-up; (160, 480) is the button's centre at y = 120 from the top.
    script->MouseMoveTo({160, 480});
    Frame();
    script->MouseDown(0);
    Frame();
    EXPECT_TRUE(clickedFrames.empty());
    script->MouseUp(0);
    Frame();
    EXPECT_EQ(clickedFrames, (std::vector<int>{Time::frameCount()}));

    script->MouseMoveTo({105, 385});  // the toggle's box
    Frame();
    script->MouseDown(0);
    Frame();
    script->MouseUp(0);
    Frame();
    EXPECT_TRUE(toggle);
    EXPECT_EQ(clickedFrames.size(), 1u);
}

TEST_F(ImmediateGui, WindowContentIsRelativeToTheWindow) {
    int calls = 0;
    Rect returned;
    Hook([&] {
        returned = GUI::Window(7, Rect(200, 100, 300, 200), [&](int id) {
            ++calls;
            EXPECT_EQ(id, 7);
            GUI::Label(Rect(10, 20, 100, 20), "inside");
            GUI::BeginGroup(Rect(5, 30, 100, 100));
            GUI::Box(Rect(1, 2, 10, 10), "");
            GUI::EndGroup();
        }, "Live GUI");
        GUI::Label(Rect(10, 20, 100, 20), "outside");
    });
    Frame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(returned, Rect(200, 100, 300, 200));
    const auto& log = GUI::DrawLog();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].kind, GuiDrawRecord::Kind::Window);
    EXPECT_EQ(log[0].id, 7);
    EXPECT_EQ(log[0].text, "Live GUI");
    EXPECT_EQ(log[1].rect, Rect(210, 120, 100, 20));
    EXPECT_EQ(log[2].rect, Rect(206, 132, 10, 10));
    EXPECT_EQ(log[3].rect, Rect(10, 20, 100, 20));
}

TEST_F(ImmediateGui, CallsOutsideThePassLogAnErrorAndUnbalancedScopesAreClosed) {
    GUI::Label(Rect(0, 0, 10, 10), "stray");
    EXPECT_TRUE(log.Contains("GUI.Label can only be called from OnGUI"));
    EXPECT_TRUE(GUI::DrawLog().empty());
    Hook([] { GUI::BeginGroup(Rect(0, 0, 50, 50)); });
    Frame();  // must not trip the backend's own checks
    Frame();
    EXPECT_TRUE(log.Contains("GUI: a group, scroll view or window was left open at the end of OnGUI"));
}

struct CountingBackend : GuiBackend {
    int* frames;
    int* renders;
    CountingBackend(int* f, int* r) : frames(f), renders(r) {}
    void NewFrame() override { ++*frames; }
    void Render() override { ++*renders; }
};

TEST_F(ImmediateGui, AnImGuiFrameRunsOnlyInFramesInWhichSomethingDraws) {
    int frames = 0, renders = 0;
    GuiSystem::Get().SetBackend(std::make_unique<CountingBackend>(&frames, &renders));
    int hooks = 0;
    bool draw = false, readEvent = false;
    Hook([&] {
        ++hooks;
        if (draw) GUI::Label(Rect(0, 0, 100, 20), "hello");
        if (readEvent) (void)GUIEvent::current().type;
    });
    // Hooks that draw nothing cost no ImGui frame; the draw log still starts afresh.
    Frames(3);
    EXPECT_EQ(hooks, 3);
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(renders, 0);
    EXPECT_TRUE(GUI::DrawLog().empty());

    draw = true;
    Frames(2);
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(renders, 2);
    EXPECT_EQ(GUI::DrawLog().size(), 1u);

    draw = false;  // reading the frame's event needs the frame too
    readEvent = true;
    Frame();
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(renders, 3);
    EXPECT_TRUE(GUI::DrawLog().empty());
    EXPECT_EQ(hooks, 6);
}

}  // namespace
}  // namespace ui_test
