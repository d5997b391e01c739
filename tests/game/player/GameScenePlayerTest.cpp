// The player body in the Game scene, played as on the desktop: scripted keys and mouse reach the
// input slots through the desktop feeder, and the body walks, sprints, crouches, jumps and lands
// by its animation's root motion while the camera follows it, and breathes hard when short of
// stamina; the crosshair moves onto the standing target under it and turns red.

#include <cmath>
#include <string>

#include "content/PlayerBody.h"
#include "engine/ui/UIAll.h"
#include "game/camera_input/Config.h"
#include "game/player/PlayerManager.h"
#include "tests/support/PlayerFixture.h"

namespace player_test {
namespace {

using Game::Players::AnimState;
using Game::Players::Player;

class GameScenePlayer : public GameSceneBodyTest {
protected:
    Game::CameraManager* cameras() { return Game::CameraManager::Instance(); }
    std::string ConfigMode() {
        auto* mode = cameras()->GetCurrentCameraMode();
        return mode && mode->Configuration() ? mode->Configuration()->GetCurrentMode() : "";
    }
    Vector3 Flat(const Vector3& v) { return {v.x, 0, v.z}; }
    // Metres per second over `frames` frames of 0.02 s, on the ground plane.
    float SpeedOver(int frames) {
        const Vector3 from = body->transform()->position();
        Frames(frames);
        return Vec3::Magnitude(Flat(body->transform()->position() - from)) / (frames * 0.02f);
    }
};

TEST_F(GameScenePlayer, TheBodyStandsInTheSceneAsTheGameExpects) {
    EXPECT_EQ(GameObject::FindWithTag("Player"), body->gameObject());
    EXPECT_EQ(body->gameObject()->layer(), LayerMask::NameToLayer("Character"));
    EXPECT_EQ(cameras()->CameraTarget.get(), body->transform());
    EXPECT_EQ(cameras()->GetCurrentCameraMode()->Type(), Game::Modes::Type::ThirdPerson);
    EXPECT_EQ(Game::PlayerBody::Current(), body);
    EXPECT_TRUE(locomotion->IsPlayer());
    EXPECT_EQ(locomotion->MainAnimator->updateMode(), AnimatorUpdateMode::AnimatePhysics);
    EXPECT_TRUE(locomotion->MainAnimator->GetCurrentAnimatorStateInfo(0).IsName("Grounded"));
    EXPECT_TRUE(locomotion->AnimOnGround);
    EXPECT_TRUE(locomotion->SurfaceSensor->AboveGround());
    EXPECT_NEAR(body->transform()->position().y, 0.15f, 0.03f);  // on the kerb
    EXPECT_FLOAT_EQ(body->Health.Current, 100);
    EXPECT_FLOAT_EQ(body->stats.stamina.Current, 100);
    EXPECT_EQ(body->state, Player::MoveState::Default);
    EXPECT_TRUE(Game::Entities::EntityManager::Instance().Player() == body);
    EXPECT_NE(body->cam.get(), nullptr);
    // The crosshair and its home on the HUD's playing panel, the auto-aim switch on its pause panel.
    auto* aiming = Game::TargetManager::Instance();
    Transform* hud = GameObject::Find("UI")->transform();
    EXPECT_EQ(aiming->CrosshairImage->transform()->parent(), hud->Find("Canvas/Game"));
    EXPECT_EQ(aiming->CrosshairStart->parent(), hud->Find("Canvas/Game"));
    EXPECT_EQ(aiming->AutoAimToggle->transform()->parent(), hud->Find("Canvas/Pause"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
    // Standing still it stays put on the high-friction material.
    const Vector3 at = body->transform()->position();
    Frames(50);
    EXPECT_LT(Vec3::Distance(at, body->transform()->position()), 0.01f);
    EXPECT_EQ(body->GetComponent<CapsuleCollider>()->sharedMaterial(), locomotion->advancedSettings.highFrictionMaterial);
}

TEST_F(GameScenePlayer, WalksSprintsAndCrouchesByRootMotion) {
    const Vector3 start = body->transform()->position();
    const Vector3 forward = Flat(cam()->forward());
    script->KeyDown(KeyCode::W);
    Frames(40);  // up to speed
    const float run = SpeedOver(50);
    EXPECT_NEAR(run, 4.2f, 0.3f);  // forward 0.8: the run cycle
    EXPECT_GT(Vec3::Dot(Flat(body->transform()->position() - start), Vec3::Normalized(forward)), 4);
    EXPECT_EQ(body->GetComponent<CapsuleCollider>()->sharedMaterial(), locomotion->advancedSettings.zeroFrictionMaterial);
    EXPECT_EQ(ConfigMode(), "Default");

    // Sprinting: faster, stamina falls, the camera's "Sprint" set.
    const float stamina = body->stats.stamina.Current;
    script->KeyDown(KeyCode::LeftShift);
    Frames(40);
    EXPECT_EQ(body->state, Player::MoveState::Sprint);
    EXPECT_EQ(ConfigMode(), "Sprint");
    const float sprint = SpeedOver(50);
    EXPECT_NEAR(sprint, 7.0f, 0.4f);
    EXPECT_LT(body->stats.stamina.Current, stamina - 0.5f);
    script->KeyUp(KeyCode::LeftShift);
    Frames(5);
    EXPECT_EQ(body->state, Player::MoveState::Default);
    EXPECT_EQ(ConfigMode(), "Default");

    // Crouching: the capsule shrinks and the crouched cycle is slow.
    script->KeyDown(KeyCode::C);
    Frames(60);
    EXPECT_EQ(body->state, Player::MoveState::Crouch);
    EXPECT_EQ(locomotion->CurAnimState(), AnimState::Crouch);
    EXPECT_EQ(ConfigMode(), "Crouch");
    EXPECT_NEAR(locomotion->Capsule()->height(), 1.8f * 0.6f, 0.02f);
    EXPECT_NEAR(SpeedOver(50), 1.5f, 0.25f);
    script->KeyUp(KeyCode::C);
    script->KeyUp(KeyCode::W);
    Frames(60);
    EXPECT_NEAR(locomotion->Capsule()->height(), 1.8f, 0.02f);
    EXPECT_LT(SpeedOver(20), 0.05f);
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
}

TEST_F(GameScenePlayer, JumpsAndLands) {
    const float ground = body->transform()->position().y;
    const float stamina = body->stats.stamina.Current;
    script->KeyDown(KeyCode::Space);
    Frames(2);
    script->KeyUp(KeyCode::Space);
    EXPECT_FLOAT_EQ(body->stats.stamina.Current, stamina - 5);  // the jump's cost
    float highest = ground;
    bool left = false;
    int landedAt = -1;
    for (int i = 0; i < 150 && landedAt < 0; ++i) {
        Frame();
        highest = std::max(highest, body->transform()->position().y);
        left = left || !locomotion->AnimOnGround;
        if (left && locomotion->AnimOnGround) landedAt = i;
    }
    EXPECT_TRUE(left);
    ASSERT_GE(landedAt, 0);
    EXPECT_GT(highest - ground, 4.5f);  // 10 m/s up under gravity
    Frames(20);
    EXPECT_NEAR(body->transform()->position().y, ground, 0.03f);
    EXPECT_FLOAT_EQ(body->Health.Current, 100);  // a jump's landing does not hurt
    EXPECT_TRUE(locomotion->MainAnimator->GetCurrentAnimatorStateInfo(0).IsName("Grounded"));
}

TEST_F(GameScenePlayer, AHeroShortOfStaminaBreathesHardUntilItHasStaminaAgain) {
    AudioSource* breath = body->StaminaAduioSource.get();
    ASSERT_NE(breath, nullptr) << "the hero has a low-stamina sound";
    ASSERT_NE(breath->clip(), nullptr);
    EXPECT_EQ(breath->clip()->name(), "Breathing");
    EXPECT_TRUE(breath->loop());
    EXPECT_NE(breath, body->GetComponent<AudioSource>()) << "not the footsteps' source";
    Frames(5);
    EXPECT_FALSE(breath->isPlaying()) << "silent at full stamina";

    Game::Stats::CharacterStat& stamina = body->stats.stamina;
    stamina.Set(stamina.Max * 0.1f);
    Frames(2);
    ASSERT_TRUE(breath->isPlaying()) << "below 15 % of its stamina it breathes hard";
    const float at = breath->time();
    Frames(25);
    EXPECT_TRUE(breath->isPlaying());
    EXPECT_GT(breath->time(), at + 0.4f) << "played on, not restarted every step";
    // Walking on and footsteps do not cut it.
    script->KeyDown(KeyCode::W);
    Frames(25);
    script->KeyUp(KeyCode::W);
    EXPECT_TRUE(breath->isPlaying());

    stamina.Set(stamina.Max * 0.6f);
    Frames(2);
    EXPECT_FALSE(breath->isPlaying()) << "with stamina again it stops";
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
}

TEST_F(GameScenePlayer, TheCrosshairMovesOntoTheTargetUnderItAndTurnsRed) {
    auto* aiming = Game::TargetManager::Instance();
    ASSERT_TRUE(aiming->Started());
    EXPECT_TRUE(aiming->UseAutoAim);
    auto* image = aiming->CrosshairImage.get();
    EXPECT_EQ(image->color(), Color::white());
    GameObject* target = GameObject::Find(std::string(content::PlayerContent::Target));
    ASSERT_NE(target, nullptr);
    // Keep the camera turned (with the mouse) so that the target's knees are under the
    // crosshair's home; the crosshair glides up to the point one aims at on a body, 1 m up.
    const Vector3 home = aiming->HomePosition();
    auto aimAtKnees = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            const Vector3 knees = camera()->WorldToScreenPoint(target->transform()->position() + Vector3(0, 0.4f, 0));
            script->MouseMotion({(knees.x - home.x) * 0.2f, (knees.y - home.y) * 0.2f});
            Frame();
        }
    };
    for (int i = 0; i < 40 && !aiming->AutoAimTarget; ++i) aimAtKnees(5);
    ASSERT_EQ(aiming->AutoAimTarget.get(), target->transform());
    aimAtKnees(30);
    ASSERT_EQ(aiming->AutoAimTarget.get(), target->transform());
    const Vector3 aimPoint = camera()->WorldToScreenPoint(target->transform()->position() + aiming->TargetLocalOffset());
    EXPECT_NEAR(Vec3::Distance(target->transform()->position() + aiming->TargetLocalOffset(),
                               target->transform()->position()), 1, 1e-4f);
    const Vector2 crosshair(image->transform()->position());
    EXPECT_LT(Vec2::Distance(crosshair, Vector2(aimPoint)), 8);
    EXPECT_GT(Vec2::Distance(crosshair, Vector2(home)), 20);  // it has moved off its home
    EXPECT_EQ(image->color(), Color::red());
    // Holding fire keeps it where it is in the normal colour.
    script->MouseDown(0);
    Frames(3);
    EXPECT_EQ(image->color(), Color::white());
    script->MouseUp(0);
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
}

}  // namespace
}  // namespace player_test
