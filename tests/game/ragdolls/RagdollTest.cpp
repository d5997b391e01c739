// Ragdolls on the street: the launch, the pose copy, the bone receivers, the wake-up's timed
// check (and the player's stuck fallback), the get-up's choice of clip and its blend, corpses
// taken again, and the player's ragdoll.

#include <cmath>
#include <vector>

#include "engine/animation/Animator.h"
#include "game/entities/EntityManager.h"
#include "game/ragdolls/RagdollWakeUper.h"
#include "tests/support/NpcFixture.h"

namespace npc_test {
namespace {

using Game::Damage::DamageType;
using Game::Ragdolls::RagdollDamageReciever;
using Game::Ragdolls::RagdollState;
using Game::Ragdolls::RagdollWakeUper;

// Knocks bodies down on the loaded street and follows the ragdoll from launch to get-up or death.
// A test takes an NPC from its pool or uses the player, calls ReplaceOnRagdoll, and then reaches
// the ragdoll, its wake-up component and its bone receivers through the body. The body keeps its
// own transform while the ragdoll moves apart from it, so tests compare the two. Time passes only
// through the frame helpers, and tests that need restless bones set their velocity again before
// each frame.
class RagdollTest : public NpcTest {
protected:
    void SetUp() override {
        NpcTest::SetUp();
        LoadStreet();
    }
    // Finds a receiver by the name of its bone's object; null when no receiver sits on a bone of
    // that name.
    static RagdollDamageReciever* Bone(RagdollWakeUper* w, const char* name) {
        for (const auto& r : w->Status()->DamageRecievers())
            if (r->gameObject()->name() == name) return r.get();
        return nullptr;
    }
    // Keeps every bone of the ragdoll moving.
    static void Shake(GameObject* ragdoll, float speed) {
        for (auto* rb : ragdoll->GetComponentsInChildren<engine::Rigidbody>()) rb->SetVelocity({speed, 0, 0});
    }
};

TEST_F(RagdollTest, AKnockDownIsLaunchedByTheLastHitAndPosedLikeTheBody) {
    HumanoidStatusNPC* npc = Take(content::Npcs::GangMember, {0, 0, 20}, 90);
    // A bent spine makes the pose copy show: a ragdoll left in its unbent pose would fail the
    // angle check below.
    npc->transform()->Find("metarig/hips/spine")->SetLocalRotation(engine::Quat::Euler(30, 0, 0));
    npc->LastDamage = 80;
    npc->LastHitVector = {1, 0, 0};
    npc->ReplaceOnRagdoll(true);
    EXPECT_FLOAT_EQ(npc->LastDamage, 30) << "an NPC's launch stops at 30";
    // The capped damage divided by 5, along the hit: 30 / 5 = 6 m/s. The body is turned by 90
    // degrees, yet the velocity stays on the world's x axis.
    EXPECT_EQ(npc->RagdollStartVelocity(), Vector3(6, 0, 0));
    GameObject* ragdoll = npc->CurrentRagdoll();
    ASSERT_NE(ragdoll, nullptr);
    EXPECT_EQ(ragdoll->transform()->parent(), nullptr) << "detached from its pool";
    auto* hipsBody = npc->GetRagdollHips()->GetComponent<engine::Rigidbody>();
    EXPECT_EQ(hipsBody->velocity(), Vector3(6, 0, 0));
    EXPECT_EQ(npc->GetRagdollHips()->layer(), content::Layers::SmallDynamic);
    engine::Transform* spine = ragdoll->transform()->Find("metarig/hips/spine");
    EXPECT_LT(engine::Quat::Angle(spine->rotation(), npc->transform()->Find("metarig/hips/spine")->rotation()), 0.01f)
        << "posed like the body, bone by bone";

    // The player's launch stops at 35.
    player->LastDamage = 80;
    player->LastHitVector = {1, 0, 0};
    player->ReplaceOnRagdoll(true, false);
    EXPECT_FLOAT_EQ(player->LastDamage, 35);
    auto* playerHips = player->GetRagdollHips()->GetComponent<engine::Rigidbody>();
    // The same division with the player's cap: 35 / 5 = 7 m/s.
    EXPECT_EQ(playerHips->velocity(), Vector3(7, 0, 0));
}

TEST_F(RagdollTest, BoneHitsReachTheBodyScaledAndPushTheRagdoll) {
    HumanoidStatusNPC* npc = Take(content::Npcs::Civilian, {0, 0, 20});
    npc->Health.Max = npc->Health.Current = 500;
    npc->Defence.SetValue(DamageType::Bullet, 0.5f);
    npc->ReplaceOnRagdoll(true);
    RagdollWakeUper* w = npc->CurrentWakeUper();
    ASSERT_NE(w, nullptr);
    EXPECT_FLOAT_EQ(w->Status()->Health.Current, 500);
    EXPECT_EQ(w->Status()->DefenceOwner.get(), npc) << "the body's defence, shared";
    GameObject* ragdoll = npc->CurrentRagdoll();
    // Stops the bones first, so that the speeds read after the hit come from its push and not from
    // the knock-down.
    for (auto* rb : ragdoll->GetComponentsInChildren<engine::Rigidbody>()) rb->SetVelocity(Vector3(0));
    RagdollDamageReciever* head = Bone(w, "head");
    ASSERT_NE(head, nullptr);
    EXPECT_FLOAT_EQ(head->DamageMultiplier, 5);
    EXPECT_FLOAT_EQ(Bone(w, "chest")->DamageMultiplier, 1);
    head->OnHit(DamageType::Bullet, nullptr, 20, head->transform()->position(), {0, 0, 2}, 0);
    EXPECT_FLOAT_EQ(w->Status()->Health.Current, 450) << "20 x 5 on the head, halved by the body's defence";
    Frame();
    // The push: min(20, 15) / 5 = 3 m/s on every bone, 4.5 on the head.
    EXPECT_NEAR(head->rigidBody->velocity().z, 4.5f, 0.6f);
    EXPECT_NEAR(Bone(w, "shin.L")->rigidBody->velocity().z, 3.0f, 0.6f);
    npc->Defence.SetValue(DamageType::Bullet, 0);
    // The chest's multiplier is 1 and the defence is now 0, so the full 10 is taken from 450. A
    // defence copied at the knock-down would still halve it and leave 445.
    Bone(w, "chest")->OnHit(DamageType::Bullet, nullptr, 10, {0, 1, 20}, {0, 0, 1}, 0);
    EXPECT_FLOAT_EQ(w->Status()->Health.Current, 440) << "a defence bought while it lies counts at once";
}

TEST_F(RagdollTest, TheBonesMustRestBeforeTheGetUpChoosesItsClip) {
    HumanoidStatusNPC* npc = Take(content::Npcs::Civilian, {0, 0, 20});
    npc->ReplaceOnRagdoll(true);
    RagdollWakeUper* w = npc->CurrentWakeUper();
    GameObject* ragdoll = npc->CurrentRagdoll();
    // Bones that keep moving faster than 0.1 m/s: an NPC never gets up.
    for (int i = 0; i < 250; ++i) {
        // Set again before every frame, because the physics step slows the bones through contacts
        // and friction; a single push would soon let them rest.
        Shake(ragdoll, 0.3f);
        Frame();
    }
    EXPECT_EQ(w->CurrentState, RagdollState::Ragdolled);
    EXPECT_FLOAT_EQ(w->Status()->Health.Current, 100) << "only the player's stuck ragdoll hurts itself";

    // At rest it gets up; a level hips forward means from the chest.
    ASSERT_TRUE(RunUntil([&] { return w->CurrentState != RagdollState::Ragdolled; }, 5));
    EXPECT_EQ(w->CurrentState, RagdollState::BlendToAnim);
    EXPECT_FALSE(engine::AreBodiesSimulated(*ragdoll)) << "the bones follow the animation";
    engine::Animator* anim = w->Anim();
    const bool chest = anim->GetBool("GetUpFromChest"), back = anim->GetBool("GetUpFromBack");
    EXPECT_NE(chest, back) << "one clip";
    engine::Transform* hips = npc->GetRagdollHips()->transform();
    // The hips' forward axis tells which side is up: a y of -0.8 means face down and the chest
    // clip, 0.8 means face up and the back clip. A y of exactly 0 counts as chest.
    EXPECT_EQ(chest, hips->forward().y <= 0) << "face down (or level) gets up from the chest";
}

TEST_F(RagdollTest, TheGetUpBlendsFromTheLyingPoseWithoutAJump) {
    HumanoidStatusNPC* npc = Take(content::Npcs::Civilian, {0, 0, 20});
    npc->ReplaceOnRagdoll(true, Vector3(0, 0, 200));
    RagdollWakeUper* w = npc->CurrentWakeUper();
    engine::Transform* hips = npc->GetRagdollHips()->transform();
    engine::Transform* head = npc->CurrentRagdoll()->transform()->FindDeep("head");
    Vector3 lastHips = hips->position(), lastHead = head->position();
    float biggestStep = 0;
    bool sawBlend = false;
    Vector3 lyingLine{0};
    // The body drops its ragdoll when the get-up is over, which ends the loop; the time limit ends
    // it when that does not happen, and the checks below then fail instead of the test hanging.
    while (npc->CurrentRagdoll() && engine::Time::time() < 20) {
        Frame();
        // The hips and head belong to the ragdoll. Once the body has let go of it, their positions
        // no longer describe this get-up and must not count as a step.
        if (!npc->CurrentRagdoll()) break;
        if (w->CurrentState == RagdollState::BlendToAnim) {
            if (!sawBlend) {
                // Where the head lies from the feet: the body stands up along that line.
                engine::Transform* root = npc->CurrentRagdoll()->transform();
                // The line runs from the midpoint between the feet to the head. It uses the head's
                // position from the frame before the blend, while the body was still lying, and is
                // flattened because standing up only turns the body about the vertical.
                const Vector3 feet = (root->FindDeep("foot.L")->position() + root->FindDeep("foot.R")->position()) * 0.5f;
                lyingLine = lastHead - feet;
                lyingLine.y = 0;
                // The first blended frame shows the ragdoll's own pose.
                EXPECT_LT(engine::Vec3::Distance(hips->position(), lastHips), 0.05f);
                EXPECT_LT(engine::Vec3::Distance(head->position(), lastHead), 0.05f);
            }
            sawBlend = true;
        }
        // Measured from the first blended frame on, as the throw and the fall may move the head
        // faster than the limit.
        if (sawBlend) biggestStep = std::max(biggestStep, engine::Vec3::Distance(head->position(), lastHead));
        lastHips = hips->position();
        lastHead = head->position();
    }
    EXPECT_TRUE(sawBlend);
    EXPECT_LT(biggestStep, 0.25f) << "no frame jumps the head more than a quarter metre";
    EXPECT_TRUE(npc->gameObject()->activeSelf()) << "up again";
    EXPECT_LT(std::fabs(npc->transform()->position().y), 0.2f) << "standing on the floor";
    // The absolute value accepts a body facing either end of the line, as the chest and back clips
    // may leave it turned opposite ways. A value of 0.85 allows about 32 degrees off the line.
    EXPECT_GT(std::fabs(engine::Vec3::Dot(npc->transform()->forward(), engine::Vec3::Normalized(lyingLine))), 0.85f)
        << "turned to the line it lay along";
}

TEST_F(RagdollTest, ThePlayersStuckRagdollPushesBigThingsAwayAndHurtsItself) {
    auto* crate = GameObject::Create("Crate");
    crate->SetLayer(content::Layers::BigDynamic);
    crate->transform()->SetPosition({3, 0.5f, 0});
    crate->AddComponent<engine::BoxCollider>()->SetSize({1, 1, 1});
    crate->AddComponent<engine::Rigidbody>()->SetMass(50);
    // Lets the crate settle first, so that the distance checked at the end comes from the push.
    Frames(5);
    const float health = player->Health.Current;
    player->ReplaceOnRagdoll(true, false);
    GameObject* ragdoll = player->GetCurrentRagdoll();
    auto* w = ragdoll->GetComponentInChildren<RagdollWakeUper>();
    ASSERT_NE(w, nullptr);
    EXPECT_FLOAT_EQ(w->Status()->CanNotWakeUpSpeed(), 0.3f);
    std::vector<float> hurtAt;
    float last = player->Health.Current;
    const float start = static_cast<float>(engine::Time::time());
    // Must outlast the 10 s wait by more than one further second, since two hurts are needed to
    // measure the interval. The 0.5 m/s given to the bones lies above the 0.3 checked above, so
    // the ragdoll keeps counting as stuck.
    for (int i = 0; i < 50 * 13; ++i) {
        Shake(ragdoll, 0.5f);
        Frame();
        // A hurt is noticed as a drop since the previous frame, and its time is counted from the
        // knock-down.
        if (player->Health.Current < last) hurtAt.push_back(static_cast<float>(engine::Time::time()) - start);
        last = player->Health.Current;
    }
    ASSERT_GE(hurtAt.size(), 2u);
    EXPECT_GT(hurtAt.front(), 10) << "after 10 s stuck";
    EXPECT_NEAR(hurtAt[1] - hurtAt[0], 1, 0.05f) << "every second";
    // Compares the whole loss with the number of drops: three hurts must cost exactly 30, so any
    // other damage or healing in between would show.
    EXPECT_FLOAT_EQ(health - player->Health.Current, 10.0f * hurtAt.size()) << "10 each time";
    EXPECT_GT(engine::Vec3::Distance(crate->transform()->position(), {3, 0.5f, 0}), 0.5f) << "the crate was pushed away";
}

TEST_F(RagdollTest, AKnockDownOfALyingBodyLeavesItsRagdollWhereItLies) {
    player->ReplaceOnRagdoll(true, Vector3(0, 0, 300), false);
    GameObject* ragdoll = player->GetCurrentRagdoll();
    Frames(60);
    engine::Transform* hips = player->GetRagdollHips()->transform();
    const Vector3 lying = hips->position();
    // The ragdoll has to lie well away from the body's transform, or a snap back to it could not
    // be told from staying put.
    ASSERT_GT(engine::Vec3::Distance(lying, player->transform()->position()), 0.5f) << "it flew off";
    // Counts the bone sensors in the whole scene by the name their clones carry, so sensors left
    // over from an earlier setup are counted too.
    auto sensors = [] {
        int n = 0;
        for (auto* c : engine::FindObjectsOfType<engine::SphereCollider>())
            n += c->gameObject()->name() == std::string(content::Npcs::BoneSource) + "(Clone)";
        return n;
    };
    EXPECT_EQ(sensors(), 7);
    player->ReplaceOnRagdoll(true, false);
    EXPECT_EQ(player->GetCurrentRagdoll(), ragdoll);
    EXPECT_LT(engine::Vec3::Distance(hips->position(), lying), 0.01f) << "not snapped back to where the body fell";
    // Counted after a frame, so that what the second knock-down adds or removes late is included.
    Frame();
    EXPECT_EQ(sensors(), 7) << "one sensor per sensed bone, not two";
    EXPECT_TRUE(engine::AreBodiesSimulated(*ragdoll));
}

TEST_F(RagdollTest, ACorpseGoingBackLeavesTheBodysNextRagdollAlone) {
    HumanoidStatusNPC* npc = Take(content::Npcs::Civilian, {0, 0, 20});
    npc->Die();
    GameObject* corpse = npc->CurrentRagdoll();
    ASSERT_NE(corpse, nullptr);
    EXPECT_NE(npc->GetRagdollHips()->GetComponent<Game::Ragdolls::RagdollMark>(), nullptr);
    EXPECT_FALSE(Game::PoolManager::Instance()->IsInUse(npc->gameObject()));
    HumanoidStatusNPC* again = Take(content::Npcs::Civilian, {5, 0, 20});
    // The rest depends on the pool handing out the same body again: only then do the old corpse
    // and the new ragdoll share one owner.
    ASSERT_EQ(again, npc);
    EXPECT_EQ(npc->CurrentRagdoll(), nullptr) << "taken again, it starts with no ragdoll";
    npc->ReplaceOnRagdoll(true);
    GameObject* fresh = npc->CurrentRagdoll();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, corpse);
    // The corpse still comes from this body, whose field now points to the newer ragdoll. Clearing
    // the field without comparing would cut a living body off from the ragdoll it is lying in.
    Game::PoolManager::Instance()->ReturnToPool(corpse);
    EXPECT_EQ(npc->CurrentRagdoll(), fresh) << "the old corpse's return clears only its own field";
}

TEST_F(RagdollTest, AWakeUpWithoutABodyIgnoresCallsAndEndsOnce) {
    HumanoidStatusNPC* npc = Take(content::Npcs::Civilian, {0, 0, 20});
    npc->ReplaceOnRagdoll(true);
    RagdollWakeUper* w = npc->CurrentWakeUper();
    int deaths = 0;
    npc->DiedEvent.Add([&] { ++deaths; });
    // Ends the ragdoll as a death: the body's died event runs and the wake-up lets go of its body.
    w->DeInitRagdoll(true, true);
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(w->HasBody());
    w->DeInitRagdoll(true, true);
    // These calls can still arrive late from outside. With no body left they must neither raise a
    // second death nor start a get-up.
    w->OnHealthChange(50);
    w->SetRagdollWakeUpStatus(true);
    w->TryWakeup();
    EXPECT_EQ(deaths, 1) << "once";
    EXPECT_EQ(w->CurrentState, RagdollState::Ragdolled);
}

}  // namespace
}  // namespace npc_test
