// The touch widgets: sticks, pads and the steering wheel turn pointer movement (a finger or the
// mouse) into virtual axes, which exist only while the widget is enabled; the button components
// press virtual buttons; the aim pad's switcher swaps the pads and holds "Aim" and "Fire".

#include <cmath>
#include <functional>

#include "game/core/GameManager.h"
#include "game/ui/ButtonHandler.h"
#include "game/ui/ControlButtonManager.h"
#include "game/ui/JoyPad.h"
#include "game/ui/Joystick.h"
#include "game/ui/LookControlsSwitcher.h"
#include "game/ui/ScreenUtils.h"
#include "game/ui/TouchButtons.h"
#include "game/ui/TouchPad.h"
#include "game/ui/Wheel.h"
#include "tests/game/ui/HudFixture.h"

namespace hud_test {
namespace {

using engine::LogLevel;
using engine::VirtualInput;

// Reads by name, as the game does, so it gives the value of whichever widget holds that axis at
// the moment.
float Axis(const char* name) { return VirtualInput::GetAxis(name); }

class WidgetsTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        canvas = MakeCanvas();
    }

    // A move stick over (0, 0)-(400, 400) with its base and thumb resting at (150, 150).
    Game::Joystick* MakeStick() {
        RectTransform* area = MakeRect("Stick", canvas, {0, 0, 400, 400});
        area->gameObject()->SetActive(false);  // wakes once its parts are set, as a built scene does
        auto* stick = area->gameObject()->AddComponent<Game::Joystick>();
        stick->Base = MakeRect("Base", area, {150, 150, 100, 100}, false);
        stick->Thumb = MakeRect("Thumb", area, {150, 150, 50, 50}, false);
        // Runs while the object is still inactive, so a test's settings are in place before the
        // stick wakes and registers its axes.
        Configure(stick);
        area->gameObject()->SetActive(true);
        return stick;
    }

    // An aim pad in the lower right corner (its origin), 300 x 300, base and thumb at (-150, 150).
    Game::JoyPad* MakePad(const std::string& name = "AimPad") {
        // Anchors and pivot in the lower right corner make local x equal to screen x minus 1280.
        // The resting base at (-150, 150) is thus at (1130, 150) on the screen.
        auto* area = GameObject::Create(name, canvas)->AddComponent<RectTransform>();
        area->SetAnchors({1, 0}, {1, 0});
        area->SetPivot({1, 0});
        area->SetSizeDelta({300, 300});
        area->SetAnchoredPosition({0, 0});
        area->gameObject()->AddComponent<engine::Image>();
        area->gameObject()->SetActive(false);
        auto* pad = area->gameObject()->AddComponent<Game::JoyPad>();
        // Walks over the addresses of the two fields, so one body builds both parts; comparing the
        // address picks the name, and `*part = rt` fills the field.
        for (auto* part : {&pad->Base, &pad->Thumb}) {
            auto* rt = GameObject::Create(part == &pad->Base ? "Base" : "Thumb", area)->AddComponent<RectTransform>();
            rt->SetAnchors({1, 0}, {1, 0});
            rt->SetSizeDelta({80, 80});
            rt->SetAnchoredPosition({-150, 150});
            *part = rt;
        }
        Configure(pad);
        area->gameObject()->SetActive(true);
        return pad;
    }

    Game::TouchPad* MakeLook(Rect r = {0, 0, 640, 720}) {
        GameObject* go = MakeRect("LookPad", canvas, r)->gameObject();
        go->SetActive(false);
        auto* pad = go->AddComponent<Game::TouchPad>();
        // The names must be set before activation, because the axes are registered when the pad is
        // enabled. Configure comes after them, so a test may still override them.
        pad->HorizontalAxisName = "Horizontal_R";
        pad->VerticalAxisName = "Vertical_R";
        Configure(pad);
        go->SetActive(true);
        return pad;
    }

    // Settings a test gives a widget before it wakes.
    std::function<void(Game::Joystick*)> stickSettings = [](Game::Joystick*) {};
    // The default settings do nothing, so the Make helpers can call Configure without a check. A
    // lambda that captures a loop variable by reference is good only for pads made in the same
    // pass.
    std::function<void(Game::JoyPad*)> padSettings = [](Game::JoyPad*) {};
    std::function<void(Game::TouchPad*)> lookSettings = [](Game::TouchPad*) {};
    void Configure(Game::Joystick* w) { stickSettings(w); }
    void Configure(Game::JoyPad* w) { padSettings(w); }
    void Configure(Game::TouchPad* w) { lookSettings(w); }

    // Belongs to the current world. After World::Reset it has to be made again before any Make
    // helper is used, or the new widget would hang on a parent that is gone.
    RectTransform* canvas = nullptr;
};

// ---------------------------------------------------------------- Joystick

TEST_F(WidgetsTest, TheMoveStickWritesItsOffsetForAFingerAndForTheMouse) {
    struct Case {
        const char* what;
        int pointer;
        engine::AnimationCurve curve;
        float half;  // the value at half the range
    };
    const Case cases[] = {
        {"finger", 4, engine::AnimationCurve::Linear(0, 0, 1, 1), 0.5f},
        {"mouse", -1, engine::AnimationCurve::Linear(0, 0, 1, 1), 0.5f},
        {"finger through a curve", 2, engine::AnimationCurve::Linear(0, 0, 1, 0.5f), 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The reset gives each case an empty world without old axes; the scripted input and the
        // canvas have to be put back before the stick is made.
        engine::World::Reset();
        engine::Input::SetSource(script);
        canvas = MakeCanvas();
        Game::Joystick* stick = MakeStick();
        stick->InputModefaer = c.curve;  // read at each write
        Frame();
        EXPECT_TRUE(VirtualInput::AxisExists("Horizontal"));

        Press(c.pointer, {200, 200});  // the base comes to the finger
        EXPECT_EQ(stick->Base->position(), engine::Vector3(200, 200, 0));
        EXPECT_FLOAT_EQ(Axis("Horizontal"), 0);
        // 50 pixels to the left of the base over a range of 100 give -0.5. Through the halving
        // curve this becomes -0.25: the curve shapes the size, and the sign is kept.
        Move(c.pointer, {150, 200});
        EXPECT_FLOAT_EQ(Axis("Horizontal"), -c.half);
        EXPECT_FLOAT_EQ(Axis("Vertical"), 0);
        // The 300 pixels upward are cut to the range of 100, which gives the curve's value at 1: 1
        // for the straight curve, 0.5 for the halving one.
        Move(c.pointer, {200, 500});  // beyond the range: the thumb stops at 100
        EXPECT_FLOAT_EQ(Axis("Vertical"), c.curve.Evaluate(1));
        EXPECT_EQ(stick->Thumb->position(), engine::Vector3(200, 300, 0));

        Lift(c.pointer, {200, 500});  // released in the same event: both axes 0, parts back
        EXPECT_FLOAT_EQ(Axis("Horizontal"), 0);
        EXPECT_FLOAT_EQ(Axis("Vertical"), 0);
        EXPECT_EQ(stick->Base->position(), engine::Vector3(150, 150, 0));
    }
}

TEST_F(WidgetsTest, WidgetsHoldTheirAxesOnlyWhileEnabled) {
    Game::Joystick* stick = MakeStick();
    Game::TouchPad* look = MakeLook({640, 0, 640, 720});
    // Made after the stick on purpose: both want "Vertical", and the first to register keeps it.
    auto* throttle = GameObject::Create("Throttle", canvas)->AddComponent<Game::ControlButtonManager>();  // "Vertical"
    const Strings names{"Horizontal", "Vertical", "Horizontal_R", "Vertical_R"};
    for (const auto& n : names) EXPECT_TRUE(VirtualInput::AxisExists(n)) << n;
    throttle->SetAxis(1);  // "Vertical" belongs to the stick, registered first
    EXPECT_TRUE(log.Contains(LogLevel::Error, "There is already a virtual axis named Vertical registered."));
    // The throttle lost the name, so its SetAxis(1) must not reach the axis that belongs to the
    // stick.
    EXPECT_FLOAT_EQ(Axis("Vertical"), 0);

    stick->SetEnabled(false);
    look->SetEnabled(false);
    // All four names are gone although the throttle is still enabled, which shows that it held
    // none of them.
    for (const auto& n : names) EXPECT_FALSE(VirtualInput::AxisExists(n)) << n;
    throttle->SetEnabled(false);
    // Registration is tried only on enabling, so the throttle has to go off and on again to claim
    // the name that the stick gave up.
    throttle->SetEnabled(true);  // the name is free now
    throttle->SetAxis(1);
    EXPECT_FLOAT_EQ(Axis("Vertical"), 1);
}

// ---------------------------------------------------------------- JoyPad

TEST_F(WidgetsTest, JoyPadDeadZone) {
    struct Case {
        float s, limit, range, expected;
    };
    // Outside the dead zone the rest is stretched to the full range: for 60 with limit 0.2 the
    // zone is 20, and (60 - 20) / (100 - 20) * 100 = 50. Exactly 20 still gives 0, and 150 is cut
    // to 100. A limit of 1, a negative limit or a range of 0 gives 0 and no division by zero.
    const Case cases[] = {
        {20, 0.2f, 100, 0},   {15, 0.2f, 100, 0},     {100, 0.2f, 100, 100}, {60, 0.2f, 100, 50},
        {-60, 0.2f, 100, -50}, {150, 0.2f, 100, 100}, {50, 0, 100, 50},      {50, 1, 100, 0},
        {50, -0.1f, 100, 0},  {50, 0.2f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.s << " " << c.limit << " " << c.range);
        EXPECT_NEAR(Game::JoyPad::DeadZone(c.s, c.limit, c.range), c.expected, 1e-4f);
    }
}

TEST_F(WidgetsTest, TheAimPadFollowsItsOwnPointerWhateverOtherFingersDo) {
    // The same course is run by a finger with id 3 and by the mouse, -1; the parts about a second
    // finger apply only to the finger.
    for (int pointer : {3, -1}) {
        SCOPED_TRACE(pointer);
        engine::World::Reset();
        engine::Input::SetSource(script);
        canvas = MakeCanvas();
        Game::JoyPad* pad = MakePad();
        pad->UsePad = false;  // the stick value only (read each frame)
        Frame();

        // Finger 5 begins outside the pad and takes the first place in the list, so id 3 is not at
        // an index that could be mistaken for its id.
        if (pointer >= 0) script->TouchBegin(5, {100, 600});  // another finger, first in the list
        Press(pointer, {1100, 150});
        EXPECT_EQ(pad->pointerId(), pointer);
        Move(pointer, {1150, 150});
        EXPECT_FLOAT_EQ(Axis("Horizontal"), 0.5f);
        if (pointer >= 0) {
            // With finger 5 gone, the held finger changes its place but not its id. A pad that
            // remembered the place would lose it here.
            script->TouchEnd(5);  // the held finger moves up the list
            Frame();
        }
        Move(pointer, {1150, 190});
        EXPECT_FLOAT_EQ(Axis("Horizontal"), 0.5f);
        // The base moved to the press point, so the offset is (50, 40) over a range of 100, and
        // each axis takes its own share.
        EXPECT_FLOAT_EQ(Axis("Vertical"), 0.4f);
        Lift(pointer, {1150, 190});
        EXPECT_FLOAT_EQ(Axis("Horizontal"), 0);
        EXPECT_FALSE(pad->dragging());
    }
}

TEST_F(WidgetsTest, TheAimPadBaseTrailsTheThumbAndStaysOnScreen) {
    Game::JoyPad* pad = MakePad();
    pad->UsePad = false;
    // 0.2 of the range of 100 makes a dead zone of 20 pixels around the base.
    pad->JoySensitivityLimit = 0.2f;
    Frame();
    Press(0, {1100, 150});
    Move(0, {1118, 150});  // inside the dead zone (18 of 20 pixels)
    EXPECT_FLOAT_EQ(Axis("Horizontal"), 0);
    Move(0, {1250, 150});  // 150 px from the base: full deflection, the base follows to 100 px
    EXPECT_FLOAT_EQ(Axis("Horizontal"), 1);
    // In coordinates from the right edge the thumb is at 1250 - 1280 = -30, and the base 100
    // further left at -130, which is 1150 on the screen.
    EXPECT_FLOAT_EQ(pad->Base->localPosition().x, 1250 - 1280 - 100);
    Frame();  // the finger rests 100 px from its base: still full
    EXPECT_FLOAT_EQ(Axis("Horizontal"), 1);

    Move(0, {1278, 718});  // into the corner: the base stays a range inside the screen
    // -100 is 1180 on the screen, one range from the right edge. Without the limit the base could
    // follow the thumb closer to the border.
    EXPECT_FLOAT_EQ(pad->Base->localPosition().x, -100);
    EXPECT_LE(pad->Base->localPosition().y, 720 - 100);
    EXPECT_GE(pad->Base->localPosition().y, 100);
}

TEST_F(WidgetsTest, PadStylesTurnMovementIntoValues) {
    struct Case {
        Game::ControlStyle style;
        float moved, resting;  // Horizontal_R after a 128-pixel move to the right, then at rest
    };
    const Case cases[] = {
        {Game::ControlStyle::Look, 0.1f, 0},  // 128 / 1280 of the larger side, 0 at rest
        {Game::ControlStyle::Swipe, 1, 0},
        {Game::ControlStyle::Relative, 1, 1},  // the direction from the press point
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        engine::World::Reset();
        engine::Input::SetSource(script);
        canvas = MakeCanvas();
        // Captures the case by reference, which holds because MakeLook calls it in the same pass.
        // The style must be in place before the pad wakes.
        lookSettings = [&c](Game::TouchPad* pad) { pad->ControlType = c.style; };
        MakeLook();
        Frame();
        Press(1, {300, 300});
        EXPECT_FLOAT_EQ(Axis("Horizontal_R"), 0);
        Move(1, {428, 300});
        EXPECT_FLOAT_EQ(Axis("Horizontal_R"), c.moved);
        // A frame without movement separates the styles: Look and Swipe go by the movement of the
        // frame and fall to 0, while Relative still sees the finger away from its press point.
        Frame();
        EXPECT_FLOAT_EQ(Axis("Horizontal_R"), c.resting);
        Move(1, {429, 300});  // a single pixel
        // Swipe goes by the direction alone, so one pixel gives the same full value as 128 did.
        if (c.style == Game::ControlStyle::Swipe) {
            EXPECT_FLOAT_EQ(Axis("Horizontal_R"), 1);
        }
        Lift(1, {429, 300});
        // Letting go must clear the axis in each style, Relative included, which held its value at
        // rest.
        EXPECT_FLOAT_EQ(Axis("Horizontal_R"), 0);
    }
}

TEST_F(WidgetsTest, ALookAimPadGivesItsStickValueWhenTheFingerRests) {
    Game::JoyPad* pad = MakePad();
    pad->PadControlStyle = Game::ControlStyle::Look;
    Frame();
    Press(0, {1100, 150});
    Move(0, {1150, 150});
    // While the finger moves, the pad writes the movement as a share of the larger screen side, 50
    // / 1280. In the resting frame that follows, it writes the stick's offset, 50 / 100 = 0.5.
    EXPECT_FLOAT_EQ(Axis("Horizontal"), 50.0f / 1280.0f);
    Frame();
    EXPECT_FLOAT_EQ(Axis("Horizontal"), 0.5f);
}

TEST_F(WidgetsTest, TheAimPadTurnsItsBodyTowardTheStick) {
    auto* body = GameObject::Create("Body");
    // Set through padSettings so that the pad already has its body when it wakes.
    padSettings = [body](Game::JoyPad* pad) {
        pad->player = body->transform();
        pad->UsePad = false;
    };
    MakePad();
    Frame();
    Press(0, {1100, 150});
    Move(0, {1200, 150});  // full right: the body turns toward +x at 360 degrees a second
    // One step of 0.02 s at 360 degrees a second gives 7.2 degrees. Thirty more at that rate would
    // allow 216, so the 90 expected next also shows that the turn stops at its target.
    EXPECT_NEAR(body->transform()->eulerAngles().y, 360 * 0.02f, 1e-3f);
    Frames(30);
    EXPECT_NEAR(body->transform()->eulerAngles().y, 90, 1e-3f);
    Lift(0, {1200, 150});
}

TEST_F(WidgetsTest, TheMoveStickLogsItsValuesWhenAskedTo) {
    // The message is tested with both this static flag and the stick's own DebugLog on. The static
    // one would outlast the test, so it is cleared before the check.
    Game::GameManager::ShowDebugs = true;
    stickSettings = [](Game::Joystick* stick) { stick->DebugLog = true; };
    MakeStick();
    Frame();
    Press(0, {200, 200});
    Move(0, {150, 200});
    Game::GameManager::ShowDebugs = false;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Log, "Input: (-0.500, 0.000) -> (-0.500, 0.000)"));
}

TEST_F(WidgetsTest, ScreenRatiosFollowTheScreen) {
    struct Case {
        int w, h;
        float dpi, scale, dpx;
    };
    // The scale is (width + height) / 3000: 800 + 480 gives 1280 / 3000. The pixel ratio is dpi /
    // 160, so 320 gives 2; an unknown dpi of 0 gives 1.
    const Case cases[] = {{1280, 720, 0, 2000.0f / 3000.0f, 1}, {1920, 1080, 320, 1, 2}, {800, 480, 160, 1280.0f / 3000.0f, 1}};
    for (const Case& c : cases) {
        engine::AppInfo::SetScreen(c.w, c.h, c.dpi);
        EXPECT_FLOAT_EQ(Game::ScreenUtils::ScaleRatio(), c.scale);
        EXPECT_FLOAT_EQ(Game::ScreenUtils::DpxRatio(), c.dpx);
    }
    // The screen setting is global, and the other tests rely on 1280 x 720 for their positions.
    engine::AppInfo::SetScreen(1280, 720, 0);
}

// ---------------------------------------------------------------- Wheel

class WheelTest : public WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        RectTransform* rt = MakeRect("Wheel", canvas, {200, 200, 240, 240});
        rt->SetPivot({0.5f, 0.5f});  // centred on (200, 200), a little larger than its picture
        auto* image = GameObject::Create("WheelImage", rt)->AddComponent<RectTransform>();
        image->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        // A picture 200 wide gives the wheel radius of 100 that Rim uses. The touch area of 240
        // reaches 20 pixels past it on each side, so presses on the rim land inside.
        image->SetSizeDelta({200, 200});
        image->SetAnchoredPosition({0, 0});
        wheel = rt->gameObject()->AddComponent<Game::Wheel>();
        // Assigned after the component was added but before the first frame, by which time the
        // wheel needs it to take its radius and rest point.
        wheel->WheelImage = image;
        Frame();
    }
    // A point on the rim, `degrees` counter-clockwise from the right.
    static Vector2 Rim(float degrees) {
        // Fixed to the centre (200, 200) and radius 100 of SetUp, so 90 degrees gives (200, 300).
        // The three must change together.
        const float r = degrees * engine::Mathf::Deg2Rad;
        return {200 + 100 * std::cos(r), 200 + 100 * std::sin(r)};
    }
    Game::Wheel* wheel = nullptr;
};

TEST_F(WheelTest, TurningCounterClockwiseSteersLeftAndCrossingTheVerticalDoesNotJump) {
    EXPECT_FLOAT_EQ(wheel->wheelRadius(), 100);
    Press(0, {300, 200});  // right of the rest point: the centre stays put
    EXPECT_FLOAT_EQ(Axis("Horizontal"), 0);
    struct Step {
        float at, angle;
    };
    // 89 to 91 degrees crosses the vertical: the arctangent jumps and that step counts as none.
    const Step steps[] = {{30, 30}, {60, 60}, {89, 89}, {91, 89}, {120, 118}, {150, 148}, {180, 178}};
    // The wheel adds up differences between samples: from 89 to 91 it adds nothing, then 120 - 91
    // = 29 makes 118. The 2 degrees lost at the crossing stay lost, hence 148 and 178.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        Move(0, Rim(s.at));
        EXPECT_NEAR(wheel->currentAngle(), s.angle, 1e-3f);
        EXPECT_NEAR(Axis("Horizontal"), s.angle / 540, 1e-5f);
    }
}

TEST_F(WheelTest, TheWheelStopsAtItsLimit) {
    Press(0, {300, 200});
    // 71 steps of 20 degrees, of which the 8 that cross the vertical, such as 80 to 100, count as
    // none. The remaining 63 would add up to 1260, well past the limit of 540.
    for (float a = 20; a < 4 * 360; a += 20) Move(0, Rim(a));
    EXPECT_FLOAT_EQ(wheel->currentAngle(), 540);
    EXPECT_FLOAT_EQ(Axis("Horizontal"), 1);
}

TEST_F(WheelTest, APressAtTheRestPointKeepsTheValueANumber) {
    Press(0, {200, 200});  // no direction: the sample is skipped
    EXPECT_FALSE(std::isnan(Axis("Horizontal")));
    // A press without a direction gives no angle to measure from, so steering has not begun yet.
    EXPECT_FALSE(wheel->isSteering());
    // Directly above the centre the horizontal offset is 0, the other place where a quotient could
    // leave the finite numbers; the next sample lies to the left of the vertical.
    Move(0, {200, 260});
    Move(0, {160, 250});
    EXPECT_TRUE(std::isfinite(wheel->currentAngle()));
    Lift(0, {160, 250});
    Frames(5);
    EXPECT_TRUE(std::isfinite(Axis("Horizontal")));
}

TEST_F(WheelTest, LetGoTheWheelSpringsBackInThePhysicsSteps) {
    Press(0, {300, 200});
    Move(0, Rim(45));
    Move(0, Rim(90));
    // Read from the wheel and not assumed to be 90, because the last sample lies on the vertical
    // itself. The test needs only a positive angle to fall from.
    const float held = wheel->currentAngle();
    Lift(0, Rim(90));
    EXPECT_EQ(wheel->transform()->position(), engine::Vector3(200, 200, 0));
    Frames(10);
    // Between 0 and the held angle means that the spring is under way: the wheel neither stays nor
    // snaps back at once.
    EXPECT_LT(wheel->currentAngle(), held);
    EXPECT_GT(wheel->currentAngle(), 0);
    // Axis and picture must follow the angle on the way back as well, with no pointer left to move
    // them.
    EXPECT_NEAR(Axis("Horizontal"), wheel->currentAngle() / 540, 1e-6f);
    EXPECT_NEAR(wheel->WheelImage->localEulerAngles().z, wheel->currentAngle(), 1e-2f);

    engine::Time::SetTimeScale(0);  // no physics steps: it stays where it is
    const float paused = wheel->currentAngle();
    Frames(5);
    EXPECT_FLOAT_EQ(wheel->currentAngle(), paused);
}

// ---------------------------------------------------------------- the aim pad's switcher

TEST_F(WidgetsTest, HoldingTheAimPadAimsAndFiresThroughTheLookNames) {
    // The look pad covers the whole screen, and the aim pad made after it lies over its corner, so
    // the press at (1100, 150) goes to the aim pad's object.
    Game::TouchPad* look = MakeLook({0, 0, 1280, 720});
    padSettings = [](Game::JoyPad* pad) {
        pad->HorizontalAxisName = "Horizontal_R";
        pad->VerticalAxisName = "Vertical_R";
        pad->PadControlStyle = Game::ControlStyle::Look;
        // Switched off before it wakes, because it shares its axis names with the look pad;
        // registering them now would log an error. The switcher enables it during a press.
        pad->SetEnabled(false);
        pad->gameObject()->AddComponent<Game::ButtonHandler>();
        pad->gameObject()->AddComponent<Game::LookControlsSwitcher>();
    };
    Game::JoyPad* aim = MakePad();
    Frame();

    Press(2, {1100, 150});
    EXPECT_TRUE(VirtualInput::GetButtonDown("Aim"));
    EXPECT_TRUE(VirtualInput::GetButtonDown("Fire"));
    // The look pad has to go off before the aim pad comes on, so that the names are free to
    // register. The aim pad then takes over the press already under way, without a new touch.
    EXPECT_FALSE(look->enabled());
    EXPECT_TRUE(aim->enabled());
    EXPECT_TRUE(aim->dragging());
    Move(2, {1164, 150});
    // The aim pad uses the Look style here: 64 pixels of 1280 give 0.05.
    EXPECT_FLOAT_EQ(Axis("Horizontal_R"), 0.05f);  // the aim pad writes the look axes
    EXPECT_TRUE(VirtualInput::GetButton("Fire"));

    Lift(2, {1164, 150});
    EXPECT_TRUE(VirtualInput::GetButtonUp("Aim"));
    EXPECT_TRUE(VirtualInput::GetButtonUp("Fire"));
    EXPECT_TRUE(look->enabled());
    EXPECT_FALSE(aim->enabled());
    EXPECT_TRUE(VirtualInput::AxisExists("Horizontal_R"));  // the look pad's again
    // No error during the whole exchange shows that each pad gave up the shared names before the
    // other took them.
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(WidgetsTest, ASwitcherWithoutItsPartsSaysWhichAndStaysOff) {
    struct Case {
        bool look, pad, handler;
        const char* error;
    };
    const Case cases[] = {
        {false, true, true, "Can't find TouchPad"},
        {true, false, true, "Can't find JoyPad"},
        {true, true, false, "Can't find ButtonHandler"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        engine::World::Reset();
        // The log is compared whole below, so messages from the case before must be gone.
        log.Clear();
        canvas = MakeCanvas();
        if (c.look) MakeLook();
        // Built by hand instead of with MakePad, so that the pad itself can be left out. The
        // object stays inactive until the parts are on it, since the switcher looks for them when
        // it wakes.
        auto* go = MakeRect("AimPad", canvas, {900, 0, 300, 300})->gameObject();
        go->SetActive(false);
        if (c.pad) go->AddComponent<Game::JoyPad>()->SetEnabled(false);
        if (c.handler) go->AddComponent<Game::ButtonHandler>();
        auto* switcher = go->AddComponent<Game::LookControlsSwitcher>();
        go->SetActive(true);
        // An exact list: the missing part is named once, and no further error may follow from it.
        EXPECT_EQ(log.Texts(LogLevel::Error), Strings{c.error});
        EXPECT_FALSE(switcher->enabled());
    }
}

// ---------------------------------------------------------------- buttons

TEST_F(WidgetsTest, ButtonsPressAndReleaseVirtualButtons) {
    auto* jump = MakeRect("Jump", canvas, {0, 0, 100, 100})->gameObject()->AddComponent<Game::ButtonHandler>();
    jump->Name = "Jump";
    auto* throttle = MakeRect("Gas", canvas, {200, 0, 100, 100})->gameObject();
    auto* axis = throttle->AddComponent<Game::ControlButtonManager>();
    axis->AxisName = "Vertical";
    engine::Ptr<Game::ControlButtonManager> target(axis);
    // The two events turn the throttle into an on-off axis: 1 on the press, 0 on the release.
    throttle->AddComponent<Game::ButtonOnDown>()->OnDownEvents.Add([target] { target->SetAxis(1); });
    throttle->AddComponent<Game::ButtonOnUp>()->OnUpEvents.Add([target] { target->SetAxis(0); });
    Frame();

    // Two fingers hold two widgets at the same time, and lifting finger 2 must act on the throttle
    // alone.
    Press(1, {50, 50});
    Press(2, {250, 50});
    EXPECT_TRUE(VirtualInput::GetButton("Jump"));
    EXPECT_FLOAT_EQ(Axis("Vertical"), 1);
    Lift(2, {250, 50});
    EXPECT_FLOAT_EQ(Axis("Vertical"), 0);

    // Finger 1 is still down, so no release will reach the inactive object. The handler has to
    // release the button itself, and the release is visible at once, with no frame in between.
    jump->gameObject()->SetActive(false);  // a closed panel leaves nothing held
    EXPECT_FALSE(VirtualInput::GetButton("Jump"));
    EXPECT_TRUE(VirtualInput::GetButtonUp("Jump"));
}

TEST_F(WidgetsTest, AnInputButtonClicksItsButtonInTheFrameOfThePress) {
    auto* go = MakeRect("Map", canvas, {0, 0, 100, 100})->gameObject();
    int clicks = 0;
    go->AddComponent<engine::Button>()->onClick.Add([&] { ++clicks; });
    // Links the button to the virtual button of the same name, so a press of "Action" clicks it
    // without a pointer.
    go->AddComponent<Game::InputButton>()->InputButtonName = "Action";
    Frame();
    script->PressVirtualButton("Action");
    Frame();
    EXPECT_EQ(clicks, 1);
    // The click belongs to the press and not to the held state, so the count must stay at 1.
    Frames(3);  // held: no more clicks
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace hud_test
