// The metro in the Game scene: the station's trigger and its height rule, the police easing on
// entry, and a whole ride: the button beside a station, the entry cutscene, the paused full-screen
// map with the stations' marks, choosing a terminus by a tap on its mark (its icon pulses; a
// changed choice stops the old pulse), the second tap riding there and the exit cutscene.

#include <string>

#include "content/MetroContent.h"
#include "content/QuestScreens.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/platform/AppInfo.h"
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
    // The metro panel's map and the HUD's full map: the views the map camera draws into.
    RectTransform* MetroMap() { return panel->transform()->Find("Map")->GetComponent<RectTransform>(); }
    static RectTransform* FullMap() {
        return GameObject::Find("UI/Canvas/Game")->transform()->Find("FullMap/Map")->GetComponent<RectTransform>();
    }
    // Where the map camera shows a world point on the view (screen pixels).
    static Vector2 OnMap(RectTransform* view, const Vector3& world) {
        auto* map = Game::UI::MiniMap::Instance();
        const Rect r = view->worldRect();
        const Vector3 camera = map->MiniMapCamera->transform()->position();
        const float perPixel = 2 * map->CameraSize() / r.height;
        return {r.x + r.width / 2 + (world.x - camera.x) / perPixel, r.y + r.height / 2 + (world.z - camera.z) / perPixel};
    }
    // A finger (or the desktop's mouse) taps the map view at `at`: down in one frame, up in the next.
    void TapAt(Vector2 at, bool mouse = false) {
        if (mouse) {
            script->MouseMoveTo(at);
            script->MouseDown(0);
        } else {
            script->TouchBegin(0, at);
        }
        Frame();
        if (mouse)
            script->MouseUp(0);
        else
            script->TouchEnd(0);
        Frame();
    }
    // A finger (or the mouse) taps the station's icon where the map shows it.
    void TapStation(Metro* m, RectTransform* view = nullptr, bool mouse = false) {
        if (!view) view = MetroMap();
        const Vector2 at = OnMap(view, m->MetroMark->Icon()->transform()->position());
        ASSERT_TRUE(view->worldRect().Contains(at)) << "the station's mark shows on the map";
        TapAt(at, mouse);
    }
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
    // Over the landing at the foot of the stairs, where the trigger is (the station's origin is on
    // the sidewalk, with solid ground below it).
    const Vector3 landing = station->transform()->TransformPoint(station->GetComponent<BoxCollider>()->center());
    for (const Case& c : {Case{1.9f, false, false}, Case{2.1f, true, false}, Case{2.1f, false, true}}) {
        SCOPED_TRACE(testing::Message() << c.below << " m below, flying " << c.flying);
        manager->CurrentMetro = station;
        locomotion->IsSuperFlying = c.flying;
        Place({landing.x, station->transform()->position().y - c.below, landing.z});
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
    TapStation(Station(1));
    TapStation(Station(1));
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
    auto* map = Game::UI::MiniMap::Instance();
    EXPECT_TRUE(map->IsFullScreen);
    // The map camera draws the full-screen map into the panel's view.
    Frame();
    EXPECT_TRUE(map->MiniMapCamera->enabled());
    ASSERT_NE(map->MiniMapCamera->targetTexture, nullptr);
    EXPECT_EQ(MetroMap()->GetComponent<RawImage>()->textureAsset, map->MiniMapCamera->targetTexture);
    for (const auto& m : manager->Metros) {
        EXPECT_EQ(m->MetroMark->IconRenderer()->sprite, panel->MetroMapSprite);
        EXPECT_EQ(m->MetroMark->Icon()->layer(), Game::UI::MiniMap::MapLayer()) << "on the map";
        EXPECT_EQ(StateOf(m.get()), m.get() == from ? MetroMarkForMiniMap::State::Current : MetroMarkForMiniMap::State::Normal);
    }

    // A tap on the map where no station is chooses nothing.
    const Vector3 between = (other->transform()->position() + to->transform()->position()) / 2.0f;
    TapAt(OnMap(MetroMap(), between));
    EXPECT_EQ(manager->TerminusMetro.get(), nullptr);

    // A first tap chooses; the chosen icon pulses while the game stands still.
    TapStation(other);
    EXPECT_EQ(manager->TerminusMetro.get(), other);
    EXPECT_EQ(StateOf(other), MetroMarkForMiniMap::State::Selected);
    Frames(20);
    EXPECT_GT(other->MetroMark->IconScaleNow(), panel->NormalScale * 1.1f) << "growing toward twice its size";
    // Another choice: the old pulse stops at the normal scale on the next frame.
    TapStation(to);
    EXPECT_EQ(manager->TerminusMetro.get(), to);
    EXPECT_FLOAT_EQ(other->MetroMark->IconScaleNow(), panel->NormalScale);
    EXPECT_EQ(StateOf(other), MetroMarkForMiniMap::State::Normal);
    EXPECT_EQ(StateOf(to), MetroMarkForMiniMap::State::Selected);
    EXPECT_TRUE(Game::GameplayUtils::OnPause());

    // The second tap rides: resumed, at the terminus's exit, its cutscene, the map closed.
    Frames(10);
    ASSERT_GT(to->MetroMark->IconScaleNow(), panel->NormalScale * 1.1f) << "pulsing";
    TapStation(to);
    EXPECT_FALSE(Game::GameplayUtils::OnPause());
    EXPECT_EQ(manager->CurrentMetro.get(), to);
    EXPECT_EQ(manager->TerminusMetro.get(), nullptr);
    EXPECT_LT(Vec3::Distance(player->transform()->position(), to->EnterPoint->position()), 0.5f);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_FALSE(Game::UI::MiniMap::Instance()->IsFullScreen);
    for (const auto& m : manager->Metros) {
        EXPECT_EQ(m->MetroMark->IconRenderer()->sprite, panel->MenuMapSprite);
        EXPECT_FLOAT_EQ(m->MetroMark->IconScaleNow(), panel->NormalScale) << "the pulse does not outlast the ride";
    }
    EXPECT_TRUE(manager->InMetro) << "until the exit cutscene ends";
    ASSERT_TRUE(Until([&] { return !manager->InMetro; }, content::QuestScreens::StationCutsceneTime));
    EXPECT_LT(Vec3::Distance(player->transform()->position(), to->EnterPoint->position()), 1.5f) << "standing there";
    const Vector3 walkEnd = to->transform()->parent()->Find("ExitCutscene/EndPosition")->position();
    EXPECT_LT(Vec3::Distance(player->transform()->position() * Vector3(1, 0, 1), walkEnd * Vector3(1, 0, 1)), 0.8f)
        << "walked out to the exit's end";
    EXPECT_TRUE(player->enabled()) << "control given back";

    // A tap outside the metro is ignored, on the HUD's full map as well.
    MetroPanel::MetroMarkTapped(other);
    EXPECT_EQ(manager->TerminusMetro.get(), nullptr);
    script->KeyDown(KeyCode::I);
    Frame();
    script->KeyUp(KeyCode::I);
    Frame();
    ASSERT_TRUE(FullMap()->gameObject()->activeInHierarchy());
    TapStation(other, FullMap());
    EXPECT_EQ(manager->TerminusMetro.get(), nullptr);
    EXPECT_FALSE(manager->InMetro);
    script->KeyDown(KeyCode::I);
    Frame();
    script->KeyUp(KeyCode::I);
    Frame();
    ASSERT_FALSE(FullMap()->gameObject()->activeInHierarchy());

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

    // On the desktop the mouse clicks the marks.
    TapStation(to, nullptr, true);
    EXPECT_EQ(manager->TerminusMetro.get(), to);
    TapStation(to, nullptr, true);
    EXPECT_TRUE(Game::AsCutscene(to->MainExitCutsceneManager.get())->Inited()) << "its exit cutscene plays";
    ASSERT_TRUE(Until([&] { return !manager->InMetro; }, content::QuestScreens::StationCutsceneTime));
    EXPECT_LT(Vec3::Distance(player->transform()->position(), to->EnterPoint->position()), 1.5f) << "up at the other station";
    EXPECT_TRUE(player->enabled());
    EXPECT_NEAR(player->transform()->position().y, to->transform()->position().y, 0.3f) << "at street level";
}

// What the map camera shows in the metro panel's view, at each window size: the picture fills
// the view unstretched, and the whole mapped square (every station on it) lies inside it, centred.
TEST_F(GameSceneMetro, TheStationMapShowsTheWholeMapCentredAtEveryWindowSize) {
    // Down from the station farthest from the map's centre, where an off-centre view cuts most.
    auto* map = Game::UI::MiniMap::Instance();
    const Vector3 centre = map->WorldSpace->position();
    Metro* from = Station(0);
    for (const auto& m : manager->Metros)
        if (Vec3::Distance(m->transform()->position() * Vector3(1, 0, 1), centre * Vector3(1, 0, 1)) >
            Vec3::Distance(from->transform()->position() * Vector3(1, 0, 1), centre * Vector3(1, 0, 1)))
            from = m.get();
    Place(from->transform()->position() + Vector3(0, 0.1f, 0));
    ASSERT_TRUE(Until([&] { return manager->CurrentMetro.get() == from; }, 1));
    manager->GetInMetro();
    ASSERT_TRUE(Until([&] { return panel->gameObject()->activeSelf(); }, content::QuestScreens::StationCutsceneTime));

    struct Size {
        int width, height;
    };
    for (const Size size : {Size{1280, 720}, Size{1920, 1080}, Size{1024, 768}, Size{2400, 1080}}) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        engine::AppInfo::SetScreen(size.width, size.height, 0);
        Frames(3);
        Camera* camera = map->MiniMapCamera.get();
        ASSERT_TRUE(camera->enabled());
        const Rect view = MetroMap()->worldRect();
        ASSERT_NE(camera->targetTexture, nullptr);
        EXPECT_NEAR(camera->targetTexture->width(), view.width, 1);
        EXPECT_NEAR(camera->targetTexture->height(), view.height, 1);
        EXPECT_NEAR(camera->aspect(), view.width / view.height, 0.01f) << "unstretched";
        // The world rectangle the camera draws, and the mapped square within it.
        const Vector3 eye = camera->transform()->position();
        const float halfHeight = camera->orthographicSize, halfWidth = halfHeight * camera->aspect();
        const Vector2 half = map->WorldSpaceSize / 2.0f;
        EXPECT_NEAR(eye.x, centre.x, 1) << "centred across";
        EXPECT_NEAR(eye.z, centre.z, 1) << "centred up and down";
        EXPECT_GE(halfWidth + 0.5f, half.x) << "whole across";
        EXPECT_GE(halfHeight + 0.5f, half.y) << "whole up and down";
        // Each station's mark inside the view, where a tap finds it.
        for (const auto& m : manager->Metros) {
            const Vector2 at = OnMap(MetroMap(), m->MetroMark->Icon()->transform()->position());
            EXPECT_TRUE(view.Contains(at)) << m->transform()->parent()->name();
        }
    }
    // The ride still starts from a tap on the mark.
    engine::AppInfo::SetScreen(1280, 720, 0);
    Frames(3);
    Metro* to = from == Station(1) ? Station(2) : Station(1);
    TapStation(to);
    TapStation(to);
    EXPECT_EQ(manager->CurrentMetro.get(), to);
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
