// The hero's airborne powers in the Game scene, played as on the desktop: a fast fall with a clear
// drop below turns into a glide under the fly camera; V (the feeder's "Fly") starts and stops
// super flight, which flies where the camera looks, sprints lying down, slides along a facade and
// lands upright with its heading kept; the fly buttons toggle once per cooldown and come back by
// themselves; the flight's invulnerabilities are counted and given back.

#include <cmath>
#include <functional>
#include <string>

#include "content/world/City.h"
#include "game/camera_input/Config.h"
#include "game/camera_input/Controls.h"
#include "game/progress/GameItem.h"
#include "game/progress/StatsManager.h"
#include "tests/support/PlayerFixture.h"

namespace player_test {
namespace {

using Game::Players::AnimState;
using Game::Players::Player;
using MoveState = Game::Players::Player::MoveState;

class GameSceneFlight : public GameSceneBodyTest {
protected:
    void SetUp() override {
        GameSceneBodyTest::SetUp();
        if (HasFatalFailure()) return;
        rigid = body->GetComponent<Rigidbody>();
        Frames(25);  // past the fly buttons' first cooldown
    }

    Game::CameraManager* cameras() { return Game::CameraManager::Instance(); }
    Game::Modes::Type CameraType() { return cameras()->GetCurrentCameraMode()->Type(); }
    std::string ConfigMode() {
        auto* mode = cameras()->GetCurrentCameraMode();
        return mode && mode->Configuration() ? mode->Configuration()->GetCurrentMode() : "";
    }
    GameObject* HudButton(const std::string& path) {
        Transform* t = GameObject::Find("UI/Canvas/Game/Controls/Character")->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    // V down for one frame, then up, and `after` frames more.
    void TapFly(int after = 3) {
        script->KeyDown(KeyCode::V);
        Frame();
        script->KeyUp(KeyCode::V);
        Frames(after);
    }
    void StartFlying() {
        TapFly();
        ASSERT_TRUE(locomotion->IsSuperFlying);
    }
    // Steps frames until the condition holds (at most `seconds`); whether it did.
    bool Until(const std::function<bool()>& condition, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f) && !condition(); ++i) Frame();
        return condition();
    }
    // The body put somewhere, at rest or with a velocity.
    void Place(const Vector3& at, float yaw, const Vector3& velocity = Vector3(0)) {
        body->transform()->SetPositionAndRotation(at, Quat::Euler(0, yaw, 0));
        rigid->SetPosition(at);
        rigid->SetRotation(Quat::Euler(0, yaw, 0));
        rigid->SetVelocity(velocity);
    }
    // The mouse turns the view until the camera's heading has turned by `radians` (right > 0).
    void TurnView(float radians) {
        Transform* cam = Camera::main()->transform();
        auto heading = [cam] { return std::atan2(cam->forward().x, cam->forward().z); };
        const float from = heading();
        for (int i = 0; i < 200 && std::fabs(std::remainder(heading() - from, 2 * Mathf::PI)) < std::fabs(radians); ++i) {
            script->MouseMotion({radians > 0 ? 6.0f : -6.0f, 0});
            Frame();
        }
        Frames(10);
    }
    // The tallest building whose west facade faces the street beside the start, long enough to fly along.
    const content::city::Building* FacadeBesideTheStart() {
        const content::city::Building* best = nullptr;
        for (const auto& block : content::city::DefaultLayout().blocks)
            for (const auto& b : block.buildings) {
                const float west = b.center.x - b.size.x / 2;
                if (west < 10 || west > 30 || b.size.z < 30 || b.size.y < 12) continue;
                if (std::fabs(b.center.z) > 150) continue;
                if (!best || b.size.y > best->size.y) best = &b;
            }
        return best;
    }

    Rigidbody* rigid = nullptr;
};

// A fall faster than the glide speed glides only with nothing under the body within the glide's
// height; the glide goes forward at its speed under the fly camera, and landing ends it with the
// camera back in its start mode.
TEST_F(GameSceneFlight, AFastFallGlidesOnlyWithAClearDropAndLandingEndsIt) {
    const Vector3 start = body->transform()->position();
    const struct {
        float drop;
        bool glides;
    } cases[] = {{4, false}, {7, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drop);
        Place(start + Vector3(0, c.drop, 0), 0, {0, -11, 0});
        Frames(2);
        EXPECT_FALSE(locomotion->AnimOnGround);
        EXPECT_EQ(locomotion->IsGliding(), c.glides);
        EXPECT_EQ(locomotion->flyCameraEnabled, c.glides);
        EXPECT_EQ(CameraType(), c.glides ? Game::Modes::Type::Fly : Game::Modes::Type::ThirdPerson);
        if (c.glides) {
            // Forward (north) at the glide speed with the stick at rest; the fall stays gravity's.
            EXPECT_NEAR(rigid->velocity().z, locomotion->superheroAirSpeed, 0.3f);
            EXPECT_NEAR(rigid->velocity().x, 0, 0.3f);
            EXPECT_LT(rigid->velocity().y, -11);
            EXPECT_TRUE(locomotion->MainAnimator->GetBool("Gliding"));
            Frames(12);
            EXPECT_TRUE(locomotion->MainAnimator->GetCurrentAnimatorStateInfo(0).IsName("Glide"));
            // Landing ends the glide and gives the camera back.
            ASSERT_TRUE(Until([&] { return locomotion->AnimOnGround; }, 2));
            EXPECT_FALSE(locomotion->IsGliding());
            EXPECT_FALSE(locomotion->flyCameraEnabled);
            EXPECT_EQ(CameraType(), Game::Modes::Type::ThirdPerson);
        }
        // Caught before a hard landing.
        Place(start, 0);
        Frames(30);
    }
}

// Off a roof's edge: once the fall is fast, the glide carries the body on, away from the wall.
TEST_F(GameSceneFlight, OffARoofsEdgeItGlidesAwayFromTheBuilding) {
    const content::city::Building* building = FacadeBesideTheStart();
    ASSERT_NE(building, nullptr);
    const float roof = building->center.y + building->size.y / 2;
    const float west = building->center.x - building->size.x / 2;
    Place({west - 0.6f, roof, building->center.z}, 270);  // stepped off, facing west
    ASSERT_TRUE(Until([&] { return locomotion->IsGliding(); }, 2));
    EXPECT_GT(roof - body->transform()->position().y, 4);  // fell fast first
    EXPECT_EQ(CameraType(), Game::Modes::Type::Fly);
    const float glideX = body->transform()->position().x;
    Frames(25);
    EXPECT_TRUE(locomotion->IsGliding());
    EXPECT_NEAR(rigid->velocity().x, -locomotion->superheroAirSpeed, 0.3f);
    EXPECT_NEAR(rigid->velocity().z, 0, 0.3f);
    EXPECT_LT(body->transform()->position().x, glideX - 2);
}

// V starts flight: weightless, drag 1, the flight camera and controls; W flies along the street
// where the camera looks at 0.8 x the flight speed; Shift sprints lying down and spends stamina;
// V again stops: drag back, upright capsule, only the heading kept, and the body falls to land.
TEST_F(GameSceneFlight, FliesDownTheStreetSprintsAndLandsUprightWithItsHeading) {
    const float defaultDrag = rigid->drag();
    Place(body->transform()->position() + Vector3(0, 4, 0), 0);
    StartFlying();
    EXPECT_TRUE(body->IsFlying());
    EXPECT_FALSE(rigid->useGravity());
    EXPECT_FLOAT_EQ(rigid->drag(), 1);
    Frames(10);
    EXPECT_EQ(locomotion->CurAnimState(), AnimState::Fly);
    EXPECT_EQ(ConfigMode(), "SuperFly");
    EXPECT_TRUE(locomotion->MainAnimator->GetCurrentAnimatorStateInfo(0).IsName("SuperFly"));
    EXPECT_TRUE(HudButton("FlyControls")->activeSelf());
    EXPECT_FALSE(HudButton("OnGroundControls")->activeSelf());
    // No gravity: what is left of the fall dies away by the drag.
    const float sinking = rigid->velocity().y;
    const float hover = body->transform()->position().y;
    Frames(25);
    EXPECT_NEAR(body->transform()->position().y, hover, 0.2f);
    EXPECT_LT(std::fabs(rigid->velocity().y), std::fabs(sinking) * 0.7f + 0.01f);

    const Vector3 from = body->transform()->position();
    script->KeyDown(KeyCode::W);
    Frames(50);
    const Vector3 moved = body->transform()->position() - from;
    EXPECT_GT(moved.z, 5.5f);  // north, down the street
    EXPECT_LT(std::fabs(moved.x), 1.0f);
    const Vector3 v = rigid->velocity();
    EXPECT_NEAR(Vec3::Magnitude(v), 0.8f * locomotion->SuperFlySpeed, 0.5f);

    const float stamina = body->stats.stamina.Current;
    script->KeyDown(KeyCode::LeftShift);
    Frames(30);
    EXPECT_EQ(body->state, MoveState::FlySprint);
    EXPECT_EQ(ConfigMode(), "SuperFlySprint");
    EXPECT_EQ(locomotion->Capsule()->direction(), 2);  // lying along the flight
    EXPECT_GT(Vec3::Magnitude(rigid->velocity()), 0.8f * locomotion->SuperFlySprintSpeed);
    EXPECT_LT(body->stats.stamina.Current, stamina - 0.15f);  // 0.4 a second
    script->KeyUp(KeyCode::LeftShift);
    Frames(10);
    EXPECT_EQ(locomotion->Capsule()->direction(), 1);
    script->KeyUp(KeyCode::W);
    Frames(30);

    // Turned by the view and stopped in a sprint, nose tilted toward the look: the heading stays,
    // the tilt goes.
    TurnView(0.5f);
    Transform* cam = Camera::main()->transform();
    for (int i = 0; i < 100 && cam->forward().y < 0.1f; ++i) {
        script->MouseMotion({0, 3});
        Frame();
    }
    ASSERT_GT(cam->forward().y, 0.1f);
    script->KeyDown(KeyCode::W);
    script->KeyDown(KeyCode::LeftShift);
    Frames(4);
    EXPECT_GT(std::fabs(std::remainder(Quat::EulerAngles(body->transform()->rotation()).x, 360.0f)), 1);
    // The step that stops: its heading is the last flying step's (give or take this step's turn).
    float heading = 0;
    script->KeyDown(KeyCode::V);
    for (int i = 0; i < 5 && locomotion->IsSuperFlying; ++i) {
        heading = Quat::EulerAngles(body->transform()->rotation()).y;
        Frame();
    }
    script->KeyUp(KeyCode::V);
    script->KeyUp(KeyCode::W);
    script->KeyUp(KeyCode::LeftShift);
    ASSERT_FALSE(locomotion->IsSuperFlying);
    EXPECT_FLOAT_EQ(rigid->drag(), defaultDrag);
    EXPECT_EQ(locomotion->Capsule()->direction(), 1);
    const Vector3 euler = Quat::EulerAngles(body->transform()->rotation());
    EXPECT_NEAR(std::remainder(euler.x, 360.0f), 0, 0.01f);
    EXPECT_NEAR(std::remainder(euler.z, 360.0f), 0, 0.01f);
    EXPECT_NEAR(std::remainder(euler.y - heading, 360.0f), 0, 3.0f);
    EXPECT_GT(heading, 10);
    ASSERT_TRUE(Until([&] { return locomotion->AnimOnGround; }, 4));
    EXPECT_GT(Quat::EulerAngles(body->transform()->rotation()).y, 10);  // not turned back north
    Frames(30);
    EXPECT_EQ(body->state, MoveState::Default);
    EXPECT_EQ(ConfigMode(), "Default");
    EXPECT_TRUE(locomotion->MainAnimator->GetCurrentAnimatorStateInfo(0).IsName("Grounded"));
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
}

// Flown into a facade at an angle, the body slides along it instead of stopping dead, and never
// passes through it; off the wall the flight is free again.
TEST_F(GameSceneFlight, FlownIntoAFacadeItSlidesAlongIt) {
    const content::city::Building* building = FacadeBesideTheStart();
    ASSERT_NE(building, nullptr);
    const float west = building->center.x - building->size.x / 2;
    const float south = building->center.z - building->size.z / 2;
    Place({west - 1.5f, 6, south + 3}, 0);
    Frames(2);
    StartFlying();
    TurnView(0.8f);  // the view looks north-east, into the facade
    bool alongWall = false, nearWallsMode = false;
    float furthestEast = -1e9f, lastSecondFrom = 0;
    script->KeyDown(KeyCode::W);
    for (int i = 0; i < 100; ++i) {
        if (i == 50) lastSecondFrom = body->transform()->position().z;
        Frame();
        alongWall = alongWall || locomotion->FlyNearWalls();
        nearWallsMode = nearWallsMode || ConfigMode() == "SuperFlyNearWalls";
        furthestEast = std::max(furthestEast, body->transform()->position().x);
    }
    script->KeyUp(KeyCode::W);
    EXPECT_TRUE(alongWall);
    EXPECT_TRUE(nearWallsMode);
    EXPECT_LT(furthestEast, west);  // never inside
    // At the wall it flies along it at the full 0.8 x 10 m/s, not only the part the wall leaves
    // of a push into it.
    EXPECT_GT(body->transform()->position().z - lastSecondFrom, 7.2f);
    EXPECT_LT(body->transform()->position().x, west - 0.1f);
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
}

// Close to the ground with the view pitched down, a forward push flies level at full speed
// instead of into the street, and a sprint's nose dips no more than the near-ground limit.
TEST_F(GameSceneFlight, NearTheGroundAForwardPushFliesLevel) {
    const float ground = body->transform()->position().y;
    StartFlying();
    Transform* cam = Camera::main()->transform();
    for (int i = 0; i < 100 && cam->forward().y > -0.45f; ++i) {
        script->MouseMotion({0, -6});
        Frame();
    }
    ASSERT_LT(cam->forward().y, -0.45f);
    const struct {
        bool sprint;
        float speed;  // of the flight's forward speed
    } cases[] = {{false, 0.8f}, {true, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sprint);
        if (c.sprint) script->KeyDown(KeyCode::LeftShift);
        script->KeyDown(KeyCode::W);
        Frames(25);
        ASSERT_TRUE(locomotion->AnimOnGround);
        const Vector3 from = body->transform()->position();
        Frames(25);
        const Vector3 moved = body->transform()->position() - from;
        const float expected = c.speed * (c.sprint ? locomotion->SuperFlySprintSpeed : locomotion->SuperFlySpeed) * 0.5f;
        // The look's level part carries it: about 0.9 of the speed with the view 27 degrees down.
        EXPECT_GT(std::hypot(moved.x, moved.z), 0.75f * expected);
        EXPECT_GT(body->transform()->position().y, ground - 0.05f);
        EXPECT_GT(rigid->velocity().y, -0.5f);
        const float pitch = std::remainder(Quat::EulerAngles(body->transform()->rotation()).x, 360.0f);
        EXPECT_LE(pitch, locomotion->MaxAngleNearTheGround + 0.01f);
        script->KeyUp(KeyCode::W);
        script->KeyUp(KeyCode::LeftShift);
        Frames(30);
    }
}

// Flown into the basin, the body rises to the water's surface and stays there.
TEST_F(GameSceneFlight, InTheBasinTheFlightRisesToTheSurface) {
    StartFlying();
    const float surface = content::city::WaterSurfaceY;
    Place({0, surface - 2.5f, content::city::QuayEdgeZ - 30}, 180);
    ASSERT_TRUE(Until([&] { return locomotion->SurfaceSensor->InWater(); }, 3));
    ASSERT_TRUE(locomotion->IsSuperFlying);
    EXPECT_FALSE(body->IsSwiming);
    ASSERT_TRUE(Until([&] { return std::fabs(body->transform()->position().y - surface) < 0.3f; }, 3));
    Frames(50);
    EXPECT_NEAR(body->transform()->position().y, surface, 0.3f);
}

// The fly buttons toggle at most once a second: flight switched on and off within a second hides
// them once, and they come back by themselves when the second is over.
TEST_F(GameSceneFlight, TheFlyButtonsToggleOncePerCooldownAndComeBack) {
    GameObject* onGround = HudButton("OnGroundControls/Fly");
    GameObject* flying = HudButton("FlyControls/Fly");
    ASSERT_TRUE(onGround && flying);
    ASSERT_EQ(locomotion->FlyInputs.size(), 2u);
    EXPECT_EQ(locomotion->FlyInputs[0].get(), onGround);
    EXPECT_EQ(locomotion->FlyInputs[1].get(), flying);
    EXPECT_EQ(locomotion->SprintButton.get(), HudButton("OnGroundControls/Sprint"));
    ASSERT_TRUE(onGround->activeSelf() && flying->activeSelf());

    StartFlying();
    const float toggled = locomotion->FlyInputsCDstart;
    EXPECT_FALSE(onGround->activeSelf());
    EXPECT_FALSE(flying->activeSelf());
    Frames(15);  // 0.3 s: the flight mode may toggle again, the buttons may not
    TapFly();
    EXPECT_FALSE(locomotion->IsSuperFlying);
    EXPECT_FLOAT_EQ(locomotion->FlyInputsCDstart, toggled);
    EXPECT_FALSE(onGround->activeSelf());
    EXPECT_FALSE(flying->activeSelf());
    ASSERT_TRUE(Until([&] { return onGround->activeSelf(); }, 1.5f));
    EXPECT_TRUE(flying->activeSelf());
    EXPECT_GE(Time::time() - toggled, locomotion->FlyInputsCD - 0.03f);
}

// With both invulnerabilities in flight, each flight raises the body's counts by one and its end
// lowers them again, also when it ends by a reset (the item switched off) or the switches change
// in flight; a count held by someone else survives.
TEST_F(GameSceneFlight, TheFlightsInvulnerabilitiesAreGivenBackOnEveryEnd) {
    locomotion->RDCollInvulOnFly = true;
    locomotion->RDExpInvulOnFly = true;
    body->SetRDExpInvul(true);  // held by another power
    int starts = 0, stops = 0;
    locomotion->StartSuperFlyEvent.Add([&] {
        ++starts;
        EXPECT_TRUE(body->RDCollInvul());  // raised before the event
    });
    locomotion->StopSuperFlyEvent.Add([&] {
        ++stops;
        EXPECT_FALSE(body->RDCollInvul());
    });
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        StartFlying();
        EXPECT_EQ(starts, round + 1);
        EXPECT_TRUE(body->RDCollInvul());
        EXPECT_TRUE(body->RDExpInvul());
        EXPECT_FALSE(locomotion->NeedCollisionCheckInCurrentState());
        Frames(20);
        TapFly();
        EXPECT_FALSE(locomotion->IsSuperFlying);
        EXPECT_EQ(stops, round + 1);
        EXPECT_FALSE(body->RDCollInvul());
        EXPECT_TRUE(body->RDExpInvul());
        Frames(20);
    }
    // Switched off in flight: the stop lowers what the start raised.
    StartFlying();
    locomotion->RDCollInvulOnFly = false;
    Frames(20);
    TapFly();
    EXPECT_FALSE(body->RDCollInvul());
    Frames(20);
    locomotion->RDCollInvulOnFly = true;
    // The flight item switched off mid-flight resets the body, which ends the flight.
    StartFlying();
    EXPECT_TRUE(body->RDCollInvul());
    auto* item = FindObjectOfType<Game::Items::GameItemFly>(true);
    ASSERT_NE(item, nullptr);
    item->Disable();
    EXPECT_FALSE(locomotion->IsSuperFlying);
    EXPECT_EQ(stops, starts);
    EXPECT_FALSE(locomotion->UseSuperFly);
    EXPECT_FALSE(body->RDCollInvul());
    EXPECT_FLOAT_EQ(rigid->drag(), locomotion->defaultDrag);
    body->SetRDExpInvul(false);
    EXPECT_FALSE(body->RDExpInvul());
    Frames(10);
    EXPECT_FALSE(body->IsFlying());
}

// The hero starts with flight on through its item, whose button is the HUD's own.
TEST_F(GameSceneFlight, TheHeroStartsWithFlightOnAndThePowersShowTheHudsButtons) {
    EXPECT_TRUE(locomotion->UseSuperFly);
    auto* fly = FindObjectOfType<Game::Items::GameItemFly>(true);
    auto* rope = FindObjectOfType<Game::Items::GameItemRope>(true);
    auto* kick = FindObjectOfType<Game::Items::GameItemSuperKick>(true);
    ASSERT_TRUE(fly && rope && kick);
    EXPECT_EQ(fly->FlyButton.get(), HudButton("OnGroundControls/Fly"));
    EXPECT_EQ(rope->ShotRopeButton.get(), HudButton("OnGroundControls/ShootRope"));
    EXPECT_EQ(kick->KickButton.get(), HudButton("OnGroundControls/SuperKick"));
    EXPECT_EQ(GameObject::Find("EconomyCanvas/Buttons/FlyButton"), nullptr);
}

// The flight speeds follow the flight-speed stat: strafe and backwards at half the forward speed,
// the sprint by the same factor.
TEST_F(GameSceneFlight, TheFlightSpeedsFollowTheirStat) {
    const struct {
        int level;
        float mult;
    } cases[] = {{0, 1}, {2, 1.2f}, {5, 1.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        Game::Economy::StatsManager::SaveStat(Game::StatsList::SuperFlySpeedMult, c.level);
        body->UpdateStats();
        EXPECT_FLOAT_EQ(locomotion->SuperFlySpeed, 10 * c.mult);
        EXPECT_FLOAT_EQ(locomotion->SuperFlyStrafeSpeed, 5 * c.mult);
        EXPECT_FLOAT_EQ(locomotion->SuperFlyBackwardsSpeed, 5 * c.mult);
        EXPECT_FLOAT_EQ(locomotion->SuperFlySprintSpeed, 30 * c.mult);
    }
}

}  // namespace
}  // namespace player_test
