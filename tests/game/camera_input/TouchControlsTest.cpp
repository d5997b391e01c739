// The kit's touch controls on scripted touches and the mouse: the host with its fingers, each
// control kind, layouts written and read back, a bad layout refused whole, and the kit source
// reading the host on its touch branch.

#include <cmath>

#include "engine/platform/Resources.h"
#include "game/camera_input/TouchControls.h"
#include "tests/support/CameraFixture.h"

namespace camera_test {
namespace {

using Game::ControlSide;
using Game::ControlType;
using Game::MobileControls;
using Game::TouchStatus;
namespace Kit = Game::Kit;

// A scene with an input manager and a MobileControls host, driven by scripted touches, mouse and
// keys. A script call is seen by the controls only in the next frame, so the tests pair each
// change of input with Frame() before they read a status, a control or an input slot. Positions
// are built from w and h, so they keep their place in a control's rectangle on other screen sizes.
class TouchControls : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        skyline_test::LoadTestScene("TouchControlsTest", 94, [] {
            GameObject::Create("CameraInput")->AddComponent<Game::InputManager>();
            GameObject::Create("MobileControls")->AddComponent<MobileControls>();
        });
        Frame();
        host = MobileControls::Registered();
        // A fatal failure here makes the test framework skip the test body, so the tests can use
        // host without checking it again.
        ASSERT_NE(host, nullptr);
        w = static_cast<float>(Screen::width());
        h = static_cast<float>(Screen::height());
    }
    // Mobile is static and outlives the scene. Clearing it here also covers a test that leaves
    // early on a failed assertion.
    void TearDown() override {
        Game::InputWrapper::Mobile = false;
        CameraTest::TearDown();
    }
    Game::SimTouch& Finger(int i) { return host->Processor().Touch(i); }
    MobileControls* host = nullptr;
    float w = 0, h = 0;
};

TEST_F(TouchControls, TheMouseStandsInForTheFingersAndARealTouchWins) {
    // One row is one frame: act changes the devices, then the statuses of fingers 0 and 1 are
    // compared.
    struct Step {
        const char* what;
        std::function<void()> act;
        TouchStatus first, second;
    };
    // The rows build on one another and cannot be reordered: "drag" needs the button still down
    // from "press", and the 0.4 pixel step is measured from the 120 that "drag" left behind.
    const std::vector<Step> steps = {
        {"press", [&] { script->MouseMoveTo({100, 100}), script->MouseDown(0); }, TouchStatus::Start, TouchStatus::Invalid},
        {"hold still", [] {}, TouchStatus::Stationary, TouchStatus::Invalid},
        {"drag", [&] { script->MouseMoveTo({120, 100}); }, TouchStatus::Moving, TouchStatus::Invalid},
        {"half a pixel is no move", [&] { script->MouseMoveTo({120.4f, 100}); }, TouchStatus::Stationary, TouchStatus::Invalid},
        {"release", [&] { script->MouseUp(0); }, TouchStatus::End, TouchStatus::Invalid},
        {"gone", [] {}, TouchStatus::Invalid, TouchStatus::Invalid},
        {"Alt adds the second finger", [&] { script->KeyDown(KeyCode::LeftAlt), script->MouseDown(0); }, TouchStatus::Start, TouchStatus::Start},
        {"both lift", [&] { script->MouseUp(0), script->KeyUp(KeyCode::LeftAlt); }, TouchStatus::End, TouchStatus::End},
        {"a real finger 1", [&] { script->TouchBegin(1, {300, 40}); }, TouchStatus::Invalid, TouchStatus::Start},
    };
    for (const auto& s : steps) {
        s.act();
        Frame();
        EXPECT_EQ(Finger(0).Status, s.first) << s.what;
        EXPECT_EQ(Finger(1).Status, s.second) << s.what;
    }
    EXPECT_EQ(Finger(1).Position, Vector2(300, 40));
    script->TouchEnd(1);
    // Two frames let the lifted finger pass through its End status and free its slot before the
    // mouse is used again.
    Frames(2);

    // Finger 1 mirrors the mouse about the centre, so a drag pinches.
    script->KeyDown(KeyCode::LeftAlt);
    script->MouseMoveTo({w / 2 - 50, h / 2});
    script->MouseDown(0);
    Frame();
    EXPECT_EQ(Finger(1).Position, Vector2(w / 2 + 50, h / 2));
    // A press within 0.3 s of the last counts one tap more; a later one starts again.
    const int taps = Finger(0).TapCount;
    // The count is compared with the one read just before, since the presses in the table may
    // already have raised it. This second press follows within a few frames of 0.02 s, well inside
    // the 0.3 s.
    script->MouseUp(0);
    Frame();
    script->MouseDown(0);
    Frame();
    EXPECT_EQ(Finger(0).TapCount, taps + 1);
    script->MouseUp(0);
    // Twenty frames of 0.02 s make 0.4 s, past the 0.3 s, so the next press counts from 1.
    Frames(20);
    script->MouseDown(0);
    Frame();
    EXPECT_EQ(Finger(0).TapCount, 1);
}

TEST_F(TouchControls, AButtonBeginsHoldsEndsAndADragPastItsLimitCancelsIt) {
    auto* b = host->CreateButton("Jump");
    b->Position = {0.5f, 0.5f};
    b->Size = {0.2f, 0.2f};
    b->InvalidateOnDrag = true;
    const Vector2 at(w * 0.55f, h * 0.55f);
    using S = Kit::Button::ButtonState;
    // The limit is held against the square of the distance dragged, so 3 pixels give 9 and 4
    // pixels give 16, one on either side of it.
    for (float drag : {3.0f, 4.0f}) {
        script->TouchBegin(0, at);
        Frame();
        EXPECT_EQ(b->State, S::Begin) << drag;
        EXPECT_TRUE(b->IsPressed());
        script->TouchMove(0, at + Vector2(drag, 0));
        Frame();
        // 9 is within the limit of 10; 16 is past it.
        EXPECT_EQ(b->IsPressed(), drag == 3.0f) << drag;
        EXPECT_EQ(b->State, drag == 3.0f ? S::Pressed : S::None) << drag;
        script->TouchEnd(0);
        Frame();
        // Only a press that was still held ends with End. A cancelled one stays at None while the
        // finger is down and when it lifts, so code waiting for End does not see it.
        EXPECT_EQ(b->State, drag == 3.0f ? S::End : S::None) << drag;
        Frames(2);
        EXPECT_EQ(b->State, S::None);
    }
    // A touch that starts outside does nothing.
    script->TouchBegin(0, {1, 1});
    Frame();
    EXPECT_FALSE(b->IsPressed());
    script->TouchEnd(0);
    Frame();
}

TEST_F(TouchControls, ThePinchCountsOnlyFingersThatStartedInsideAndTheStickTakesItsSide) {
    auto* zoom = host->CreateZoom("Zoom");
    // The rectangle is the right half of the screen at full height: touches at 0.7 and 0.8 of the
    // width start inside, those at 0.1 and 0.2 outside.
    zoom->Position = {0.5f, 0};
    zoom->Size = {0.5f, 1};
    zoom->PreserveTextureRatio = false;
    // Sums ZoomDelta over ten frames in which both fingers move 3 pixels further out. Each
    // position is computed from the starting point, so the gap ends 60 pixels wider. The two
    // closing frames clear the touches before the next call.
    auto spread = [&](Vector2 a, Vector2 b) {
        script->TouchBegin(0, a);
        script->TouchBegin(1, b);
        Frame();
        float total = 0;
        for (int i = 1; i <= 10; ++i) {
            script->TouchMove(0, a - Vector2(3.0f * static_cast<float>(i), 0));
            script->TouchMove(1, b + Vector2(3.0f * static_cast<float>(i), 0));
            Frame();
            total += zoom->ZoomDelta;
        }
        script->TouchEnd(0);
        script->TouchEnd(1);
        Frames(2);
        return total;
    };
    // Spreading the fingers sums to a negative value here, with ReverseZoom left as created.
    EXPECT_LT(spread({w * 0.7f, h / 2}, {w * 0.8f, h / 2}), 0) << "fingers apart zoom";
    EXPECT_EQ(spread({w * 0.1f, h / 2}, {w * 0.2f, h / 2}), 0) << "outside the rectangle";

    // The factory's return type lacks the stick's own members, hence the cast. It is unchecked and
    // holds only because ControlType::Stick is asked for.
    auto* stick = static_cast<Kit::Stick*>(host->CreateMasterControl("Horizontal", "Vertical", ControlType::Stick, ControlSide::Left));
    stick->DisableInputGroup = Game::InputGroup::CameraMove;
    ASSERT_NE(stick, nullptr);
    EXPECT_EQ(host->LeftPanelIndex, static_cast<int>(host->GetControls().size()) - 1);
    script->TouchBegin(0, {w * 0.8f, h / 2});  // the right half: not the stick's
    Frame();
    EXPECT_EQ(stick->TouchIndex, -1);
    script->TouchEnd(0);
    Frames(2);
    // The travel that gives full deflection: half the circle less half the hit size.
    const float r = stick->CircleSize / 2 - stick->HitSize / 2;
    script->TouchBegin(0, {w * 0.2f, h / 2});
    Frame();
    EXPECT_EQ(stick->TouchIndex, 0);
    EXPECT_FALSE(Game::InputManager::Instance()->GetInput(Game::InputType::Rotate).Enabled) << "its group is off while held";
    // Offsets count from where the finger came down. Half of r is 0.5 of the travel, and 0.5
    // squared is 0.25.
    script->TouchMove(0, {w * 0.2f + r / 2, h / 2});
    Frame();
    // Half the radius reads a quarter: the response grows with the square.
    EXPECT_NEAR(stick->GetInputAxis().x, 0.25f, 1e-3f);
    // Three times the travel reads 1, not 9: the deflection is limited.
    script->TouchMove(0, {w * 0.2f + r * 3, h / 2});
    Frame();
    EXPECT_FLOAT_EQ(stick->GetInputAxis().x, 1);
    script->TouchEnd(0);
    Frames(2);
    EXPECT_EQ(stick->GetInputAxis(), Vector2(0));
    EXPECT_TRUE(Game::InputManager::Instance()->GetInput(Game::InputType::Rotate).Enabled);
}

// A free control takes the first finger that is down on its side, not only one coming down: a
// finger resting there takes the stick over when the one that held it lifts; one resting on the
// other side never does.
TEST_F(TouchControls, AFingerRestingOnItsSideTakesAFreeStickOver) {
    auto* stick = host->CreateMasterControl("Horizontal", "Vertical", ControlType::Stick, ControlSide::Left);
    ASSERT_NE(stick, nullptr);
    stick->DisableInputGroup = Game::InputGroup::CameraMove;
    // Looks the slot up anew on each call, so it reports the state after the latest frame.
    const auto rotateOn = [] { return Game::InputManager::Instance()->GetInput(Game::InputType::Rotate).Enabled; };
    script->TouchBegin(0, {w * 0.2f, h / 2});
    Frame();
    ASSERT_EQ(stick->TouchIndex, 0);
    script->TouchBegin(1, {w * 0.3f, h / 2});
    Frames(3);
    EXPECT_EQ(stick->TouchIndex, 0) << "a held control keeps its finger";
    script->TouchEnd(0);
    // One frame is enough for the lift and the takeover together.
    Frame();
    EXPECT_EQ(stick->TouchIndex, 1) << "the finger still resting on the left";
    EXPECT_FALSE(rotateOn()) << "its group stays off while the new finger holds it";
    script->TouchEnd(1);
    Frames(2);
    EXPECT_EQ(stick->TouchIndex, -1);
    EXPECT_TRUE(rotateOn());

    // A finger resting on the right half is not the stick's.
    script->TouchBegin(0, {w * 0.2f, h / 2});
    script->TouchBegin(1, {w * 0.8f, h / 2});
    Frame();
    script->TouchEnd(0);
    // The takeover above needed one frame, so two would have shown it here.
    Frames(2);
    EXPECT_EQ(stick->TouchIndex, -1);
    script->TouchEnd(1);
    Frames(2);
}

TEST_F(TouchControls, ALayoutReadsBackAsWrittenAndABadOneChangesNothing) {
    host->CreateMasterControl("Horizontal", "Vertical", ControlType::Stick, ControlSide::Left);
    host->CreateMasterControl("Horizontal_R", "Vertical_R", ControlType::CameraPanel, ControlSide::Right);
    host->CreateButton("Jump")->Toggle = true;
    host->CreateZoom("Zoom")->ReverseZoom = true;
    host->CreateRotation("Rotate")->Sensitivity = 2;
    host->CreatePan("Pan")->DoublePan = false;
    const engine::Json written = host->Serialize();
    ASSERT_EQ(written.size(), 6u);
    // Loading replaces the controls instead of adding to them: the count stays at 6, and a second
    // write prints the same text.
    ASSERT_TRUE(host->Deserialize(written));
    EXPECT_EQ(PrintJson(host->Serialize()), PrintJson(written));
    EXPECT_EQ(host->GetControls().size(), 6u);

    struct Bad {
        const char* what;
        std::string text;
    };
    // The rows made from a lambda copy the good layout and spoil one field, so nothing else can
    // cause the refusal, and written stays intact for the comparison below. As an example of
    // wrapping, 10000000000 cut to 32 bits would be 1410065408, a plausible-looking int; 1e300 is
    // far above the largest float, about 3.4e38.
    const std::vector<Bad> bad = {
        {"not JSON", "{oops"},
        {"unknown kind", R"({"0": {"Type": 9}})"},
        {"missing field", R"({"0": {"Type": 3, "PositionX": 0}})"},
        {"missing texture", [&] {
             engine::Json e = written;
             e["2"]["TextureDefault"] = "NoSuchTexture";
             return PrintJson(e);
         }()},
        // Numbers past what the field holds are refused, not wrapped or cut.
        {"a kind past any int", R"({"0": {"Type": 9666666666666666666666666666666666666666}})"},
        {"a touch index past any int", [&] {
             engine::Json e = written;
             e["0"]["TouchIndex"] = 10000000000LL;
             return PrintJson(e);
         }()},
        {"a position past any float", [&] {
             engine::Json e = written;
             e["1"]["PositionX"] = 1e300;
             return PrintJson(e);
         }()},
    };
    for (const auto& b : bad) {
        // Registered under the path the RTS layout is read from, so each pass puts its own text in
        // place of the last.
        engine::Resources::RegisterText("Config/MobileLayouts/RTSLayout", b.text);
        // A fresh capture per row, so the count of one error belongs to this row alone.
        LogCapture log;
        EXPECT_FALSE(host->LoadLayout(MobileControls::Layout::RTS)) << b.what;
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << b.what;
        EXPECT_EQ(PrintJson(host->Serialize()), PrintJson(written)) << b.what << ": nothing changed";
    }
    // Registered texts are shared state and would otherwise stay for later loads.
    engine::Resources::ClearRegistered();
    LogCapture log;
    EXPECT_FALSE(host->LoadLayout(MobileControls::Layout::Orbit)) << "no such file";
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    // Empty succeeds without any registered text and drops the six controls, so it has to come
    // after the comparisons with written.
    EXPECT_TRUE(host->LoadLayout(MobileControls::Layout::Empty));
    EXPECT_TRUE(host->GetControls().empty());
}

TEST_F(TouchControls, TheKitSourceReadsTheHostOnItsTouchBranch) {
    auto* jump = host->CreateButton("Jump");
    jump->Position = {0, 0};
    jump->Size = {0.2f, 0.2f};
    auto* pan = host->CreatePan("Pan");
    pan->Position = {0.5f, 0.5f};
    pan->Size = {0.5f, 0.5f};
    pan->PreserveTextureRatio = false;
    Game::InputWrapper::Mobile = true;
    script->TouchBegin(0, {5, 5});
    Frame();
    EXPECT_TRUE(Game::InputWrapper::GetButton("Jump"));
    // The down edge is read in the first frame of the press, and the up edge below in the frame
    // that sees the lift.
    EXPECT_TRUE(Game::InputWrapper::GetButtonDown("Jump"));
    EXPECT_FLOAT_EQ(Game::InputWrapper::GetAxis("Jump"), 0) << "a button is no axis";
    script->TouchEnd(0);
    Frame();
    EXPECT_TRUE(Game::InputWrapper::GetButtonUp("Jump"));

    // A pan counts only after a few frames of it.
    script->TouchBegin(1, {w * 0.7f, h * 0.7f});
    int frames = 0;
    // The pan is read before each frame, so frames ends as the number of frames run until it first
    // turned non-zero. The finger moves one pixel further per pass, starting from no offset, and
    // the bound of 10 ends the loop if no pan ever comes.
    while (frames < 10 && Game::InputWrapper::GetPan("Pan") == Vector2(0)) {
        script->TouchMove(1, {w * 0.7f + static_cast<float>(frames), h * 0.7f});
        Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 4) << "more than three frames of operation";
    EXPECT_TRUE(host->isPanning);
    EXPECT_EQ(Game::InputWrapper::GetZoom("Zoom"), 0) << "no zoom control";
    // The finger is still down and no frame has run since the pan was read, so the zero below
    // comes from the switch of branch and not from the gesture ending.
    Game::InputWrapper::Mobile = false;
    EXPECT_EQ(Game::InputWrapper::GetPan("Pan"), Vector2(0)) << "the desktop branch has no pan";
}

}  // namespace
}  // namespace camera_test
