#include <functional>
#include <string>
#include <vector>

#include "tests/engine/input/InputFixture.h"

using engine::DevFeeder;
using engine::KeyCode;
using engine::LogCapture;
using engine::LogLevel;
using engine::PadAxis;
using engine::PadButton;
using engine::VirtualAxis;
using engine::VirtualInput;

namespace input_test {
namespace {

class DevFeederTest : public InputFixture {};

TEST_F(DevFeederTest, OffByDefaultSoDevicesNeverReachTheRegistry) {
    EXPECT_FALSE(DevFeeder::enabled());
    script->KeyDown(KeyCode::W);
    script->KeyDown(KeyCode::Space);
    script->MouseMotion({40, 0});
    NextFrame();
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Vertical"), 0.0f);
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Mouse X"), 0.0f);
    EXPECT_FALSE(VirtualInput::AxisExists("Vertical"));
    EXPECT_FALSE(VirtualInput::GetButton("Jump"));
}

TEST_F(DevFeederTest, KeysPadAndMouseDriveTheRegistryNames) {
    DevFeeder::SetEnabled(true);
    DevFeeder::SetCaptureCursor(true);
    ASSERT_TRUE(DevFeeder::cursorCaptured());  // in play: the cursor is captured for mouse look
    script->PadConnect(0, true);
    script->KeyDown(KeyCode::W);
    script->KeyDown(KeyCode::Space);
    script->PadAxis(0, PadAxis::LeftX, 0.1f);  // inside the dead zone
    script->PadAxis(0, PadAxis::RightTrigger, 0.9f);
    script->MouseMotion({40, -20});
    NextFrame();
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Vertical"), 1.0f);
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), 0.0f);
    EXPECT_TRUE(VirtualInput::GetButtonDown("Jump"));
    EXPECT_TRUE(VirtualInput::GetButtonDown("Fire"));
    // Mouse look goes to "Mouse X"/"Mouse Y" at the per-pixel look scale, never to the stick axes.
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Mouse X"), 40 * DevFeeder::settings().mouseLookPerPixel);
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Mouse Y"), -20 * DevFeeder::settings().mouseLookPerPixel);
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal_R"), 0.0f);

    script->PadAxis(0, PadAxis::LeftX, -0.6f);
    script->MouseDown(1);  // right mouse is "Aim" and nothing else
    NextFrame();
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), -0.6f);
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Mouse X"), 0.0f);  // the mouse rests
    EXPECT_TRUE(VirtualInput::GetButton("Jump"));
    EXPECT_FALSE(VirtualInput::GetButtonDown("Jump"));  // held, pressed a frame ago
    EXPECT_TRUE(VirtualInput::GetButtonDown("Aim"));

    script->KeyUp(KeyCode::Space);
    script->KeyUp(KeyCode::W);
    NextFrame();
    EXPECT_TRUE(VirtualInput::GetButtonUp("Jump"));
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Vertical"), 0.0f);
    EXPECT_FALSE(VirtualInput::AxisExists("Vertical"));  // handed back once idle
}

// The two-wheelers' lean is on the d-pad: right leans one way, left the other, both cancel, and
// the keys add to the pad.
TEST_F(DevFeederTest, TheDPadLeansBothWays) {
    DevFeeder::SetEnabled(true);
    script->PadConnect(0, true);
    struct Case {
        std::vector<PadButton> held;
        bool keyE;
        float lean;
    };
    const Case cases[] = {{{PadButton::DPadRight}, false, 1}, {{PadButton::DPadLeft}, false, -1},
                          {{PadButton::DPadLeft, PadButton::DPadRight}, false, 0}, {{PadButton::DPadLeft}, true, 0},
                          {{}, false, 0}};
    for (const Case& c : cases) {
        for (PadButton b : c.held) script->PadButtonDown(0, b);
        if (c.keyE) script->KeyDown(KeyCode::E);
        NextFrame();
        EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Lean"), c.lean) << c.held.size() << " held, E " << c.keyE;
        for (PadButton b : c.held) script->PadButtonUp(0, b);
        if (c.keyE) script->KeyUp(KeyCode::E);
        NextFrame();
    }
}

// The cursor is captured while the feeder is on, and free while the pointer is needed or the
// window has no focus; mouse look reads nothing while the cursor is free.
TEST_F(DevFeederTest, CursorIsCapturedInPlayAndFreedForPanelsAndFocusLoss) {
    using engine::CursorLockMode;
    using engine::Input;
    DevFeeder::SetCaptureCursor(true);
    EXPECT_EQ(Input::cursorLockState(), CursorLockMode::None);  // feeder off: the cursor is left alone
    DevFeeder::SetEnabled(true);
    EXPECT_EQ(script->appliedLockMode(), CursorLockMode::Locked);

    struct Case {
        const char* what;
        std::function<void()> change;
        bool captured;
    };
    const std::vector<Case> cases = {
        {"pause panel opens", [] { DevFeeder::SetPointerNeeded("Pause", true); }, false},
        {"shop opens over it", [] { DevFeeder::SetPointerNeeded("Shop", true); }, false},
        {"pause closes, shop still open", [] { DevFeeder::SetPointerNeeded("Pause", false); }, false},
        {"shop closes", [] { DevFeeder::SetPointerNeeded("Shop", false); }, true},
        {"window loses focus", [] { DevFeeder::SetWindowFocused(false); }, false},
        {"window regains focus", [] { DevFeeder::SetWindowFocused(true); }, true},
        {"capture switched off", [] { DevFeeder::SetCaptureCursor(false); }, false},
        {"and on again", [] { DevFeeder::SetCaptureCursor(true); }, true},
        {"feeder off", [] { DevFeeder::SetEnabled(false); }, false},
    };
    for (const auto& c : cases) {
        c.change();
        script->MouseMotion({10, 0});
        NextFrame();
        EXPECT_EQ(DevFeeder::cursorCaptured(), c.captured) << c.what;
        EXPECT_EQ(Input::cursorLockState(), c.captured ? CursorLockMode::Locked : CursorLockMode::None) << c.what;
        EXPECT_EQ(VirtualInput::GetAxis("Mouse X") != 0.0f, c.captured) << c.what;
    }
    // Escape reaches no registry name: it stays the HUD's back key.
    DevFeeder::SetEnabled(true);
    script->KeyDown(KeyCode::Escape);
    NextFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(DevFeeder::cursorCaptured());
}

TEST_F(DevFeederTest, WidgetsKeepTheirNamesAndValues) {
    LogCapture log;
    DevFeeder::SetEnabled(true);
    auto stick = std::make_shared<VirtualAxis>("Horizontal");
    ASSERT_TRUE(VirtualInput::RegisterVirtualAxis(stick));
    stick->Update(0.4f);
    NextFrame();  // idle keyboard: the widget's value stands
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), 0.4f);

    script->KeyDown(KeyCode::D);
    NextFrame();  // active: written into the widget's axis
    EXPECT_FLOAT_EQ(stick->GetValue(), 1.0f);
    script->KeyUp(KeyCode::D);
    NextFrame();
    EXPECT_FLOAT_EQ(stick->GetValue(), 0.0f);
    EXPECT_TRUE(stick->IsRegistered());

    // A widget enabled after the feeder used its name registers cleanly.
    script->KeyDown(KeyCode::E);
    NextFrame();
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Lean"), 1.0f);
    script->KeyUp(KeyCode::E);
    NextFrame();
    EXPECT_TRUE(VirtualInput::RegisterVirtualAxis(std::make_shared<VirtualAxis>("Lean")));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(DevFeederTest, AWidgetEnabledWhileAKeyHoldsItsNameStillGetsIt) {
    // Leaving a vehicle, or a scene loaded, with a key down: the stick comes while the feeder's
    // own axis holds the name. The stick gets the name, the key drives it, and once the key is up
    // the stick's own writes are what the game reads.
    LogCapture log;
    DevFeeder::SetEnabled(true);
    script->KeyDown(KeyCode::D);
    NextFrame();
    ASSERT_TRUE(VirtualInput::AxisExists("Horizontal"));
    auto stick = std::make_shared<VirtualAxis>("Horizontal");
    EXPECT_TRUE(VirtualInput::RegisterVirtualAxis(stick));
    NextFrame();
    EXPECT_FLOAT_EQ(stick->GetValue(), 1.0f);
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), 1.0f);
    script->KeyUp(KeyCode::D);
    NextFrame();
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), 0.0f);
    EXPECT_TRUE(stick->IsRegistered());
    stick->Update(-0.5f);
    NextFrame();
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), -0.5f);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(DevFeederTest, DisablingReleasesWhatItHolds) {
    DevFeeder::SetEnabled(true);
    script->KeyDown(KeyCode::LeftShift);
    script->KeyDown(KeyCode::R);
    NextFrame();
    EXPECT_TRUE(VirtualInput::GetButton("Sprint"));
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Vertical_Heli"), 1.0f);

    DevFeeder::SetEnabled(false);
    EXPECT_FALSE(VirtualInput::GetButton("Sprint"));
    EXPECT_TRUE(VirtualInput::GetButtonUp("Sprint"));
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Vertical_Heli"), 0.0f);
    NextFrame();  // keys still held, feeder off
    EXPECT_FALSE(VirtualInput::GetButton("Sprint"));
}

}  // namespace
}  // namespace input_test
