// Play resumes, the cursor is captured again: in the Game scene on the desktop's keys and mouse,
// after the metro's ride (standing beside the station it came to, whose button is M's) and after
// the dialog of a mission started straight after it, read through by Return.

#include <string>

#include "content/QuestScreens.h"
#include "engine/input/DevFeeder.h"
#include "engine/time/Time.h"
#include "game/missions/Dialog.h"
#include "game/missions/GameEventManager.h"
#include "game/missions/Qwest.h"
#include "game/npc_traffic/Metro.h"
#include "game/player/DontGoThroughThings.h"
#include "game/ui/MiniMap.h"
#include "tests/support/GameSceneFixture.h"

namespace camera_test {
namespace {

class GameSceneResume : public GameSceneOnFoot {
protected:
    void SetUp() override {
        GameSceneOnFoot::SetUp();
        DevFeeder::SetCaptureCursor(true);  // windowed play
        Frames(2);
    }
    void Place(const Vector3& p) {
        player->transform()->SetPosition(p);
        player->GetComponent<Rigidbody>()->SetVelocity(Vector3(0));
        auto* guard = player->GetComponent<Game::Players::DontGoThroughThings>();
        guard->SetPrevPostion(player->transform()->position() + guard->offset);
    }
    void Key(KeyCode key, int after = 3) {
        script->KeyTap(key);
        Frames(after);
    }
    // A left click where the map shows the world point.
    void ClickOnMap(RectTransform* view, const Vector3& world) {
        auto* map = Game::UI::MiniMap::Instance();
        const Rect r = view->worldRect();
        const Vector3 camera = map->MiniMapCamera->transform()->position();
        const float perPixel = 2 * map->CameraSize() / r.height;
        script->MouseMoveTo({r.x + r.width / 2 + (world.x - camera.x) / perPixel, r.y + r.height / 2 + (world.z - camera.z) / perPixel});
        script->MouseDown(0);
        Frame();
        script->MouseUp(0);
        Frame();
    }
};

TEST_F(GameSceneResume, TheCursorIsCapturedAgainAfterTheMetroAndAfterTheDialogOfAMissionStartedNext) {
    Frames(251);  // the missions are read 5 s after the start
    auto* metro = Game::Traffic::MetroManager::Instance();
    ASSERT_GE(metro->Metros.size(), 2u);
    Game::Traffic::Metro* to = metro->Metros[1].get();
    Place(metro->Metros[0]->transform()->position() + Vector3(0, 0.1f, 0));
    ASSERT_TRUE(Until([&] { return hub->GetInMetroButton->activeInHierarchy(); }, 2));
    EXPECT_TRUE(DevFeeder::cursorCaptured()) << "beside a station play is on top: M is the metro's key";
    Key(KeyCode::M);
    ASSERT_TRUE(metro->InMetro);
    GameObject* panel = GameObject::Find("UI/Canvas")->transform()->Find("MetroPanel")->gameObject();
    ASSERT_TRUE(Until([&] { return panel->activeInHierarchy(); }, content::QuestScreens::StationCutsceneTime + 1));
    EXPECT_FALSE(DevFeeder::cursorCaptured()) << "the station map is clicked";
    auto* view = panel->transform()->Find("Map")->GetComponent<RectTransform>();
    ClickOnMap(view, to->MetroMark->Icon()->transform()->position());
    Frames(10);
    ClickOnMap(view, to->MetroMark->Icon()->transform()->position());
    ASSERT_EQ(metro->CurrentMetro.get(), to);
    ASSERT_TRUE(Until([&] { return !metro->InMetro; }, content::QuestScreens::StationCutsceneTime + 1));
    Frames(10);
    ASSERT_TRUE(hub->GetInMetroButton->activeInHierarchy()) << "beside the terminus";
    EXPECT_TRUE(DevFeeder::cursorCaptured()) << "the ride is over: play is on top";

    // Straight from the station to a mission's start: its dialog holds the game (and the
    // station's button with it) until it is read through.
    auto* missions = Game::Missions::GameEventManager::Instance();
    auto* rush = missions->FindQwest("Rush");
    ASSERT_NE(rush, nullptr);
    Place(rush->StartPosition);
    ASSERT_TRUE(Until([&] { return !missions->ActiveQwests.empty(); }, 2));
    auto* dialogs = Game::Missions::DialogManager::Instance();
    ASSERT_TRUE(Until([&] { return dialogs->Showing(); }, 1));
    Frames(5);
    EXPECT_FALSE(DevFeeder::cursorCaptured()) << "the dialog is clicked through";
    for (int i = 0; i < 10 && dialogs->Showing(); ++i) Key(KeyCode::Return, 20);
    ASSERT_FALSE(dialogs->Showing());
    Frames(10);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_TRUE(DevFeeder::cursorCaptured()) << "the dialog is over: play is on top";
}

}  // namespace
}  // namespace camera_test
