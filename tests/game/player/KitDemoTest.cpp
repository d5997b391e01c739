// The camera kit's demonstration scenes, loaded by name and driven by scripted devices: every
// scene runs without an error, the menus answer clicks through the GUI pass, the help text
// follows the camera mode, the wave spawns once from its gate and its creatures chase, hurt and
// die, and the small pieces (health bar, corpses, the way-point walker) keep their rules.

#include <cmath>

#include "content/KitDemoScenes.h"
#include "engine/render/Screen.h"
#include "engine/ui/Gui.h"
#include "game/camera_input/CameraEffects.h"
#include "game/camera_input/CursorLocking.h"
#include "game/camera_input/KitDemo.h"
#include "game/camera_input/KitInputPresets.h"
#include "game/damage/KitDemoEnemies.h"
#include "game/player/KitDemoActors.h"
#include "game/player/Player.h"
#include "tests/support/CameraFixture.h"

namespace camera_test {
namespace {

using Game::InputPreset;
using Game::Modes;

// The helpers read the GUI's draw log as it stands. Click runs a frame of its own first, Drawn
// does not, so after a key press or a scene load a test must step a frame before it asks Drawn.
class KitDemo : public CameraTest {
protected:
    void Load(std::string_view scene) {
        SceneManager::LoadScene(std::string(scene));
        Frames(5);
    }
    // Clicks the GUI row whose text is `label`, as the mouse would (GUI rows run from the top).
    bool Click(const std::string& label) {
        // The frame refreshes the log first, so a row that the last click uncovered can be found
        // with its present rectangle.
        Frame();
        for (const auto& r : GUI::DrawLog()) {
            if (r.text != label) continue;
            // GUI y runs down and mouse y runs up, so the row's centre is flipped. A row at x 10,
            // y 20, 100 wide and 30 high on a screen 600 high is clicked at (60, 565).
            const Vector2 at(r.rect.x + r.rect.width / 2, static_cast<float>(Screen::height()) - (r.rect.y + r.rect.height / 2));
            // Move, press and release each get a frame, so the GUI meets them one after the other.
            // The point is worked out beforehand and the function returns without going round the
            // loop again, so nothing reads r after a frame that could rewrite the log.
            script->MouseMoveTo(at);
            Frame();
            script->MouseDown(0);
            Frame();
            script->MouseUp(0);
            Frame();
            return true;
        }
        return false;
    }
    bool Drawn(const std::string& label) {
        for (const auto& r : GUI::DrawLog())
            if (r.text == label) return true;
        return false;
    }
};

TEST_F(KitDemo, EveryDemoSceneLoadsAndRunsWithoutAnError) {
    for (const auto& scene : content::KitDemo::Scenes()) {
        // A new capture for each scene, made before the load: errors raised while loading count
        // too, and they are reported under the right scene's name.
        LogCapture log;
        Load(scene.name);
        Frames(200);
        EXPECT_EQ(log.Count(LogLevel::Error), 0) << scene.name;
        EXPECT_EQ(log.Count(LogLevel::Exception), 0) << scene.name;
        EXPECT_NE(manager(), nullptr) << scene.name;
        EXPECT_NE(manager()->GetCurrentCameraMode(), nullptr) << scene.name;
    }
}

TEST_F(KitDemo, EachDummySceneStartsInItsModeAndTheMenuSwitchesPresetsNotModes) {
    const std::pair<const char*, Modes::Type> starts[] = {
        {"DummyDemo", Modes::Type::ThirdPerson}, {"DummyDemoRTS", Modes::Type::RTS},       {"DummyDemoRPG", Modes::Type::RPG},
        {"DummyDemoOrbit", Modes::Type::Orbit},  {"DummyDemoLookAt", Modes::Type::LookAt}, {"DummyDemoFPS", Modes::Type::FPS},
        {"DummyDemoDebug", Modes::Type::Debug},
    };
    for (const auto& [name, mode] : starts) {
        Load(name);
        EXPECT_EQ(manager()->GetCurrentCameraMode()->Type(), mode) << name;
    }
    // The loop ended in the debug scene, so the third-person one is loaded again; the check below
    // that the mode stays ThirdPerson rests on this start.
    Load("DummyDemo");
    ASSERT_TRUE(Click("Camera modes"));
    EXPECT_TRUE(Drawn("RTS")) << "the mode buttons show under their toggle";
    ASSERT_TRUE(Click("RTS"));
    EXPECT_EQ(input()->InputPreset, InputPreset::RTS);
    EXPECT_FALSE(Game::Kit::CursorLocking::IsLocked);
    EXPECT_EQ(manager()->GetCurrentCameraMode()->Type(), Modes::Type::ThirdPerson) << "the buttons leave the mode alone";
    ASSERT_TRUE(Click("Camera effects"));
    ASSERT_TRUE(Click("Earthquake"));
    // This also serves the check after the next preset click: the effect is known to be running,
    // so finding it stopped there cannot mean that it had not begun.
    EXPECT_TRUE(Game::EffectManager::Instance()->GetComponent<Game::Earthquake>()->Playing);
    ASSERT_TRUE(Click("ThirdPerson"));
    EXPECT_EQ(input()->InputPreset, InputPreset::ThirdPerson);
    EXPECT_TRUE(Game::Kit::CursorLocking::IsLocked);
    EXPECT_FALSE(Game::EffectManager::Instance()->GetComponent<Game::Earthquake>()->Playing) << "effects stopped";

    // The lock keys capture and free the cursor.
    script->KeyDown(KeyCode::Escape);
    Frame();
    script->KeyUp(KeyCode::Escape);
    Frame();
    // The ThirdPerson button left the cursor locked, so Escape has a lock to undo. The kit's own
    // flag and the engine's lock state are both checked, as one could change without the other.
    EXPECT_FALSE(Game::Kit::CursorLocking::IsLocked);
    EXPECT_EQ(Input::cursorLockState(), CursorLockMode::None);
    script->KeyDown(KeyCode::Tab);
    Frame();
    script->KeyUp(KeyCode::Tab);
    Frame();
    EXPECT_TRUE(Game::Kit::CursorLocking::IsLocked);
    EXPECT_EQ(Input::cursorLockState(), CursorLockMode::Locked);
}

// Each overhead scene plays on its own preset: under the strategy view the dummy goes where the
// left button is let go (and a middle-button drag pans), under the role-play view where it is
// pressed, while it is held.
TEST_F(KitDemo, TheStrategyDummyPlaysOnTheStrategyPreset) {
    const struct {
        const char* scene;
        InputPreset preset;
        bool onPress;
    } cases[] = {{"DummyDemoRTS", InputPreset::RTS, false}, {"DummyDemoRPG", InputPreset::RPG, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        Load(c.scene);
        Frames(5);
        EXPECT_EQ(input()->InputPreset, c.preset);
        auto* dummy = FindObjectOfType<Game::DummyPlayer>();
        ASSERT_NE(dummy, nullptr);
        const Vector3 goal = dummy->transform()->position() + Vector3(4, 0, 2);
        const Vector3 screen = camera()->WorldToScreenPoint(goal);
        Vector3 ground;
        // The expected target is where the ray through this pixel meets the ground, not the goal
        // itself: the goal is measured from the dummy's pivot, and if that is off the ground the
        // two points differ.
        ASSERT_TRUE(Game::GameInput::FindWaypointPosition({screen.x, screen.y}, ground));
        const Vector3 before = dummy->TargetPos();
        script->MouseMoveTo({screen.x, screen.y});
        script->MouseDown(0);
        Frames(3);
        // One comparison serves both presets: with the button still down the target must be at the
        // click for RPG and must not be there for RTS, which is then held to its exact old value.
        EXPECT_EQ(Vec3::Distance(dummy->TargetPos(), ground) < 0.3f, c.onPress) << "while held";
        if (!c.onPress) {
            EXPECT_EQ(dummy->TargetPos(), before);
        }
        script->MouseUp(0);
        Frames(2);
        EXPECT_LT(Vec3::Distance(dummy->TargetPos(), ground), 0.3f) << "after the release";

        // The mouse does not move here, so holding the middle button is enough to make the pan
        // input valid. It is let go before the next scene loads, so that the press does not carry
        // over.
        script->MouseDown(2);
        Frames(3);
        EXPECT_EQ(input()->GetInput(Game::InputType::Pan).Valid, c.preset == InputPreset::RTS) << "a drag pans";
        script->MouseUp(2);
        Frame();
    }
}

TEST_F(KitDemo, TheHelpFollowsTheModeAndHIdesIt) {
    Load("DummyDemoOrbit");
    Frame();
    const std::string orbit = Game::HelpScreen::Text(Modes::Type::Orbit);
    EXPECT_NE(orbit.find("双击中键重置相机目标。\n"), std::string::npos);
    // A search from the back that starts at position 0 can match only at position 0, so this is a
    // "starts with" check: the three key lines and a blank line come before the mode's own text.
    EXPECT_EQ(orbit.rfind("按 Tab 键锁定鼠标光标\n按 Escape 键解锁鼠标光标\n按 'H' 键显示/隐藏此窗口\n\n", 0), 0u);
    EXPECT_TRUE(Drawn(orbit));
    // Shop adds no lines of its own, so its text is the shared heading alone.
    EXPECT_EQ(Game::HelpScreen::Text(Modes::Type::Shop), "按 Tab 键锁定鼠标光标\n按 Escape 键解锁鼠标光标\n按 'H' 键显示/隐藏此窗口\n\n");
    script->KeyDown(KeyCode::H);
    Frame();
    script->KeyUp(KeyCode::H);
    Frame();
    EXPECT_FALSE(Drawn(orbit)) << "H hides the window";
}

TEST_F(KitDemo, TheGateCallsTheWaveOnceAndItsCreaturesChaseHurtAndDie) {
    Load("ZombieDemo");
    auto* spawner = Game::ZombieSpawner::Instance();
    ASSERT_NE(spawner, nullptr);
    auto* player = Game::Players::Player::Current();
    ASSERT_NE(player, nullptr);
    const float health = player->Health.Current;
    // Through the gate, twice.
    for (int pass = 0; pass < 2; ++pass) {
        player->transform()->SetPosition({0, 0.05f, -5});
        Frames(10);
        player->transform()->SetPosition({0, 0.05f, -15});
        Frames(10);
    }
    auto zombies = FindObjectsOfType<Game::Damage::Zombie>();
    auto worms = FindObjectsOfType<Game::Damage::CaveWorm>();
    // The player was moved between z -5 and z -15 three times in all, so a gate that called a wave
    // on each pass would give more than ten of each kind.
    EXPECT_EQ(zombies.size(), 10u) << "one wave only";
    EXPECT_EQ(worms.size(), 10u);

    // They come and hit.
    ASSERT_FALSE(zombies.empty());
    const float before = Vec3::Distance(zombies[0]->transform()->position(), player->transform()->position());
    bool hurt = false;
    // The loop ends at the first loss of health and gives up after 1500 frames. The test does not
    // move the player during it, so a shorter distance afterwards shows the zombie's approach.
    for (int i = 0; i < 1500 && !hurt; ++i) {
        Frame();
        hurt = player->Health.Current < health;
    }
    EXPECT_LT(Vec3::Distance(zombies[0]->transform()->position(), player->transform()->position()), before) << "they chase";
    EXPECT_TRUE(hurt) << "and hurt";
    // The worms crawl with their bones.
    engine::Transform* segment = worms[0]->transform()->Find("wormSegment1");
    ASSERT_NE(segment, nullptr);
    // The local rotation is sampled, so a worm that slides or turns as a whole does not pass: the
    // segment has to bend against its parent.
    const Quaternion a = segment->localRotation();
    Frames(10);
    EXPECT_GT(Quat::Angle(a, segment->localRotation()), 0.5f);
    EXPECT_LT(Game::HealthBar::Instance()->Health(), 100) << "the bar follows the player's health";
    EXPECT_GT(Game::BloodScreenSplash::Instance()->Timeout(), -2) << "the splash was hit";

    // And die, each counted once.
    zombies[0]->Die();
    worms[0]->Die();
    zombies[0]->Die();
    Frame();
    // The same zombie was told to die twice, so a count of 1 shows that the second call added
    // nothing.
    EXPECT_EQ(Game::ZombieHUD::Instance()->zombies, 1);
    EXPECT_EQ(Game::ZombieHUD::Instance()->worms, 1);
    EXPECT_EQ(zombies[0]->State(), Game::Damage::EnemyAI::AnimationState::Dead);
}

TEST_F(KitDemo, CorpsesStayUntilFiveSecondsAndMoreThanTenAreCounted) {
    Load("ZombieDemo");
    auto* spawner = Game::ZombieSpawner::Instance();
    // The spawner is called directly, without the gate, so the once-only rule is shown to be kept
    // by the spawner itself.
    spawner->SpawnHellOnce();
    spawner->SpawnHellOnce();
    Frame();  // started
    auto zombies = FindObjectsOfType<Game::Damage::Zombie>();
    ASSERT_EQ(zombies.size(), 10u) << "SpawnHellOnce spawns once";
    // The counter belongs to the class and not to a scene, so deaths from an earlier test could
    // otherwise be left in it.
    Game::Damage::EnemyAI::corpseCounter = 0;
    // The engine's pointer tests false once its object is destroyed, so the corpse can still be
    // asked about after it has gone.
    engine::Ptr<Game::Damage::Zombie> first = zombies[0];
    first->Die();
    Frames(300);
    EXPECT_TRUE(first) << "one corpse stays past 5 s";
    for (std::size_t i = 1; i < zombies.size(); ++i) zombies[i]->Die();
    for (auto* w : FindObjectsOfType<Game::Damage::CaveWorm>()) w->Die();
    // One zombie died earlier, nine die in the loop and ten worms follow: 1 + 9 + 10 = 20.
    EXPECT_EQ(Game::Damage::EnemyAI::corpseCounter, 20);
    Frames(10);
    EXPECT_FALSE(first) << "with more than ten, the old one goes";
}

TEST_F(KitDemo, TheHealthBarAndTheWalkersRingKeepTheirRules) {
    Load("ZombieDemo");
    auto* bar = Game::HealthBar::Instance();
    bar->SetHealth(-5);
    EXPECT_FLOAT_EQ(bar->Health(), 0.1f);
    EXPECT_NEAR(bar->FullRect().height, 0.2f, 1e-4f);

    // A way-point under 1 m from the last keeps the path and shows no ring.
    auto* walker = FindObjectOfType<Game::Players::AIController>();
    ASSERT_NE(walker, nullptr);
    auto* ring = Game::RTSProjector::Instance();
    const Vector3 goal = walker->transform()->position() + Vector3(6, 0, 0);
    // A click on the ground there, as the strategy preset reads it.
    auto waypoint = [&](const Vector3& p) {
        const Vector3 screen = camera()->WorldToScreenPoint(p);
        script->MouseMoveTo({screen.x, screen.y});
        script->MouseDown(0);
        Frame();
        script->MouseUp(0);
        Frame();
    };
    // The ring is switched off by hand before each click, so its state afterwards tells what that
    // click did.
    ring->projector()->SetEnabled(false);
    waypoint(goal);
    EXPECT_LT(Vec3::Distance(walker->TargetPos(), goal), 0.3f);
    // The target actually reached is stored, not the goal, because the click may land slightly
    // off; "kept" can then be checked for exact equality. The next click is 0.5 m away, inside the
    // 1 m limit.
    const Vector3 first = walker->TargetPos();
    EXPECT_TRUE(ring->projector()->enabled()) << "a new point shows the ring";
    ring->projector()->SetEnabled(false);
    waypoint(goal + Vector3(0.5f, 0, 0));
    EXPECT_EQ(walker->TargetPos(), first) << "kept";
    EXPECT_FALSE(ring->projector()->enabled());
}

TEST_F(KitDemo, SeveralBodiesAreSwitchedByTheMenu) {
    Load("MultiplayerDemo");
    auto* menu = FindObjectOfType<Game::Players::MultiplayerDemo>();
    ASSERT_EQ(menu->players.size(), 3u);
    EXPECT_FALSE(menu->players[0]->Remote);
    EXPECT_TRUE(menu->players[1]->Remote);
    // The menu counts from one, so "Select Player 2" is players[1]. Control and camera target move
    // together, and the body played before becomes remote.
    menu->Press("Select Player 2");
    EXPECT_TRUE(menu->players[0]->Remote);
    EXPECT_FALSE(menu->players[1]->Remote);
    EXPECT_EQ(manager()->CameraTarget.get(), menu->players[1]->transform());
    menu->Press("Select None");
    EXPECT_TRUE(menu->players[1]->Remote);
}

}  // namespace
}  // namespace camera_test
