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
        EXPECT_NEAR(ToAim(), wanted, 0.1f) << "falling at " << at << " s";
        const Vector3 head = player->transform()->position() + Vec3::up * 1.6f;
        EXPECT_LT(Vec3::Distance(cam()->position(), head), wanted + 1.5f) << "falling at " << at << " s";
        EXPECT_TRUE(InView(head)) << "falling at " << at << " s";
    }
}

}  // namespace
}  // namespace camera_test
