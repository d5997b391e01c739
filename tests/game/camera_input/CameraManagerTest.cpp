// The camera manager on the rig: creation, switches and their blend, pauses, errors.

#include "tests/support/CameraFixture.h"

namespace camera_test {
namespace {

using Game::Modes;

class CameraManagerTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        LoadRig(Vector3(0, 0, 0));
        Frame();
    }
};

TEST_F(CameraManagerTest, CreationRegistersEveryModeAndStartsTheOnFootOneWithoutABlend) {
    ASSERT_NE(manager(), nullptr);
    EXPECT_EQ(camera()->gameObject()->tag(), "MainCamera");
    EXPECT_EQ(manager()->GetCurrentCameraMode(), onFoot());
    EXPECT_FALSE(manager()->InTransition());
    for (Modes::Type t : {Modes::Type::ThirdPerson, Modes::Type::ThirdPersonBig, Modes::Type::ThirdPersonVehicle,
                          Modes::Type::Fly, Modes::Type::Dead, Modes::Type::Shop, Modes::Type::None}) {
        Game::CameraMode* m = manager()->GetCameraModeByType(t);
        ASSERT_NE(m, nullptr) << engine::ToString(t);
        EXPECT_EQ(m->gameObject()->activeSelf(), m == onFoot()) << engine::ToString(t);
    }
    // Config components are disabled content: their step runs once a frame, from their mode.
    auto* config = onFoot()->Configuration();
    ASSERT_NE(config, nullptr);
    EXPECT_FALSE(config->enabled());
    config->SetCameraMode("Aim");
    Frames(12, 0.02f);  // 0.24 s: not yet done (enabled configs would have finished at 0.125 s)
    EXPECT_GT(camera()->fieldOfView, 40.05f);
    Frames(2, 0.02f);
    EXPECT_NEAR(camera()->fieldOfView, 40, 1e-3f);
}

TEST_F(CameraManagerTest, MissingKindsRaiseWithTheirMessage) {
    try {
        manager()->GetCameraModeByType(Modes::Type::RTS);
        FAIL() << "no exception";
    } catch (const engine::Exception& e) {
        EXPECT_STREQ(e.what(), "Camera Manager not contains moode for 'RTS' mode type.");
    }
    EXPECT_THROW(manager()->SetMode(Modes::Type::Orbit), engine::Exception);
    EXPECT_THROW(manager()->SetDefaultConfiguration(Modes::Type::FPS, "Default"), engine::Exception);
    // A second mode of a kind is refused by the registry.
    auto* extra = GameObject::Create("Extra")->AddComponent<Game::DeadCameraMode>();
    EXPECT_THROW(manager()->RegisterMode(extra), engine::Exception);
    manager()->RegisterMode(nullptr);  // ignored
}

TEST_F(CameraManagerTest, SwitchingBlendsWithoutAJumpAndRunsTheCallbackOnce) {
    Frames(60);
    int finished = 0;
    manager()->RegisterTransitionCallback([&] { ++finished; });
    EXPECT_EQ(manager()->SetMode(manager()->GetCurrentCameraMode(), true), onFoot());  // same mode: nothing
    EXPECT_FALSE(manager()->InTransition());
    EXPECT_FALSE(manager()->FastTranslation());

    Vector3 before = cam()->position();
    manager()->SetMode(Modes::Type::Dead);
    EXPECT_TRUE(manager()->InTransition());
    float largest = 0;
    Vector3 last = before;
    for (int i = 0; i < 150 && finished == 0; ++i) {
        Frame();
        largest = std::max(largest, Vec3::Distance(last, cam()->position()));
        last = cam()->position();
    }
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(manager()->InTransition());
    EXPECT_LT(largest, 0.5f);  // no frame jumps
    Frames(5);
    EXPECT_EQ(finished, 1);
    manager()->ResetCameraMode();
    EXPECT_EQ(manager()->GetCurrentCameraMode(), onFoot());
}

// Fault mended: a blend paused by a zero time step holds its pose and goes on from it on resume,
// instead of declaring itself done and letting the camera jump to the new mode's pose.
TEST_F(CameraManagerTest, APauseHoldsTheBlendAndResumesWithoutAJump) {
    Frames(60);
    manager()->SetMode(Modes::Type::Dead);
    Frames(3);
    ASSERT_TRUE(manager()->InTransition());
    Time::SetTimeScale(0);
    Vector3 held = cam()->position();
    Frames(10);
    EXPECT_TRUE(manager()->InTransition());
    EXPECT_LT(Vec3::Distance(cam()->position(), held), 1e-4f);
    Time::SetTimeScale(1);
    Vector3 last = cam()->position();
    for (int i = 0; i < 10; ++i) {
        Frame();
        EXPECT_LT(Vec3::Distance(last, cam()->position()), 0.5f) << i;
        last = cam()->position();
    }
}

TEST_F(CameraManagerTest, TargetsReachTheCurrentModeAndTheFrustumTest) {
    auto* other = GameObject::Create("Other");
    other->transform()->SetPosition(Vector3(10, 0, 0));
    manager()->SetCameraTarget(other->transform());
    EXPECT_EQ(onFoot()->Target.get(), other->transform());
    Vector3 ahead = cam()->position() + cam()->forward() * 5.0f;
    EXPECT_TRUE(manager()->IsInCameraFrustrum(ahead));
    EXPECT_FALSE(manager()->IsInCameraFrustrum(cam()->position() - cam()->forward() * 5.0f));
}

TEST_F(CameraManagerTest, WithoutATargetADummyIsMadeWithAWarning) {
    SceneManager::Register("NoTarget", 92, [](Scene&) {
        auto* rig = GameObject::Create("GameCamera");
        auto* m = GameObject::Create("CameraManager", rig->transform());
        m->AddComponent<Camera>();
        m->AddComponent<Game::CameraManager>();
    });
    SceneManager::LoadScene("NoTarget");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Empty CameraTarget! Creating dummy one..."));
    ASSERT_NE(manager()->CameraTarget.get(), nullptr);
    EXPECT_EQ(manager()->CameraTarget->gameObject()->name(), "DummyTarget");
    EXPECT_EQ(manager()->GetCurrentCameraMode(), nullptr);
    Frame();  // no mode: nothing runs, nothing fails
}

}  // namespace
}  // namespace camera_test
