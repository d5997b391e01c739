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
    script->PadConnect(0, true);
    script->KeyDown(KeyCode::W);
    script->KeyDown(KeyCode::Space);
    script->PadAxis(0, PadAxis::LeftX, 0.1f);  // inside the dead zone
    script->PadAxis(0, PadAxis::RightTrigger, 0.9f);
    script->MouseMotion({40, 0});  // right button not held: no look
    NextFrame();
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Vertical"), 1.0f);
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), 0.0f);
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal_R"), 0.0f);
    EXPECT_TRUE(VirtualInput::GetButtonDown("Jump"));
    EXPECT_TRUE(VirtualInput::GetButtonDown("Fire"));

    script->PadAxis(0, PadAxis::LeftX, -0.6f);
    script->MouseDown(1);
    script->MouseMotion({40, -20});
    NextFrame();
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), -0.6f);
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal_R"), 0.04f);
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Vertical_R"), -0.02f);
    EXPECT_TRUE(VirtualInput::GetButton("Jump"));
    EXPECT_FALSE(VirtualInput::GetButtonDown("Jump"));  // held, pressed a frame ago
    EXPECT_TRUE(VirtualInput::GetButtonDown("Aim"));

    script->KeyUp(KeyCode::Space);
    script->KeyUp(KeyCode::W);
    NextFrame();  // the mouse rests: look goes back to 0
    EXPECT_TRUE(VirtualInput::GetButtonUp("Jump"));
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Vertical"), 0.0f);
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal_R"), 0.0f);
    EXPECT_FALSE(VirtualInput::AxisExists("Vertical"));  // handed back once idle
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
