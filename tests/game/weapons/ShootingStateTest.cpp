// Fire timing on a real animator and clock: the player's shooting states (content's builder)
// on an animator of their own, with a holder and a gun that records when it is asked to fire.
// Entering sets "ShootSpeed" from the gun's delay and fires; a looping state fires again once its
// time has passed 0.9, then on every update; leaving stops it; the request is the holder's last.

#include <string>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "game/player/AnimationController.h"
#include "game/weapons/ShootingAssistant.h"
#include "tests/support/WeaponsFixture.h"

namespace weapons_test {
namespace {

namespace Names = Game::Players::AnimatorNames;
using Game::Weapons::RangedWeaponType;

// A gun that only records when and how it was asked to fire.
class RecordingGun : public RangedWeapon {
public:
    struct Call {
        float time;
        std::string how;
    };
    std::vector<Call> calls;
    void Attack(Game::Damage::HitEntity*) override { calls.push_back({Time::time(), "at the crosshair"}); }
    void Attack(Game::Damage::HitEntity*, const Vector3&) override { calls.push_back({Time::time(), "along a direction"}); }
    void Attack(Game::Damage::HitEntity*, Game::Damage::HitEntity*) override { calls.push_back({Time::time(), "at a victim"}); }
};

class ShootingState : public skyline_test::EngineTest {
protected:
    static constexpr const char* Controller = "ShootingStateTest";

    void SetUp() override {
        EngineTest::SetUp();
        content::RegisterAll();
        static bool registered = false;
        if (!registered) {
            AnimatorController::Register(Controller, [](AnimatorController& c) {
                c.AddBool(Names::RangedWeaponShoot).AddBool(Names::RangedWeaponRecharge).AddInt(Names::RangedWeaponType, -1);
                c.AddBool(Names::Strafe);
                c.AddLayer("Base Layer").AddState("Idle", 1).Loop();
                content::AddShootingStates(c);
            });
            registered = true;
        }
        body = GameObject::Create("Body");
        owner = body->AddComponent<Game::Damage::HitEntity>();
        animator = body->AddComponent<Animator>();
        animator->SetUpdateMode(AnimatorUpdateMode::AnimatePhysics);
        animator->SetRuntimeAnimatorController(AnimatorController::Load(Controller));
        holder = body->AddComponent<WeaponController>();
        holder->Owner = owner;
        gun = GameObject::Create("Gun", body->transform())->AddComponent<RecordingGun>();
        GameObject::Create("Muzzle", gun->transform());
        gun->AttackDelay = 0.5f;
        gun->RangedWeaponType = RangedWeaponType::Pistol;
        holder->SetCurrentWeapon(gun);
        holder->Attack();
        Frame();
    }

    int layer() const { return animator->GetLayerIndex(content::WeaponContent::ShootingLayer); }
    bool In(const char* state) const { return animator->GetCurrentAnimatorStateInfo(layer()).IsName(state); }
    void Shoot(bool on, RangedWeaponType type = RangedWeaponType::Pistol) {
        animator->SetInteger(Names::RangedWeaponType, static_cast<int>(type));
        animator->SetBool(Names::RangedWeaponShoot, on);
    }
    // Steps of 0.02 s from the shot that entered the state to each call.
    std::vector<int> Steps() const {
        std::vector<int> out;
        for (const auto& c : gun->calls) out.push_back(static_cast<int>(std::lround((c.time - gun->calls.front().time) / 0.02f)));
        return out;
    }

    GameObject* body = nullptr;
    Game::Damage::HitEntity* owner = nullptr;
    Animator* animator = nullptr;
    WeaponController* holder = nullptr;
    RecordingGun* gun = nullptr;
};

TEST_F(ShootingState, EnteringFiresAtOnceAndALoopingPassFiresAgainPastNineTenths) {
    EXPECT_TRUE(In("NotShooting"));
    Shoot(true);
    Frame();
    EXPECT_TRUE(In("ShootPistol"));
    EXPECT_FLOAT_EQ(animator->GetFloat(Game::Weapons::ShootingAssistant::ShootSpeed), 2);  // one pass per 0.5 s
    ASSERT_EQ(gun->calls.size(), 1u);
    EXPECT_EQ(gun->calls.front().how, "at the crosshair");
    // One pass takes 0.5 s: nothing more until the update after 0.9 of it (0.46 s), then a call
    // on every update (the state loops and its time keeps growing past 1): the gun's own delay
    // sets the rate.
    Frames(23);
    EXPECT_EQ(gun->calls.size(), 1u);
    Frames(27);
    const std::vector<int> steps = Steps();
    ASSERT_GE(steps.size(), 2u);
    EXPECT_EQ(steps[1], 24);
    for (std::size_t i = 2; i < steps.size(); ++i) EXPECT_EQ(steps[i] - steps[i - 1], 1) << i;
    EXPECT_EQ(steps.back(), 50);
    EXPECT_GT(animator->GetCurrentAnimatorStateInfo(layer()).normalizedTime, 1.9f);
    // Let go, the state is left in the same step (the arm comes down) and nothing more fires.
    const std::size_t before = gun->calls.size();
    Shoot(false);
    Frame();
    EXPECT_TRUE(In("LowerGun"));
    Frames(30);
    EXPECT_TRUE(In("NotShooting"));
    EXPECT_EQ(gun->calls.size(), before);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(ShootingState, EachKindOfGunHasItsStateAndTheSpeedFollowsTheGunInHand) {
    const struct {
        RangedWeaponType type;
        const char* state;
        float delay;
    } cases[] = {{RangedWeaponType::Pistol, "ShootPistol", 0.25f},     {RangedWeaponType::Revolver, "ShootPistol", 1},
                 {RangedWeaponType::Shotgun, "ShootShotgun", 0.8f},    {RangedWeaponType::SemiRiffle, "ShootRifle", 0.3f},
                 {RangedWeaponType::AssaultRifle, "ShootRifle", 0.1f}, {RangedWeaponType::Launcher, "ShootLauncher", 2},
                 {RangedWeaponType::RocketLauncher, "ShootLauncher", 2}, {RangedWeaponType::Lasergun, "ShootLaser", 0.5f},
                 {RangedWeaponType::FireEyes, "ShootLaser", 0.4f},     {RangedWeaponType::Minigun, "ShootMinigun", 0.05f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        gun->AttackDelay = c.delay;
        Shoot(true, c.type);
        Frame();
        EXPECT_TRUE(In(c.state));
        EXPECT_FLOAT_EQ(animator->GetFloat(Game::Weapons::ShootingAssistant::ShootSpeed), 1 / c.delay);
        Shoot(false, c.type);
        Frame();
        EXPECT_TRUE(In("LowerGun"));
    }
    // No kind: no state.
    Frames(10);
    Shoot(true, RangedWeaponType::None);
    Frame();
    EXPECT_TRUE(In("NotShooting"));
    // A reload runs its own state while it lasts.
    animator->SetBool(Names::RangedWeaponRecharge, true);
    Frame();
    EXPECT_TRUE(In("Recharge"));
    animator->SetBool(Names::RangedWeaponRecharge, false);
    Frames(10);
    EXPECT_TRUE(In("NotShooting"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// The state carries out whatever the holder was last asked for, again at every pass.
TEST_F(ShootingState, TheStateCarriesOutTheHoldersLastRequest) {
    const struct {
        const char* how;
        std::function<void()> ask;
    } cases[] = {{"along a direction", [&] { holder->Attack(Vector3(0, 0, 1)); }},
                 {"at a victim", [&] { holder->Attack(owner); }},
                 {"at the crosshair", [&] { holder->Attack(); }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        gun->calls.clear();
        c.ask();
        Shoot(true);
        Frames(30);
        ASSERT_GE(gun->calls.size(), 2u);
        for (const auto& call : gun->calls) EXPECT_EQ(call.how, c.how);
        Shoot(false);
        Frame();
    }
    // No request at all: each pass reports it.
    holder->attackTargetParameters = {};
    Shoot(true);
    Frame();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Unsupported attack method!"));
}

TEST_F(ShootingState, ABodyWithoutAHolderIsReportedOnce) {
    auto* other = GameObject::Create("NoHolder");
    auto* a = other->AddComponent<Animator>();
    a->SetRuntimeAnimatorController(AnimatorController::Load(Controller));
    a->SetInteger(Names::RangedWeaponType, 0);
    a->SetBool(Names::RangedWeaponShoot, true);
    Frames(40);
    EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{"Can't find WeaponController"});
}

}  // namespace
}  // namespace weapons_test
