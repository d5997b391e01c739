// The metro in the Game scene: the station's trigger and its height rule, the police easing on
// entry, and a whole ride: the button beside a station, the entry cutscene, the paused station
// map with its marks, choosing a terminus (its mark pulses; a changed choice stops the old pulse),
// the second tap riding there and the exit cutscene.

#include <string>

#include "content/MetroContent.h"
#include "content/QuestScreens.h"
#include "engine/physics/PhysicsAll.h"
#include "game/core/GameplayUtils.h"
#include "game/factions/FactionsManager.h"
#include "game/npc_traffic/Metro.h"
#include "game/player/AnimationController.h"
#include "game/player/DontGoThroughThings.h"
#include "game/ui/MetroPanel.h"
#include "game/ui/MiniMap.h"
#include "tests/support/GameSceneFixture.h"

namespace camera_test {
namespace {

using Game::Traffic::Metro;
using Game::Traffic::MetroManager;
using Game::UI::MetroMarkForMiniMap;
using Game::UI::MetroPanel;
using Faction = Game::Factions::Faction;

class GameSceneMetro : public GameSceneOnFoot {
protected:
    void SetUp() override {
        GameSceneOnFoot::SetUp();
        manager = MetroManager::Instance();
        ASSERT_EQ(manager->Metros.size(), 4u);
        panel = GameObject::Find("UI/Canvas")->transform()->Find("MetroPanel")->GetComponent<MetroPanel>();
    }
    // The body set down at p, at rest, as a teleport (the tunnelling guard starts from here).
    void Place(const Vector3& p) {
        player->transform()->SetPosition(p);
        player->GetComponent<Rigidbody>()->SetVelocity(Vector3(0));
        auto* guard = player->GetComponent<Game::Players::DontGoThroughThings>();
        guard->SetPrevPostion(player->transform()->position() + guard->offset);
    }
    Metro* Station(int i) { return manager->Metros[static_cast<std::size_t>(i)].get(); }
    static MetroMarkForMiniMap::State StateOf(Metro* m) { return m->MetroMark->CurrentState(); }
    static float Police() { return Game::Factions::FactionsManager::Instance()->GetPlayerRelationsValue(Faction::Police); }

    MetroManager* manager = nullptr;
    MetroPanel* panel = nullptr;
};

TEST_F(GameSceneMetro, TheTriggerTakesDownOnlyAPlayerOnFootMoreThanTwoMetresBelowTheStation) {
    Metro* station = Station(0);
    Collider* sensor = player->transform()->Find("CharacterSensor")->GetComponent<Collider>();
    ASSERT_NE(sensor, nullptr);
    auto* locomotion = hub->animationController();
    struct Case {
        float below;
        bool flying;
        bool enters;
    };
    for (const Case& c : {Case{1.9f, false, false}, Case{2.1f, true, false}, Case{2.1f, false, true}}) {
        SCOPED_TRACE(testing::Message() << c.below << " m below, flying " << c.flying);
        manager->CurrentMetro = station;
        locomotion->IsSuperFlying = c.flying;
        player->transform()->SetPosition(station->transform()->position() - Vector3(0, c.below, 0));
        static_cast<Behaviour*>(station)->OnTriggerEnter(sensor);
        EXPECT_EQ(manager->InMetro, c.enters);
        locomotion->IsSuperFlying = false;
    }
    // A second entry while in the metro is ignored.
    auto* enter = Game::AsCutscene(station->MainEnterCutsceneManager.get());
    ASSERT_TRUE(enter->Inited());
    manager->GetInMetro();
    EXPECT_TRUE(manager->InMetro);
    ASSERT_TRUE(Until([&] { return panel->gameObject()->activeSelf(); }, content::QuestScreens::StationCutsceneTime));
    Tap(Station(1)->MetroMark->gameObject());
    Tap(Station(1)->MetroMark->gameObject());
    ASSERT_TRUE(Until([&] { return !manager->InMetro; }, content::QuestScreens::StationCutsceneTime));

    // At the wheel, never.
    auto* car = CarNear(player->transform()->position());
    ASSERT_NE(car, nullptr);
    hub->InstantEnterVehicle(car, false);
    ASSERT_TRUE(hub->IsDrivingAVehicle());
    manager->CurrentMetro = station;
    player->transform()->SetPosition(station->transform()->position() - Vector3(0, 2.5f, 0));
    static_cast<Behaviour*>(station)->OnTriggerEnter(sensor);
    EXPECT_FALSE(manager->InMetro);
}

TEST_F(GameSceneMetro, EnteringEasesAPoliceStandingOfOneOrTwoSteps) {
    auto* factions = Game::Factions::FactionsManager::Instance();
    struct Case {
        float before, after;
    };
    for (const Case& c : {Case{-2500, 1500}, Case{-1999, -1999}, Case{-4100, -100}, Case{-6000, -6000}}) {
        factions->ChangePlayerRelations(Faction::Police, c.before - Police());
        manager->ChangePoliceRelationOnEnter();
        EXPECT_FLOAT_EQ(Police(), c.after) << c.before;
    }
}

TEST_F(GameSceneMetro, ARideFromTheButtonThroughTheMapToAnotherStation) {
    Metro* from = Station(0);
    Metro* other = Station(1);
    Metro* to = Station(2);
    // Beside the station the player's sensor finds it and the metro button shows.
    Place(from->transform()->position() + Vector3(0, 0.1f, 0));
    ASSERT_TRUE(Until([&] { return hub->GetInMetroButton->activeSelf(); }, 1));
    EXPECT_EQ(manager->CurrentMetro.get(), from);
    Game::Factions::FactionsManager::Instance()->ChangePlayerRelations(Faction::Police, -2500 - Police());

    Tap(hub->GetInMetroButton.get());
    EXPECT_TRUE(manager->InMetro);
    EXPECT_FALSE(panel->gameObject()->activeSelf()) << "the entry cutscene plays first";
    Frames(5);
    EXPECT_FALSE(player->enabled()) << "the cutscene walks the body";
    ASSERT_TRUE(Until([&] { return panel->gameObject()->activeSelf(); }, content::QuestScreens::StationCutsceneTime));
    EXPECT_TRUE(Game::GameplayUtils::OnPause());
    EXPECT_NEAR(Police(), 1500, 1) << "eased on entry (and recovering a little since)";
    EXPECT_TRUE(Game::UI::MiniMap::Instance()->IsFullScreen);
    for (const auto& m : manager->Metros) {
        EXPECT_EQ(m->MetroMark->Icon->sprite(), panel->MetroMapSprite);
        EXPECT_EQ(StateOf(m.get()), m.get() == from ? MetroMarkForMiniMap::State::Current : MetroMarkForMiniMap::State::Normal);
    }

    // A first tap chooses; the chosen icon pulses while the game stands still.
    Tap(other->MetroMark->gameObject());
    EXPECT_EQ(manager->TerminusMetro.get(), other);
    EXPECT_EQ(StateOf(other), MetroMarkForMiniMap::State::Selected);
    Frames(20);
    EXPECT_GT(other->MetroMark->IconScaleNow(), panel->NormalScale * 1.1f) << "growing toward twice its size";
    // Another choice: the old pulse stops at the normal scale on the next frame.
    Tap(to->MetroMark->gameObject());
    EXPECT_EQ(manager->TerminusMetro.get(), to);
    EXPECT_FLOAT_EQ(other->MetroMark->IconScaleNow(), panel->NormalScale);
    EXPECT_EQ(StateOf(other), MetroMarkForMiniMap::State::Normal);
    EXPECT_EQ(StateOf(to), MetroMarkForMiniMap::State::Selected);
    EXPECT_TRUE(Game::GameplayUtils::OnPause());

    // The second tap rides: resumed, at the terminus's exit, its cutscene, the map closed.
    Tap(to->MetroMark->gameObject());
    EXPECT_FALSE(Game::GameplayUtils::OnPause());
    EXPECT_EQ(manager->CurrentMetro.get(), to);
    EXPECT_EQ(manager->TerminusMetro.get(), nullptr);
    EXPECT_LT(Vec3::Distance(player->transform()->position(), to->EnterPoint->position()), 0.5f);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_FALSE(Game::UI::MiniMap::Instance()->IsFullScreen);
    for (const auto& m : manager->Metros) EXPECT_EQ(m->MetroMark->Icon->sprite(), panel->MenuMapSprite);
    EXPECT_TRUE(manager->InMetro) << "until the exit cutscene ends";
    ASSERT_TRUE(Until([&] { return !manager->InMetro; }, content::QuestScreens::StationCutsceneTime));
    EXPECT_LT(Vec3::Distance(player->transform()->position(), to->EnterPoint->position()), 1.5f) << "standing there";
    const Vector3 walkEnd = to->transform()->parent()->Find("ExitCutscene/EndPosition")->position();
    EXPECT_LT(Vec3::Distance(player->transform()->position() * Vector3(1, 0, 1), walkEnd * Vector3(1, 0, 1)), 0.8f)
        << "walked out to the exit's end";
    EXPECT_TRUE(player->enabled()) << "control given back";

    // A tap outside the metro is ignored.
    MetroPanel::MetroMarkTapped(other);
    EXPECT_EQ(manager->TerminusMetro.get(), nullptr);

    // Walked away: the button hides within the manager's 2 s job; the station stays current.
    ASSERT_TRUE(Until([&] { return hub->GetInMetroButton->activeSelf(); }, 1)) << "shown at the arrival";
    Place(to->transform()->position() + to->transform()->forward() * -9.0f + Vector3(0, 0.1f, 0));
    EXPECT_TRUE(Until([&] { return !hub->GetInMetroButton->activeSelf(); }, 2.5f));
    EXPECT_EQ(manager->CurrentMetro.get(), to);
}

TEST_F(GameSceneMetro, WalkingDownAStationsStairsEntersAndATapPairRidesToAnotherStation) {
    Metro* from = Station(3);
    Metro* to = Station(1);
    // On the sidewalk at the station, facing along the street toward the stairwell's top.
    Place(from->transform()->position() + Vector3(0, 0.1f, 0));
    player->transform()->SetRotation(from->transform()->rotation());
    script->KeyDown(KeyCode::Backspace);  // the camera behind the hero
    Frame();
    script->KeyUp(KeyCode::Backspace);
    Frames(10);
    script->KeyDown(KeyCode::W);
    const bool entered = Until([&] { return manager->InMetro; }, 10);
    script->KeyUp(KeyCode::W);
    ASSERT_TRUE(entered) << "at " << player->transform()->position().x << ", " << player->transform()->position().y << ", "
                         << player->transform()->position().z;
    EXPECT_LT(player->transform()->position().y - from->transform()->position().y, -Metro::EnterDepth) << "down on the landing";
    EXPECT_EQ(manager->CurrentMetro.get(), from);
    EXPECT_TRUE(Game::AsCutscene(from->MainEnterCutsceneManager.get())->Inited()) << "the entry cutscene plays";
    ASSERT_TRUE(Until([&] { return panel->gameObject()->activeSelf(); }, content::QuestScreens::StationCutsceneTime));
    EXPECT_TRUE(Game::GameplayUtils::OnPause()) << "the game pauses on the station map";

    Tap(to->MetroMark->gameObject());
    Tap(to->MetroMark->gameObject());
    EXPECT_TRUE(Game::AsCutscene(to->MainExitCutsceneManager.get())->Inited()) << "its exit cutscene plays";
    ASSERT_TRUE(Until([&] { return !manager->InMetro; }, content::QuestScreens::StationCutsceneTime));
    EXPECT_LT(Vec3::Distance(player->transform()->position(), to->EnterPoint->position()), 1.5f) << "up at the other station";
    EXPECT_TRUE(player->enabled());
    EXPECT_NEAR(player->transform()->position().y, to->transform()->position().y, 0.3f) << "at street level";
}

TEST(MetroManagerAccess, WithoutAManagerAskingForItThrows) {
    engine::World::Reset();
    try {
        MetroManager::Instance();
        ADD_FAILURE() << "no manager";
    } catch (const engine::Exception& e) {
        EXPECT_EQ(std::string(e.what()), "Metro Manager not find");
    }
    engine::World::Reset();
}

}  // namespace
}  // namespace camera_test
