// The humanoid body: impacts from real contacts (two bodies, one shove), the speed knock-down,
// counted invulnerabilities, drowning, swimming, footsteps, death with its drops, the attack
// summary and the weapon queries.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/physics/PhysicsAll.h"
#include "game/player/Human.h"
#include "game/shop/PickUpManager.h"
#include "game/entities/EntityManager.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "game/player/Transformer.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/weapons/Weapon.h"
#include "tests/support/DamageFixture.h"

namespace {

using damage_test::Journal;
using engine::GameObject;
using engine::Vector3;
using Game::Damage::DamageType;
using Game::Humanoid::Human;
using Game::Weapons::MeleeAttackState;
using Game::Weapons::RangedAttackState;

// Opens the protected parts a test needs.
class TestHuman : public Human {
public:
    using Human::OnCollisionEnter;
    int FootstepIndex() const { return footstepIndex; }
    int SplashIdx() const { return SplashIndex; }
};
class TestPlayer : public Game::Players::Player {};

// A gun and a melee weapon whose state queries answer what the test sets.
class TestGun : public Game::Weapons::RangedWeapon {
public:
    // Returned unchanged on every query, so the test fixes the answer first and then asks the body
    // what it makes of it.
    RangedAttackState state = RangedAttackState::Idle;
    RangedAttackState GetRangedAttackState() override { return state; }
};
class TestMelee : public Game::Weapons::MeleeWeapon {
public:
    MeleeAttackState state = MeleeAttackState::PunchLeft1;
    MeleeAttackState GetMeleeAttackState() override { return state; }
};

// Writes "<kind> <what> at (x, z)" instead of placing pick-ups.
class JournalPickUps : public Game::Economy::PickUpManager {
public:
    // Height is left out on purpose of the text, so an expected line such as "health Random at
    // (11, 21)" pins x = 11 and z = 21 and says nothing about y.
    static std::string At(const Vector3& p) {
        return "(" + engine::ToString(p.x) + ", " + engine::ToString(p.z) + ")";
    }
    // The three overrides write to the same journal as the kill and hit-effect lines, so one
    // comparison checks both which drops came and where they fall in the order of a death.
    void GenerateBulletsOnPoint(const Vector3& p, Game::Weapons::AmmoTypes t) override {
        Journal().push_back("bullets " + engine::ToString(t) + " at " + At(p));
    }
    void GenerateHealthPackOnPoint(const Vector3& p, HealthPackType t) override {
        Journal().push_back("health " + engine::ToString(t) + " at " + At(p));
    }
    void GenerateWeaponOnPoint(const Vector3& p, Game::Weapons::WeaponNameList w) override {
        Journal().push_back("weapon " + engine::ToString(w) + " at " + At(p));
    }
};

// Calls a function from each per-frame hook.
class Driver : public engine::Behaviour {
public:
    // An empty function is skipped. Setting it to nullptr at the end of a test stops the calls
    // before the locals that the lambda captured by reference go out of scope.
    std::function<void()> onUpdate;
    void Update() override {
        if (onUpdate) onUpdate();
    }
};

// The defaults give an ordinary pedestrian at the origin. Tests name just the fields they change,
// as in {.wakeUp = false, .position = {10, 0, 20}}. With wakeUp off, RagdollWakeUper stays unset,
// and with player on, the component is a TestPlayer instead of a TestHuman.
struct BodyOptions {
    bool wakeUp = true;
    bool player = false;
    Vector3 position{0, 0, 0};
};

// Body() builds an initialised body and Shove() launches a second rigidbody at it, so that impacts
// pass through the physics step and not through a direct call. Components a test adds afterwards
// are unknown to the body until InitializationWithoutHPAndAnimator() runs again.
class HumanTest : public damage_test::DamageTest {
protected:

    // A 1 m box body on "Character" without gravity, facing +z.
    Human* Body(const std::string& name, BodyOptions o) {
        auto* go = GameObject::Create(name);
        // Kept inactive while it is assembled, so that activation happens with the collider, the
        // rigidbody, the stat tables and the wake-up template already in place.
        go->SetActive(false);
        go->SetLayer(engine::LayerMask::NameToLayer("Character"));
        go->transform()->SetPosition(o.position);
        go->AddComponent<engine::BoxCollider>()->SetSize({1, 1, 1});
        auto* rb = go->AddComponent<engine::Rigidbody>();
        rb->SetMass(70);
        // There is no floor in these tests, so gravity would carry the body out of the shover's
        // path. The frozen rotation keeps it facing +z, without which "front" and "behind" would
        // lose their meaning after a contact.
        rb->SetUseGravity(false);
        rb->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
        Human* h = o.player ? static_cast<Human*>(go->AddComponent<TestPlayer>()) : go->AddComponent<TestHuman>();
        // The cast gives null for a TestHuman, so only players get the stat tables, and they get
        // them before Initialization runs.
        if (auto* p = dynamic_cast<Game::Players::Player*>(h)) content::AddPlayerStatTables(p->stats);
        if (o.wakeUp) h->RagdollWakeUper = engine::Templates::Find("RagdollWakeUper");
        go->SetActive(true);
        h->Initialization(true);
        return h;
    }
    TestHuman* Opened(const std::string& name, BodyOptions o = {}) {
        // A TestPlayer is not a TestHuman, and the cast below would return null for one, so the
        // option is overruled here.
        o.player = false;
        return dynamic_cast<TestHuman*>(Body(name, o));
    }

    // A 1 m box, 3 m from the body's centre along `from`, moving at `speed` toward it.
    GameObject* Shove(Human* body, const Vector3& from, float speed, const char* layer = "Default") {
        auto* go = GameObject::Create("Shover");
        go->SetLayer(engine::LayerMask::NameToLayer(layer));
        // `from` must be a unit vector, as it sets both distance and speed. Centres 3 m apart
        // leave a 2 m gap between two 1 m boxes: at 12 m/s the contact comes after about 0.17 s,
        // at 4 m/s after 0.5 s.
        go->transform()->SetPosition(body->transform()->position() + from * 3.0f);
        go->AddComponent<engine::BoxCollider>()->SetSize({1, 1, 1});
        auto* rb = go->AddComponent<engine::Rigidbody>();
        rb->SetMass(70);
        rb->SetUseGravity(false);
        // The sign turns the offset into an approach: from (0, 0, 1) at speed 12 the velocity is
        // (0, 0, -12), straight back at the body.
        rb->SetVelocity(from * -speed);
        return go;
    }

    // Counts the requests made so far and not ragdolls in the scene, so a test can tell one
    // knock-down from two.
    static int Requests(const Human* h) { return h->RagdollRequestCount(); }
};

// --- Impacts from real contacts -----------------------------------------------------------------

TEST_F(HumanTest, ImpactDamageAndKnockDownsAsATable) {
    // One row is one body and one shover. The first fields set the scene up, and damage and
    // knockDown are what must come of it; they are separate because a body can be hurt and still
    // stay on its feet.
    struct Case {
        const char* what;
        Vector3 from;  // where the shover comes from
        float speed;
        const char* layer;
        BodyOptions body;
        bool inWater, collInvul;
        float damage;  // 0: no hit at all
        bool knockDown;
    };
    const Vector3 front{0, 0, 1}, behind{0, 0, -1}, side{1, 0, 0};
    // The BigDynamic rows show where the factor applies: 4 x 3 = 12 hurts a plain body although 8
    // from an ordinary object does not, so the raw speed alone does not decide. For the player the
    // factor is absent: 4 does nothing and 12 stays 12, not 36.
    const std::vector<Case> cases = {
        {"12 from the front", front, 12, "Default", {}, false, false, 12, true},
        {"12 from behind counts twice", behind, 12, "Default", {}, false, false, 24, true},
        {"12 from the side", side, 12, "Default", {}, false, false, 12, true},
        {"below the threshold", front, 8, "Default", {}, false, false, 0, false},
        {"a big dynamic object at 4 counts three times", front, 4, "BigDynamic", {}, false, false, 12, true},
        {"not for the player", front, 4, "BigDynamic", {.player = true}, false, false, 0, false},
        {"the player at 12", front, 12, "BigDynamic", {.player = true}, false, false, 12, true},
        {"in water", front, 12, "Default", {}, true, false, 0, false},
        {"without a wake-up template", front, 12, "Default", {.wakeUp = false}, false, false, 0, false},
        {"collision invulnerable: hurt, not knocked down", front, 12, "Default", {}, false, true, 12, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        BodyOptions o = c.body;
        // Bodies of earlier rows stay in the scene, so each row gets a place of its own: row 2
        // stands at x = 40, far more than the 3 m from which a shover starts.
        o.position = {20.0f * n++, 0, 0};
        auto* body = Body(c.what, o);
        // Water and invulnerability have to be set before the shover is launched, because they are
        // read when the contact happens.
        body->IsInWater = c.inWater;
        body->SetRDCollInvul(c.collInvul);
        Shove(body, c.from, c.speed, c.layer);
        // 30 frames of 0.02 s are 0.6 s, enough for the slowest shover, which needs 0.5 s to cross
        // the 2 m gap at 4 m/s.
        Frames(30);
        if (c.damage > 0) {
            EXPECT_NEAR(body->LastDamage, c.damage, 1e-3f) << c.what;
            EXPECT_NEAR(body->Health.Current, 100 - c.damage, 1e-3f) << c.what;
            EXPECT_EQ(body->LastDamageType, DamageType::Collision) << c.what;
            // A plain box has no driver to blame, so the hit has no owner. The car test below
            // covers the other case.
            EXPECT_EQ(body->LastHitOwner.get(), nullptr) << c.what;
            // The hit vector carries the direction alone; the strength of the impact is in
            // LastDamage.
            EXPECT_NEAR(engine::Vec3::Magnitude(body->LastHitVector), 1, 1e-4f) << c.what;
        } else {
            EXPECT_FLOAT_EQ(body->Health.Current, 100) << c.what;
        }
        EXPECT_EQ(Requests(body), c.knockDown ? 1 : 0) << c.what;
        if (c.knockDown) {
            // The assertion has to stop the test here, since the two lines after it read through
            // the request.
            ASSERT_TRUE(body->LastRagdollRequest()) << c.what;
            EXPECT_TRUE(body->LastRagdollRequest()->canWakeUp) << c.what;
            EXPECT_FALSE(body->LastRagdollRequest()->isDrowning) << c.what;
        }
    }
}

// The shover turns into a car by gaining vehicle components after its launch, which works because
// they are in place before the first frame runs. The driver sits on an object of his own, so the
// body can find him only through the vehicle it touched.
TEST_F(HumanTest, ACarHitNamesItsDriverAndRaisesTheAlarm) {
    auto* body = Body("Pedestrian", {});
    auto* car = Shove(body, {0, 0, 1}, 15, "BigDynamic");
    auto* driverObject = GameObject::Create("Driver");
    auto* driver = driverObject->AddComponent<Game::Vehicles::DriverStatus>();
    driver->Initialization(true);
    car->AddComponent<Game::Vehicles::DrivableVehicle>()->CurrentDriver = driver;
    car->AddComponent<Game::Vehicles::VehicleStatus>();
    Frames(30);
    EXPECT_EQ(body->LastHitOwner.get(), driver);
    // The car is on BigDynamic and the body is no player, so the speed counts three times: 15 x 3
    // = 45.
    EXPECT_NEAR(body->LastDamage, 45, 1e-3f);
    // The registry answers with a pointer, null for someone who never raised an alarm, so it is
    // checked before it is read.
    const float* alarm = Game::Entities::EntityManager::Instance().LastAlarmTime(driver);
    ASSERT_NE(alarm, nullptr);
    EXPECT_LE(*alarm, engine::Time::time());
}

TEST_F(HumanTest, ANegativeImpactHurtsByItsSize) {
    auto* body = Opened("Body");
    auto* other = GameObject::Create("Other")->AddComponent<engine::BoxCollider>();
    engine::Collision c;
    c.collider = other;
    c.gameObject = other->gameObject();
    // The product with the normal is 0 x 0 + 0 x 0 + (-12) x 1 = -12. Its size, 12, must be what
    // counts both for the threshold and for the damage, which leaves 100 - 12 = 88.
    c.relativeVelocity = {0, 0, -12};  // hard, but its product with the normal is negative
    engine::ContactPoint p;
    p.point = {0, 0.5f, 0.5f};
    p.normal = {0, 0, 1};
    c.contacts.push_back(p);
    body->OnCollisionEnter(c);
    EXPECT_FLOAT_EQ(body->LastDamage, 12);
    EXPECT_FLOAT_EQ(body->Health.Current, 88);
    EXPECT_EQ(body->LastHitVector, (Vector3{0, 0, 1}));  // normalised
    EXPECT_EQ(Requests(body), 1);

    // No contact points: nothing to measure.
    c.contacts.clear();
    // The relative velocity is still 12 here, so it is the empty contact list alone that keeps the
    // health at 88.
    body->OnCollisionEnter(c);
    EXPECT_FLOAT_EQ(body->Health.Current, 88);
}

// --- Speed knock-down ---------------------------------------------------------------------------

TEST_F(HumanTest, SpeedKnockDownAfterTheGraceOnItsOneSecondTick) {
    auto* body = Body("Runner", {});
    auto* still = Body("Still", {.position = {0, 0, 100}});
    // Moves the body by a jump instead of a velocity. The check compares positions one second
    // apart, so a jump of 30 m between two ticks reads as 30 m/s.
    auto move = [&](float dx) { body->transform()->SetPosition(body->transform()->position() + Vector3{dx, 0, 0}); };
    Frame();  // first tick: the grace starts counting
    move(30);
    // 50 frames of 0.02 s make one second, so each such block brings exactly one more tick. The
    // jump of 30 m is above the limit of 22, and only the grace holds the knock-down back.
    Frames(50);  // second tick, still in the 2 s grace
    EXPECT_EQ(Requests(body), 0);
    move(20);  // 20 m/s: below 22
    Frames(50);
    EXPECT_EQ(Requests(body), 0);
    // The grace is over by now, so the same 30 m jump that will knock the body down at the end is
    // stopped by the invulnerability alone.
    body->SetRDCollInvul(true);
    move(30);
    Frames(50);
    EXPECT_EQ(Requests(body), 0);
    body->SetRDCollInvul(false);
    // Height does not count.
    body->transform()->SetPosition(body->transform()->position() + Vector3{0, 40, 0});
    // 40 m in one tick would be far over the limit if y were part of the distance; x and z did not
    // change, so the speed reads 0.
    Frames(50);
    EXPECT_EQ(Requests(body), 0);
    // The control step: with grace and invulnerability gone, 30 m in a second gives one request.
    // Without it the zeros above could also mean that the check never runs.
    move(30);
    Frames(50);
    EXPECT_EQ(Requests(body), 1);
    EXPECT_TRUE(body->LastRagdollRequest()->canWakeUp);
    EXPECT_EQ(Requests(still), 0);
}

TEST_F(HumanTest, ReEnablingRestartsTheGrace) {
    auto* body = Body("Runner", {});
    // Four seconds, well past the 2 s grace, so that only a restarted grace can explain the
    // missing knock-down below.
    Frames(200);
    body->gameObject()->SetActive(false);
    body->gameObject()->SetActive(true);
    Frame();
    body->transform()->SetPosition({40, 0, 0});
    // The jump of 40 m falls into the second after the first new tick. At 40 m/s it would knock
    // the body down if switching the object off and on had kept the old grace.
    Frames(50);
    EXPECT_EQ(Requests(body), 0);
}

// --- Counted invulnerabilities ------------------------------------------------------------------

TEST_F(HumanTest, InvulnerabilitiesAreCounts) {
    // Collision and explosion invulnerability are separate counts, and the full one raises or
    // lowers both. Several effects can overlap, so a plain flag would be cleared by the first of
    // them to end.
    auto* body = Body("Body", {});
    body->SetRDCollInvul(true);  // one combo
    body->SetRDCollInvul(true);  // another
    body->SetRDCollInvul(false);  // the first ends
    EXPECT_TRUE(body->RDCollInvul());
    body->SetRDCollInvul(false);
    EXPECT_FALSE(body->RDCollInvul());
    // If the count sank to -1 here, the next SetRDCollInvul(true) would only bring it back to 0
    // and the body would stay vulnerable.
    body->SetRDCollInvul(false);  // never below 0
    body->SetRDCollInvul(true);
    EXPECT_TRUE(body->RDCollInvul());
    body->SetRDCollInvul(false);

    body->SetRDFullInvul(true);
    EXPECT_TRUE(body->RDFullInvul());
    EXPECT_TRUE(body->RDExpInvul());
    // Collision stands at 1 and explosion drops to 0. The full query needs both, so it turns false
    // while the collision query stays true.
    body->SetRDExpInvul(false);
    EXPECT_FALSE(body->RDFullInvul());
    EXPECT_TRUE(body->RDCollInvul());
    // Lowers both counts: collision goes from 1 to 0, and explosion, already at 0, stays there.
    body->SetRDFullInvul(false);
    EXPECT_FALSE(body->RDCollInvul());
    EXPECT_FALSE(body->RDExpInvul());
}

// --- Drowning, swimming, footsteps --------------------------------------------------------------

TEST_F(HumanTest, DrowningIsScaledByTheFrameTime) {
    auto* body = Body("Swimmer", {});
    auto* driver = GameObject::Create("Driver")->AddComponent<Driver>();
    // Called once per frame, as the damage is meant per second: a frame of 0.05 s costs 10 x 2 x
    // 0.05 = 1, so four frames take 4 of the 100.
    driver->onUpdate = [&] { body->Drowning(3, 2); };
    Frames(4, 0.05f);  // 4 x 10 x 2 x 0.05
    EXPECT_NEAR(body->Health.Current, 96, 1e-3f);
    EXPECT_EQ(body->LastDamageType, DamageType::Water);
    // Death leaves Instant as the last damage type. The driver keeps calling Drowning, and any hit
    // that still got through would turn the type back to Water.
    body->Die();
    Frames(4, 0.05f);  // dead: nothing more
    EXPECT_EQ(body->LastDamageType, DamageType::Instant);
}

TEST_F(HumanTest, SwimmingHoldsTheBodyBelowTheSurfaceAndSwitchesToFists) {
    auto* body = Body("Swimmer", {});
    auto* locomotion = body->gameObject()->AddComponent<Game::Players::AnimationController>();
    auto* sensor = body->gameObject()->AddComponent<Game::Sensors::SurfaceSensor>();
    sensor->SetEnabled(false);  // the test sets what it senses
    locomotion->SurfaceSensor = sensor;
    sensor->waterHeight = 5;
    auto* holder = body->gameObject()->AddComponent<Game::Weapons::WeaponController>();
    auto* fistsObject = GameObject::Create("Fists", body->transform());
    auto* fists = fistsObject->AddComponent<TestMelee>();
    auto* pistolObject = GameObject::Create("Pistol", body->transform());
    auto* pistol = pistolObject->AddComponent<TestGun>();
    // The fists sit in the slot of type None and the pistol in Additional. Both have to be in the
    // set, since swimming must find the fists there while the pistol is in hand.
    holder->WeaponSet.Slots = {{Game::Weapons::WeaponSlotTypes::None, nullptr, fists, nullptr},
                               {Game::Weapons::WeaponSlotTypes::Additional, nullptr, pistol, nullptr}};
    holder->SetCurrentWeapon(pistol);
    // Body() initialised the human before the locomotion, the sensor and the holder existed. This
    // second pass lets it find them and leaves health as it is.
    body->InitializationWithoutHPAndAnimator();

    auto* driver = GameObject::Create("Driver")->AddComponent<Driver>();
    driver->onUpdate = [&] { body->Swim(); };
    // With water at 5 the body is drawn toward y = 3.4. It starts at 0, so a single frame moves it
    // 0.1 x 3.4 = 0.34; more frames would bring it closer and spoil the figure.
    Frame(0.02f);  // lerp factor 5 x 0.02: a tenth of the way to 3.4
    EXPECT_NEAR(body->transform()->position().y, 0.34f, 0.01f);
    EXPECT_EQ(holder->CurrentWeapon(), fists);
    EXPECT_FALSE(pistolObject->activeSelf());
    driver->onUpdate = nullptr;
}

TEST_F(HumanTest, FootstepsFollowTheInputAndSkipMissingClips) {
    auto* body = Opened("Walker");
    auto* locomotion = body->gameObject()->AddComponent<Game::Players::AnimationController>();
    auto* sensor = body->gameObject()->AddComponent<Game::Sensors::SurfaceSensor>();
    sensor->SetEnabled(false);  // the test sets what it senses
    locomotion->SurfaceSensor = sensor;
    body->InitializationWithoutHPAndAnimator();
    // Each clip lasts 10 s. The frame counts in the second half of the test are worked out from
    // that length.
    body->footsteps = {engine::AudioClip::CreateSilent("StepA", 10), engine::AudioClip::CreateSilent("StepB", 10)};
    auto* source = body->AudioSource.get();
    ASSERT_NE(source, nullptr);

    // Does an idle source start a step? a = 2 max(|forward|, |strafe|), quartered at 0.6 or
    // below, silent at 0.1 or below.
    struct Case {
        float forward, strafe;
        bool ground, water, plays;
    };
    // Worked through: 0.3 gives a = 0.6, quartered to 0.15, which plays; 0.2 gives 0.4, quartered
    // to 0.1, which is silent; 0.25 with 0.1 takes the larger, 0.5, quartered to 0.125, which
    // plays. The last two rows show that full input is silent in the air but not in water.
    const std::vector<Case> cases = {
        {0.5f, 0, true, false, true},    {0, -0.5f, true, false, true}, {0.3f, 0, true, false, true},
        {0.2f, 0, true, false, false},   {0.05f, 0, true, false, false}, {0.25f, 0.1f, true, false, true},
        {1, 0, false, false, false},     {1, 0, false, true, true},
    };
    for (const Case& c : cases) {
        // The question is whether Footsteps starts a step, so a sound left over from the previous
        // row must be stopped first.
        source->Stop();
        locomotion->forwardAmount = c.forward;
        locomotion->strafeAmount = c.strafe;
        sensor->currSurfaceStatePack.SetTypePack(c.ground, false, c.water);
        body->Footsteps();
        EXPECT_EQ(source->isPlaying(), c.plays) << c.forward << " " << c.strafe << " " << c.ground << c.water;
    }

    // While the step plays, the clock runs at a x frame time; at 0 both indices move on, each
    // wrapping past its own array (no splashes here: in water no one-shot plays, nothing breaks).
    source->Stop();
    locomotion->forwardAmount = 1;  // a = 2
    sensor->currSurfaceStatePack.SetTypePack(true, false, true);
    auto* driver = GameObject::Create("Driver")->AddComponent<Driver>();
    driver->onUpdate = [&] { body->Footsteps(); };
    std::vector<int> indices;
    for (int i = 0; i < 70; ++i) {
        // The step clock gains a x frame time = 2 x 0.25 = 0.5 s per frame, so a 10 s clip takes
        // 20 frames. 70 frames reach the change at frame 60 and end before the one at 80.
        Frame(0.25f);  // half a second of step clock per frame: a new step every 20 frames
        // Records the index just when it differs from the last one, which turns 70 frames into the
        // short sequence compared below.
        if (indices.empty() || indices.back() != body->FootstepIndex()) {
            indices.push_back(body->FootstepIndex());
        }
    }
    // Frame 0 starts step A; frame 20 moves on to B, but in water the one-shot would be a splash
    // and there is none, so the source falls idle at frame 40 and starts B itself; frame 60
    // moves on to A again.
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 0}));
    // The splash index moves on together with the footstep index; with an empty splash array it
    // has to stay at 0.
    EXPECT_EQ(body->SplashIdx(), 0);

    // No clips at all: nothing plays.
    body->footsteps.clear();
    source->Stop();
    Frames(30, 0.5f);
    EXPECT_FALSE(source->isPlaying());
    driver->onUpdate = nullptr;
}

// --- Death and drops ----------------------------------------------------------------------------

struct Gunman {
    // Both pointers refer to components of scene objects and own nothing; the gun hangs on a child
    // of the body.
    Human* body;
    TestGun* gun;
};

class HumanDeathTest : public HumanTest {
protected:
    Gunman ArmedBody(const std::string& name) {
        // The drop positions in the tests below follow from this place: health at (11, 21),
        // bullets at (10, 21) and the weapon at (9, 21) lie one metre along +z and 1, 0 and -1 m
        // along x.
        auto* body = Body(name, {.wakeUp = false, .position = {10, 0, 20}});
        auto* holder = body->gameObject()->AddComponent<Game::Weapons::WeaponController>();
        auto* gun = GameObject::Create("Glock", body->transform())->AddComponent<TestGun>();
        gun->AmmoType = Game::Weapons::AmmoTypes::mm9;
        gun->WeaponNameInList = Game::Weapons::WeaponNameList::Glock;
        holder->SetCurrentWeapon(gun);
        body->InitializationWithoutHPAndAnimator();
        return {body, gun};
    }
    Game::Players::Player* Player(float health) {
        auto* manager = GameObject::Create("PlayerManager")->AddComponent<Game::Players::PlayerManager>();
        auto* p = GameObject::Create("ThePlayer", nullptr)->AddComponent<TestPlayer>();
        content::AddPlayerStatTables(p->stats);
        p->Initialization(true);
        // Set after Initialization, so that the set-up cannot replace the value the test asked
        // for.
        p->Health.Current = health;
        manager->Player = p;
        return p;
    }
};

// Whether a health pack drops depends on the player's health: 49 brings one and 50 does not, which
// fixes the limit between the two.
TEST_F(HumanDeathTest, APlayerAt49KillsAnArmedGunman) {
    GameObject::Create("PickUps")->AddComponent<JournalPickUps>();
    auto* player = Player(49);
    Gunman g = ArmedBody("Gunman");
    g.body->Die(player);
    // The drops come with the death, inside the hit; the hit effect follows.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"NpcKilled Gunman by ThePlayer NoneFaction",
                                                   "health Random at (11, 21)", "bullets mm9 at (10, 21)",
                                                   "weapon Glock at (9, 21)", "Blood"}));
    ASSERT_TRUE(g.body->LastRagdollRequest());
    EXPECT_FALSE(g.body->LastRagdollRequest()->canWakeUp);  // a corpse
    EXPECT_EQ(Requests(g.body), 1);

    // A healthier player, fists: nothing drops.
    Journal().clear();
    player->Health.Current = 50;
    g.gun->WeaponNameInList = Game::Weapons::WeaponNameList::Fists;
    Gunman second = ArmedBody("Second");
    // The name Fists suppresses the weapon drop alone. ArmedBody still gave the gun mm9
    // ammunition, so the bullets line remains, while the health pack is missing because the player
    // is at 50.
    second.gun->WeaponNameInList = Game::Weapons::WeaponNameList::Fists;
    second.body->Die(player);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"NpcKilled Second by ThePlayer NoneFaction",
                                                   "bullets mm9 at (10, 21)", "Blood"}));
}

TEST_F(HumanDeathTest, AMissingPickUpTemplateEndsTheDropsNotTheDeath) {
    Gunman g = ArmedBody("Gunman");
    g.body->IsInWater = true;
    // No journal manager was created, so no template is assigned for the bullets. The error must
    // be logged and the death still go on to its ragdoll request, which carries isDrowning because
    // the body was in water.
    g.body->Die();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Pickup bullets for weapon mm9 not assigned!"));
    ASSERT_TRUE(g.body->LastRagdollRequest());
    EXPECT_TRUE(g.body->LastRagdollRequest()->isDrowning);
}

TEST_F(HumanDeathTest, ABodyParkedInThePoolDropsNothingAndStays) {
    GameObject::Create("PickUps")->AddComponent<JournalPickUps>();
    Player(10);
    Gunman g = ArmedBody("Parked");
    // Being a child of the pool object is what marks the body as parked. The player at health 10
    // and the armed gun would otherwise bring all three drops.
    g.body->transform()->SetParent(pools->transform());
    g.body->Die();
    EXPECT_TRUE(g.body->IsDead());
    EXPECT_EQ(Requests(g.body), 0);
    // Only the journal pick-ups write "at (", so this rules out drops while other lines about the
    // death may still be there.
    for (const auto& line : Journal()) EXPECT_EQ(line.find("at ("), std::string::npos) << line;
}

TEST_F(HumanDeathTest, APooledBodyGoesBackAndComesBackWhole) {
    // Static, so that the template is registered once and the reference stays valid if the test is
    // repeated in the same process.
    static engine::Template& t = engine::Templates::Register("HumanTest.Pooled", [](GameObject& root) {
        root.AddComponent<Human>();
    });
    auto* go = pools->GetFromPool(t);
    auto* body = go->GetComponent<Human>();
    EXPECT_FLOAT_EQ(body->Health.Current, 100);  // Init on take
    EXPECT_TRUE(Game::Entities::EntityManager::Instance().IsRegistered(body));
    // Subscribed only to show that the subscription does not survive the trip through the pool:
    // the count below must be 0 when the object is taken again.
    body->DiedEvent.Add([] { Journal().push_back("died"); });
    body->Die();
    EXPECT_FALSE(go->activeSelf());  // back in its pool
    EXPECT_FALSE(pools->IsInUse(go));
    // The pool hands out the very same object, so `body` still points at a live component and the
    // checks after this line are about a reused body and not a fresh one.
    EXPECT_EQ(pools->GetFromPool(t), go);
    EXPECT_FALSE(body->IsDead());
    EXPECT_EQ(body->DiedEvent.Count(), 0u);
    EXPECT_FLOAT_EQ(body->Health.Current, 100);
}

TEST_F(HumanDeathTest, ADeathFinishedAgainFromOutsideDropsOnce) {
    GameObject::Create("PickUps")->AddComponent<JournalPickUps>();
    Player(10);
    Gunman g = ArmedBody("Gunman");
    g.body->Die();
    // A copy, not a reference: the comparison below needs the journal as it was before the second
    // call.
    const auto first = Journal();
    g.body->OnDieEventCaller();
    EXPECT_EQ(Journal(), first);
    EXPECT_EQ(Requests(g.body), 1);
}

// --- Creation, set-up and the ragdoll entries ---------------------------------------------------

TEST_F(HumanTest, CreationPreparesTheWakeUpPoolAndResolvesTheLayers) {
    Body("Body", {});
    // The first body prepares two vacant wake-up objects. A second body that prepared its own
    // would raise the number to 4.
    EXPECT_EQ(pools->VacantCount("RagdollWakeUper"), 2);
    EXPECT_EQ(Human::CharacterLayer(), engine::LayerMask::NameToLayer("Character"));
    EXPECT_EQ(Human::BigDynamicLayer(), engine::LayerMask::NameToLayer("BigDynamic"));
    Body("Second", {.position = {5, 0, 0}});
    EXPECT_EQ(pools->VacantCount("RagdollWakeUper"), 2);  // one pool
}

TEST_F(HumanTest, RootModelMetarigAndHips) {
    auto* go = GameObject::Create("Body");
    go->AddComponent<engine::Animator>();  // the body's own animator does not count
    auto* model = GameObject::Create("Model", go->transform());
    model->AddComponent<engine::Animator>();
    auto* metarig = GameObject::Create("metarig", model->transform());
    auto* hips = GameObject::Create("hips", metarig->transform());
    // Added after the model, the metarig and the hips, so the whole hierarchy exists when the body
    // looks for its parts.
    auto* body = go->AddComponent<Human>();
    body->Initialization(true);
    EXPECT_EQ(body->rootModel.get(), model);
    EXPECT_EQ(body->GetMetarig(), metarig->transform());
    EXPECT_EQ(body->GetHips(), hips->transform());
    EXPECT_NE(body->AudioSource.get(), nullptr);
    // The static lookup on the root object finds nothing although the body knows its hips, because
    // the metarig lies one level deeper, under Model.
    EXPECT_EQ(Human::GetHipsTransform(go), nullptr);
    EXPECT_EQ(body->GetRagdollHips(), nullptr);
    EXPECT_EQ(body->MainRigidbody(), nullptr);
}

TEST_F(HumanTest, TransformerBodiesKeepOutOfWakingRagdolls) {
    auto* body = Body("Robot", {});
    body->IsTransformer = true;
    auto* t = body->gameObject()->AddComponent<Game::Players::Transformer>();
    body->Transformer = t;
    // Two of the overloads refuse a waking ragdoll for a transformer body, so neither call may add
    // a request.
    body->ReplaceOnRagdoll(true, false);
    body->ReplaceOnRagdoll(true, Vector3{0, 1, 0}, false);
    EXPECT_EQ(Requests(body), 0);
    body->ReplaceOnRagdoll(false, false);  // a robot's death
    EXPECT_EQ(Requests(body), 1);
    t->currentForm = Game::Players::TransformerForm::Car;
    body->ReplaceOnRagdoll(false, false);  // not at all in car form
    EXPECT_EQ(Requests(body), 1);
    // The overload with a force is not stopped by the car form when the ragdoll does not wake up,
    // unlike the one without a force just above.
    body->ReplaceOnRagdoll(false, Vector3{0, 5, 0}, false);
    EXPECT_EQ(Requests(body), 2);
    EXPECT_EQ(body->LastRagdollRequest()->force, (Vector3{0, 5, 0}));
    // A made-up non-null value that is compared but never read through. It proves that the call
    // itself writes null to the output parameter instead of leaving it alone.
    GameObject* ragdoll = reinterpret_cast<GameObject*>(1);
    body->ReplaceOnRagdoll(true, ragdoll, true);
    EXPECT_EQ(ragdoll, nullptr);  // none yet
    EXPECT_EQ(Requests(body), 3);
}

TEST_F(HumanTest, OwnedHitsRaiseTheAlarmOnceEveryTwoSeconds) {
    auto* body = Body("Victim", {});
    auto* attacker = Entity("Attacker");
    auto& registry = Game::Entities::EntityManager::Instance();
    // A hit without an owner has nobody to raise the alarm about, so the registry must not file an
    // entry under null.
    body->OnHit(DamageType::Bullet, nullptr, 1, {}, {}, 0);
    EXPECT_EQ(registry.LastAlarmTime(nullptr), nullptr);
    Frames(10);
    const float t0 = engine::Time::time();
    body->OnHit(DamageType::Bullet, attacker, 1, {}, {}, 0);
    ASSERT_NE(registry.LastAlarmTime(attacker), nullptr);
    EXPECT_FLOAT_EQ(*registry.LastAlarmTime(attacker), t0);
    Frames(50);  // 1 s later: no new alarm
    // The hit itself still lands; only the alarm is held back, so the stored time remains that of
    // the first hit.
    body->OnHit(DamageType::Bullet, attacker, 1, {}, {}, 0);
    EXPECT_FLOAT_EQ(*registry.LastAlarmTime(attacker), t0);
    Frames(50);  // 2 s after the first
    body->OnHit(DamageType::Bullet, attacker, 1, {}, {}, 0);
    EXPECT_FLOAT_EQ(*registry.LastAlarmTime(attacker), engine::Time::time());
}

// --- Attack summary and weapon queries ----------------------------------------------------------

TEST_F(HumanTest, AttackSummaryRuleByRule) {
    auto* body = Body("Fighter", {.wakeUp = false});
    auto* holder = body->gameObject()->AddComponent<Game::Weapons::WeaponController>();
    auto* gun = GameObject::Create("Gun", body->transform())->AddComponent<TestGun>();
    gun->RangedWeaponType = Game::Weapons::RangedWeaponType::AssaultRifle;
    auto* melee = GameObject::Create("Knife", body->transform())->AddComponent<TestMelee>();
    melee->MeleeType = Game::Weapons::MeleeWeapon::MeleeWeaponType::Knife;
    body->InitializationWithoutHPAndAnimator();

    using Game::Weapons::RangedWeaponType;
    using MWT = Game::Weapons::MeleeWeapon::MeleeWeaponType;
    // The weapon, its answers and the cooldown go in; the fields from `melee` on are the summary
    // expected back. The state of the weapon not in hand is set too and must not show up in the
    // result.
    struct Case {
        const char* what;
        Game::Weapons::Weapon* weapon;
        bool attack;
        RangedAttackState gunState;
        MeleeAttackState meleeState;
        bool cooldown;
        MeleeAttackState melee;
        RangedAttackState ranged;
        RangedWeaponType rangedType;
        MWT meleeType;
        bool aim, canAttack;
    };
    const auto S = RangedAttackState::Shoot;
    // Without an attack a gun reports just its reload, and a ready Shoot becomes None. With one it
    // aims in every state listed but may fire only on Shoot. A knife aims while on cooldown, where
    // its swing is replaced by Idle, but not when the swing is None or Idle.
    const std::vector<Case> cases = {
        {"gun, no attack, ready", gun, false, S, {}, false, MeleeAttackState::None, RangedAttackState::None,
         RangedWeaponType::AssaultRifle, MWT::Hand, false, false},
        {"gun, no attack, reloading", gun, false, RangedAttackState::Recharge, {}, false, MeleeAttackState::None,
         RangedAttackState::Recharge, RangedWeaponType::AssaultRifle, MWT::Hand, false, false},
        {"gun, attack, shoot", gun, true, S, {}, false, MeleeAttackState::None, S, RangedWeaponType::AssaultRifle,
         MWT::Hand, true, true},
        {"gun, attack, friend in line", gun, true, RangedAttackState::ShootInFriendly, {}, false, MeleeAttackState::None,
         RangedAttackState::ShootInFriendly, RangedWeaponType::AssaultRifle, MWT::Hand, true, false},
        {"gun, attack, idle", gun, true, RangedAttackState::Idle, {}, false, MeleeAttackState::None,
         RangedAttackState::Idle, RangedWeaponType::AssaultRifle, MWT::Hand, true, false},
        {"knife, no attack", melee, false, S, MeleeAttackState::StabRight1, false, MeleeAttackState::None,
         RangedAttackState::None, RangedWeaponType::None, MWT::Hand, false, false},
        {"knife, attack", melee, true, S, MeleeAttackState::StabRight1, false, MeleeAttackState::StabRight1,
         RangedAttackState::None, RangedWeaponType::None, MWT::Knife, true, true},
        {"knife, attack, on cooldown", melee, true, S, MeleeAttackState::StabRight1, true, MeleeAttackState::Idle,
         RangedAttackState::None, RangedWeaponType::None, MWT::Knife, true, false},
        {"knife, attack, no swing", melee, true, S, MeleeAttackState::None, false, MeleeAttackState::None,
         RangedAttackState::None, RangedWeaponType::None, MWT::Knife, false, false},
        {"knife, attack, swing says idle", melee, true, S, MeleeAttackState::Idle, false, MeleeAttackState::Idle,
         RangedAttackState::None, RangedWeaponType::None, MWT::Knife, false, false},
    };
    Frames(100);  // 2 s of game time, so a cooldown can lie in the past
    for (const Case& c : cases) {
        holder->SetCurrentWeapon(c.weapon);
        gun->state = c.gunState;
        melee->state = c.meleeState;
        melee->AttackDelay = 1;
        // With a delay of 1 s, a last attack at the present moment has 0 s behind it and blocks,
        // while one 1.5 s ago has run out.
        melee->lastAttackTime = c.cooldown ? engine::Time::time() : engine::Time::time() - 1.5f;
        // The reference leads to the summary kept in the body, so another call overwrites what `s`
        // shows. A caller that needs an older result has to copy it, as WeaponQueries does.
        const auto& s = body->UpdateAttackState(c.attack);
        EXPECT_EQ(s.MeleeAttackState, c.melee) << c.what;
        EXPECT_EQ(s.RangedAttackState, c.ranged) << c.what;
        EXPECT_EQ(s.RangedWeaponType, c.rangedType) << c.what;
        EXPECT_EQ(s.MeleeWeaponType, c.meleeType) << c.what;
        EXPECT_EQ(s.Aim, c.aim) << c.what;
        EXPECT_EQ(s.CanAttack, c.canAttack) << c.what;
        EXPECT_EQ(&s, &body->UpdateAttackState(c.attack)) << "one summary per body";
    }
}

TEST_F(HumanTest, WeaponQueries) {
    auto* body = Body("Fighter", {.wakeUp = false});
    // Without a weapon holder the queries fall back to harmless answers: melee, no ranged type,
    // ammunition present, and no change of weapon or attack.
    EXPECT_EQ(body->GetWeaponType(), Game::Weapons::WeaponArchetype::Melee);  // no holder
    EXPECT_EQ(body->GetRangedWeaponType(), Game::Weapons::RangedWeaponType::None);
    EXPECT_TRUE(body->CheckWeaponAmmoExist());
    EXPECT_FALSE(body->ChangeTypeOfWeapon(Game::Weapons::WeaponArchetype::Ranged));
    const auto idle = body->UpdateAttackState(true);
    EXPECT_FALSE(idle.CanAttack);

    auto* holder = body->gameObject()->AddComponent<Game::Weapons::WeaponController>();
    auto* gun = GameObject::Create("Gun", body->transform())->AddComponent<TestGun>();
    gun->RangedWeaponType = Game::Weapons::RangedWeaponType::Pistol;
    auto* fists = GameObject::Create("Fists", body->transform())->AddComponent<TestMelee>();
    body->InitializationWithoutHPAndAnimator();
    holder->Weapons = {fists};
    // Refused although the fists match the wanted type, because a list of one leaves nothing to
    // change to.
    EXPECT_FALSE(body->ChangeTypeOfWeapon(Game::Weapons::WeaponArchetype::Melee));  // one listed weapon
    holder->Weapons = {fists, gun};
    gun->ammoInCartridgeCount = 0;
    gun->AmmoOutOfCartridgeCount = 0;
    EXPECT_FALSE(body->ChangeTypeOfWeapon(Game::Weapons::WeaponArchetype::Ranged));  // no ammunition
    // A reserve is enough for the change even with an empty cartridge. With 7 in reserve and room
    // for 5, the reload below leaves 5 loaded and 2 behind.
    gun->AmmoOutOfCartridgeCount = 7;
    gun->AmmoCartridgeCapacity = 5;
    EXPECT_TRUE(body->ChangeTypeOfWeapon(Game::Weapons::WeaponArchetype::Ranged));
    EXPECT_EQ(body->GetWeaponType(), Game::Weapons::WeaponArchetype::Ranged);
    EXPECT_EQ(body->GetRangedWeaponType(), Game::Weapons::RangedWeaponType::Pistol);
    EXPECT_TRUE(body->CheckWeaponAmmoExist());
    body->CheckReloadOnWakeUp();  // the empty cartridge is filled from the reserve
    EXPECT_EQ(gun->ammoInCartridgeCount, 5);
    EXPECT_EQ(gun->AmmoOutOfCartridgeCount, 2);
    // Loaded rounds and reserve both have to be 0 before the ammunition counts as gone.
    gun->ammoInCartridgeCount = 0;
    gun->AmmoOutOfCartridgeCount = 0;
    EXPECT_FALSE(body->CheckWeaponAmmoExist());

    // Each overload of Attack leaves its kind of target in the holder's parameters: a direction
    // here, then an entity with its victim, then neither. The braces build a Vector3, which
    // selects the overload by direction.
    body->Attack({0, 0, 1});
    EXPECT_EQ(holder->attackTargetParameters.AttackMethod, Game::Weapons::AttackMethod::AttackByDirection);
    body->Attack(body);
    EXPECT_EQ(holder->attackTargetParameters.AttackMethod, Game::Weapons::AttackMethod::AttackEntity);
    EXPECT_EQ(holder->attackTargetParameters.Victim.get(), body);
    body->Attack();
    EXPECT_EQ(holder->attackTargetParameters.AttackMethod, Game::Weapons::AttackMethod::Attack);
}

}  // namespace
