// NPC bodies and statuses on the street: controller switching, alarms from friends, collision
// damage and speed knock-downs with the status's own thresholds, the sector check's grace, the
// health pack drop and the exit-vehicle state's reset.

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "game/core/SectorManager.h"
#include "game/shop/PickUpManager.h"
#include "game/entities/EntityManager.h"
#include "tests/support/NpcFixture.h"

namespace npc_test {
namespace {

using Game::Damage::DamageType;
using Game::Enemy::BaseControllerNPC;

// Stands in for the pick-up manager and turns each drop request into a word in a list, so a test
// can compare what was asked for, and in which order, without any pick-up being made. The point
// and the kind of ammo or weapon are ignored; only the kind of health pack is kept.
class DropLog : public Game::Economy::PickUpManager {
public:
    std::vector<std::string> drops;
    void GenerateBulletsOnPoint(const Vector3&, Game::Weapons::AmmoTypes) override { drops.push_back("bullets"); }
    void GenerateHealthPackOnPoint(const Vector3&, HealthPackType t) override {
        drops.push_back("health " + std::string(engine::ToString(t)));
    }
    void GenerateWeaponOnPoint(const Vector3&, Game::Weapons::WeaponNameList) override { drops.push_back("weapon"); }
};

// Each test starts on a freshly loaded street, takes bodies from the pool and reads the outcome
// from the body's status, its current controller or the pool itself. Physics contacts are handed
// over by Bump, so speed and normal are exact instead of depending on a simulated crash.
class NpcBodyTest : public NpcTest {
protected:
    void SetUp() override {
        NpcTest::SetUp();
        LoadStreet();
    }
    // A collision as the physics reports it to the status.
    static void Bump(HumanoidStatusNPC* npc, const Vector3& relativeVelocity, const Vector3& normal, GameObject* other) {
        // The single contact sits a metre above the body's origin. A null other object is allowed
        // and leaves the collider and transform null too.
        engine::Collision c;
        c.gameObject = other;
        c.collider = other ? other->GetComponent<engine::Collider>() : nullptr;
        c.transform = other ? other->transform() : nullptr;
        c.relativeVelocity = relativeVelocity;
        c.contacts.push_back({npc->transform()->position() + Vector3(0, 1, 0), normal});
        // The handler is called directly through the engine's base type, with no physics step
        // between, so a caller can read the damage as soon as Bump returns.
        static_cast<engine::Behaviour*>(npc)->OnCollisionEnter(c);
    }
};

// Follows one body through its controller changes: the same type again, another type, a type
// without a template, then a return to the pool. At no point may two controllers be attached, so
// the old one is released before the new one is fetched.
TEST_F(NpcBodyTest, ControllersSwitchOneAtATime) {
    HumanoidStatusNPC* npc = Take(content::Npcs::PoliceOfficer, {0, 0, 20});
    auto* body = npc->BaseNPC.get();
    BaseControllerNPC* quiet = body->CurrentController();
    ASSERT_NE(quiet, nullptr);
    EXPECT_TRUE(quiet->IsInited);
    EXPECT_EQ(quiet->CurrentControlledNpc.get(), body);

    BaseControllerNPC* same = nullptr;
    body->ChangeController(NPCType::Simple, same);
    EXPECT_EQ(same, quiet) << "the running controller, not initialised again";

    BaseControllerNPC* smart = nullptr;
    body->ChangeController(NPCType::Smart, smart);
    ASSERT_NE(smart, nullptr);
    EXPECT_FALSE(quiet->IsInited);
    EXPECT_FALSE(Game::PoolManager::Instance()->IsInUse(quiet->gameObject())) << "the old brain went back";
    EXPECT_TRUE(smart->transform()->IsChildOf(npc->transform()));

    try {
        // The failure comes after the release of the smart controller. Code that catches this
        // exception is therefore left with a body that has no controller and reports None, not
        // with the one it had before.
        body->ChangeController(NPCType::Bot);
        ADD_FAILURE() << "no template for Bot";
    } catch (const engine::Exception& e) {
        EXPECT_EQ(std::string(e.what()), "Controller type 'Bot' for NPC '" + npc->gameObject()->name() + "' not assigned!");
    }
    EXPECT_EQ(body->CurrentController(), nullptr) << "the old controller was returned first";
    EXPECT_EQ(body->CurrentControllerType(), NPCType::None);

    // The body goes back in the state the failed switch left, without a controller, so the next
    // take shows that the quiet start does not rely on what was running before.
    Game::PoolManager::Instance()->ReturnToPool(npc->gameObject());
    HumanoidStatusNPC* again = Take(content::Npcs::PoliceOfficer, {0, 0, 20});
    EXPECT_EQ(Controller(again), NPCType::Simple) << "a take starts quiet";
}

TEST_F(NpcBodyTest, AnAlarmFromAFriendChangesNothing) {
    HumanoidStatusNPC* police = Take(content::Npcs::PoliceOfficer, {0, 0, 20});
    HumanoidStatusNPC* civilian = Take(content::Npcs::Civilian, {10, 0, 20});
    police->OnStatusAlarm(civilian);
    EXPECT_EQ(Controller(police), NPCType::Simple) << "civilians are the police's friends";
    police->OnStatusAlarm(player);
    EXPECT_EQ(Controller(police), NPCType::Smart);
    auto* smart = dynamic_cast<Game::Enemy::SmartHumanoidController*>(police->BaseNPC->CurrentController());
    ASSERT_NE(smart, nullptr);
    EXPECT_TRUE(smart->ChangeOnDummy()) << "armed to go quiet again";
    // The list already holds one entry from the player's alarm. An accepted civilian would make it
    // two, so a size of 1 means the friend was refused.
    smart->AddPersonalTarget(civilian);
    EXPECT_EQ(smart->PersonalTargets().size(), 1u) << "never a friend as a target";
}

// The damage follows the product of relative velocity and contact normal, taken by its size.
// Against the post, 9.9 stays under the threshold of 10 and costs nothing, 10 costs 10, and -12
// costs 12. The big dynamic crate has a lower threshold: 5 in front already costs 30, while 3 from
// behind costs nothing.
TEST_F(NpcBodyTest, CollisionsHurtBySizeWithTheStatusThresholds) {
    auto* crate = GameObject::Create("Crate");
    crate->SetLayer(content::Layers::BigDynamic);
    crate->AddComponent<engine::BoxCollider>();
    auto* wall = GameObject::Create("Post");
    wall->SetLayer(content::Layers::ComplexStaticObject);
    wall->AddComponent<engine::BoxCollider>();
    struct Case {
        const char* what;
        Vector3 relativeVelocity;  // the NPC faces +z
        Vector3 normal;
        GameObject* other;
        float damage;  // 0: nothing happens
    };
    for (const Case& c : {Case{"9.9 from the side", {9.9f, 0, 0}, {1, 0, 0}, wall, 0},
                          Case{"10 from the side", {10, 0, 0}, {1, 0, 0}, wall, 10},
                          Case{"5 from a big dynamic object in front", {0, 0, 5}, {0, 0, 1}, crate, 30},
                          Case{"a negative product hurts by its size", {-12, 0, 0}, {1, 0, 0}, wall, 12},
                          Case{"3 from a big object behind", {0, 0, -3}, {0, 0, 1}, crate, 0}}) {
        HumanoidStatusNPC* npc = Take(content::Npcs::Civilian, {0, 0, 20});
        // With the flag off even a hard hit only costs health, so the damage can be measured on a
        // body that stays up.
        npc->Ragdollable = false;
        const float before = npc->Health.Current;
        Bump(npc, c.relativeVelocity, c.normal, c.other);
        EXPECT_FLOAT_EQ(before - npc->Health.Current, c.damage) << c.what;
        // Instant is what a fresh body reports here, so an ignored bump must leave the last damage
        // type untouched as well as the health.
        EXPECT_EQ(npc->LastDamageType, c.damage > 0 ? DamageType::Collision : DamageType::Instant) << c.what;
        EXPECT_EQ(npc->CurrentRagdoll(), nullptr) << c.what << ": not Ragdollable, never down";
        Game::PoolManager::Instance()->ReturnToPool(npc->gameObject());
    }
    HumanoidStatusNPC* npc = Take(content::Npcs::Civilian, {0, 0, 20});
    // Set by hand because the loop cleared the flag on bodies that went back to the pool, and this
    // take may hand out one of them.
    npc->Ragdollable = true;
    Bump(npc, {0, 0, 20}, {0, 0, 1}, wall);
    EXPECT_NE(npc->CurrentRagdoll(), nullptr) << "a Ragdollable one falls";
}

TEST_F(NpcBodyTest, MovedTooFastItFallsButNotInItsFirstTwoSeconds) {
    HumanoidStatusNPC* npc = Take(content::Npcs::Civilian, {0, 0, 20});
    // Moves the body by its transform, 0.2 m in each of 50 frames a second, which makes 10 m/s and
    // so exceeds the limit of 8. It stops early once the body is switched off.
    auto drag = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 50); ++i) {
            if (!npc->gameObject()->activeSelf()) return;
            npc->transform()->SetPosition(npc->transform()->position() + Vector3(0.2f, 0, 0));  // 10 m/s
            Frame();
        }
    };
    // 95 frames end just inside the grace of 2 s. The next 75 carry the same movement on to 3.4 s,
    // so only the elapsed time differs between the two checks.
    drag(1.9f);
    EXPECT_EQ(npc->CurrentRagdoll(), nullptr) << "the 2 s grace after a switch-on";
    drag(1.5f);
    EXPECT_NE(npc->CurrentRagdoll(), nullptr) << "above 8 m/s it falls";
}

TEST_F(NpcBodyTest, ABodyOutsideTheActiveSectorsStaysItsFirstSecond) {
    // Loads the street a second time, now with a sector manager in it; the load in SetUp has none.
    LoadStreet([] { GameObject::Create("SectorManager")->AddComponent<Game::SectorManager>(); });
    HumanoidStatusNPC* npc = Take(content::Npcs::Civilian, {3000, 0, 3000});
    auto* pools = Game::PoolManager::Instance();
    // 49 frames of 0.02 s are 0.98 s, one frame short of the grace's end.
    Frames(49);
    EXPECT_TRUE(pools->IsInUse(npc->gameObject())) << "never culled within its first second";
    EXPECT_TRUE(RunUntil([&] { return !pools->IsInUse(npc->gameObject()); }, 2.1f)) << "then back to its pool";
    HumanoidStatusNPC* near = Take(content::Npcs::Civilian, {0, 0, 10});
    // 3 s is well past the grace, so this body is kept for its place and not for its age.
    Frames(150);
    EXPECT_TRUE(pools->IsInUse(near->gameObject())) << "one in an active sector stays";
}

// The limit is strict: at exactly 0.25 of full health only the weapon drops, at 0.24 a health pack
// comes first. The lists are compared whole, so the order of the drops counts too.
TEST_F(NpcBodyTest, AHealthPackDropsOnlyForAPlayerBelowAQuarter) {
    auto* drops = GameObject::Create("Drops")->AddComponent<DropLog>();
    struct Case {
        float playerHealth;
        std::vector<std::string> expected;
    };
    // The blow also turns the civilian into a fighter, who takes up its bat and drops it.
    for (const Case& c : {Case{player->Health.Max * 0.25f, {"weapon"}}, Case{player->Health.Max * 0.24f, {"health Random", "weapon"}}}) {
        // One log serves both cases, so the drops of the first must not be counted in the second.
        drops->drops.clear();
        player->Health.Set(c.playerHealth);
        HumanoidStatusNPC* npc = Take(content::Npcs::Civilian, {0, 0, 20});
        npc->Die(player);
        EXPECT_EQ(drops->drops, c.expected) << "player at " << c.playerHealth;
        Frame();
    }
}

// Steps the animator by hand, without frames. 0.125 is exact in binary, so the times carry no
// rounding: the 7th step stands at 0.875, before 0.9, and the 8th at 1.0, past it.
TEST_F(NpcBodyTest, TheExitStateClearsForceGetOncePerEntry) {
    auto controller = std::make_shared<engine::AnimatorController>("NpcBodyTest.Exit");
    controller->AddBool("ForceGet", true);
    auto& layer = controller->AddLayer("Base");
    layer.AddState("GetOut", 1.0f).Loop().AddBehaviour<Game::Enemy::ForceGetOutReset>();
    auto* go = GameObject::Create("Driver");
    auto* animator = go->AddComponent<engine::Animator>();
    animator->SetRuntimeAnimatorController(controller);
    animator->SetBool("ForceGet", true);
    std::vector<bool> seen;
    for (int i = 0; i < 8; ++i) {
        animator->Evaluate(0.125f);
        seen.push_back(animator->GetBool("ForceGet"));
    }
    // Past 0.9 of the state (the 8th step of 0.125) it goes false, once.
    EXPECT_EQ(seen, (std::vector<bool>{true, true, true, true, true, true, true, false}));
    // Raising the flag again during the second loop shows that the reset remembers it has fired;
    // otherwise passing 0.9 once more would clear it.
    animator->SetBool("ForceGet", true);
    for (int i = 0; i < 8; ++i) animator->Evaluate(0.125f);
    EXPECT_TRUE(animator->GetBool("ForceGet")) << "not again in the same entry, though the state loops";
    animator->Rebind();
    // Set after Rebind, so the check starts from true whatever the rebind does to the parameters.
    animator->SetBool("ForceGet", true);
    for (int i = 0; i < 8; ++i) animator->Evaluate(0.125f);
    EXPECT_FALSE(animator->GetBool("ForceGet")) << "a new entry of the machine resets it";
}

}  // namespace
}  // namespace npc_test
