// The survival level's drop in the Game scene, on real physics: the ring of land and sea around
// the opened city, the ship's flight with the player switched off in its hold, the jump out on the
// panel's button, the parachute fall to an unhurt landing on land and in the sea, the drop at an
// end point the ship passes, and level 1 left as it was.

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "content/world/CityLayout.h"
#include "content/world/Ring.h"
#include "game/camera_input/CameraManager.h"
#include "game/core/MApplication.h"
#include "game/core/SectorManager.h"
#include "game/missions/DropShip.h"
#include "game/missions/ZoneManager.h"
#include "game/player/DontGoThroughThings.h"
#include "game/ui/ParachuteControlPanel.h"
#include "tests/support/GameSceneFixture.h"

namespace camera_test {
namespace {

using Game::Missions::DropShip;
namespace city = content::city;

// The Game scene of level 2 (the survival level), twenty frames in.
class GameSceneDropShip : public GameSceneOnFoot {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        DevFeeder::SetEnabled(true);
        Game::MApplication::SetCurrentLevel(2);
        SceneManager::LoadScene("Game");
        // These tests fly the ship themselves: the match, which would start its own flight in its
        // first frame, stays out.
        if (auto* match = FindObjectOfType<Game::Missions::ZoneManager>()) match->SetEnabled(false);
        Frames(20);
        hub = Game::Players::PlayerInteractionsManager::Instance();
        player = Game::Players::Player::Current();
        ship = FindObjectOfType<DropShip>();
    }

    // The match's start: the flight from above `start` to above `end`, and a frame.
    void Start(Vector3 start, Vector3 end) {
        ship->StartDropFlight(player, start, end);
        Frame();
    }
    GameObject* Button() { return FindObjectOfType<Game::DropShipControlPanel>(true)->GetOutButton.get(); }
    // A bar of the playing HUD, shown or not.
    static GameObject* HudBar(const char* name) {
        Transform* t = GameObject::Find("UI/Canvas/Game")->transform()->Find(name);
        return t ? t->gameObject() : nullptr;
    }
    Rigidbody* ShipBody() { return ship->GetComponent<Rigidbody>(); }
    float ShipSpeed() { return Vec3::Magnitude(ShipBody()->velocity()); }

    DropShip* ship = nullptr;
};

// What a ray down from high above meets at (x, z), triggers included: its layer and height.
struct Below {
    int layer = -1;
    float y = 0;
};
Below RayDown(float x, float z) {
    RaycastHit hit;
    if (!Physics::Raycast({x, 300, z}, Vec3::down, hit, 400, ~0u, QueryTriggerInteraction::Collide)) return {};
    return {hit.gameObject->layer(), hit.point.y};
}

// ---------------------------------------------------------------- the ground

TEST_F(GameSceneDropShip, TheRingSurroundsTheCityAndItsGridCoversIt) {
    ASSERT_NE(ship, nullptr);
    const int terrain = LayerMask::NameToLayer("Terrain"), water = LayerMask::NameToLayer("Water");
    struct Case {
        const char* where;
        float x, z;
        int layer;
        float y;
    } cases[] = {
        {"north", 0, 700, terrain, 0},           {"north-east", 880, 880, terrain, 0},
        {"east", 700, 0, terrain, 0},            {"west", -700, -300, terrain, 0},
        {"south sea", 0, -700, water, city::WaterSurfaceY}, {"south-west sea", -880, -880, water, city::WaterSurfaceY},
    };
    for (const Case& c : cases) {
        const Below b = RayDown(c.x, c.z);
        EXPECT_EQ(b.layer, c.layer) << c.where;
        EXPECT_NEAR(b.y, c.y, 0.01f) << c.where;
    }
    // The sea has a floor, as deep as the basin.
    RaycastHit floor;
    ASSERT_TRUE(Physics::Raycast({0, 300, -700}, Vec3::down, floor, 400, 1u << terrain, QueryTriggerInteraction::Ignore));
    EXPECT_NEAR(floor.point.y, city::WaterFloorY, 0.01f);

    auto* sectors = Game::SectorManager::Instance();
    EXPECT_EQ(sectors->SectorLineCount, 18);
    EXPECT_FLOAT_EQ(sectors->SectorSize, 100);
    EXPECT_NE(sectors->GetSector({-890, 0, -890}), -1);
    EXPECT_NE(sectors->GetSector({890, 0, 890}), -1);
}

// Chest-high rays from the ring toward the city along every street line: each gap lets the ray
// through to the street's end, where the walls between the streets stop it.
TEST_F(GameSceneDropShip, TheEdgeWallsOpenAtTheStreetEnds) {
    auto wallAhead = [](Vector3 from, Vector3 dir) {
        RaycastHit hit;
        if (!Physics::Raycast(from, dir, hit, 40, ~0u, QueryTriggerInteraction::Ignore)) return false;
        return hit.gameObject->name() == "Walls";
    };
    for (int k = 0; k < city::LineCount; ++k) {
        const float c = city::LineCoord(k);
        EXPECT_FALSE(wallAhead({520, 1.2f, c}, {-1, 0, 0})) << "east " << c;
        EXPECT_FALSE(wallAhead({-520, 1.2f, c}, {1, 0, 0})) << "west " << c;
        EXPECT_FALSE(wallAhead({c, 1.2f, 520}, {0, 0, -1})) << "north " << c;
        EXPECT_TRUE(wallAhead({520, 1.2f, c + 50}, {-1, 0, 0})) << "between east " << c;
    }
}

// A player standing on the ring before a street's end walks in, the move stick pushed each frame
// toward the street as the camera sees it.
TEST_F(GameSceneDropShip, APlayerOnTheRingWalksIntoTheCity) {
    ASSERT_TRUE(player);
    const float street = city::LineCoord(6);
    const Vector3 outside{city::HalfSize + 30, 0.1f, street};
    player->transform()->SetPosition(outside);
    player->MainRigidbody()->SetPosition(outside);
    if (auto* guard = player->GetComponentInChildren<Game::Players::DontGoThroughThings>(true))
        guard->SetPrevPostion(outside + guard->offset);
    Frames(25);
    const bool inside = Until([&] { return player->transform()->position().x < city::HalfSize - 15; }, 30, [&] {
        Vector3 want = Vector3(city::HalfSize - 30, 0, street) - player->transform()->position();
        want.y = 0;
        want = Vec3::Normalized(want);
        Vector3 f = Game::CameraManager::Instance()->ViewCamera->transform()->forward();
        f.y = 0;
        f = Vec3::Normalized(f);
        const Vector3 r{f.z, 0, -f.x};
        script->SetVirtualAxis("Horizontal", Vec3::Dot(want, r));
        script->SetVirtualAxis("Vertical", Vec3::Dot(want, f));
    });
    script->SetVirtualAxis("Horizontal", 0);
    script->SetVirtualAxis("Vertical", 0);
    EXPECT_TRUE(inside) << player->transform()->position().x << " " << player->transform()->position().z;
    EXPECT_NEAR(player->transform()->position().z, street, city::RoadHalfWidth);
}

// ---------------------------------------------------------------- the flight

TEST_F(GameSceneDropShip, ThePlayerRidesSwitchedOffInTheHold) {
    ASSERT_TRUE(ship && player);
    ASSERT_TRUE(player->animController->AnimOnGround);
    Transform* oldParent = player->transform()->parent();
    Start({0, 0, -800}, {0, 0, 600});
    const Vector3 at = ship->transform()->position();
    EXPECT_NEAR(at.y, ship->FlightAltitude, 0.5f);
    EXPECT_NEAR(at.z, -800, 2);
    EXPECT_GT(Vec3::Dot(ship->transform()->forward(), {0, 0, 1}), 0.999f);
    EXPECT_NEAR(ShipBody()->velocity().z, ship->FlightVelocity, 0.01f);
    EXPECT_TRUE(ship->Plane->activeSelf());
    EXPECT_FALSE(player->gameObject()->activeSelf());
    EXPECT_EQ(player->transform()->parent(), ship->CargoHold.get());
    auto* cameras = Game::CameraManager::Instance();
    EXPECT_EQ(cameras->CameraTarget.get(), ship->CameraPoint.get());
    EXPECT_EQ(cameras->GetCurrentCameraMode()->Type(), Game::Modes::Type::ThirdPersonBig);
    EXPECT_TRUE(Button()->activeInHierarchy());
    // The body's bars are away together: neither the health bar nor the stamina bar alone.
    for (const char* bar : {"HpBar", "StaminaBar"}) {
        ASSERT_NE(HudBar(bar), nullptr) << bar;
        EXPECT_FALSE(HudBar(bar)->activeInHierarchy()) << bar;
    }

    Run(2);
    // The body goes with the ship and nothing of it moves on its own.
    EXPECT_NEAR(player->transform()->position().z, ship->CargoHold->position().z, 0.01f);
    EXPECT_NEAR(ship->transform()->position().z, -800 + 2 * ship->FlightVelocity, 3);
    EXPECT_NEAR(ship->transform()->position().y, ship->FlightAltitude, 0.01f);
    EXPECT_FALSE(ship->Landed);
    EXPECT_EQ(oldParent, nullptr);
}

// The button drops the player at once: the body is out at the drop point under its parachute,
// the camera on it, and it has not landed (it stood on the street when it boarded) until it meets
// the ground; the ship flies on, 0.2 % faster each step, and is gone 10 s later.
TEST_F(GameSceneDropShip, TheButtonDropsThePlayerWhoIsNotLandedInTheAir) {
    ASSERT_TRUE(ship && player);
    Start({800, 0, 0}, {-600, 0, 0});
    Run(1);
    Tap(Button());
    EXPECT_TRUE(ship->ReadyToReturn());
    EXPECT_TRUE(player->gameObject()->activeSelf());
    EXPECT_EQ(player->transform()->parent(), nullptr);
    EXPECT_GT(player->transform()->position().y, ship->FlightAltitude - 10);
    EXPECT_FLOAT_EQ(player->MainRigidbody()->drag(), DropShip::ParachuteDrag);
    EXPECT_TRUE(ship->Parachute->activeSelf());
    EXPECT_FALSE(Button()->activeInHierarchy());
    auto* cameras = Game::CameraManager::Instance();
    EXPECT_EQ(cameras->CameraTarget.get(), player->transform());
    EXPECT_EQ(cameras->GetCurrentCameraMode()->Type(), Game::Modes::Type::ThirdPerson);
    EXPECT_FALSE(ship->Landed);
    Frames(5);
    EXPECT_FALSE(ship->Landed) << "a ground flag from before boarding";
    EXPECT_FALSE(player->animController->AnimOnGround);

    const float speed = ShipSpeed();
    auto* hum = ship->Plane->GetComponentInChildren<AudioSource>();
    ASSERT_NE(hum, nullptr);
    const float volume = hum->volume();
    Frames(50);
    EXPECT_NEAR(ShipSpeed(), speed * std::pow(DropShip::Acceleration, 50.0f), 0.05f);
    EXPECT_NEAR(hum->volume(), volume * std::pow(DropShip::VolumeFade, 50.0f), 0.01f);
    // A second press changes nothing.
    ship->Drop();
    EXPECT_GT(ship->ReturnTimer(), 8);
    Run(9);
    EXPECT_FLOAT_EQ(hum->volume(), 0);  // cut once it fades to 0.05
    EXPECT_FALSE(ship->Plane->activeSelf());
    EXPECT_FLOAT_EQ(ShipSpeed(), 0);
}

// On the ring and in the sea, whole falls on real physics: the player lands unhurt, the HUD is
// back and the parachute gone.
TEST_F(GameSceneDropShip, ThePlayerLandsUnhurtOnTheRingAndInTheSea) {
    ASSERT_TRUE(ship && player);
    struct Case {
        const char* where;
        Vector3 start, end;
        bool water;
    } cases[] = {
        {"east ring", {800, 0, 0}, {-600, 0, 0}, false},
        {"sea", {0, 0, -800}, {0, 0, 600}, true},
    };
    bool first = true;
    for (const Case& c : cases) {
        if (!first) {
            // A fresh match for the next case.
            SceneManager::LoadScene("Game");
            if (auto* match = FindObjectOfType<Game::Missions::ZoneManager>()) match->SetEnabled(false);
            Frames(20);
            player = Game::Players::Player::Current();
            ship = FindObjectOfType<DropShip>();
        }
        first = false;
        Start(c.start, c.end);
        // A finger on the button, or its key on the desktop.
        if (c.water) {
            script->KeyTap(KeyCode::T);
            Frames(2);
        } else {
            Tap(Button());
        }
        ASSERT_TRUE(ship->ReadyToReturn()) << c.where;
        const float health = player->Health.Current;
        ASSERT_TRUE(Until([&] { return ship->Landed; }, 40)) << c.where;
        Frames(60);
        const Vector3 at = player->transform()->position();
        EXPECT_GT(std::fabs(c.start.x) + std::fabs(c.start.z), 700) << c.where;
        EXPECT_GT(std::fabs(at.x) + std::fabs(at.z), 700) << c.where << ": lands outside the city";
        EXPECT_EQ(player->IsInWater, c.water) << c.where;
        if (!c.water) {
            EXPECT_NEAR(at.y, 0, 0.3f) << c.where;
        }
        EXPECT_FALSE(player->IsDead()) << c.where;
        EXPECT_TRUE(player->gameObject()->activeSelf()) << c.where << ": not knocked down";
        EXPECT_FALSE(player->currentRagdoll) << c.where << ": not knocked down";
        EXPECT_FLOAT_EQ(player->Health.Current, health) << c.where;
        EXPECT_FLOAT_EQ(player->MainRigidbody()->drag(), 0) << c.where;
        EXPECT_FALSE(ship->Parachute->activeSelf()) << c.where;
        for (const char* bar : {"HpBar", "StaminaBar"})
            EXPECT_TRUE(HudBar(bar)->activeInHierarchy()) << c.where << ": " << bar;
    }
}

// Without the button the ship drops the player at its end point, also when it passes the point
// between two steps (a fast ship) or beside it (a drift).
TEST_F(GameSceneDropShip, TheShipDropsAtOrPastItsEndPoint) {
    ASSERT_TRUE(ship && player);
    struct Case {
        const char* what;
        float velocity;
        float sideways;  // metres the ship is pushed off its line after the start
    } cases[] = {
        {"on time", 50, 0},
        {"fast", 400, 0},  // 8 m a step: never within a metre of the point
        {"drift", 50, 5},
    };
    bool first = true;
    for (const Case& c : cases) {
        if (!first) {
            SceneManager::LoadScene("Game");
            if (auto* match = FindObjectOfType<Game::Missions::ZoneManager>()) match->SetEnabled(false);
            Frames(20);
            player = Game::Players::Player::Current();
            ship = FindObjectOfType<DropShip>();
        }
        first = false;
        ship->FlightVelocity = c.velocity;
        // 204 m along x.
        Start({700, 0, 0}, {496, 0, 0});
        if (c.sideways != 0) {
            const Vector3 p = ship->transform()->position() + Vector3(0, 0, c.sideways);
            ship->transform()->SetPosition(p);
            ShipBody()->SetPosition(p);
        }
        ASSERT_TRUE(Until([&] { return ship->ReadyToReturn(); }, 204 / c.velocity + 1)) << c.what;
        EXPECT_LT(ship->transform()->position().x, 496 + 1) << c.what;
        EXPECT_GT(ship->transform()->position().x, 496 - 2 * c.velocity * 0.02f - 1) << c.what;
        EXPECT_TRUE(player->gameObject()->activeSelf()) << c.what;
    }
}

// The match's own flight: from 800 m out on one side to 600 m out on the other, 1400 m at 50 m/s,
// the player dropped at its end about 28 s later.
TEST_F(GameSceneDropShip, TheWholeFlightTakesAbout28Seconds) {
    ASSERT_TRUE(ship && player);
    const float a = 0.7f;
    Start({800 * std::sin(a), 0, 800 * std::cos(a)}, {600 * std::sin(a + 3.14159265f), 0, 600 * std::cos(a + 3.14159265f)});
    int frames = 1;
    while (!ship->ReadyToReturn() && frames < 2000) {
        Frame();
        ++frames;
    }
    EXPECT_NEAR(frames * 0.02f, 28, 0.1f);
    EXPECT_TRUE(player->gameObject()->activeSelf());
}

// The panel's deferred button: hidden now, shown a second later.
TEST_F(GameSceneDropShip, TheDeferredButtonShowsASecondLater) {
    ASSERT_TRUE(ship && player);
    Start({0, 0, -800}, {0, 0, 600});
    auto* panel = Game::DropShipControlPanel::Instance();
    panel->DefferedGetOutButtonActivate();
    EXPECT_FALSE(Button()->activeSelf());
    Run(0.9f);
    EXPECT_FALSE(Button()->activeSelf());
    Run(0.2f);
    EXPECT_TRUE(Button()->activeSelf());
}

// ---------------------------------------------------------------- level 1

TEST_F(GameSceneOnFoot, TheCityLevelHasNoShipAndNoRing) {
    EXPECT_EQ(FindObjectOfType<DropShip>(true), nullptr);
    EXPECT_EQ(GameObject::Find("RootCity/Ring"), nullptr);
    EXPECT_EQ(Game::SectorManager::Instance()->SectorLineCount, 10);
    EXPECT_EQ(RayDown(0, 700).layer, -1);
    EXPECT_EQ(RayDown(700, 0).layer, -1);
    // The walls stand closed at the street ends.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({520, 1.2f, 0}, {-1, 0, 0}, hit, 40, ~0u, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.gameObject->name(), "Walls");
    EXPECT_NEAR(hit.point.x, city::HalfSize + 1, 0.01f);
}

}  // namespace
}  // namespace camera_test
