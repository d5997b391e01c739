// The back key in the Game scene, by scripted keys and pad: Escape (and the pad's B or Back)
// closes the top-most panel first and opens the pause panel only from play; and the desktop
// cursor is captured again whenever play is back on top (after a panel, the map, a car).

#include <string>

#include "content/Economy.h"
#include "content/Vehicles.h"
#include "content/world/City.h"
#include "engine/input/DevFeeder.h"
#include "engine/time/Time.h"
#include "tests/support/GameSceneFixture.h"

namespace camera_test {
namespace {

class GameSceneBackKey : public GameSceneOnFoot {
protected:
    void SetUp() override {
        GameSceneOnFoot::SetUp();
        DevFeeder::SetCaptureCursor(true);  // windowed play
        script->PadConnect(0, true);
        Frames(2);
    }
    static GameObject* Find(const std::string& path) {
        const auto slash = path.find('/');
        GameObject* root = GameObject::Find(path.substr(0, slash));
        Transform* t = root ? root->transform()->Find(path.substr(slash + 1)) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    static bool Shown(const std::string& path) {
        GameObject* go = Find(path);
        return go && go->activeInHierarchy();
    }
    void Key(engine::KeyCode key) {
        script->KeyTap(key);
        Frames(3);
    }
    void Pad(engine::PadButton button) {
        script->PadButtonDown(0, button);
        Frame();
        script->PadButtonUp(0, button);
        Frames(3);
    }
    static constexpr const char* PausePanel = "UI/Canvas/Pause";
};

TEST_F(GameSceneBackKey, EscapeOrThePadsBackClosesTheTopPanelAndPausesOnlyFromPlay) {
    const std::string economy(content::Economy::Canvas);
    struct Case {
        const char* name;
        engine::KeyCode open;
        std::string panel;
        bool byPad;  // closed by the pad's B (else Escape)
    };
    const Case cases[] = {
        {"upgrades", engine::KeyCode::U, economy + "/Upgrades", false},
        {"upgrades by the pad", engine::KeyCode::U, economy + "/Upgrades", true},
        {"shop", engine::KeyCode::B, economy + "/Shop", false},
        {"weapon panel", engine::KeyCode::Y, "UI/Canvas/Game/ChooseWeaponPanel", false},
        {"full map", engine::KeyCode::I, "UI/Canvas/Game/FullMap", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(DevFeeder::cursorCaptured());
        Key(c.open);
        ASSERT_TRUE(Shown(c.panel));
        EXPECT_FALSE(DevFeeder::cursorCaptured()) << "the panel is clicked";
        if (c.byPad) Pad(engine::PadButton::B);
        else Key(engine::KeyCode::Escape);
        EXPECT_FALSE(Shown(c.panel));
        EXPECT_FALSE(Shown(PausePanel)) << "the panel closed, nothing opened under it";
        EXPECT_TRUE(DevFeeder::cursorCaptured()) << "play is on top again";
        EXPECT_EQ(engine::Time::timeScale(), 1);
    }

    // The quest list over the pause panel: back leads to the pause panel, then to play.
    Key(engine::KeyCode::Escape);
    ASSERT_TRUE(Shown(PausePanel));
    Key(engine::KeyCode::L);
    ASSERT_TRUE(Shown("UI/Canvas/Quests"));
    Pad(engine::PadButton::B);
    EXPECT_FALSE(Shown("UI/Canvas/Quests"));
    EXPECT_TRUE(Shown(PausePanel)) << "one press closes one panel";
    // And by Escape, the pause panel's own button for the list (a namesake) showing again.
    Key(engine::KeyCode::L);
    ASSERT_TRUE(Shown("UI/Canvas/Quests"));
    Key(engine::KeyCode::Escape);
    EXPECT_FALSE(Shown("UI/Canvas/Quests"));
    EXPECT_TRUE(Shown(PausePanel));
    EXPECT_TRUE(Shown("UI/Canvas/Pause/Quests"));
    Key(engine::KeyCode::Escape);
    EXPECT_FALSE(Shown(PausePanel));
    EXPECT_EQ(engine::Time::timeScale(), 1);

    // From play: Escape pauses, Escape again resumes; the pad's B and Back stay play's.
    Pad(engine::PadButton::B);
    Pad(engine::PadButton::Back);
    EXPECT_FALSE(Shown(PausePanel));
    Key(engine::KeyCode::Escape);
    ASSERT_TRUE(Shown(PausePanel));
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_FALSE(DevFeeder::cursorCaptured());
    Pad(engine::PadButton::B);
    EXPECT_FALSE(Shown(PausePanel)) << "the pad's B closes the pause panel";
    Key(engine::KeyCode::Escape);
    ASSERT_TRUE(Shown(PausePanel));
    Key(engine::KeyCode::Escape);
    EXPECT_FALSE(Shown(PausePanel));
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_TRUE(DevFeeder::cursorCaptured());
}

TEST_F(GameSceneBackKey, TheCursorStaysCapturedBesideACarInItAndAfterLeavingIt) {
    const Vector3 parked = content::ParkedNearStart(content::city::DefaultLayout().FindAnchor("", "PlayerStart")->position);
    Game::Vehicles::DrivableCar* car = CarNear(parked);
    ASSERT_NE(car, nullptr);
    // By the driver's door the get-in button shows: play is still on top.
    player->transform()->SetPosition(car->transform()->position() + Vector3(1.65f, 0, 2.5f));
    GameObject* getIn = hub->GetInVehicleButton.get();
    ASSERT_NE(getIn, nullptr);
    ASSERT_TRUE(Until([&] { return getIn->activeInHierarchy(); }, 6));
    EXPECT_TRUE(DevFeeder::cursorCaptured()) << "the get-in button is T's, not the pointer's";
    Key(engine::KeyCode::T);
    ASSERT_TRUE(Until([&] { return hub->sitInVehicle; }, 6));
    EXPECT_TRUE(DevFeeder::cursorCaptured()) << "driving looks around with the mouse";
    ASSERT_TRUE(Until([&] { return hub->GetOutVehicleButton && hub->GetOutVehicleButton->activeInHierarchy(); }, 8));
    EXPECT_TRUE(DevFeeder::cursorCaptured()) << "the get-out button is T's too";
    Key(engine::KeyCode::T);
    ASSERT_TRUE(Until([&] { return !hub->inVehicle; }, 6));
    bool alwaysCaptured = true;
    for (int i = 0; i < 60; ++i) {
        Frame();
        alwaysCaptured = alwaysCaptured && DevFeeder::cursorCaptured();
    }
    EXPECT_TRUE(alwaysCaptured) << "the mouse steers again after leaving the car";
    EXPECT_EQ(Input::cursorLockState(), CursorLockMode::Locked);
}

}  // namespace
}  // namespace camera_test
