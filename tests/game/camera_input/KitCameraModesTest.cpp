// The kit's further camera modes on the camera rig over a flat floor: first person, orbit, timed
// look, the strategy and the role-play views. Each is registered beside the game's modes and
// switched to; a component that runs after the slot refill writes the slots a preset would.

#include <cmath>
#include <functional>

#include "game/camera_input/KitCameraModes.h"
#include "game/camera_input/StrategyCameraModes.h"
#include "tests/support/CameraFixture.h"

namespace camera_test {
namespace {

using Game::InputType;
using Game::Modes;

// Each frame after the input manager refilled the slots and before the modes read them: the
// camera slots cleared (the game's preset writes mouse look into them), then what the test writes.
class SlotWriter : public Behaviour {
public:
    std::function<void(Game::InputManager&)> write;

protected:
    void Update() override {
        auto* input = Game::InputManager::Instance();
        if (!input) return;
        for (auto type : {InputType::Pan, InputType::Zoom, InputType::Rotate, InputType::Move, InputType::Reset})
            input->GetInput(type).Valid = false;
        if (write) write(*input);
    }
};

void Write(Game::InputManager& input, InputType type, Game::InputValue value) {
    auto& slot = input.GetInput(type);
    slot.Valid = true;
    slot.Value = value;
}

class KitCameraModes : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        LoadRig(Vector3(0), [] {
            auto* floor = Primitives::Create(PrimitiveType::Cube, "Floor");
            floor->transform()->SetPosition({0, -0.5f, 0});
            floor->transform()->SetLocalScale({200, 1, 200});
            auto* body = GameObject::Find("Player");
            auto* look = Primitives::Create(PrimitiveType::Cube, "Visor");
            look->transform()->SetParent(body->transform(), false);
            GameObject::Create("SlotWriter")->AddComponent<SlotWriter>();
        });
        Frames(5);
        writer = FindObjectOfType<SlotWriter>();
    }
    template <class Mode, class Cfg>
    Mode* Switch(const char* name) {
        auto* rig = GameObject::Find("GameCamera");
        auto* go = GameObject::Create(name, rig->transform());
        auto* m = go->AddComponent<Mode>();
        go->AddComponent<Cfg>()->SetEnabled(false);
        manager()->RegisterMode(m);
        manager()->SetMode(m, true);
        for (int i = 0; i < 100 && manager()->InTransition(); ++i) Frame();
        return m;
    }
    Game::Config* ConfigOf(Game::CameraMode* m) { return m->Configuration(); }
    SlotWriter* writer = nullptr;
};

TEST_F(KitCameraModes, FirstPersonSitsAtTheEyeHidesTheBodyAndShowsItWhenLeftOrReplaced) {
    Transform* body = target();
    body->SetRotation(Quat::Euler(0, 90, 0));
    auto* fps = Switch<Game::FPSCameraMode, Game::FPSConfig>("FPSCamera");
    ConfigOf(fps)->SetVector3("Default", "TargetOffset", {0, 0.7f, 0});
    Frames(20);
    EXPECT_LT(Vec3::Distance(cam()->position(), body->position() + Vector3(0, 0.7f, 0)), 0.01f);
    auto* renderer = body->GetComponent<Renderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_FALSE(renderer->enabled()) << "hidden once the activation pause is over";
    EXPECT_TRUE(fps->TargetHidden());

    // Turning by the rotate slot stays inside the pitch limits.
    writer->write = [](Game::InputManager& in) { Write(in, InputType::Rotate, Vector2(0, 100)); };
    Frames(30);
    writer->write = nullptr;
    EXPECT_NEAR(-fps->RotY() * Mathf::Rad2Deg, -80, 0.5f) << "looking up is held at the limit";

    // A new body is taken; the old one is shown again first.
    auto* other = Primitives::Create(PrimitiveType::Capsule, "Other");
    other->transform()->SetPosition({5, 1, 0});
    manager()->SetCameraTarget(other->transform());
    EXPECT_TRUE(renderer->enabled()) << "the replaced body is visible again";
    Frames(20);
    EXPECT_FALSE(other->GetComponent<Renderer>()->enabled());

    manager()->SetMode(Modes::Type::ThirdPerson);
    Frame();
    EXPECT_TRUE(other->GetComponent<Renderer>()->enabled()) << "shown when another mode takes over";
}

TEST_F(KitCameraModes, AnOrbitPanWithDragLimitsStopsAtTheLimitsAndKeepsTheView) {
    auto* orbit = Switch<Game::OrbitCameraMode, Game::OrbitConfig>("OrbitCamera");
    ConfigOf(orbit)->SetBool("Default", "DragLimits", true);
    Frames(3);
    const Vector3 view = cam()->forward();
    writer->write = [](Game::InputManager& in) { Write(in, InputType::Move, Vector2(1, 0)); };
    Frames(400);
    writer->write = nullptr;
    Frame();
    const Vector3 p = cam()->position();
    EXPECT_NEAR(p.x, 10, 0.01f) << "held at the x limit";
    EXPECT_GE(p.y, -10.001f);
    EXPECT_LE(p.y, 10.001f);
    EXPECT_LT(Vec3::Distance(cam()->forward(), view), 1e-3f) << "the aim point moved with the camera";
    EXPECT_NEAR(Vec3::Distance(orbit->CameraTargetPoint(), p), orbit->TargetDistance(), 0.01f);

    // A zoom never carries the camera past its aim point.
    const Vector3 aim = orbit->CameraTargetPoint();
    orbit->Zoom(1000);
    EXPECT_GT(Vec3::Dot(aim - cam()->position(), cam()->forward()), 0);

    // A turn keeps the distance and removes roll.
    const float d = orbit->TargetDistance();
    orbit->Rotate({3, 2});
    EXPECT_NEAR(Vec3::Distance(cam()->position(), orbit->CameraTargetPoint()), d, 1e-3f);
    EXPECT_NEAR(Vec3::Dot(cam()->right(), Vec3::up), 0, 1e-4f);
}

TEST_F(KitCameraModes, TheTimedLookTracksThePointAboveItsTargetAndReportsAFinishOnce) {
    auto* look = Switch<Game::LookAtCameraMode, Game::LookAtConfig>("LookAtCamera");
    target()->SetPosition({6, 1, 12});
    Frames(150);
    const Vector3 want = Vec3::Normalized(target()->position() + Vector3(0, 1, 0) - cam()->position());
    EXPECT_GT(Vec3::Dot(cam()->forward(), want), 0.999f) << "re-aimed every step";

    // Without a target a look runs out and reports once.
    look->Target = nullptr;
    int finished = 0;
    look->RegisterFinishCallback([&] { ++finished; });
    look->LookAt(cam()->position() + Vector3(-10, 0, 0), 0.5f);
    Frames(60);
    EXPECT_EQ(finished, 1);
    EXPECT_LT(look->TargetTimeout(), 0);
}

TEST_F(KitCameraModes, TheStrategyViewZoomsWithinItsLimitsScrollsAtTheEdgesAndSlidesAfterADrag) {
    auto* rts = Switch<Game::RTSCameraMode, Game::RTSConfig>("RTSCamera");
    Game::Config* c = ConfigOf(rts);
    c->SetBool("Default", "ScreenBorderMove", false);
    c->SetBool("Default", "FollowTargetY", false);
    script->MouseMoveTo({640, 360});
    // Zoom limits.
    for (float z : {50.0f, -50.0f}) {
        writer->write = [z](Game::InputManager& in) { Write(in, InputType::Zoom, z); };
        Frames(120);
        writer->write = nullptr;
        Frames(30);
        const float d = rts->TargetDistance();
        EXPECT_GE(d, 2 - 1e-3f) << z;
        EXPECT_LE(d, 50 + 1e-3f) << z;
        EXPECT_NEAR(Vec3::Distance(cam()->position(), rts->CameraTargetPoint()), d, 1e-2f) << z;
    }

    // The screen's left edge at 5 px moves at half the strength of the edge itself.
    c->SetBool("Default", "ScreenBorderMove", true);
    auto step = [&](float x) {
        const Vector3 before = rts->CameraTargetPoint();
        script->MouseMoveTo({x, static_cast<float>(Screen::height()) / 2});
        Frames(2);
        const Vector3 a = rts->CameraTargetPoint();
        Frames(1);
        const Vector3 b = rts->CameraTargetPoint();
        (void)before;
        return Vec3::Distance(a, b);
    };
    const float full = step(0);
    const float half = step(5);
    EXPECT_GT(full, 0);
    EXPECT_NEAR(half / full, 0.5f, 0.05f);
    script->MouseMoveTo({640, 360});
    c->SetBool("Default", "ScreenBorderMove", false);
    Frames(2);

    // A drag, released: the view slides on and stops within a second.
    writer->write = [](Game::InputManager& in) { Write(in, InputType::Pan, Vector2(640, 360)); };
    Frame();
    for (int i = 1; i <= 5; ++i) {
        const float x = 640 - 20.0f * static_cast<float>(i);
        writer->write = [x](Game::InputManager& in) { Write(in, InputType::Pan, Vector2(x, 360)); };
        Frame();
    }
    writer->write = nullptr;
    Frame();
    EXPECT_FALSE(rts->Panning());
    const Vector3 released = rts->CameraTargetPoint();
    Frames(5);
    EXPECT_GT(Vec3::Distance(rts->CameraTargetPoint(), released), 0.01f) << "it keeps sliding";
    Frames(50);
    const Vector3 stopped = rts->CameraTargetPoint();
    Frames(10);
    EXPECT_LT(Vec3::Distance(rts->CameraTargetPoint(), stopped), 1e-4f) << "and stops within a second";

    // Left in the soft border, it drifts back to the map's edge.
    rts->DragMomentumStep();  // no motion left
    c->SetVector2("Default", "MapSize", Vector2(2, 2));
    Frames(100);
    EXPECT_LE(std::fabs(rts->CameraTargetPoint().x), 1.01f);
    EXPECT_LE(std::fabs(rts->CameraTargetPoint().z), 1.01f);
}

TEST_F(KitCameraModes, TheRolePlayViewFollowsItsTargetAndBlendsTheDistanceOnASetSwitch) {
    auto* rpg = Switch<Game::RPGCameraMode, Game::RPGConfig>("RPGCamera");
    Frames(10);
    EXPECT_NEAR(rpg->TargetDistance(), 10, 0.01f);
    target()->SetPosition({8, 1, 3});
    Frames(60);
    EXPECT_LT(Vec3::Distance(rpg->TargetPos(), target()->position()), 0.05f);
    EXPECT_NEAR(Vec3::Distance(cam()->position(), rpg->CameraTargetPoint()), 10, 0.05f);
    // Looking down at the zoomed-out angle.
    EXPECT_NEAR(-rpg->RotY() * Mathf::Rad2Deg, 50, 1);

    Game::Config* c = ConfigOf(rpg);
    c->SetFloat("Interior", "Distance", 4);
    rpg->SetCameraConfigMode("Interior");
    Frames(5);  // a tenth of a second into the quarter-second blend
    EXPECT_GT(rpg->TargetDistance(), 4.1f);
    EXPECT_LT(rpg->TargetDistance(), 9.9f);
    Frames(30);
    // The blend's last step comes just before its end, so the camera settles a little short.
    EXPECT_NEAR(rpg->TargetDistance(), 4, 0.5f);

    // Zoom stays within its limits.
    writer->write = [](Game::InputManager& in) { Write(in, InputType::Zoom, 100.0f); };
    Frames(100);
    writer->write = nullptr;
    EXPECT_GE(rpg->TargetDistance(), 2 - 1e-3f);
}

// With no mode nothing refills the slots, so a held value must not outlive its frame.
TEST_F(KitCameraModes, WithoutAModeNoSlotKeepsAStaleValue) {
    manager()->SetMode(static_cast<Game::CameraMode*>(nullptr));
    for (auto type : {InputType::Fire, InputType::Jump}) {
        auto& slot = input()->GetInput(type);
        slot.Valid = true;
        slot.Value = true;
    }
    Frame();
    EXPECT_FALSE(input()->GetInput(InputType::Fire).Valid);
    EXPECT_FALSE(input()->GetInput(InputType::Jump).Valid);
}

}  // namespace
}  // namespace camera_test
