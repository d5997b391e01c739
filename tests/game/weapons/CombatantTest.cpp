// The player's body and an NPC on the street answer what weapons, driving controllers and blasts
// ask of a body through one contract each: a player body with its stats, stamina and weapon
// holder, an NPC with the neutral answers a weapon in its hands goes by; the humanoid body keeps
// its own ragdoll, the NPC's is the pool's; and each is knocked down by a blast's push unless it
// is shielded.

#include "game/damage/Combatant.h"
#include "game/progress/StatsManager.h"
#include "game/ragdolls/RagdollOwner.h"
#include "tests/support/NpcFixture.h"

namespace npc_test {
namespace {

using namespace engine;
using Game::Damage::Combatant;
using Game::Ragdolls::RagdollOwner;

class CombatantTest : public NpcTest {
protected:
    void SetUp() override {
        NpcTest::SetUp();
        LoadStreet();
        npc = Take(content::Npcs::GangMember, {0, 0, 20}, 180);
        ASSERT_NE(npc, nullptr);
        Frames(5);
    }
    HumanoidStatusNPC* npc = nullptr;
};

TEST_F(CombatantTest, ThePlayerAndAnNpcAnswerWhatTheirWeaponsAskThroughOneContract) {
    Game::Economy::StatsManager::SaveStat(Game::StatsList::ExplosionDamageMult, 5);  // x1.5
    auto* holder = player->GetComponent<Game::Weapons::WeaponController>();
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(holder->CurrentWeapon(), nullptr) << "the fists at least";
    const struct {
        const char* name;
        Game::Damage::HitEntity* body;
        bool playerBody;
        float stat;
        Game::Stats::CharacterStat* stamina;
        Game::Weapons::WeaponController* holder;
        Game::Weapons::Weapon* held;
    } cases[] = {
        {"player", player, true, 1.5f, &player->stats.stamina, holder, holder->CurrentWeapon()},
        {"npc", npc, false, 1, nullptr, nullptr, npc->CurrentWeapon()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* combatant = dynamic_cast<Combatant*>(c.body);
        ASSERT_NE(combatant, nullptr);
        EXPECT_EQ(combatant->IsPlayerBody(), c.playerBody);
        EXPECT_EQ(Combatant::PlayerBodyOf(c.body) != nullptr, c.playerBody);
        EXPECT_EQ(combatant->IsScenePlayerBody(), c.playerBody) << "the scene's own body is the only player";
        EXPECT_FLOAT_EQ(combatant->CombatStat(Game::StatsList::ExplosionDamageMult), c.stat);
        EXPECT_EQ(combatant->Stamina(), c.stamina);
        EXPECT_EQ(combatant->WeaponHolder(), c.holder);
        EXPECT_EQ(combatant->HeldWeapon(), c.held);
    }
    EXPECT_EQ(Combatant::CurrentPlayer(), player);
}

TEST_F(CombatantTest, ABlastKnocksEitherBodyIntoItsRagdollUnlessItIsShielded) {
    RagdollOwner* own = player;
    RagdollOwner* pooled = npc;
    EXPECT_TRUE(own->KeepsOwnRagdoll());
    EXPECT_FALSE(pooled->KeepsOwnRagdoll()) << "an NPC's ragdoll goes back to the pool";
    EXPECT_FLOAT_EQ(own->RagdollCorpseTime(), player->DestroyTime);
    EXPECT_FLOAT_EQ(pooled->RagdollCorpseTime(), npc->RagdollDestroyTime);
    EXPECT_FALSE(pooled->TakeRagdollDamage(5)) << "damage to an NPC's ragdoll is not the NPC's";

    const Vector3 push(0, 1, 30);
    player->SetRDExpInvul(true);
    npc->Ragdollable = false;
    const int before = player->RagdollRequestCount();
    own->KnockIntoRagdoll(push);
    pooled->KnockIntoRagdoll(push);
    EXPECT_EQ(player->RagdollRequestCount(), before) << "shielded from blasts";
    EXPECT_EQ(npc->CurrentRagdoll(), nullptr) << "not ragdollable";

    player->SetRDExpInvul(false);
    npc->Ragdollable = true;
    own->KnockIntoRagdoll(push);
    pooled->KnockIntoRagdoll(push);
    EXPECT_EQ(player->RagdollRequestCount(), before + 1);
    ASSERT_TRUE(player->LastRagdollRequest().has_value());
    EXPECT_TRUE(player->LastRagdollRequest()->canWakeUp);
    ASSERT_TRUE(player->LastRagdollRequest()->force.has_value());
    EXPECT_EQ(*player->LastRagdollRequest()->force, push);
    EXPECT_NE(npc->CurrentRagdoll(), nullptr);
}

}  // namespace
}  // namespace npc_test
