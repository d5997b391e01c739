// The Game scene as a desktop player meets it: keys, mouse and pad reach the game through the
// desktop feeder, and what a player does in the first minutes works as it looks.

#include <cmath>

#include "content/Vehicles.h"
#include "content/world/City.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/PlayerManager.h"
#include "tests/support/PlayerFixture.h"

namespace player_test {
namespace {

class GameSceneDesktop : public GameSceneBodyTest {
protected:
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

// Turned with the mouse and left still, the view stays where the player put it (no return behind
// the hero while the mouse is the look input), and W then walks the way the camera looks.
TEST_F(GameSceneDesktop, MouseLookStaysWhereItWasPutAndWWalksThatWay) {
    Transform* cam = Camera::main()->transform();
    auto yaw = [&] { return std::atan2(cam->forward().x, cam->forward().z); };
    auto turned = [&](float from) { return std::remainder(yaw() - from, 2 * Mathf::PI); };
    const float start = yaw();
    for (int i = 0; i < 200 && std::fabs(turned(start)) < Mathf::PI / 2; ++i) {
        script->MouseMotion({20, 0});
        Frame();
    }
    ASSERT_GE(std::fabs(turned(start)), Mathf::PI / 2);
    const float put = yaw();
    Frames(100);  // two seconds without touching the mouse
    EXPECT_NEAR(turned(put), 0, 0.05f);
    const Vector3 from = body->transform()->position();
    script->KeyDown(KeyCode::W);
    Frames(60);
    script->KeyUp(KeyCode::W);
    Frame();
    const Vector3 moved = body->transform()->position() - from;
    ASSERT_GT(std::hypot(moved.x, moved.z), 1.0f);
    EXPECT_NEAR(std::remainder(std::atan2(moved.x, moved.z) - put, 2 * Mathf::PI), 0, 0.2f);
}

// A finger held still off the aim pad's press point turns the view at a speed a player can aim
// with: a few degrees a frame at most, as the right stick does.
TEST_F(GameSceneDesktop, AFingerRestingOnTheAimPadTurnsTheViewAtAUsableSpeed) {
    GameObject* pad = GameObject::Find("AimPad");
    ASSERT_NE(pad, nullptr);
    auto* rect = dynamic_cast<RectTransform*>(pad->transform());
    ASSERT_NE(rect, nullptr);
    const auto corners = rect->GetWorldCorners();
    const Vector2 centre((corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2);
    Transform* cam = Camera::main()->transform();
    auto yaw = [&] { return std::atan2(cam->forward().x, cam->forward().z); };
    script->TouchBegin(1, centre);
    Frame();
    script->TouchMove(1, centre + Vector2(60, 0));  // then rests there
    Frames(2);
    float turned = 0;
    for (int i = 0; i < 10; ++i) {
        const float before = yaw();
        Frame();
        turned += std::fabs(std::remainder(yaw() - before, 2 * Mathf::PI));
    }
    script->TouchEnd(1);
    Frame();
    const float degreesPerFrame = turned / 10 * Mathf::Rad2Deg;
    EXPECT_GT(degreesPerFrame, 0.5f);
    EXPECT_LT(degreesPerFrame, 6.0f);
}

// The HUD's buttons that only a tap pressed have keys: beside a car the action key does what the
// get-in button does and, at the wheel, what the get-out button does; the shop's key opens the
// shop, but not while the pause screen covers its button.
TEST_F(GameSceneDesktop, HudButtonsHaveKeysThatActAsATapWould) {
    auto* hub = Game::Players::PlayerInteractionsManager::Instance();
    const Vector3 start = content::city::DefaultLayout().FindAnchor("", "PlayerStart")->position;
    body->transform()->SetPosition(content::ParkedNearStart(start) + Vector3(1.65f, 0, 2.5f));
    auto until = [&](const std::function<bool()>& condition, int frames) {
        for (int i = 0; i < frames && !condition(); ++i) Frame();
        return condition();
    };
    ASSERT_TRUE(until([&] { return hub->GetInVehicleButton->activeInHierarchy(); }, 100));
    script->KeyTap(KeyCode::T);
    EXPECT_TRUE(until([&] { return hub->sitInVehicle; }, 300)) << "T got the hero in";
    ASSERT_TRUE(until([&] { return hub->GetOutVehicleButton && hub->GetOutVehicleButton->activeInHierarchy(); }, 400));
    script->KeyTap(KeyCode::T);
    EXPECT_TRUE(until([&] { return !hub->inVehicle; }, 300)) << "T got the hero out";

    GameObject* shop = GameObject::Find("EconomyCanvas")->transform()->Find("Shop")->gameObject();
    GameObject* pause = GameObject::Find("UI/Canvas")->transform()->Find("Pause")->gameObject();
    pause->SetActive(true);
    Frame();
    script->KeyTap(KeyCode::B);
    Frames(2);
    EXPECT_FALSE(shop->activeSelf()) << "the key of a covered button does nothing";
    pause->SetActive(false);
    Frame();
    script->KeyTap(KeyCode::B);
    Frames(2);
    EXPECT_TRUE(shop->activeSelf());
}

// The HUD's health bar follows the hero's health as blows land, down to empty at death.
TEST_F(GameSceneDesktop, TheHealthBarFollowsTheHerosHealth) {
    GameObject* bar = GameObject::Find("UI/Canvas/Game/HpBar");
    ASSERT_NE(bar, nullptr);
    auto* slider = bar->GetComponent<Slider>();
    ASSERT_NE(slider, nullptr);
    EXPECT_FLOAT_EQ(slider->value(), 1);
    for (int blow = 0; blow < 12 && !body->IsDead(); ++blow) {
        body->OnHit(Game::Damage::DamageType::MeleeHit, nullptr, 15, body->transform()->position() + Vector3(0, 1, 0),
                    Vector3(0, 0, 1), 0);
        Frames(3);
        if (body->IsDead()) break;
        EXPECT_NEAR(slider->value(), body->Health.Current / body->Health.Max, 1e-4f) << "after blow " << blow;
        EXPECT_LT(slider->value(), 1);
    }
    EXPECT_TRUE(body->IsDead());
    EXPECT_FLOAT_EQ(slider->value(), 0);
}

}  // namespace
}  // namespace player_test
