// The locomotion on content's animator controller, on a humanoid body without a Player (so the
// player-only steps stay out) that a driver feeds one request per physics step: ground speed and
// turning come only from the animation's root motion, the friction follows the move, jumps obey
// their rules and landings report the sampled fall velocity; and the controller holds the
// contract's parameters and states.

#include <cmath>
#include <string>
#include <vector>

#include "content/Actors.h"
#include "game/player/Human.h"
#include "game/damage/SurfaceSensor.h"
#include "game/weapons/Weapon.h"
#include "tests/support/PlayerFixture.h"

namespace player_test {
namespace {

using Game::Players::AnimationController;
using Game::Players::AnimState;
namespace Names = Game::Players::AnimatorNames;

// Hands the locomotion this step's request.
class RequestDriver : public Behaviour {
public:
    AnimationController* locomotion = nullptr;
    // The request stays as it is from step to step until a test changes it, so a jump or a crouch
    // set once is held down, and a move goes on after Walk returns.
    AnimationController::Input request;
    std::function<void(AnimationController::Input&)> each;
    // Runs once per physics step, so one frame of the test is one Move. With no locomotion set it
    // does nothing, which lets a test stop the stepping without removing the driver.
    void FixedUpdate() override {
        if (each) each(request);
        if (locomotion) locomotion->Move(request);
    }
};

// SetUp builds one walker, and MakeWalker fills loco, driver, sensor and anim_ as it goes. A
// second call would point these at the new walker while body kept the old one, unless the caller
// stores the result.
class LocomotionTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        skyline_test::LoadTestScene("LocomotionTest", 92, [] { skyline_test::BuildFloor(400); });
        body = MakeWalker("Walker", Vector3(0));
    }

    // content's humanoid body with the player's controller and a locomotion of its own.
    GameObject* MakeWalker(const std::string& name, const Vector3& at) {
        GameObject* go = Instantiate(content::ActorTemplates::Humanoid, at, Quat::Identity());
        go->SetName(name);
        // The body is switched off while it is put together and on again only when masks,
        // materials and driver are in place, so the added components do not start on half their
        // settings. Initialization comes after that.
        go->SetActive(false);
        go->AddComponent<Game::Humanoid::Human>();
        auto* anim = go->AddComponent<Animator>();
        // The animator steps with the physics, so its root-motion delta and the rigid body's
        // velocity belong to the same step and can be compared directly.
        anim->SetUpdateMode(AnimatorUpdateMode::AnimatePhysics);
        anim->SetRuntimeAnimatorController(AnimatorController::Load(content::PlayerContent::Controller));
        auto* sensorObject = GameObject::Create("SurfaceSensor", go->transform());
        sensorObject->SetLayer(content::Layers::CollisionSensor);
        auto* trigger = sensorObject->AddComponent<SphereCollider>();
        trigger->SetRadius(0.2f);
        trigger->SetIsTrigger(true);
        auto* s = sensorObject->AddComponent<Game::Sensors::SurfaceSensor>();
        s->SurfaceLayerMask = content::Layers::StaticMask();
        s->TransformPositionOffset = content::PlayerContent::SensorOffset;
        s->CheckingRayLenght = content::PlayerContent::SensorRayLength;
        loco = go->AddComponent<AnimationController>();
        // Two separate material objects, so the friction test can tell by identity which of them
        // the capsule is using.
        loco->advancedSettings.zeroFrictionMaterial = std::make_shared<PhysicMaterial>("Zero", 0, 0, 0);
        loco->advancedSettings.highFrictionMaterial = std::make_shared<PhysicMaterial>("High", 1, 1, 0);
        loco->advancedSettings.GroundLayerMask = content::Layers::StaticMask();
        loco->advancedSettings.groundStickyEffect = content::PlayerContent::GroundStickyEffect;
        driver = go->AddComponent<RequestDriver>();
        driver->locomotion = loco;
        go->SetActive(true);
        loco->Initialization();
        sensor = s;
        anim_ = anim;
        return go;
    }
    // Walks with the move (camera-relative, the body facing +z) for `frames` steps; returns the
    // ground speed over the last `measure` of them.
    float Walk(const Vector3& move, bool sprint, int frames, int measure) {
        driver->request.camMove = move;
        driver->request.inputMove = Vector3(move.x, move.z, 0);
        driver->request.sprint = sprint;
        // The first frames bring the body up to speed and are not measured. With 120 and 40, 80
        // steps pass first and the speed is taken over 40 x 0.02 = 0.8 s. The measure must be
        // above zero, as it divides the result, and no larger than frames.
        Frames(frames - measure);
        const Vector3 from = body->transform()->position();
        Frames(measure);
        const Vector3 d = body->transform()->position() - from;
        // Only the ground plane counts, and the distance is the straight line between the two
        // ends: 3.36 m in 0.8 s gives 4.2 m/s. A curved path would read too slow.
        return std::sqrt(d.x * d.x + d.z * d.z) / (measure * 0.02f);
    }
    float Yaw() { return Quat::EulerAngles(body->transform()->rotation()).y; }

    GameObject* body = nullptr;
    AnimationController* loco = nullptr;
    RequestDriver* driver = nullptr;
    Game::Sensors::SurfaceSensor* sensor = nullptr;
    Animator* anim_ = nullptr;
};

TEST_F(LocomotionTest, TheControllerHoldsTheContractsParametersAndStates) {
    auto controller = AnimatorController::Load(content::PlayerContent::Controller);
    ASSERT_NE(controller, nullptr);
    using Kind = AnimatorControllerParameterType;
    struct Param {
        const char* name;
        Kind kind;
    };
    const std::vector<Param> params = {
        {"Forward", Kind::Float}, {"Turn", Kind::Float}, {"Crouch", Kind::Bool}, {"OnGround", Kind::Bool},
        {"Jump", Kind::Float}, {"JumpLeg", Kind::Float}, {"Strafe", Kind::Bool}, {"StrafeDir", Kind::Float},
        {"Sprint", Kind::Bool}, {"Reset", Kind::Trigger}, {"Die", Kind::Trigger}, {"ClimbLow", Kind::Trigger},
        {"ClimbMedium", Kind::Trigger}, {"ClimbHigh", Kind::Trigger}, {"DoMelee", Kind::Bool}, {"Melee", Kind::Int},
        {"MeleeWeaponType", Kind::Int}, {"MeleeWeaponAttackSpeed", Kind::Float}, {"RangedWeaponType", Kind::Int},
        {"RangedWeaponShoot", Kind::Bool}, {"RangedWeaponRecharge", Kind::Bool}, {"DoSmash", Kind::Bool},
        {"IsMoving", Kind::Bool}, {"NearWall", Kind::Bool}, {"IsOnWater", Kind::Bool},
        {"UseSuperheroLandings", Kind::Bool}, {"GroundedSpeedMultiplier", Kind::Float},
        {"GetIn", Kind::Trigger}, {"GetOut", Kind::Trigger}, {"StartInCar", Kind::Trigger},
        {"ShootRopeFly", Kind::Trigger}, {"ShootRopeDrag", Kind::Trigger}, {"RopeFail", Kind::Trigger},
        {"JumpOut", Kind::Bool}, {"ForceGet", Kind::Bool}, {"DeadInCar", Kind::Bool},
        {"CharacterLeftFromVehicle", Kind::Bool}, {"Flying", Kind::Bool}, {"Gliding", Kind::Bool},
        {"IsFlying", Kind::Bool}, {"VehicleType", Kind::Int},
    };
    for (const Param& p : params) {
        // A missing name gives a negative index, so the test must stop there before the index is
        // used to read the type.
        const int index = controller->FindParameter(Animator::StringToHash(p.name));
        ASSERT_GE(index, 0) << p.name;
        EXPECT_EQ(controller->parameters()[static_cast<std::size_t>(index)].type, p.kind) << p.name;
    }
    const AnimatorLayer& base = controller->layer(0);
    EXPECT_TRUE(base.ikPass());
    for (const char* state : {"Grounded", "Crouching", "Strafing", "Airborne", "Swimming", "Death", "RopeDrag", "Fail"})
        EXPECT_NE(base.FindState(state), nullptr) << state;
    EXPECT_EQ(base.states()[static_cast<std::size_t>(base.defaultStateIndex())]->name(), "Grounded");
    EXPECT_EQ(anim_->updateMode(), AnimatorUpdateMode::AnimatePhysics);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);  // every name the locomotion writes resolves
    // The first count covers the names looked up during set-up; the second, after twenty steps,
    // also covers those written while the body runs.
    Frames(20);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(LocomotionTest, GroundSpeedComesFromTheCyclesRootMotion) {
    struct Case {
        const char* what;
        Vector3 move;
        bool sprint;
        float multiplier, speed;
    };
    // The last row repeats the full-stick run with a multiplier of 1.5, so its speed is 4.2 x 1.5
    // = 6.3.
    const std::vector<Case> cases = {
        {"half stick: forward 0.4, the walk", {0, 0, 0.5f}, false, 1, 1.6f},
        {"full stick: forward 0.8, the run", {0, 0, 1}, false, 1, 4.2f},
        {"sprint: forward 1, the sprint", {0, 0, 1}, true, 1, 7.0f},
        {"a speed buff scales the root motion", {0, 0, 1}, false, 1.5f, 6.3f},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case starts 30 further along x, at 0, 30, 60 and 90, and faces +z again, so drift
        // or turning from the case before does not count.
        body->transform()->SetPositionAndRotation({30.0f * n++, 0, 0}, Quat::Identity());
        loco->SetSpeedMults({c.multiplier, 1});
        const float speed = Walk(c.move, c.sprint, 120, 40);
        EXPECT_NEAR(speed, c.speed, 0.15f) << c.what;
        // Straight ahead, on the ground, at rest vertically.
        EXPECT_NEAR(body->transform()->forward().z, 1, 1e-3f) << c.what;
        EXPECT_TRUE(loco->AnimOnGround) << c.what;
        EXPECT_NEAR(body->transform()->position().y, 0, 0.02f) << c.what;
        // The body's velocity is the animation's: its root-motion delta x the multiplier / step.
        const Vector3 v = body->GetComponent<Rigidbody>()->velocity();
        // At the run, 4.2 m/s is 0.084 m per step; with the buff 0.084 x 1.5 / 0.02 gives 6.3. The
        // tolerance is tight because both numbers come from the same step.
        EXPECT_NEAR(std::hypot(v.x, v.z), Vec3::Magnitude(anim_->deltaPosition()) * c.multiplier / 0.02f, 1e-3f) << c.what;
        // The body is brought to rest before the next case, so that each speed is built up from
        // standing.
        Walk(Vector3(0), false, 40, 20);
    }
}

TEST_F(LocomotionTest, WithoutItsAnimationTheBodyDoesNotMove) {
    anim_->SetEnabled(false);
    EXPECT_LT(Walk({0, 0, 1}, true, 100, 50), 0.01f);
    // Walk measured only its last 50 frames. The distance from the starting point, the origin,
    // covers the first 50 as well.
    EXPECT_LT(Vec3::Magnitude(body->transform()->position()), 0.02f);
    anim_->SetEnabled(true);
    // The same body walks as soon as the animator is back, so the stillness above was due to the
    // animation and not to a body that could not move.
    EXPECT_GT(Walk({0, 0, 1}, false, 100, 50), 3.5f);
}

TEST_F(LocomotionTest, TurnsOnTheSpotTowardAMoveToItsSide) {
    // A move to the right: no forward amount, a quarter turn; the body turns toward it in place.
    driver->request.camMove = {1, 0, 0};
    // The amounts are read after a single step, while the body still faces about +z. The turn is
    // an angle in radians: a move straight to the right gives half of pi, about 1.571.
    Frame();
    EXPECT_NEAR(loco->GetTurnAmount(), Mathf::PI / 2, 1e-3f);
    EXPECT_NEAR(loco->GetForwardAmount(), 0, 1e-3f);
    Frames(60);
    EXPECT_NEAR(Yaw(), 90, 6);
    // Once it faces the move it walks there.
    Frames(60);
    EXPECT_GT(body->transform()->position().x, 1.0f);
    // Little drift along z shows that the body turned on the spot and then walked, rather than
    // running a wide curve.
    EXPECT_LT(std::fabs(body->transform()->position().z), 0.5f);
}

TEST_F(LocomotionTest, AStationaryBodyTurnsTowardALookBeyondTheThreshold) {
    struct Case {
        float degrees, turn;
    };
    // The expected turn is degrees x 2 x 0.001, so 120 gives 0.24 and -120 gives -0.24. At 90
    // nothing happens: the limit itself does not count as beyond.
    for (const Case& c : {Case{120, 120 * 2 * 0.001f}, Case{-120, -120 * 2 * 0.001f}, Case{90, 0}}) {
        body->transform()->SetRotation(Quat::Identity());
        const float r = c.degrees * Mathf::Deg2Rad;
        // The look point lies 10 units away at the given angle from +z; for 120 degrees that is
        // about (8.66, 0, -5), to the right and behind.
        driver->request.lookPos = body->transform()->position() + Vector3(std::sin(r), 0, std::cos(r)) * 10.0f;
        // Move is called directly and no frame runs, so the driver adds no step and each amount
        // belongs to this one request.
        loco->Move(driver->request);
        EXPECT_NEAR(loco->GetTurnAmount(), c.turn, 1e-4f) << c.degrees;
    }
}

TEST_F(LocomotionTest, FrictionFollowsTheMove) {
    auto* capsule = body->GetComponent<CapsuleCollider>();
    Frames(5);
    EXPECT_EQ(capsule->sharedMaterial(), loco->advancedSettings.highFrictionMaterial);
    Walk({0, 0, 1}, false, 5, 1);
    // High friction holds a standing body in place; during a move it would work against the
    // velocity that the root motion sets, so the other material has to be on.
    EXPECT_EQ(capsule->sharedMaterial(), loco->advancedSettings.zeroFrictionMaterial);
    EXPECT_EQ(body->GetComponent<Rigidbody>()->constraints(), AnimationController::FreezeTilt);
    Walk(Vector3(0), false, 5, 1);
    EXPECT_EQ(capsule->sharedMaterial(), loco->advancedSettings.highFrictionMaterial);
}

TEST_F(LocomotionTest, JumpsOnlyFromTheGroundedStateAndNotTooSoon) {
    int jumps = 0;
    loco->JumpEvent.Add([&] { ++jumps; });
    Frames(20);
    driver->request.jump = true;
    Frame();
    EXPECT_EQ(jumps, 1);
    EXPECT_EQ(loco->CurAnimState(), AnimState::Jump);
    EXPECT_FALSE(loco->AnimOnGround);
    EXPECT_NEAR(body->GetComponent<Rigidbody>()->velocity().y, loco->jumpPower, 0.5f);
    // Held through the flight and the landing: the next jump waits 0.25 s after the last
    // airborne moment.
    int landedAt = -1;
    for (int i = 0; i < 200 && landedAt < 0; ++i) {
        Frame();
        if (loco->AnimOnGround) landedAt = i;
    }
    ASSERT_GE(landedAt, 0);
    // The jump request was held for the whole flight, so a count still at 1 shows that it had no
    // effect in the air.
    EXPECT_EQ(jumps, 1);
    int again = -1;
    for (int i = 0; i < 60 && again < 0; ++i) {
        Frame();
        if (jumps == 2) again = i;
    }
    ASSERT_GE(again, 0);
    // The index starts at 0, so again + 1 steps have passed. The 0.021 allows for one step of 0.02
    // s plus rounding, since the last airborne moment may be a step before the landing seen here.
    // With a delay of 0.25 s at least 12 steps are needed.
    EXPECT_GE((again + 1) * 0.02f, loco->advancedSettings.jumpRepeatDelayTime - 0.021f);
    driver->request.jump = false;
    Frames(200);
    // Crouched the body is not in "Grounded": no jump.
    driver->request.crouch = true;
    Frames(30);
    // Makes sure that the animator really left "Grounded"; otherwise the missing jump below would
    // prove nothing about crouching.
    ASSERT_FALSE(anim_->GetCurrentAnimatorStateInfo(0).IsName(Names::GroundedState));
    jumps = 0;
    driver->request.jump = true;
    Frames(10);
    EXPECT_EQ(jumps, 0);
}

TEST_F(LocomotionTest, TheLandingGetsTheFallVelocitySampledBeforeTouchdown) {
    std::vector<Vector3> landings;
    loco->OnFallImpactCallback.Assign([&](Vector3 v) { landings.push_back(v); });
    Frames(10);
    body->transform()->SetPosition({0, 6, 0});
    auto* rb = body->GetComponent<Rigidbody>();
    std::vector<float> atStepStart;  // the body's vertical velocity as each step begins
    for (int i = 0; i < 150 && landings.empty(); ++i) {
        // Stored before the frame runs, so the last entry is the velocity with which the landing
        // step began.
        atStepStart.push_back(rb->velocity().y);
        Frame();
    }
    ASSERT_EQ(landings.size(), 1u);
    // The sample is the velocity of one of the five steps before the landing step, not the
    // touchdown velocity itself.
    const std::size_t landing = atStepStart.size() - 1;
    // Keeps landing - 5 from going below zero, which in an unsigned index would wrap to a huge
    // number. For a landing at step 54 the loop compares steps 49 to 53.
    ASSERT_GE(landing, 6u);
    bool matched = false;
    for (std::size_t k = landing - 5; k < landing; ++k) matched = matched || std::fabs(atStepStart[k] - landings[0].y) < 1e-3f;
    EXPECT_TRUE(matched);
    // Both velocities are negative, so the greater one is the slower fall.
    EXPECT_GT(landings[0].y, atStepStart[landing]);  // slower than at touchdown
    EXPECT_LT(landings[0].y, -5);
    Frames(5);
    EXPECT_TRUE(loco->AnimOnGround);
    EXPECT_NEAR(body->transform()->position().y, 0, 0.02f);
}

TEST_F(LocomotionTest, TheStateFollowsTheRequest) {
    struct Step {
        const char* what;
        std::function<void(AnimationController::Input&)> set;
        AnimState state;
    };
    // The order of the rows matters: they run on one body, and "dead stays dead" and "reset leaves
    // death" build on the "die" before them.
    const std::vector<Step> steps = {
        {"plain", [](auto& r) {}, AnimState::Move},
        {"crouch", [](auto& r) { r.crouch = true; }, AnimState::Crouch},
        {"aim beats nothing but crouch", [](auto& r) { r.crouch = true; r.AttackState.Aim = true; }, AnimState::Crouch},
        {"aim", [](auto& r) { r.AttackState.Aim = true; }, AnimState::MoveAim},
        {"die", [](auto& r) { r.die = true; }, AnimState::Death},
        {"dead stays dead", [](auto& r) { r.crouch = true; }, AnimState::Death},
        {"reset leaves death", [](auto& r) { r.reset = true; }, AnimState::Move},
    };
    for (const Step& s : steps) {
        // Each step starts from an empty request, so no flag carries over; that the body is still
        // dead in the next row comes from the locomotion's own state.
        AnimationController::Input r;
        s.set(r);
        driver->request = r;
        Frame();
        EXPECT_EQ(loco->CurAnimState(), s.state) << s.what;
    }
    // The animator followed: dead on "Die", back on "Reset".
    driver->request = {};
    driver->request.die = true;
    Frames(20);
    EXPECT_TRUE(anim_->GetCurrentAnimatorStateInfo(0).IsName("Death"));
    driver->request = {};
    // The reset is given for a single step and then dropped; the twenty frames after it give the
    // animator time to get back to "Grounded".
    driver->request.reset = true;
    Frame();
    driver->request.reset = false;
    Frames(20);
    EXPECT_TRUE(anim_->GetCurrentAnimatorStateInfo(0).IsName("Grounded"));
}

TEST_F(LocomotionTest, TheCapsuleShrinksForACrouchAndLiesDownOnRequest) {
    auto* capsule = loco->Capsule();
    ASSERT_NE(capsule, nullptr);
    EXPECT_FLOAT_EQ(loco->OriginalHeight(), 1.8f);
    EXPECT_NEAR(capsule->center().y, 0.9f, 1e-5f);
    driver->request.crouch = true;
    Frames(60);
    EXPECT_NEAR(capsule->height(), 1.8f * 0.6f, 0.011f);
    // The centre is half the height, so the capsule's foot stays on the ground: crouched it is
    // 1.08 high with its centre at 0.54, standing 1.8 and 0.9.
    EXPECT_NEAR(capsule->center().y, 1.8f * 0.6f * 0.5f, 0.011f);
    driver->request.crouch = false;
    Frames(60);
    EXPECT_NEAR(capsule->height(), 1.8f, 0.011f);
    loco->SetCapsuleToHorizontal();
    // The direction names the capsule's long axis: 2 is z, lying along the body's forward, and 1
    // is y, upright. Back upright the centre is at 1, not at the 0.9 it had at the start.
    EXPECT_EQ(capsule->direction(), 2);
    EXPECT_NEAR(capsule->center().y, 0.55f, 1e-5f);
    loco->SetCapsuleToVertical();
    EXPECT_EQ(capsule->direction(), 1);
    EXPECT_NEAR(capsule->center().y, 1, 1e-5f);
}

TEST_F(LocomotionTest, ABodyWithoutACapsuleSaysSoAndStillSteps) {
    GameObject* boxy = GameObject::Create("Boxy");
    boxy->SetActive(false);
    boxy->AddComponent<BoxCollider>();
    boxy->AddComponent<Rigidbody>();
    boxy->AddComponent<Animator>()->SetRuntimeAnimatorController(AnimatorController::Load(content::PlayerContent::Controller));
    auto* l = boxy->AddComponent<AnimationController>();
    boxy->SetActive(true);
    l->ComponentInitialize();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Boxy collider cannot be cast to CapsuleCollider"));
    EXPECT_EQ(l->Capsule(), nullptr);
    // With no capsule found, a step and both capsule calls must pass over the null pointer; the
    // exception count at the end checks that.
    l->Move({});
    l->SetCapsuleToHorizontal();
    l->SetCapsuleToVertical();
    Frames(3);
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
}

TEST_F(LocomotionTest, LooksAtItsAimWithTheWeaponsOffset) {
    auto* holder = body->AddComponent<Game::Weapons::WeaponController>();
    auto* gun = GameObject::Create("Gun", body->transform())->AddComponent<Game::Weapons::RangedWeapon>();
    gun->AimOffset = {0.1f, -0.05f};
    holder->SetCurrentWeapon(gun);
    // The weapon holder was added after the locomotion had been set up, so the components are
    // looked up again to take it in.
    loco->ComponentInitialize();
    // Two different weights, so the value read back tells whether the aiming or the idle set is in
    // use.
    loco->advancedSettings.AimlookAtWeights.weight = 0.7f;
    loco->advancedSettings.IdlelookAtWeights.weight = 0.3f;
    driver->request.lookPos = {0, 0, 10};
    Frames(2);
    EXPECT_FLOAT_EQ(anim_->lookAtWeights().weight, 0.3f);
    EXPECT_LT(Vec3::Distance(anim_->lookAtPosition(), {0, 0, 10}), 1e-3f);
    driver->request.AttackState.Aim = true;
    Frames(2);
    EXPECT_FLOAT_EQ(anim_->lookAtWeights().weight, 0.7f);
    const Vector3 t = body->transform()->position();
    const float d = Vec3::Distance(t, {0, 0, 10});
    // The offset grows with the distance, so it stays the same angle at any range. At 10 units,
    // (0.1, -0.05) shifts the point 1 to the body's right and 0.5 down, from (0, 0, 10) to about
    // (1, -0.5, 10).
    const Vector3 expected = Vector3(0, 0, 10) + body->transform()->right() * (0.1f * d) + body->transform()->up() * (-0.05f * d);
    EXPECT_LT(Vec3::Distance(anim_->lookAtPosition(), expected), 1e-2f);
}

TEST_F(LocomotionTest, ResetBringsItBackToPlainLocomotion) {
    driver->request.die = true;
    driver->request.camMove = {0, 0, 1};
    Frames(10);
    ASSERT_EQ(loco->CurAnimState(), AnimState::Death);
    // The driver's request still says die, so one more step from it could put the body back into
    // death. No frame runs after Reset either, so the checks read what the call itself did.
    driver->locomotion = nullptr;  // nothing else steps it
    loco->Reset();
    EXPECT_EQ(loco->CurAnimState(), AnimState::Move);
    EXPECT_TRUE(loco->AnimOnGround);
    EXPECT_FALSE(loco->CurrentInput().die);
    EXPECT_EQ(loco->PrevFallVelocity(), Vector3(0));
    EXPECT_FALSE(loco->IsSuperFlying);
}

}  // namespace
}  // namespace player_test
