// The Game scene as a desktop player meets it: keys, mouse and pad reach the game through the
// desktop feeder, and what a player does in the first minutes works as it looks.

#include <cmath>

#include "game/player/PlayerManager.h"
#include "tests/game/player/PlayerFixture.h"

namespace player_test {
namespace {

class GameSceneDesktop : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        DevFeeder::SetEnabled(true);  // desktop play, the cursor captured for mouse look
        DevFeeder::SetCaptureCursor(true);
        SceneManager::LoadScene("Game");
        Frames(50);  // on its feet, the camera settled behind it
        body = Game::Players::PlayerManager::Instance()->Player.get();
        ASSERT_NE(body, nullptr);
        locomotion = body->GetComponent<Game::Players::AnimationController>();
        ASSERT_NE(locomotion, nullptr);
    }
    // Over `frames` frames: whether the body left the ground, and how many jumps paid their
    // stamina (a fall of 5 in one frame; regeneration only ever adds).
    struct Jumps {
        bool left = false;
        int paid = 0;
    };
    Jumps Watch(int frames) {
        Jumps j;
        for (int i = 0; i < frames; ++i) {
            const float stamina = body->stats.stamina.Current;
            Frame();
            j.left = j.left || !locomotion->AnimOnGround;
            if (stamina - body->stats.stamina.Current > 4) ++j.paid;
        }
        return j;
    }

    Game::Players::Player* body = nullptr;
    Game::Players::AnimationController* locomotion = nullptr;
};

// A key or pad button pressed and released between two frames is seen once: the jump starts and
// costs its stamina once, as for a held press.
TEST_F(GameSceneDesktop, APressShorterThanAFrameJumpsOnce) {
    struct Case {
        const char* name;
        std::function<void(ScriptedInput&)> tap;
    };
    const Case cases[] = {
        {"Space tapped", [](ScriptedInput& s) { s.KeyTap(KeyCode::Space); }},
        {"pad A tapped",
         [](ScriptedInput& s) {
             s.PadButtonDown(0, PadButton::A);
             s.PadButtonUp(0, PadButton::A);
         }},
    };
    script->PadConnect(0, true);
    Frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 300 && !locomotion->AnimOnGround; ++i) Frame();  // landed from the last one
        Frames(20);
        ASSERT_TRUE(locomotion->AnimOnGround);
        c.tap(*script);
        const Jumps jumps = Watch(20);
        EXPECT_TRUE(jumps.left);
        EXPECT_EQ(jumps.paid, 1);
        EXPECT_FALSE(Input::GetButton("Jump"));  // released at the next feed
    }
}

}  // namespace
}  // namespace player_test
