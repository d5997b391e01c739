// The development tools in the Game scene: every cheat, the kill and respawn test buttons, the
// damage dummy, the inspector window and the small helpers.

#include "content/Explosions.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Gui.h"
#include "game/core/BaseProfile.h"
#include "game/core/DebugTools.h"
#include "game/core/GameManager.h"
#include "game/player/Human.h"
#include "game/progress/PlayerInfoManager.h"
#include "game/ui/DevTools.h"
#include "game/ui/MiniMap.h"
#include "tests/support/GameSceneFixture.h"

namespace {

using namespace camera_test;
using Game::Economy::PlayerInfoManager;

// Drives the development tools of a running Game scene and checks what they change: player stats,
// currency, log lines, placed objects and stored preferences. Tests find the live component with
// FindObjectOfType or build one on a fresh object, act on it by tap, key or direct call, run
// frames where the effect needs them, then read the result. Two records serve as evidence: the
// captured log for messages and the GUI draw log for the inspector and frame rate label. Some
// tests change static settings that outlive their objects, such as the debug switch, time scale
// and build kind, so these are put back.
class DevToolsTest : public GameSceneOnFoot {
protected:
    // ShowDebugs is static, so a value left on by one test would still be on when the next one
    // expects silence.
    void TearDown() override {
        Game::GameManager::ShowDebugs = false;
        GameSceneOnFoot::TearDown();
    }
    static Game::CheatManager* Cheats() { return FindObjectOfType<Game::CheatManager>(); }
    // Matches kind and exact text. The checks that expect false after an earlier true rely on the
    // draw log not keeping what older frames drew, so run a frame before asking.
    static bool Drew(GuiDrawRecord::Kind kind, const std::string& text) {
        for (const auto& r : GUI::DrawLog())
            if (r.kind == kind && r.text == text) return true;
        return false;
    }
};

TEST_F(DevToolsTest, EveryCheatActsOnThePlayerAndItsValues) {
    auto* cheats = Cheats();
    ASSERT_NE(cheats, nullptr);
    ASSERT_TRUE(cheats->cheatPanel && cheats->cheatPanel->activeInHierarchy()) << "a development build shows the panel";
    struct Case {
        const char* action;
        // A function rather than a value, because the same quantity is sampled before and after
        // the cheat; only the difference is compared, so the starting balance does not matter.
        std::function<double()> read;
        double rise;
    };
    const std::vector<Case> cases = {
        {"AddMoney", [] { return PlayerInfoManager::Money(); }, 1000000},
        {"GetWeapon", [] { return PlayerInfoManager::Money(); }, 1000000},
        {"AddGems", [] { return PlayerInfoManager::Gems(); }, 10000},
    };
    for (const Case& c : cases) {
        const double before = c.read();
        // The cheat is reached by its name as a string, so renaming the method breaks this at run
        // time and not at compile time.
        cheats->gameObject()->SendMessage(c.action);
        EXPECT_EQ(c.read() - before, c.rise) << c.action;
    }
    const int level = PlayerInfoManager::Level();
    cheats->AddExperience();
    EXPECT_GT(PlayerInfoManager::Level(), level);

    cheats->AddHealth();
    EXPECT_EQ(player->Health.Current, 1000000);
    EXPECT_EQ(player->Health.Max, 1000000);
    // Lowered first, since a reset of stamina that is already full would prove nothing.
    player->stats.stamina.Current = 1;
    cheats->ResetStamina();
    EXPECT_EQ(player->stats.stamina.Current, player->stats.stamina.Max);

    // No marked quest: said only with the debug switch on.
    cheats->CompleteTask();
    // This must come before the switch is turned on: the second call writes the very text that is
    // expected to be absent here.
    EXPECT_FALSE(log.Contains("no marked qwest"));
    Game::GameManager::ShowDebugs = true;
    cheats->CompleteTask();
    EXPECT_TRUE(log.Contains("no marked qwest"));

    // Teleport: onto what lies below the mark, or the origin over nothing.
    GameObject* mark = GameObject::Create("Mark");
    cheats->MiniMapMark = mark->transform();
    const Vector3 ahead = player->transform()->position() + Vector3(0, 0, 20);
    mark->transform()->SetPosition(ahead);
    cheats->Teleport();
    // Only x and z must equal the mark's. The height comes from whatever lies below it, so y is
    // merely held above -1.
    EXPECT_NEAR(player->transform()->position().x, ahead.x, 1e-3f);
    EXPECT_NEAR(player->transform()->position().z, ahead.z, 1e-3f);
    EXPECT_GT(player->transform()->position().y, -1);
    // Far outside the city, where nothing lies below the mark, so the fallback to the exact origin
    // is taken.
    mark->transform()->SetPosition({5000, 0, 5000});
    cheats->Teleport();
    EXPECT_EQ(player->transform()->position(), Vector3(0));
}

// The cheat panel's Teleport with the mini-map's user mark (placed as the full map's long press
// places it, on the map's plane under the city): the player stands on the street under the mark.
TEST_F(DevToolsTest, TeleportPutsThePlayerOnTheGroundUnderTheMiniMapsUserMark) {
    auto* map = Game::UI::MiniMap::Instance();
    ASSERT_TRUE(map->UserMark);
    // Opens the cheat list; the Teleport button inside it has to be active before it can be
    // tapped.
    Tap(GameObject::Find("UI/Canvas/Game/CheatPanel/Cheats"));
    GameObject* teleport = GameObject::Find("UI/Canvas/Game/CheatPanel/List/Teleport");
    ASSERT_NE(teleport, nullptr);
    ASSERT_TRUE(teleport->activeInHierarchy());
    // No mark yet: nothing moves.
    const Vector3 start = player->transform()->position();
    Tap(teleport);
    EXPECT_LT(Vec3::Distance(player->transform()->position(), start), 0.5f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "CheatManager: no mark on the mini-map to teleport to"));

    // LocateUserMark is given an offset from the map camera, not a world position: with (0, 0, 30)
    // the mark lands at the camera's z plus 30, as asserted below.
    const Vector3 camera = map->MiniMapCamera->transform()->position();
    map->LocateUserMark(Vector3(0, 0, 30));
    ASSERT_TRUE(map->UserMark->activeSelf());
    const Vector3 mark = map->UserMark->transform()->position();
    // Makes the later height check meaningful: a teleport that copied the mark's own y would put
    // the player below -500 and fail the test for y above -1.
    ASSERT_LT(mark.y, -500) << "on the map's plane";
    ASSERT_NEAR(mark.z, camera.z + 30, 0.1f);
    Tap(teleport);
    const Vector3 at = player->transform()->position();
    EXPECT_NEAR(at.x, mark.x, 0.5f);
    EXPECT_NEAR(at.z, mark.z, 0.5f);
    EXPECT_GT(at.y, -1) << "on the city, not on the map's plane";
    EXPECT_LT(at.y, 60);
}

TEST_F(DevToolsTest, TheHudTestButtonsKillTheYardBodyAndPlaceABarrelAhead) {
    auto* kill = FindObjectOfType<Game::TestAction>();
    ASSERT_TRUE(kill && kill->Target);
    Game::Damage::HitEntity* body = kill->Target.get();
    EXPECT_FALSE(body->IsDead());
    Tap(GameObject::Find("UI/Canvas/Game/CheatPanel/TestAction"));
    EXPECT_TRUE(body->IsDead());

    // Taken before the tap, from where the player stands at that moment: five units along world
    // forward, whichever way the player faces.
    const Vector3 expected = player->transform()->position() + Vec3::forward * 5.0f;
    Tap(GameObject::Find("UI/Canvas/Game/CheatPanel/testrespawn"));
    bool placed = false;
    // The name is compared as a prefix, so a barrel whose name carries a suffix still counts, and
    // the distance test leaves out barrels standing elsewhere.
    for (auto* go : FindObjectsOfType<Transform>())
        if (go->gameObject()->name().rfind(std::string(content::Blasts::Barrel), 0) == 0 &&
            Vec3::Distance(go->position(), expected) < 1.5f)
            placed = true;
    EXPECT_TRUE(placed);
}

TEST_F(DevToolsTest, TheDummySumsItsDamageAndLogsItEachPeriodFromTheFirstHit) {
    auto* dummy = FindObjectOfType<Game::DPSMeter>();
    ASSERT_NE(dummy, nullptr);
    const float health = dummy->Health.Current;
    // Two seconds without a hit log nothing, which shows that the period is not already running
    // when the first hit arrives.
    Run(2);
    EXPECT_FALSE(log.ContainsPrefix(LogLevel::Log, "Total damage"));
    dummy->OnHit(Game::Damage::DamageType::Bullet, nullptr, 12, {}, {}, 0);
    dummy->OnHit(Game::Damage::DamageType::Explosion, nullptr, 18, {}, {}, 0);
    EXPECT_EQ(dummy->Health.Current, health);  // it only counts
    // Just past one period of a second: 12 + 18 = 30 damage, and 30 over 1 s gives a DPS of 30.
    Run(1.01f);
    EXPECT_TRUE(log.Contains("Total damage: 30 DPS: 30"));
    // The sum starts again after each report, so the next period, with no hits, reports zeros
    // instead of 30 again.
    EXPECT_EQ(dummy->Sum(), 0);
    Run(1);
    EXPECT_TRUE(log.Contains("Total damage: 0 DPS: 0"));
}

TEST_F(DevToolsTest, TheInspectorShowsBehindF9AndItsButtonsCallByName) {
    auto* gizmo = GameObject::Create("Box")->AddComponent<Game::ColliderValueGizmo>();
    // Three different sides, so a gizmo that swapped axes or scaled evenly would fail the scale
    // check below.
    gizmo->gameObject()->AddComponent<BoxCollider>()->SetSize({2, 4, 6});
    Frame();
    EXPECT_FALSE(Drew(GuiDrawRecord::Kind::Window, "Inspector"));
    script->KeyTap(KeyCode::F9);
    Frames(2);
    EXPECT_TRUE(Drew(GuiDrawRecord::Kind::Window, "Inspector"));
    EXPECT_TRUE(Drew(GuiDrawRecord::Kind::Box, "Collider gizmo"));
    EXPECT_TRUE(Drew(GuiDrawRecord::Kind::Label, "Shown: no"));
    EXPECT_TRUE(Drew(GuiDrawRecord::Kind::Button, "Draw"));
    // Calls the button's action directly by its label, without a pointer click; the next frame
    // redraws the label with the new state.
    Game::DevInspector::Press(*gizmo, "Draw");
    Frame();
    EXPECT_TRUE(Drew(GuiDrawRecord::Kind::Label, "Shown: yes"));
    Transform* shown = gizmo->transform()->Find("ColliderGizmo");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->lossyScale(), Vector3(2, 4, 6));
    // Only in development builds.
    AppInfo::SetDevelopmentBuild(false);
    // The window was open until now, so its absence comes from the build kind and not from F9.
    Frame();
    EXPECT_FALSE(Drew(GuiDrawRecord::Kind::Window, "Inspector"));
    AppInfo::SetDevelopmentBuild(true);
}

TEST_F(DevToolsTest, TheFrameRateLabelCountsRealTime) {
    auto* fps = FindObjectOfType<Game::DebugController>();
    ASSERT_NE(fps, nullptr);
    Time::SetTimeScale(0);  // real time still runs
    // At the expected 50 frames per second, 60 frames are 1.2 s of real time, while scaled time
    // does not move at all.
    Frames(60);
    Time::SetTimeScale(1);
    EXPECT_NEAR(fps->Fps(), 50, 1);
    EXPECT_TRUE(Drew(GuiDrawRecord::Kind::Label, "50"));
    fps->AdvancedMode = true;
    // rfind from position 0 compares only the beginning, so whatever follows the leading "DPI: 0"
    // is left open.
    EXPECT_EQ(fps->Text().rfind("50 fps \n XInput: 0.00 \n YInput: 0.00 \nScreen: 1280x720 DPI: 0", 0), 0u) << fps->Text();
}

TEST_F(DevToolsTest, HelpersReportWhatTheyLack) {
    auto* tweaker = GameObject::Create("Tweaker")->AddComponent<Game::Tools::TransformTweaker>();
    tweaker->Copy();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Not set target transform or changable transform"));
    GameObject* from = GameObject::Create("From");
    GameObject* to = GameObject::Create("To");
    GameObject* fromChild = GameObject::Create("Arm", from->transform());
    GameObject* toChild = GameObject::Create("Arm", to->transform());
    from->transform()->SetPosition({1, 2, 3});
    fromChild->transform()->SetLocalPosition({0, 1, 0});
    tweaker->TargetTransform = from->transform();
    tweaker->ChangeableTransform = to->transform();
    // With Position off no copy option is left selected, so the transforms are now valid and the
    // second complaint is reached.
    tweaker->Position = false;
    tweaker->Copy();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "At least one option should be selected in 'what to copy'"));
    tweaker->Position = true;
    tweaker->Recursive = true;
    tweaker->Copy();
    EXPECT_EQ(to->transform()->position(), Vector3(1, 2, 3));
    // The root's (1, 2, 3) plus the arm's local (0, 1, 0) gives (1, 3, 3), so the child's own
    // offset was copied as well.
    EXPECT_EQ(toChild->transform()->position(), Vector3(1, 3, 3));

    auto* helper = GameObject::Create("Helper")->AddComponent<Game::Tools::TestsHelper>();
    const float health = player->Health.Current;
    helper->dmg = 7;
    helper->ApplyDamage();  // the player's by default
    EXPECT_LT(player->Health.Current, health);
    // The damage dummy has no ragdoll to change to, which brings out the error.
    helper->CurrentHitEntity = FindObjectOfType<Game::DPSMeter>();
    helper->ChangeOnRagdoll();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Can't change on ragdoll"));

    // The erase button empties the store, raw keys and profile alike.
    Prefs::SetInt("raw", 1);
    Game::BaseProfile::StoreValue(3, "Kept");
    GameObject::Create("Clear")->AddComponent<Game::ClearPrefsButton>()->Click();
    EXPECT_FALSE(Prefs::HasKey("raw"));
    // The fallback -1 differs from the stored 3, so getting it back means the profile entry is
    // really gone.
    EXPECT_EQ(Game::BaseProfile::ResolveValue<int>("Kept", -1), -1);
}

}  // namespace
