// The damage yard in the Game scene: the crate thrown at the stand-in body hurts it and asks for
// a knock-down, moving the body fast asks for another, and a head shot kills it with its
// callbacks in order.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/Content.h"
#include "content/Yard.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"
#include "game/core/PoolManager.h"
#include "game/player/Human.h"
#include "game/entities/EntityManager.h"
#include "game/missions/GameEventManager.h"
#include "tests/support/DamageFixture.h"
#include "tests/support/Fixtures.h"

namespace {

using damage_test::Journal;
using engine::GameObject;
using engine::Vector3;
using Game::Damage::DamageType;
using Game::Damage::HitEntity;
using Game::Humanoid::Human;

class GameSceneDamageTest : public skyline_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        content::RegisterAll();
        Journal().clear();
        engine::SceneManager::LoadScene("Game");
        Frame();
        bodyObject = GameObject::Find(std::string(content::Yard::Root) + "/" + std::string(content::Yard::Body));
        crate = GameObject::Find(std::string(content::Yard::Root) + "/" + std::string(content::Yard::Crate));
        ASSERT_NE(bodyObject, nullptr);
        ASSERT_NE(crate, nullptr);
        body = bodyObject->GetComponent<Human>();
        ASSERT_NE(body, nullptr);
    }
    void TearDown() override {
        Journal().clear();
        EngineTest::TearDown();
    }

    GameObject* bodyObject = nullptr;
    GameObject* crate = nullptr;
    Human* body = nullptr;
};

TEST_F(GameSceneDamageTest, TheYardStandsReady) {
    EXPECT_NE(Game::PoolManager::Instance(), nullptr);
    EXPECT_NE(Game::Missions::GameEventManager::Instance(), nullptr);
    EXPECT_EQ(bodyObject->layer(), engine::LayerMask::NameToLayer("Character"));
    EXPECT_EQ(crate->layer(), engine::LayerMask::NameToLayer("BigDynamic"));
    EXPECT_EQ(GameObject::Find("DamageYard/YardGround")->layer(), engine::LayerMask::NameToLayer("Terrain"));
    EXPECT_FLOAT_EQ(body->Health.Current, 100);
    EXPECT_TRUE(Game::Entities::EntityManager::Instance().IsRegistered(body));
    EXPECT_EQ(Game::PoolManager::Instance()->VacantCount(content::Yard::WakeUpTemplate), 2);
    ASSERT_NE(body->GetHips(), nullptr);
    EXPECT_EQ(body->GetHips()->gameObject()->name(), "hips");
    ASSERT_EQ(body->footsteps.size(), 2u);
    EXPECT_FLOAT_EQ(body->footsteps[1]->length(), content::Yard::FootstepLengths[1]);
    // The body stands on the ground: landing on it is no knock-down.
    Frames(100);
    EXPECT_FLOAT_EQ(body->Health.Current, 100);
    EXPECT_EQ(body->RagdollRequestCount(), 0);
    EXPECT_NEAR(bodyObject->transform()->position().y, GameObject::Find("DamageYard")->transform()->position().y, 0.05f);
}

TEST_F(GameSceneDamageTest, CrateSpeedAndDeath) {
    Frames(10);
    std::vector<std::string> events;
    body->OnHitEvent.Add([&](HitEntity* by) { events.push_back(std::string("hit by ") + (by ? "someone" : "none")); });
    body->DamageEvent.Add([&](float d, HitEntity*) { events.push_back("damage " + std::to_string(static_cast<int>(d))); });
    body->DiedEvent.Add([&] { events.push_back("died"); });
    auto* hub = Game::Missions::GameEventManager::Instance();
    hub->Event = std::make_unique<damage_test::JournalEvents>();

    // Throw the crate at the body's chest from 3 m in front at 15 m/s: 15 x 3 for a big dynamic
    // object.
    auto* rb = crate->GetComponent<engine::Rigidbody>();
    const Vector3 at = bodyObject->transform()->position();
    crate->transform()->SetPosition(at + Vector3{0, 1.0f, 3});
    rb->SetVelocity({0, 0, -15});
    Frames(25);
    EXPECT_EQ(body->LastDamageType, DamageType::Collision);
    EXPECT_EQ(body->LastHitOwner.get(), nullptr);
    EXPECT_NEAR(body->LastDamage, 45, 1.5f);
    EXPECT_NEAR(body->Health.Current, 100 - body->LastDamage, 1e-3f);
    EXPECT_LT(body->LastHitVector.z, -0.9f);  // the contact normal, into the body from the front
    ASSERT_TRUE(body->LastRagdollRequest());
    EXPECT_TRUE(body->LastRagdollRequest()->canWakeUp);
    EXPECT_GE(body->RagdollRequestCount(), 1);
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0], "hit by none");
    const float afterCrate = body->Health.Current;
    const int requests = body->RagdollRequestCount();

    // Move the body 25 m within one speed tick: knocked down (the grace is long over).
    crate->transform()->SetPosition(at + Vector3{20, 0.5f, 20});
    rb->SetVelocity({0, 0, 0});
    Frames(60);
    bodyObject->transform()->SetPosition(at + Vector3{-25, 0, 0});
    Frames(55);
    EXPECT_EQ(body->RagdollRequestCount(), requests + 1);
    EXPECT_TRUE(body->LastRagdollRequest()->canWakeUp);
    EXPECT_FLOAT_EQ(body->Health.Current, afterCrate);  // speed alone does not hurt

    // A bullet in the head box: doubled, it kills.
    events.clear();
    auto* head = bodyObject->transform()->Find("metarig/hips/spine/chest/neck/head/" + std::string(content::Yard::HitBox));
    ASSERT_NE(head, nullptr);
    auto* box = head->gameObject()->GetComponent<Game::Damage::BodyPartDamageReciever>();
    ASSERT_NE(box, nullptr);
    box->OnHit(DamageType::Bullet, nullptr, 30, head->position(), {0, 0, -1}, 0);
    EXPECT_TRUE(body->IsDead());
    EXPECT_FLOAT_EQ(body->Health.Current, 0);
    EXPECT_FLOAT_EQ(body->LastDamage, 60);
    EXPECT_EQ(events, (std::vector<std::string>{"hit by none", "died", "damage 60"}));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"NpcKilled YardHuman by none Civilian"}));
    EXPECT_TRUE(Game::Entities::EntityManager::Instance().EntityWasKilled(body));
    ASSERT_TRUE(body->LastRagdollRequest());
    EXPECT_FALSE(body->LastRagdollRequest()->canWakeUp);  // the corpse
    // Not pooled: the body stays where it is.
    EXPECT_TRUE(bodyObject->activeSelf());
    Frames(10);
}

}  // namespace
