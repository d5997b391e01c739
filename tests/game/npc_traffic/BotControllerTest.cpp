// The survival zone's bot brain on the street, on the real animator, sensors and nav mesh: it takes
// any target without a faction test where the combat brain asks for hostility, adds the player
// and the match's combatants every half second, flees a gun with only fists, never goes quiet, and
// an alarm leaves it a bot.

#include <string>
#include <vector>

#include "content/ZoneContent.h"
#include "engine/navigation/NavigationAll.h"
#include "game/core/GameEvents.h"
#include "game/npc_traffic/NpcControllers.h"
#include "game/weapons/Weapon.h"
#include "tests/support/NpcFixture.h"

namespace npc_test {
namespace {

using Game::Damage::HitEntity;
using Game::Enemy::BaseControllerNPC;
using Game::Enemy::ActionState;
using Game::Enemy::BotHumanoidController;
using Game::Enemy::SmartHumanoidController;

// The match's side: its combatants, as the zone manager answers them.
class Combatants : public Game::IMatchRules {
public:
    std::vector<HitEntity*> list;
    bool PlayerRespawnsAtRandom() const override { return false; }
    void MatchCombatants(std::vector<HitEntity*>& out) const override { out.insert(out.end(), list.begin(), list.end()); }
};

class BotControllerTest : public NpcTest {
protected:
    void SetUp() override {
        NpcTest::SetUp();
        LoadStreet();
        engine::NavMesh::BuildFromScene(content::Agents::HumanoidSettings());
        player->transform()->SetPosition({-150, 0, -150});
        GameObject::Find(std::string(content::PlayerContent::Target))->transform()->SetPosition({150, 0, -150});
        Frames(2);
    }
    // A bot of this level as the bot spot makes it: its brain switched to the bot's.
    BotHumanoidController* MakeBot(int level, const Vector3& at, HumanoidStatusNPC** body = nullptr) {
        HumanoidStatusNPC* npc = Take(content::Zone::BotTemplate(level), at);
        npc->BaseNPC->QuietControllerType = NPCType::Bot;
        npc->BaseNPC->ChangeController(NPCType::Bot);
        if (body) *body = npc;
        return dynamic_cast<BotHumanoidController*>(npc->BaseNPC->CurrentController());
    }
    static HitEntity* Dummy(const char* name, Faction faction, const Vector3& at) {
        auto* go = GameObject::Create(name);
        go->SetLayer(content::Layers::Character);
        go->transform()->SetPosition(at);
        auto* capsule = go->AddComponent<engine::CapsuleCollider>();
        capsule->SetCenter({0, 0.9f, 0});
        capsule->SetHeight(1.8f);
        capsule->SetRadius(0.3f);
        auto* entity = go->AddComponent<HitEntity>();
        entity->Faction = faction;
        entity->Health = Game::Stats::CharacterStat("Health", 1000, 0);
        entity->Initialization(true);
        return entity;
    }
};

TEST_F(BotControllerTest, ABotTakesAnyTargetWhereTheCombatBrainAsksForAFoe) {
    BotHumanoidController* bot = MakeBot(10, {0, 0, 20});
    ASSERT_NE(bot, nullptr);
    HumanoidStatusNPC* cop = Take(content::Npcs::PoliceOfficer, {40, 0, 20});
    BaseControllerNPC* controller = nullptr;
    cop->BaseNPC->ChangeController(NPCType::Smart, controller);
    auto* smart = dynamic_cast<SmartHumanoidController*>(controller);
    ASSERT_NE(smart, nullptr);

    // A civilian (the police's friend, neutral to the bot's faction) and a fellow bot.
    HitEntity* civilian = Dummy("Civilian", Faction::Civilian, {0, 0, 24});
    HitEntity* fellow = Dummy("Fellow", Faction::Mafia, {0, 0, 27});
    for (HitEntity* t : {civilian, fellow}) {
        bot->AddPersonalTarget(t);
        smart->AddPersonalTarget(t);
    }
    EXPECT_EQ(bot->PersonalTargets().size(), 2u);
    EXPECT_EQ(smart->PersonalTargets().size(), 1u) << "the police's friend is refused";
    Frames(30);
    EXPECT_EQ(bot->EnemyTarget(), civilian) << "the nearest, whatever its faction";
}

TEST_F(BotControllerTest, ThePlayerAndTheMatchsBotsBecomeTargetsAndABotNeverGoesQuiet) {
    Combatants match;
    auto* owner = GameObject::Create("Match");
    Game::GameEvents::Sink().AddRules(owner, &match);
    BotHumanoidController* bot = MakeBot(10, {0, 0, 20});
    ASSERT_NE(bot, nullptr);
    HitEntity* other = Dummy("OtherBot", Faction::Mafia, {0, 0, 300});
    match.list = {other};
    Frames(30);
    auto listed = [&](HitEntity* e) {
        for (const auto& p : bot->TargetsInSight())
            if (p.get() == e) return true;
        return false;
    };
    EXPECT_TRUE(listed(player)) << "the player's body, wherever he is";
    EXPECT_TRUE(listed(other)) << "every bot of the match";

    // Armed or not, it keeps its brain: no return to quiet, also after a hit and a long while.
    bot->InitBackToDummyLogic();
    EXPECT_FALSE(bot->ChangeOnDummy());
    match.list.clear();
    other->Die();
    Frames(50 * 12);
    EXPECT_EQ(bot->CurrentControlledNpc->CurrentControllerType(), NPCType::Bot);
    Game::GameEvents::Sink().RemoveRules(owner);
}

TEST_F(BotControllerTest, AnAlarmLeavesItABotAndFistsRunFromAGun) {
    HumanoidStatusNPC* fistsBody = nullptr;
    BotHumanoidController* fists = MakeBot(0, {0, 0, 20}, &fistsBody);
    HumanoidStatusNPC* gunner = nullptr;
    BotHumanoidController* rifle = MakeBot(10, {0, 0, 30}, &gunner);
    ASSERT_TRUE(fists && rifle);
    // Hit by someone: the body's alarm asks for a combat brain, and the bot's is that.
    fistsBody->OnHit(Game::Damage::DamageType::MeleeHit, gunner, 1, fistsBody->transform()->position(), Vector3(0, 0, 1), 0);
    Frames(2);
    auto* brain = dynamic_cast<BotHumanoidController*>(fistsBody->BaseNPC->CurrentController());
    ASSERT_NE(brain, nullptr);
    ASSERT_EQ(gunner->BaseNPC->CurrentController(), rifle);
    ASSERT_NE(rifle->WeaponController->CurrentWeapon(), nullptr);
    ASSERT_EQ(rifle->WeaponController->CurrentWeapon()->Archetype, Game::Weapons::WeaponArchetype::Ranged);
    bool ranOut = false;
    for (int i = 0; i < 100 && !ranOut; ++i) {
        Frame();
        ranOut = brain->EnemyTarget() == gunner && brain->CurrentActionState() == ActionState::RunOut;
    }
    EXPECT_TRUE(ranOut) << "a bot with fists runs from a gun while its health is high";
    EXPECT_GT(fistsBody->Health.Current, 0.3f * fistsBody->Health.Max);
}

}  // namespace
}  // namespace npc_test
