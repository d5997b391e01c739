// Getting into vehicles and striking in a real window, by SDL key events as a player sends them:
// beside the car's right door and the spider mech the get-in prompt shows and T gets the hero in
// and out again; J with the pistol in hand takes the fists out and strikes a person in front; on
// the parked motorcycle and bicycle, W rides off.
// With SKYLINE_SHOT_DIR set each step's frame is written there.

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "content/Tables.h"
#include "content/Vehicles.h"
#include "content/VehiclesHeavy.h"
#include "content/VehiclesTwoWheel.h"
#include "content/world/City.h"
#include "engine/input/DevFeeder.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsAll.h"
#include "game/missions/Training.h"
#include "game/npc_traffic/StatusNPC.h"
#include "game/player/DontGoThroughThings.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/weapons/Weapon.h"
#include "tests/engine/window/GameWindowFixture.h"
#include "tests/support/StreetPeople.h"

namespace window_test {
namespace {

using Game::Vehicles::DrivableVehicle;

class EntryWindow : public GameWindowTest {
protected:
    void SetUp() override {
        GameWindowTest::SetUp();
        SDL_WarpMouseGlobal(0, 0);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // As the app plays in a window.
        DevFeeder::SetEnabled(true);
        DevFeeder::SetCaptureCursor(true);
        SceneManager::LoadScene("Game");
        Draw(10);
        // The tutorial's own get-in step is not what is played here.
        if (auto* tutorial = Game::Missions::TrainingManager::Instance()) tutorial->SkipTraining();
        Draw(50);
        hero = Game::Players::Player::Current();
        hub = Game::Players::PlayerInteractionsManager::Instance();
    }
    void TearDown() override {
        DevFeeder::Reset();
        Input::SetCursorLockState(CursorLockMode::None);
        GameWindowTest::TearDown();
        PreferenceStore::SetDefault(nullptr);
    }
    void Key(SDL_Scancode sc, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = SDL_GetWindowID(window()->native());
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = sc;
        SDL_PushEvent(&e);
    }
    void Hold(SDL_Scancode sc, int frames) {
        Key(sc, true);
        Draw(frames);
        Key(sc, false);
        Draw(2);
    }
    bool Until(const std::function<bool()>& condition, int frames) {
        for (int i = 0; i < frames && !condition(); ++i) Draw();
        return condition();
    }
    // The hero set down at rest, as a walk there would leave him.
    void Place(const Vector3& p, const Quaternion& facing) {
        hero->transform()->SetPositionAndRotation(p, facing);
        if (auto* body = hero->GetComponent<Rigidbody>()) body->SetVelocity(Vector3(0));
        if (auto* guard = hero->GetComponent<Game::Players::DontGoThroughThings>()) guard->SetPrevPostion(p + guard->offset);
    }
    // A step (1.2 m) off the side of its solid hull, on the ground, facing it.
    void Beside(DrivableVehicle& v, float side) {
        Transform* t = v.transform();
        const Vector3 out = Vec3::Normalized(Vector3(t->right().x, 0, t->right().z)) * side;
        float reach = 0;
        for (const Collider* c : v.GetComponentsInChildren<Collider>()) {
            if (c->isTrigger()) continue;
            const Bounds b = c->bounds();
            reach = std::max(reach, Vec3::Dot(b.center - t->position(), out) + std::abs(b.extents.x * out.x) + std::abs(b.extents.z * out.z));
        }
        Vector3 stand = t->position() + out * (reach + 1.2f);
        RaycastHit ground;
        stand.y = t->position().y + 0.05f;
        if (Physics::Raycast(stand + Vector3(0, 2, 0), Vector3(0, -1, 0), ground, 4, LayerMask(content::Layers::StaticMask()),
                             QueryTriggerInteraction::Ignore))
            stand.y = ground.point.y + 0.05f;
        Place(stand, Quat::LookRotation(-out));
    }
    static DrivableVehicle* Nearest(const Vector3& at) {
        DrivableVehicle* best = nullptr;
        for (auto* v : FindObjectsOfType<DrivableVehicle>())
            if (!best || Vec3::Distance(v->transform()->position(), at) < Vec3::Distance(best->transform()->position(), at)) best = v;
        return best;
    }
    static bool GetOutShown() {
        for (Transform* panel : GameObject::Find("UI/Canvas/Game/Controls")->transform()->children())
            if (Transform* out = panel->Find("GetOutButton"); out && out->gameObject()->activeInHierarchy()) return true;
        return false;
    }

    Game::Players::Player* hero = nullptr;
    Game::Players::PlayerInteractionsManager* hub = nullptr;
};

TEST_F(EntryWindow, TBesideTheCarsRightDoorAndTheSpiderMechGetsInAndOutAndJStrikesWithAGunInHand) {
    const Vector3 start = content::city::DefaultLayout().FindAnchor("", "PlayerStart")->position;
    struct Case {
        const char* name;
        Vector3 parked;
        float side;
    };
    for (const Case& c : {Case{"car-right-door", content::ParkedNearStart(start), 1},
                          Case{"spider-mech", start + content::HeavyVehicles::SpiderFromPlayerStart, 1}}) {
        SCOPED_TRACE(c.name);
        DrivableVehicle* v = Nearest(c.parked);
        ASSERT_NE(v, nullptr);
        // The prompts change five seconds after leaving the last vehicle.
        ASSERT_TRUE(Until([&] { return !hub->OutFromCar(); }, 330));
        Beside(*v, c.side);
        ASSERT_TRUE(Until([&] { return hub->GetInVehicleButton->activeInHierarchy() && hub->LastDrivableVehicle.get() == v; }, 60))
            << "the get-in prompt shows beside it";
        Draw(2);
        EXPECT_GT(CanvasGroup::GroupAlpha(hub->GetInVehicleButton.get()), 0.5f) << "and can be seen";
        Shot(std::string("entry-") + c.name + "-prompt");
        Hold(SDL_SCANCODE_T, 1);
        int f = 0;
        const bool in = Until([&] { ++f; return hub->inVehicle; }, 300);
        std::printf("[entry] %s: in after %d frames\n", c.name, f);
        ASSERT_TRUE(in) << "T gets in";
        ASSERT_TRUE(Until([&] { return hub->IsPossibleGetOut() && GetOutShown(); }, 330)) << "seated, the get-out prompt shows";
        Shot(std::string("entry-") + c.name + "-seated");
        Hold(SDL_SCANCODE_T, 1);
        EXPECT_TRUE(Until([&] { return !hub->inVehicle && hero->enabled() && !hero->transform()->parent(); }, 300)) << "T gets out";
    }

    // The pistol in hand, a person face to face 0.9 m ahead: J.
    auto* holder = hero->GetComponent<Game::Weapons::WeaponController>();
    for (std::size_t i = 0; i < holder->WeaponSet.Slots.size(); ++i)
        if (dynamic_cast<Game::Weapons::RangedWeapon*>(holder->WeaponSet.Slots[i].WeaponInstance.get())) holder->ChooseSlot(static_cast<int>(i));
    ASSERT_TRUE(dynamic_cast<Game::Weapons::RangedWeapon*>(holder->CurrentWeapon()));
    auto people = skyline_test::StreetPeople();
    ASSERT_FALSE(people.empty());
    Game::Enemy::HumanoidStatusNPC* person = people.front();
    Place(start + Vector3(0, 0.05f, 2), Quat::Identity());
    Hold(SDL_SCANCODE_BACKSPACE, 1);  // the camera behind the hero
    Draw(20);
    const float health = person->Health.Current;
    bool struck = false;
    for (int tries = 0; tries < 6 && !struck; ++tries) {
        const Vector3 f = hero->transform()->forward();
        const Vector3 ahead = Vec3::Normalized(Vector3(f.x, 0, f.z));
        person->transform()->SetPositionAndRotation(hero->transform()->position() + ahead * 0.9f, Quat::LookRotation(-ahead));
        if (auto* rb = person->GetComponent<Rigidbody>()) rb->SetVelocity(Vector3(0));
        Key(SDL_SCANCODE_J, true);
        struck = Until([&] { return person->Health.Current < health; }, 15);
        if (struck) Shot("entry-jab");
        Key(SDL_SCANCODE_J, false);
        Draw(30);
    }
    EXPECT_TRUE(struck) << "J's jab hits the person in front";
    EXPECT_EQ(person->LastHitOwner.get(), hero);
}

// Each two-wheeler where it is parked: T gets on, and W held rides it off down the sidewalk as far
// as a player sees it go (the motorcycle's way meets a traffic-light post some 4 m on).
TEST_F(EntryWindow, TGetsOnEachParkedTwoWheelerAndWRidesItOff) {
    const Vector3 start = content::city::DefaultLayout().FindAnchor("", "PlayerStart")->position;
    struct Case {
        const char* name;
        Vector3 parked;
    };
    for (const Case& c : {Case{"motorcycle", content::ParkedMotorcycle(start)}, Case{"bicycle", content::ParkedBike(start)}}) {
        SCOPED_TRACE(c.name);
        DrivableVehicle* v = Nearest(c.parked);
        ASSERT_NE(v, nullptr);
        ASSERT_LT(Vec3::Distance(v->transform()->position(), c.parked), 1.0f) << "where it is parked";
        ASSERT_TRUE(Until([&] { return !hub->OutFromCar(); }, 330));
        Beside(*v, 1);
        ASSERT_TRUE(Until([&] { return hub->GetInVehicleButton->activeInHierarchy() && hub->LastDrivableVehicle.get() == v; }, 60))
            << "the get-in prompt shows beside it";
        Hold(SDL_SCANCODE_T, 6);
        ASSERT_TRUE(Until([&] { return hub->inVehicle; }, 900)) << "T gets on";
        ASSERT_TRUE(Until([&] { return hub->IsPossibleGetOut(); }, 330)) << "seated";
        const Vector3 from = v->transform()->position();
        Key(SDL_SCANCODE_W, true);
        float farthest = 0;
        Until([&] {
            farthest = std::max(farthest, Vec3::Distance(v->transform()->position(), from));
            return farthest > 3 || !hub->inVehicle;
        }, 300);
        Shot(std::string("entry-") + c.name + "-ridden");
        Key(SDL_SCANCODE_W, false);
        EXPECT_GT(farthest, 3) << "W rides it off";
        Hold(SDL_SCANCODE_S, 40);  // braked short of the post
        for (int tries = 0; tries < 5 && hub->inVehicle; ++tries) {
            Hold(SDL_SCANCODE_T, 6);
            Until([&] { return !hub->inVehicle; }, 120);
        }
        EXPECT_FALSE(hub->inVehicle) << "off again";
        // On foot again (a fall ends with the body getting up) before the next.
        ASSERT_TRUE(Until([&] { return !hero->GetCurrentRagdoll() && hero->gameObject()->activeInHierarchy() && !hero->transform()->parent(); }, 900));
    }
}

}  // namespace
}  // namespace window_test
