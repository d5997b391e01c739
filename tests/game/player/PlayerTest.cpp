// The player body from content's template on a flat yard, with the camera rig, driven through
// the virtual buttons and axes the touch widgets write (or its parts called directly): bring-up,
// move states with their camera config modes, stamina, the super-flight toggle, landings,
// collisions, water, death and resurrection, walking to a vehicle and the locomotion request.

#include <string>
#include <vector>

#include "game/camera_input/CameraEffects.h"
#include "game/camera_input/Config.h"
#include "game/damage/SurfaceSensor.h"
#include "game/player/PlayerDieManager.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/ui/DangerIndicator.h"
#include "game/ui/StatBar.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/weapons/Weapon.h"
#include "tests/support/PlayerFixture.h"

namespace player_test {
namespace {

using Game::Damage::DamageType;
using Game::Players::AnimState;
using Game::Players::Player;
using MoveState = Game::Players::Player::MoveState;

// A stamina bar that remembers what it was told.
class RecordingBar : public Game::UI::StatBar {
public:
    std::vector<float> changes;
    void OnChanged(float amount) override {
        changes.push_back(amount);
        StatBar::OnChanged(amount);
    }
};

// The vehicle hub as the body sees it, counting what it is asked.
class CountingHub : public Game::Players::PlayerInteractionsManager {
public:
    int interactions = 0;
    int obstaclesRemoved = 0;
    void InteractionWithVehicle() override { ++interactions; }
    void RemoveObstacles() override { ++obstaclesRemoved; }
};

class PlayerBodyTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        LoadYard([] {
            GameObject::Create("Hub")->AddComponent<CountingHub>();
            GameObject::Create("Danger")->AddComponent<Game::UI::DangerIndicator>();
        });
        hub = dynamic_cast<CountingHub*>(Game::Players::PlayerInteractionsManager::Instance());
        Frames(30);  // standing
    }
    void Press(const char* button) { script->PressVirtualButton(button); }
    void Release(const char* button) { script->ReleaseVirtualButton(button); }
    void Stick(float x, float y) {
        script->SetVirtualAxis("Horizontal", x);
        script->SetVirtualAxis("Vertical", y);
    }
    std::string ConfigMode() {
        auto* mode = cameras()->GetCurrentCameraMode();
        return mode && mode->Configuration() ? mode->Configuration()->GetCurrentMode() : "";
    }
    Game::Weapons::RangedWeapon* GiveGun() {
        auto* holder = body->WeaponController();
        auto* gun = GameObject::Create("Gun", body->transform())->AddComponent<Game::Weapons::RangedWeapon>();
        gun->AmmoCartridgeCapacity = gun->ammoInCartridgeCount = 10;
        holder->SetCurrentWeapon(gun);
        return gun;
    }
    Game::Sensors::SurfaceSensor* Sensor() { return locomotion->SurfaceSensor.get(); }

    CountingHub* hub = nullptr;
};

TEST_F(PlayerBodyTest, TheManagerBringsTheSceneBodyUp) {
    auto* manager = Game::Players::PlayerManager::Instance();
    EXPECT_EQ(manager->Player.get(), body);
    EXPECT_EQ(manager->DefaulPlayer.get(), body);
    EXPECT_EQ(manager->AnimationController.get(), locomotion);
    EXPECT_EQ(manager->WeaponController.get(), body->WeaponController());
    EXPECT_EQ(manager->currPlayerInstance.get(), body->gameObject());
    EXPECT_EQ(manager->defaulCameraMode.get(), cameras()->ActivateModeOnStart.get());
    ASSERT_NE(manager->GetDefaultHelper(), nullptr);
    EXPECT_EQ(manager->GetDefaultHelper()->PlayerScript.get(), body);
    // The locomotion, the weapon holder, the body and the sensor, each brought up.
    EXPECT_EQ(Game::PlayerBody::Current(), body);
    EXPECT_TRUE(locomotion->IsPlayer());
    // The fists are current: the fists slot's melee weapon.
    ASSERT_NE(body->WeaponController()->CurrentWeapon(), nullptr);
    EXPECT_EQ(body->WeaponController()->CurrentWeapon(), body->WeaponController()->WeaponSet.Slots[0].WeaponInstance.get());
    EXPECT_EQ(body->WeaponController()->CurrentWeapon()->Archetype, Game::Weapons::WeaponArchetype::Melee);
    EXPECT_EQ(body->WeaponController()->currentSlotIndex, 0);
    EXPECT_EQ(body->WeaponController()->Owner.get(), body);
    EXPECT_EQ(Game::Entities::EntityManager::Instance().Player(), body);
    EXPECT_FLOAT_EQ(body->Health.Max, 100);  // the Health stat at level 0
    EXPECT_FLOAT_EQ(body->stats.stamina.Max, 100);
    EXPECT_EQ(body->cam.get(), cam());
    EXPECT_TRUE(Sensor()->AboveGround());
    EXPECT_EQ(body->state, MoveState::Default);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(PlayerBodyTest, ABodyWithoutAPathAgentSaysSo) {
    body->agent.reset();
    engine::DestroyImmediate(body->GetComponent<NavMeshAgent>());
    body->Initialization(true);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Can't find agent"));
    body->MoveToCar = true;
    Frames(5);  // walking to a vehicle then does nothing
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
}

TEST_F(PlayerBodyTest, MoveStatesSelectTheirCameraConfigModes) {
    ASSERT_EQ(ConfigMode(), "Default");
    Stick(0, 1);
    Press("Sprint");
    Frames(10);
    EXPECT_EQ(body->state, MoveState::Sprint);
    EXPECT_TRUE(body->IsSprinting());
    EXPECT_EQ(ConfigMode(), "Sprint");
    auto* shake = Game::EffectManager::Instance()->Create<Game::SprintShake>();
    EXPECT_TRUE(shake->Playing);
    EXPECT_TRUE(shake->Loop);
    Frames(100);  // it loops past its length
    EXPECT_TRUE(shake->Playing);
    Release("Sprint");
    Frames(2);
    EXPECT_EQ(body->state, MoveState::Default);
    EXPECT_EQ(ConfigMode(), "Default");
    EXPECT_FALSE(shake->Playing);

    Press("Crouch");
    Frames(2);
    EXPECT_EQ(body->state, MoveState::Crouch);
    EXPECT_EQ(ConfigMode(), "Crouch");
    Release("Crouch");
    Stick(0, 0);
    Frames(2);

    // Aiming a gun on the ground: the state follows the Aim button; the camera's "Aim" set comes
    // with a ranged attack state (the gun shooting), which holding Aim alone does not give.
    GiveGun();
    Press("Aim");
    Frames(2);
    EXPECT_EQ(body->state, MoveState::Aim);
    EXPECT_EQ(ConfigMode(), "Default");
    EXPECT_EQ(locomotion->CurAnimState(), AnimState::MoveAim);
    Release("Aim");
    Frames(2);
    EXPECT_EQ(body->state, MoveState::Default);
    Press("Fire");
    Frames(2);
    EXPECT_EQ(body->state, MoveState::Aim);
    EXPECT_EQ(ConfigMode(), "Aim");
    Release("Fire");
    Frames(2);
    EXPECT_EQ(body->state, MoveState::Default);
    EXPECT_EQ(ConfigMode(), "Default");
    // With a melee weapon a punch aims too: "MeleeAim". The fists are the fists slot's weapon.
    auto* fists = body->transform()
                      ->Find("metarig/hips/spine/chest/shoulder.R/upper_arm.R/forearm.R/hand.R/WeaponsPlaceholder/Fists")
                      ->gameObject()
                      ->GetComponent<Game::Weapons::MeleeWeapon>();
    ASSERT_NE(fists, nullptr);
    body->WeaponController()->SetCurrentWeapon(fists);
    Press("Fire");
    Frames(2);
    EXPECT_EQ(body->state, MoveState::Aim);
    EXPECT_EQ(ConfigMode(), "MeleeAim");
    Release("Fire");
    Frames(30);
    EXPECT_EQ(ConfigMode(), "Default");
}

TEST_F(PlayerBodyTest, StaminaPaysForSprintsAndJumpsAndRefillsAfterTheDelay) {
    auto& stamina = body->stats.stamina;
    auto* bar = body->gameObject()->AddComponent<RecordingBar>();
    stamina.StatDisplay = bar;
    const float dt = 0.02f;
    auto step = [&](bool sprint, bool jump) {
        body->inputs.sprint = sprint;
        body->inputs.jump = jump;
        body->inputs.moveInput = {0, 0};
        body->ProceedStamina();
    };

    // Below the sprint cost: the step runs as if sprint were not held; the bar hears the cost.
    stamina.Set(0.3f);
    step(true, false);
    EXPECT_FALSE(body->inputs.sprint);
    EXPECT_EQ(bar->changes, std::vector<float>{0.4f});
    // Below the jump cost: no jump; the bar hears it.
    stamina.Set(4);
    bar->changes.clear();
    step(false, true);
    EXPECT_FALSE(body->inputs.jump);
    EXPECT_EQ(bar->changes, std::vector<float>{5});

    // Sprint held while standing still: nothing spent, the delay not renewed, the stick forced
    // forward.
    stamina.Set(50);
    body->StaminaRefillDelay = 1;
    step(true, false);
    EXPECT_FLOAT_EQ(stamina.Current, 50);
    EXPECT_NEAR(body->StaminaRefillDelay, 1 - dt, 1e-5f);
    EXPECT_EQ(body->inputs.moveInput, Vector2(0, 1));

    // Below 15 % the bar blinks in its colour.
    bar->BlinkRequests = 0;
    stamina.Set(10);
    step(false, false);
    EXPECT_EQ(bar->BlinkRequests, 1);
    EXPECT_EQ(bar->LastBlinkColor, bar->BarColor);

    // A jump costs 5 and renews the delay; the refill waits for it.
    stamina.Set(50);
    body->ChangeStaminaForJump();
    EXPECT_FLOAT_EQ(stamina.Current, 45);
    EXPECT_FLOAT_EQ(body->StaminaRefillDelay, 1.5f);
    for (int i = 0; i < 74; ++i) step(false, false);
    EXPECT_FLOAT_EQ(stamina.Current, 45);
    // 1.5 s of 0.02 s steps is spent in the 75th step, by the time rule, though their float sum
    // stays a hair short of it: the refill starts there.
    step(false, false);
    EXPECT_GT(stamina.Current, 45);
    for (int i = 0; i < 5; ++i) step(false, false);
    EXPECT_GT(stamina.Current, 45);
    // Holding jump stops the refill.
    const float held = stamina.Current;
    step(false, true);
    EXPECT_FLOAT_EQ(stamina.Current, held);
}

TEST_F(PlayerBodyTest, SprintingOnTheMoveSpendsStaminaEachStep) {
    auto& stamina = body->stats.stamina;
    Stick(0, 1);
    Press("Sprint");
    Frames(30);
    const float before = stamina.Current;
    Frames(50);
    EXPECT_NEAR(stamina.Current, before - 0.4f * 1.0f, 0.02f);  // 0.4 a second
    EXPECT_FLOAT_EQ(body->StaminaRefillDelay, 1.5f);
    EXPECT_EQ(locomotion->CurrentInput().inputMove.y, 1.0f);  // sprinting always runs forward
}

TEST_F(PlayerBodyTest, HoldingFlyTogglesSuperFlightOnce) {
    locomotion->UseSuperFly = true;
    Frames(20);  // past the first 0.3 s since the last toggle
    // A button written in a frame is in the slots from that frame's refill: the body sees it in
    // the next frame's physics step.
    Press("Fly");
    Frame();
    ASSERT_EQ(body->defMoveState, MoveState::Default);
    Frame();
    EXPECT_EQ(body->defMoveState, MoveState::Fly);
    EXPECT_TRUE(body->needToSwitchDefMoveState);
    EXPECT_EQ(body->state, MoveState::Default);  // unchanged in the toggling step
    Frame();
    EXPECT_EQ(body->state, MoveState::Fly);
    EXPECT_FALSE(body->needToSwitchDefMoveState);
    EXPECT_TRUE(body->IsFlying());
    Frames(50);  // held for a second: no second toggle
    EXPECT_EQ(body->defMoveState, MoveState::Fly);
    EXPECT_EQ(body->state, MoveState::Fly);
    Release("Fly");
    Frames(2);
    // A fresh press toggles back (more than 0.3 s have passed); one within 0.3 s does not.
    Press("Fly");
    Frames(3);
    EXPECT_EQ(body->defMoveState, MoveState::Default);
    EXPECT_EQ(body->state, MoveState::Default);
    Release("Fly");
    Frames(3);
    Press("Fly");
    Frames(3);
    EXPECT_EQ(body->defMoveState, MoveState::Default);
    Release("Fly");
    Frames(20);

    // A pending toggle overrides crouching for one step: Crouch held in the step after the
    // toggle still gives the new default state, the step after that crouches.
    Press("Fly");
    Frame();
    Press("Crouch");
    Frame();  // the toggle; Crouch reaches the slots
    EXPECT_EQ(body->defMoveState, MoveState::Fly);
    EXPECT_TRUE(body->needToSwitchDefMoveState);
    Frame();
    EXPECT_EQ(body->state, MoveState::Fly);
    Frame();
    EXPECT_EQ(body->state, MoveState::Crouch);
    Release("Crouch");
    Release("Fly");
    Frame();
    body->ResetMoveState();
    EXPECT_FALSE(body->IsFlying());
}

TEST_F(PlayerBodyTest, HardLandingsHurtBySpeedAndSuperLandingsDoNot) {
    body->MainRigidbody()->SetMass(75);
    struct Case {
        const char* what;
        float fall;
        bool inWater;
        float damage;
    };
    const std::vector<Case> cases = {
        {"9.9 does nothing", 9.9f, false, 0},
        {"20 with mass 75 does 100", 20, false, 100},
        {"12 does (2)^2 x 75 / 75", 12, false, 4},
        {"in water nothing", 20, true, 0},
    };
    for (const Case& c : cases) {
        body->Health.Max = 1000;
        body->Health.Set(1000);
        body->IsInWater = c.inWater;
        const int requests = body->RagdollRequestCount();
        body->OnFallImpact({0, -c.fall, 0});
        EXPECT_NEAR(1000 - body->Health.Current, c.damage, 1e-3f) << c.what;
        EXPECT_EQ(body->RagdollRequestCount(), requests + (c.damage > 0 ? 1 : 0)) << c.what;
        if (c.damage > 0) {
            EXPECT_EQ(body->LastDamageType, DamageType::Collision) << c.what;
            EXPECT_EQ(body->LastHitOwner.get(), body) << c.what;
            EXPECT_TRUE(body->LastRagdollRequest()->canWakeUp) << c.what;
        }
    }
    body->IsInWater = false;
    // Collision invulnerable: hurt, not knocked down.
    body->SetRDCollInvul(true);
    const int requests = body->RagdollRequestCount();
    body->OnFallImpact({0, -20, 0});
    EXPECT_EQ(body->RagdollRequestCount(), requests);
    body->SetRDCollInvul(false);

    // With superhero landings the locomotion's callback is the super landing: no damage.
    locomotion->useSuperheroLandings = true;
    body->UpdateOnFallImpact();
    body->Health.Set(1000);
    locomotion->OnFallImpactCallback.Invoke({0, -30, 0});
    EXPECT_FLOAT_EQ(body->Health.Current, 1000);
    locomotion->useSuperheroLandings = false;
    body->UpdateOnFallImpact();
    locomotion->OnFallImpactCallback.Invoke({0, -20, 0});
    EXPECT_FLOAT_EQ(body->Health.Current, 900);
}

TEST_F(PlayerBodyTest, ContactsOfSmallThingsAndWhileSwimmingAreIgnored) {
    auto shove = [&](const char* layer) {
        auto* go = GameObject::Create("Shover");
        go->SetLayer(LayerMask::NameToLayer(layer));
        go->transform()->SetPosition(body->transform()->position() + Vector3(0, 1, 3));
        go->AddComponent<BoxCollider>()->SetSize({0.6f, 0.6f, 0.6f});
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(70);
        rb->SetUseGravity(false);
        rb->SetVelocity({0, 0, -14});
        Frames(20);
        Destroy(go);
        Frame();
    };
    struct Case {
        const char* what;
        const char* layer;
        bool superheroLandings;
        bool hurt;
    };
    const std::vector<Case> cases = {
        {"a default object hurts", "Default", false, true},
        {"a small dynamic one never", "SmallDynamic", false, false},
        {"with superhero landings only big dynamic ones", "Default", true, false},
        {"a big dynamic one with superhero landings", "BigDynamic", true, true},
    };
    body->SetRDCollInvul(true);  // hurt, never knocked down into the ragdoll
    for (const Case& c : cases) {
        body->Health.Set(100);
        locomotion->useSuperheroLandings = c.superheroLandings;
        shove(c.layer);
        EXPECT_EQ(body->Health.Current < 100, c.hurt) << c.what;
        body->transform()->SetPositionAndRotation(Vector3(0), Quat::Identity());
        Frames(10);
    }
}

TEST_F(PlayerBodyTest, SwimsInDeepWaterAndDrownsWithoutStamina) {
    auto* sensor = Sensor();
    const float y = body->transform()->position().y;
    sensor->waterTriggersCount = 1;  // as if inside a volume whose surface is 2 m above the feet
    sensor->waterHeight = y + 2;
    body->stats.stamina.Set(50);
    Frame();
    EXPECT_TRUE(body->IsSwiming);
    EXPECT_FALSE(body->IsDrowning);
    EXPECT_FLOAT_EQ(body->Health.Current, 100);
    // Swimming costs stamina; out of it the body drowns.
    const float stamina = body->stats.stamina.Current;
    Frames(10);
    EXPECT_LT(body->stats.stamina.Current, stamina);
    body->stats.stamina.Set(0);
    Frames(10);
    EXPECT_TRUE(body->IsDrowning);
    EXPECT_NEAR(body->Health.Current, 100 - 10 * 10 * 0.02f, 0.3f);
    EXPECT_EQ(body->LastDamageType, DamageType::Water);
    // Shallow water: in it, not swimming.
    sensor->waterHeight = body->transform()->position().y + 1;
    body->stats.stamina.Set(50);
    Frames(2);
    EXPECT_FALSE(body->IsSwiming);
}

TEST_F(PlayerBodyTest, FlyingTooHighHurtsAndRaisesTheWarning) {
    body->defMoveState = MoveState::Fly;
    locomotion->MaxHigh = -1;  // the yard is "too high"
    ASSERT_TRUE(body->ToHighToFly());
    Frames(10);
    EXPECT_NEAR(body->Health.Current, 100 - 25 * 10 * 0.02f, 0.01f);
    EXPECT_EQ(body->LastDamageType, DamageType::Instant);
    auto* banner = Game::UI::DangerIndicator::Instance();
    EXPECT_TRUE(banner->IsActive);
    EXPECT_EQ(banner->Message, "你太高了，下来!");
}

TEST_F(PlayerBodyTest, DiesOnceAndResurrectionOrResetRestoresEverything) {
    auto* deaths = Game::Players::PlayerDieManager::Instance();
    int died = 0, sequences = 0;
    body->DiedEvent.Add([&] { ++died; });
    deaths->PlayerDiedEvent.Add([&](float) { ++sequences; });
    body->Die();
    body->Die();
    body->OnDie();
    EXPECT_TRUE(body->IsDead());
    EXPECT_EQ(died, 1);
    EXPECT_EQ(sequences, 1);
    ASSERT_TRUE(body->LastRagdollRequest());
    EXPECT_FALSE(body->LastRagdollRequest()->canWakeUp);
    // The body lies in its ragdoll, hidden, and the camera follows the ragdoll in its Dead mode.
    Frames(3);
    EXPECT_FALSE(body->gameObject()->activeSelf());
    ASSERT_NE(body->GetCurrentRagdoll(), nullptr);
    EXPECT_TRUE(body->GetCurrentRagdoll()->activeSelf());
    EXPECT_EQ(cameras()->GetCurrentCameraMode()->Type(), Game::Modes::Type::Dead);

    // The respawn resurrects it: up again, whole, followed by the camera in its start mode.
    body->stats.stamina.Set(3);
    body->Resurrect();
    Frames(20);
    EXPECT_TRUE(body->gameObject()->activeSelf());
    EXPECT_EQ(body->GetCurrentRagdoll(), nullptr);
    EXPECT_FALSE(body->IsDead());
    EXPECT_FLOAT_EQ(body->Health.Current, 100);
    EXPECT_FLOAT_EQ(body->stats.stamina.Current, 100);
    EXPECT_EQ(cameras()->CameraTarget.get(), body->transform());
    EXPECT_EQ(cameras()->GetCurrentCameraMode()->Type(), Game::Modes::Type::ThirdPerson);
    EXPECT_EQ(ConfigMode(), "Default");
    EXPECT_EQ(locomotion->CurAnimState(), AnimState::Move);
    EXPECT_TRUE(locomotion->MainAnimator->GetCurrentAnimatorStateInfo(0).IsName("Grounded"));

    // Pressed while alive, Reset restores full health and stamina too.
    body->Health.Set(40);
    body->stats.stamina.Set(10);
    Press("Reset");
    Frame();
    Release("Reset");
    Frame();
    EXPECT_FLOAT_EQ(body->Health.Current, 100);
    EXPECT_FLOAT_EQ(body->stats.stamina.Current, 100);
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
}

class WalkToVehicleTest : public PlayerBodyTest {
protected:
    void SetUp() override {
        PlayerBodyTest::SetUp();
        auto* car = GameObject::Create("Car");
        car->transform()->SetPosition({0, 0.5f, 6});
        car->AddComponent<BoxCollider>()->SetSize({2, 1, 4});
        carBody = car->AddComponent<Rigidbody>();
        carBody->SetUseGravity(false);
        carBody->SetMass(1000);
        vehicle = car->AddComponent<Game::Vehicles::DrivableVehicle>();
        auto* door = GameObject::Create("Door", car->transform());
        door->transform()->SetLocalPosition({-1.6f, -0.5f, 0});
        hub->LastDrivableVehicle = vehicle;
        body->CarToMove = door->transform();
        body->MoveToCar = true;
    }
    Rigidbody* carBody = nullptr;
    Game::Vehicles::DrivableVehicle* vehicle = nullptr;
};

TEST_F(WalkToVehicleTest, AWalkToAStandingVehicleEndsInTheEntryAfterTenSeconds) {
    Frames(490);
    EXPECT_TRUE(body->MoveToCar);
    EXPECT_EQ(hub->interactions, 0);
    Frames(20);
    EXPECT_FALSE(body->MoveToCar);
    EXPECT_EQ(hub->interactions, 1);
    EXPECT_FALSE(body->agent->enabled());
}

TEST_F(WalkToVehicleTest, AVehicleFasterThanSevenNeverTimesOut) {
    const Vector3 at = carBody->transform()->position();
    for (int i = 0; i < 700; ++i) {
        carBody->SetVelocity({0, 0, 8});
        carBody->transform()->SetPosition(at);  // moving, but staying near
        Frame();
    }
    EXPECT_TRUE(body->MoveToCar);
    EXPECT_EQ(hub->interactions, 0);
    EXPECT_LT(body->MoveToCarTimer, 0.05f);
}

TEST_F(WalkToVehicleTest, MoveInputOrDistanceEndsTheWalk) {
    Frames(5);
    Stick(0.5f, 0);
    Frames(2);
    EXPECT_FALSE(body->MoveToCar);
    EXPECT_EQ(hub->obstaclesRemoved, 1);
    EXPECT_EQ(hub->interactions, 0);
    Stick(0, 0);
    Frames(15);
    body->MoveToCar = true;
    carBody->transform()->SetPosition({0, 0.5f, 40});
    Frames(2);
    EXPECT_FALSE(body->MoveToCar);
    EXPECT_EQ(hub->interactions, 0);
}

TEST_F(PlayerBodyTest, TheLocomotionRequestFieldByField) {
    body->move = {0.3f, 0, 0.4f};
    body->inputs.moveInput = {0.5f, -0.25f};
    body->inputs.jump = true;
    body->inputs.sprint = true;
    body->inputs.reset = true;
    body->inputs.shootRope = true;
    body->lookPos = {1, 2, 3};
    body->state = MoveState::Crouch;
    body->defMoveState = MoveState::Fly;
    auto r = body->BuildLocomotionInput();
    EXPECT_EQ(r.camMove, Vector3(0.3f, 0, 0.4f));
    EXPECT_EQ(r.inputMove, Vector3(0.5f, -0.25f, 0));
    EXPECT_EQ(r.lookPos, Vector3(1, 2, 3));
    EXPECT_TRUE(r.crouch);
    EXPECT_TRUE(r.jump);
    EXPECT_TRUE(r.sprint);
    EXPECT_TRUE(r.reset);
    EXPECT_TRUE(r.shootRope);
    EXPECT_TRUE(r.fly);
    EXPECT_FALSE(r.die);
    EXPECT_FALSE(r.smoothAimRotation);
    EXPECT_FALSE(r.aimTurn);
    // Walking to a vehicle: no jump and no sprint.
    body->MoveToCar = true;
    r = body->BuildLocomotionInput();
    EXPECT_FALSE(r.jump);
    EXPECT_FALSE(r.sprint);
}

TEST_F(PlayerBodyTest, TheWalkButtonHalvesTheMoveAndWalkByDefaultInvertsIt) {
    struct Case {
        bool walkHeld, walkByDefault;
        float scale;
    };
    for (const Case& c : {Case{false, false, 1}, Case{true, false, 0.5f}, Case{false, true, 0.5f}, Case{true, true, 1}}) {
        body->WalkByDefault = c.walkByDefault;
        Stick(0, 1);
        if (c.walkHeld) Press("Walk");
        Frames(20);
        EXPECT_NEAR(Vec3::Magnitude(body->move), c.scale, 0.02f) << c.walkHeld << c.walkByDefault;
        Release("Walk");
        Stick(0, 0);
        Frames(20);
    }
}

}  // namespace
}  // namespace player_test
