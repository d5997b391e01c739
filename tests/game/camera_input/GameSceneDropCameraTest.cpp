// The camera over the survival level's drop, in the Game scene: the ship taking the view over from
// the hero's camera in the city 800 m away, and the hero's camera taking it back at the jump. At
// each moment after the blend the camera stands at its wanted distance from what it follows, and
// that (the whole ship; the hero's head under the canopy) lies inside the view, within the view
// distance of the lowest quality preset the fixture plays at.

#include <cmath>

#include <gtest/gtest.h>

#include "game/camera_input/CameraManager.h"
#include "game/core/MApplication.h"
#include "game/missions/DropShip.h"
#include "game/missions/ZoneManager.h"
#include "engine/render/Renderer.h"
#include "tests/support/GameSceneFixture.h"

namespace camera_test {
namespace {

using Game::Missions::DropShip;

class GameSceneDropCamera : public GameSceneOnFoot {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        DevFeeder::SetEnabled(true);
        DevFeeder::SetCaptureCursor(true);
        Game::MApplication::SetCurrentLevel(2);
        SceneManager::LoadScene("Game");
        // The test flies the ship from the match's own start circle itself.
        if (auto* match = FindObjectOfType<Game::Missions::ZoneManager>()) match->SetEnabled(false);
        Frames(20);
        player = Game::Players::Player::Current();
        ship = FindObjectOfType<DropShip>();
    }
    // Frames until `seconds` have passed since `*clock`, which counts on.
    void RunTo(float seconds, float& clock) {
        for (; clock < seconds - 1e-4f; clock += 0.02f) Frame();
    }
    float ToAim() { return Vec3::Distance(cam()->position(), manager()->GetCurrentCameraMode()->CameraTargetPoint()); }
    bool InView(const Vector3& p) { return manager()->IsInCameraFrustrum(p); }

    DropShip* ship = nullptr;
};

TEST_F(GameSceneDropCamera, TheShipThenTheFallingHeroStayCloseAndInView) {
    ASSERT_TRUE(ship && player);
    ASSERT_GT(Vec3::Distance(cam()->position(), {0, 150, -800}), 700) << "the camera starts in the city";
    ship->StartDropFlight(player, {0, 0, -800}, {0, 0, 600});
    ASSERT_EQ(manager()->GetCurrentCameraMode()->Type(), Game::Modes::Type::ThirdPersonBig);
    const float wanted = manager()->GetCurrentCameraMode()->Configuration()->GetFloat("Distance");

    float clock = 0;
    for (float at : {1.2f, 2.0f, 3.0f}) {
        RunTo(at, clock);
        // Its distance behind the aim point, whatever the pull-in of the switch from the city.
        EXPECT_NEAR(ToAim(), wanted, 0.1f) << "aboard at " << at << " s";
        // The follow lags the ship a few metres at its speed; the camera keeps up.
        EXPECT_LT(Vec3::Distance(cam()->position(), ship->CameraPoint->position()), 10) << "aboard at " << at << " s";
        Transform* hull = ship->transform();
        for (float z : {-15.0f, 0.0f, 15.0f})  // tail, middle, nose
            EXPECT_TRUE(InView(hull->TransformPoint({0, 0, z}))) << "the ship at z " << z << ", " << at << " s";
    }

    ship->Drop();
    ASSERT_EQ(manager()->GetCurrentCameraMode()->Type(), Game::Modes::Type::ThirdPerson);
    clock = 0;
    for (float at : {1.0f, 2.0f, 4.0f, 8.0f}) {
        RunTo(at, clock);
        ASSERT_FALSE(ship->Landed) << at << " s";
        // The hero's camera, with the distance the sky he falls through gives it.
        const float wanted = manager()->GetCurrentCameraMode()->Configuration()->GetFloat("Distance");
        EXPECT_NEAR(ToAim(), wanted, 0.1f) << "falling at " << at << " s";
        const Vector3 head = player->transform()->position() + Vec3::up * 1.6f;
        EXPECT_LT(Vec3::Distance(cam()->position(), head), wanted + 1.5f) << "falling at " << at << " s";
        EXPECT_TRUE(InView(head)) << "falling at " << at << " s";
    }
}

// Where a world point lands in the view, by the camera's own matrices: x and y from -1 to 1 across
// and up the view, w > 0 in front of the camera.
struct InViewAt {
    float x, y, w;
};
InViewAt Project(engine::Camera* camera, const Vector3& p) {
    const glm::vec4 clip = camera->projectionMatrix() * camera->worldToCameraMatrix() * glm::vec4(p.x, p.y, p.z, 1);
    return {clip.x / clip.w, clip.y / clip.w, clip.w};
}

// Settled under the canopy, the player sees the hero in the middle of the view, the canopy over
// neither the hero nor the camera, and the ground he falls towards under the horizon.
TEST_F(GameSceneDropCamera, UnderTheCanopyTheHeroIsFramedWithTheGroundBelow) {
    ASSERT_TRUE(ship && player);
    ship->StartDropFlight(player, {0, 0, -800}, {0, 0, 600});
    Frames(100);
    ship->Drop();
    GameObject* canopy = ship->Parachute ? ship->Parachute->transform()->Find("Canopy")->gameObject() : nullptr;
    ASSERT_TRUE(canopy);
    const auto* cloth = canopy->GetComponent<engine::Renderer>();
    ASSERT_TRUE(cloth);
    float clock = 0;
    for (float at : {3.0f, 6.0f, 10.0f}) {
        RunTo(at, clock);
        ASSERT_FALSE(ship->Landed) << at << " s";
        engine::Camera* camera = engine::Camera::main();
        ASSERT_TRUE(camera);
        const Vector3 eye = camera->transform()->position();
        const engine::Bounds canopyBox = cloth->bounds();
        EXPECT_FALSE(canopyBox.Contains(eye)) << "the camera inside the canopy at " << at << " s";
        const Vector3 feet = player->transform()->position();
        // Head, chest, hips and feet: the whole body in the middle of the view, none behind the canopy.
        for (float h : {1.7f, 1.3f, 0.9f, 0.1f}) {
            const Vector3 p = feet + Vec3::up * h;
            const InViewAt v = Project(camera, p);
            EXPECT_GT(v.w, 0) << "height " << h << " behind the camera at " << at << " s";
            EXPECT_LT(std::fabs(v.x), 0.6f) << "height " << h << " at " << at << " s";
            EXPECT_LT(std::fabs(v.y), 0.6f) << "height " << h << " at " << at << " s";
            float hit = 0;
            const bool covered = canopyBox.IntersectRay(engine::Ray(eye, Vec3::Normalized(p - eye)), &hit) &&
                                 hit < Vec3::Distance(eye, p);
            EXPECT_FALSE(covered) << "the canopy covers height " << h << " at " << at << " s";
        }
        // The horizon straight ahead sits in the upper part of the view: below it lies the ground.
        Vector3 ahead = camera->transform()->forward();
        ahead.y = 0;
        const InViewAt horizon = Project(camera, eye + Vec3::Normalized(ahead) * 1000.0f);
        EXPECT_GT(horizon.y, 0.3f) << "the horizon at " << at << " s";
    }
    // The mouse looking down as far as it goes keeps the camera out of the canopy and the hero in view.
    for (int i = 0; i < 60; ++i) {
        script->MouseMotion({0, -8});
        Frame();
        const Vector3 eye = cam()->position();
        ASSERT_FALSE(cloth->bounds().Contains(eye)) << "the camera inside the canopy, frame " << i;
        ASSERT_TRUE(InView(player->transform()->position() + Vec3::up)) << "frame " << i;
    }
    EXPECT_LT(cam()->forward().y, -0.6f) << "the view turned down";
    // Near the ground the usual view comes back, whatever is left of the fall.
    for (int i = 0; i < 60 * 50 && !ship->Landed; ++i) Frame();
    ASSERT_TRUE(ship->Landed);
    Frames(30);
    const Game::Config* config = manager()->GetCurrentCameraMode()->Configuration();
    EXPECT_FLOAT_EQ(config->GetFloat("Distance"), 2);
    EXPECT_FLOAT_EQ(config->GetFloat("DefaultYRotation"), 0);
    EXPECT_FLOAT_EQ(config->GetVector3("TargetOffset").y, 0);
    EXPECT_FLOAT_EQ(config->GetFloat("RotationYMax"), 80);
}

}  // namespace
}  // namespace camera_test
