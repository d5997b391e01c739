// Every kind of vehicle parked in the city, entered as a desktop player does: the hero stands a
// step beside it (the car at either door), the get-in prompt shows for that vehicle, T (or the
// pad's X) gets him in, the keys drive, fly or walk it a little, and T gets him out on his feet.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "content/Tables.h"
#include "content/Vehicles.h"
#include "content/VehiclesHeavy.h"
#include "content/VehiclesTwoWheel.h"
#include "content/world/City.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "tests/support/GameSceneFixture.h"

namespace camera_test {
namespace {

using Game::Players::PlayerInteractionsManager;
using Game::Vehicles::DrivableVehicle;
namespace H = content::HeavyVehicles;

class GameSceneEntry : public GameSceneOnFoot {
protected:
    Vector3 Start() const { return content::city::DefaultLayout().FindAnchor("", "PlayerStart")->position; }
    static DrivableVehicle* Nearest(const Vector3& at) {
        DrivableVehicle* best = nullptr;
        for (auto* v : FindObjectsOfType<DrivableVehicle>())
            if (!best || Vec3::Distance(v->transform()->position(), at) < Vec3::Distance(best->transform()->position(), at))
                best = v;
        return best;
    }
    // How far the vehicle's solid hull reaches out along `dir` (a unit vector on the ground)
    // from its origin.
    static float HullReach(DrivableVehicle& vehicle, const Vector3& dir) {
        const Vector3 at = vehicle.transform()->position();
        float reach = 0;
        for (const Collider* c : vehicle.GetComponentsInChildren<Collider>()) {
            if (c->isTrigger()) continue;
            const Bounds b = c->bounds();
            const Vector3 off = b.center - at;
            reach = std::max(reach, Vec3::Dot(off, dir) + std::fabs(b.extents.x * dir.x) + std::fabs(b.extents.z * dir.z));
        }
        return reach;
    }
    // A get-out button shows on the vehicle's control panel.
    static bool GetOutShown() {
        for (Transform* panel : GameObject::Find("UI/Canvas/Game/Controls")->transform()->children())
            if (Transform* out = panel->Find("GetOutButton"); out && out->gameObject()->activeInHierarchy()) return true;
        return false;
    }
    void Hold(std::vector<KeyCode> keys, float seconds, const std::function<bool()>& done = {}) {
        for (auto k : keys) script->KeyDown(k);
        Until([&] { return done && done(); }, seconds);
        for (auto k : keys) script->KeyUp(k);
        Frame();
    }
};

TEST_F(GameSceneEntry, EveryKindIsEnteredByTFromBesideItDrivenALittleAndLeftByT) {
    struct Case {
        const char* name;
        Vector3 parked;
        float side;                 // -1: off its left, 1: off its right
        std::vector<KeyCode> keys;  // what drives it a little
        float seconds;              // at most this long
        float moved;                // metres it must go (up, for the helicopter)
        bool pad = false;           // the pad's X instead of T
    };
    const Vector3 start = Start();
    const Case cases[] = {
        {"car, driver's side", content::ParkedNearStart(start), -1, {KeyCode::W}, 2.5f, 2},
        {"car, passenger's side", content::ParkedNearStart(start), 1, {KeyCode::W}, 2.5f, 2},
        {"motorcycle", content::ParkedMotorcycle(start), -1, {KeyCode::W}, 2.5f, 2},
        {"bicycle", content::ParkedBike(start), 1, {KeyCode::W}, 3, 1, true},
        {"helicopter", start + H::HelicopterFromPlayerStart, -1, {KeyCode::R}, 20, 1.5f},
        {"tank", start + H::TankFromPlayerStart, 1, {KeyCode::W}, 3, 2, true},
        {"mech", start + H::MechFromPlayerStart, -1, {KeyCode::W}, 5, 2},
        {"spider mech", start + H::SpiderFromPlayerStart, 1, {KeyCode::W}, 5, 2},
    };
    script->PadConnect(0, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto action = [&] {
            if (!c.pad) return script->KeyTap(KeyCode::T);
            script->PadButtonDown(0, PadButton::X);
            script->PadButtonUp(0, PadButton::X);
        };
        DrivableVehicle* vehicle = Nearest(c.parked);
        ASSERT_NE(vehicle, nullptr);
        ASSERT_LT(Vec3::Distance(vehicle->transform()->position(), c.parked), 5.0f) << "parked there (or driven a little from there)";
        // Away from every vehicle first, until the prompt has gone.
        player->transform()->SetPosition(start + Vector3(20, 0.1f, 0));
        ASSERT_TRUE(Until([&] { return !hub->GetInVehicleButton->activeInHierarchy() && !hub->OutFromCar(); }, 8));
        Frames(5);

        // A step (1.2 m) off the hull's side, facing it, standing still.
        Transform* t = vehicle->transform();
        const Vector3 out = Vec3::Normalized(Vector3(t->right().x, 0, t->right().z)) * c.side;
        Vector3 stand = t->position() + out * (HullReach(*vehicle, out) + 1.2f);
        stand.y = t->position().y + 0.05f;
        RaycastHit ground;
        if (Physics::Raycast(stand + Vector3(0, 2, 0), Vector3(0, -1, 0), ground, 4, LayerMask(content::Layers::StaticMask()),
                             QueryTriggerInteraction::Ignore))
            stand.y = ground.point.y + 0.05f;
        player->transform()->SetPositionAndRotation(stand, Quat::LookRotation(-out));
        ASSERT_TRUE(Until([&] { return hub->GetInVehicleButton->activeInHierarchy(); }, 2)) << "the get-in prompt shows";
        EXPECT_EQ(hub->LastDrivableVehicle.get(), vehicle) << "for this vehicle";
        Frames(3);

        action();
        ASSERT_TRUE(Until([&] { return hub->inVehicle && vehicle->Controller(); }, 8)) << "T (or X) got the hero in";
        ASSERT_TRUE(Until([&] { return hub->IsPossibleGetOut() && !hub->animationController()->tweakStart && GetOutShown(); }, 8))
            << "seated, the get-out prompt shows";

        const Vector3 from = t->position();
        Hold(c.keys, c.seconds, [&] {
            const Vector3 d = t->position() - from;
            return c.keys.front() == KeyCode::R ? d.y > c.moved : std::hypot(d.x, d.z) > c.moved;
        });
        const Vector3 d = t->position() - from;
        EXPECT_GT(c.keys.front() == KeyCode::R ? d.y : std::hypot(d.x, d.z), c.moved) << "driven a little";
        Frames(10);

        action();
        EXPECT_TRUE(Until([&] { return !hub->inVehicle && player->enabled() && !player->transform()->parent(); }, 8))
            << "T (or X) got the hero out on his feet";
        Frames(25);
    }
}

// The order and the places a new player meets them in: each kind from the side he comes to it
// (the car from both doors), straight on from the last one left. The prompts change five seconds
// after getting in or out, so the next vehicle's prompt waits out what is left of those five
// seconds; the pad's X and T each get in and out of every kind.
TEST_F(GameSceneEntry, FromVehicleToVehicleThePromptShowsWithinFiveSecondsOfLeavingAndTOrXActs) {
    struct Case {
        const char* name;
        Vector3 parked;
        float side;  // -1: off its left, 1: off its right
    };
    const Vector3 start = Start();
    const Case cases[] = {
        {"car, driver's side", content::ParkedNearStart(start), -1},
        {"car, passenger's side", content::ParkedNearStart(start), 1},
        {"motorcycle", content::ParkedMotorcycle(start), 1},
        {"bicycle", content::ParkedBike(start), 1},
        {"helicopter", start + H::HelicopterFromPlayerStart, -1},
        {"tank", start + H::TankFromPlayerStart, 1},
        {"mech", start + H::MechFromPlayerStart, -1},
        {"spider mech", start + H::SpiderFromPlayerStart, 1},
    };
    script->PadConnect(0, true);
    const float step = 0.02f;
    float sinceOut = 1000;  // seconds since the last vehicle was left
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // In by T and out by X, then the other way round for the next.
        const bool padIn = i % 2 == 1;
        auto act = [&](bool pad) {
            if (!pad) return script->KeyTap(KeyCode::T);
            script->PadButtonDown(0, PadButton::X);
            script->PadButtonUp(0, PadButton::X);
        };
        DrivableVehicle* vehicle = Nearest(c.parked);
        ASSERT_NE(vehicle, nullptr);
        Transform* t = vehicle->transform();
        const Vector3 out = Vec3::Normalized(Vector3(t->right().x, 0, t->right().z)) * c.side;
        Vector3 stand = t->position() + out * (HullReach(*vehicle, out) + 1.2f);
        stand.y = t->position().y + 0.05f;
        RaycastHit ground;
        if (Physics::Raycast(stand + Vector3(0, 2, 0), Vector3(0, -1, 0), ground, 4, LayerMask(content::Layers::StaticMask()),
                             QueryTriggerInteraction::Ignore))
            stand.y = ground.point.y + 0.05f;
        player->transform()->SetPositionAndRotation(stand, Quat::LookRotation(-out));
        if (auto* body = player->GetComponent<Rigidbody>()) body->SetVelocity(Vector3(0));
        ASSERT_TRUE(Until([&] { return hub->GetInVehicleButton->activeInHierarchy() && hub->LastDrivableVehicle.get() == vehicle; }, 6, [&] { sinceOut += step; }))
            << "the get-in prompt shows";
        if (i > 0) {
            EXPECT_LT(sinceOut, PlayerInteractionsManager::ButtonsSwitchDelay + 0.2f) << "no later than five seconds after leaving the last";
        }
        EXPECT_EQ(hub->LastDrivableVehicle.get(), vehicle);
        EXPECT_GT(CanvasGroup::GroupAlpha(hub->GetInVehicleButton.get()), 0.5f) << "and is seen at the desk";

        act(padIn);
        ASSERT_TRUE(Until([&] { return hub->inVehicle; }, 8)) << (padIn ? "X" : "T") << " got the hero in";
        float sinceIn = 0;
        ASSERT_TRUE(Until([&] { return hub->IsPossibleGetOut() && GetOutShown(); }, 8, [&] { sinceIn += step; }))
            << "seated, the get-out prompt shows";
        EXPECT_LT(sinceIn, PlayerInteractionsManager::ButtonsSwitchDelay + 0.2f);
        for (Transform* panel : GameObject::Find("UI/Canvas/Game/Controls")->transform()->children())
            if (Transform* button = panel->Find("GetOutButton"); button && button->gameObject()->activeInHierarchy()) {
                EXPECT_GT(CanvasGroup::GroupAlpha(button->gameObject()), 0.5f) << panel->name() << "'s get-out prompt is seen at the desk";
            }
        act(!padIn);
        ASSERT_TRUE(Until([&] { return !hub->inVehicle; }, 8)) << (padIn ? "T" : "X") << " got the hero out";
        sinceOut = 0;
        EXPECT_TRUE(Until([&] { return player->enabled() && !player->transform()->parent(); }, 4, [&] { sinceOut += step; }))
            << "on his feet";
        // The press that got him out does not also press the get-in prompt, shown again at once.
        Until([] { return false; }, 1, [&] { sinceOut += step; });
        EXPECT_FALSE(player->MoveToCar || hub->inVehicle || hub->MovePlayerToVehicle) << "not on his way back in";
    }
}

// Left before its prompts changed, the tank keeps the get-in prompt for a while; T pressed far
// from it, beside the mech, does not fetch the hero back into the tank.
TEST_F(GameSceneEntry, TPressedFarFromTheVehicleJustLeftLeavesTheHeroWhereHeStands) {
    const Vector3 start = Start();
    DrivableVehicle* tank = Nearest(start + H::TankFromPlayerStart);
    DrivableVehicle* mech = Nearest(start + H::MechFromPlayerStart);
    ASSERT_TRUE(tank && mech);
    auto beside = [](DrivableVehicle& v) {
        const Vector3 out = Vec3::Normalized(Vector3(v.transform()->right().x, 0, v.transform()->right().z));
        return v.transform()->position() + out * (HullReach(v, out) + 1.2f) + Vector3(0, 0.05f, 0);
    };
    player->transform()->SetPosition(beside(*tank));
    ASSERT_TRUE(Until([&] { return hub->GetInVehicleButton->activeInHierarchy() && hub->LastDrivableVehicle.get() == tank; }, 3));
    script->KeyTap(KeyCode::T);
    ASSERT_TRUE(Until([&] { return hub->inVehicle && GetOutShown(); }, 8));
    script->KeyTap(KeyCode::T);
    ASSERT_TRUE(Until([&] { return !hub->inVehicle && player->enabled() && !player->transform()->parent(); }, 4));
    ASSERT_LT(Vec3::Distance(mech->transform()->position(), tank->transform()->position()), 60.0f);

    const Vector3 there = beside(*mech);
    player->transform()->SetPosition(there);
    Frame();
    script->KeyTap(KeyCode::T);
    Frames(10);
    EXPECT_FALSE(hub->inVehicle) << "not back in the tank";
    EXPECT_LT(Vec3::Distance(player->transform()->position(), there), 1.0f);
}

// Straight off the motorcycle and set down at once beside the bike, half a metre up and facing it:
// the hub lists the bike but holds the get-in prompt until five seconds after leaving, then shows
// it for the bike, and T gets the hero on.
TEST_F(GameSceneEntry, SetDownBesideTheBikeRightAfterLeavingThePromptWaitsOutTheFiveSecondsThenTGetsOn) {
    const Vector3 start = Start();
    DrivableVehicle* motorcycle = Nearest(content::ParkedMotorcycle(start));
    DrivableVehicle* bike = Nearest(content::ParkedBike(start));
    ASSERT_TRUE(motorcycle && bike);
    ASSERT_EQ(bike->GetVehicleType(), Game::VehicleType::Bicycle);
    auto beside = [](DrivableVehicle& v, float up) {
        const Vector3 out = Vec3::Normalized(Vector3(v.transform()->right().x, 0, v.transform()->right().z));
        return v.transform()->position() + out * (HullReach(v, out) + 1.2f) + Vector3(0, up, 0);
    };
    player->transform()->SetPosition(beside(*motorcycle, 0.05f));
    ASSERT_TRUE(Until([&] { return hub->GetInVehicleButton->activeInHierarchy() && hub->LastDrivableVehicle.get() == motorcycle; }, 3));
    script->KeyTap(KeyCode::T);
    ASSERT_TRUE(Until([&] { return hub->inVehicle && hub->IsPossibleGetOut() && GetOutShown(); }, 8));
    // Ridden a while, as the soak does: the prompts of getting on have changed by then.
    Frames(static_cast<int>((PlayerInteractionsManager::ButtonsSwitchDelay + 1) / 0.02f));

    script->KeyTap(KeyCode::T);
    float sinceOut = 0;
    const auto tick = [&] { sinceOut += 0.02f; };
    ASSERT_TRUE(Until([&] { return !hub->inVehicle && player->enabled() && !player->transform()->parent(); }, 4, tick));
    const Vector3 there = beside(*bike, 0.3f);
    Vector3 to = bike->transform()->position() - there;
    to.y = 0;
    player->transform()->SetPositionAndRotation(there, Quat::LookRotation(to));
    if (auto* body = player->GetComponent<Rigidbody>()) body->SetVelocity(Vector3(0));

    const float delay = PlayerInteractionsManager::ButtonsSwitchDelay;
    bool listed = false, shownEarly = false;
    Until([&] { return sinceOut > delay - 0.3f; }, delay, [&] {
        tick();
        for (const auto& n : hub->NearestVehicles()) listed = listed || n.get() == bike;
        shownEarly = shownEarly || hub->GetInVehicleButton->activeInHierarchy();
    });
    EXPECT_TRUE(listed) << "the bike is sensed beside him";
    EXPECT_FALSE(shownEarly) << "the prompts change five seconds after leaving, not before";
    ASSERT_TRUE(Until([&] { return hub->GetInVehicleButton->activeInHierarchy(); }, 1.5f, tick)) << "then the get-in prompt shows";
    EXPECT_LT(sinceOut, delay + 0.5f);
    EXPECT_EQ(hub->LastDrivableVehicle.get(), bike) << "for the bike";
    EXPECT_FALSE(hub->OutFromCar());

    script->KeyTap(KeyCode::T);
    EXPECT_TRUE(Until([&] { return hub->inVehicle && hub->LastDrivableVehicle.get() == bike && bike->Controller(); }, 8)) << "T got him on the bike";
}

}  // namespace
}  // namespace camera_test
