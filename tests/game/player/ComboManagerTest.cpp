// Kill combos on a stepped clock: the two chains and their window, the pistol's triggers and buffs
// with the finisher's block, the knock-down immunity giving back only its own grants, and a kill
// chain in the Game scene with its meter.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/ComboContent.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Templates.h"
#include "engine/ui/UIAll.h"
#include "game/core/QualityManager.h"
#include "game/damage/HitEntity.h"
#include "game/entities/EntityManager.h"
#include "game/npc_traffic/StatusNPC.h"
#include "game/player/ComboManager.h"
#include "game/player/PlayerDieManager.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/weapons/Weapon.h"
#include "tests/support/PlayerFixture.h"

namespace player_test {
namespace {

using Game::Players::ComboManager;
using Game::Players::ImuneToFallCombo;
using Game::Players::SpecialWeaponComboController;
using Game::Weapons::WeaponNameList;

// Reports the kills queued for it in the next physics step, where weapons kill.
class StepKiller : public engine::Behaviour {
public:
    std::vector<engine::Ptr<Game::Damage::HitEntity>> queued;

protected:
    void FixedUpdate() override {
        auto victims = std::move(queued);
        queued.clear();
        for (auto& v : victims) Game::Entities::EntityManager::Instance().PlayerKillEvent(v.get());
    }
};

// The yard's body with a combo manager (a window of 3 s, its meter) and the vehicle hub.
class ComboTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        LoadYard([] {
            auto* combos = GameObject::Create("Combos")->AddComponent<ComboManager>();
            combos->AutoСalculateMaxTime = false;
            combos->MaxTimeBetweenKills = 3;
            GameObject* meter = GameObject::Create("ComboMeter");
            combos->ComboPanel = meter;
            combos->ComboMeterText = GameObject::Create("Text", meter->transform())->AddComponent<engine::Text>();
            combos->ComboMeterSlider = GameObject::Create("Time", meter->transform())->AddComponent<engine::Slider>();
            GameObject::Create("Interactions")->AddComponent<Game::Players::PlayerInteractionsManager>();
            GameObject::Create("Killer")->AddComponent<StepKiller>();
        });
        Frame();
        combos = ComboManager::Instance();
        ASSERT_NE(combos, nullptr);
        combos->OverallComboEvent.Add([this](const ComboManager::ComboInfo& i) { overall.push_back(i.ComboMultiplier); });
        combos->WeaponComboEvent.Add([this](const ComboManager::ComboInfo& i) { weapon.push_back(i.ComboMultiplier); });
    }

    Game::Damage::HitEntity* Victim(WeaponNameList killedBy = WeaponNameList::None) {
        auto* victim = GameObject::Create("Victim" + std::to_string(victims++))->AddComponent<Game::Damage::HitEntity>();
        victim->KilledByAbillity = killedBy;
        return victim;
    }
    // The registry's report of a kill by the player, in the physics step of the next frame.
    void Kill(Game::Damage::HitEntity* victim) {
        engine::FindObjectOfType<StepKiller>()->queued.emplace_back(victim);
        Frame();
    }

    // The pistol of the Game scene's content as the body's current weapon.
    Game::Weapons::Weapon* HoldPistol() {
        GameObject* gun = engine::Instantiate("Glock", body->transform());
        auto* weapon = gun->GetComponent<Game::Weapons::Weapon>();
        body->WeaponController()->SetCurrentWeapon(weapon);
        Frame();  // the controller and its buffs start
        return weapon;
    }

    ComboManager* combos = nullptr;
    std::vector<int> overall, weapon;
    int victims = 0;
};

TEST_F(ComboTest, ChainsCountKillsWithinTheWindowPerWeaponAndOverall) {
    EXPECT_FALSE(log.Contains(ComboManager::MissingMeterWarning));
    EXPECT_FALSE(combos->MeterShown());
    auto* hub = Game::Players::PlayerInteractionsManager::Instance();
    const struct {
        int frames;  // of 0.02 s since the last kill
        WeaponNameList by;
        bool driving;
        int overall, weapon;
        bool weaponEvent;
    } kills[] = {
        {1, WeaponNameList::Glock, false, 1, 1, true},
        {50, WeaponNameList::Glock, false, 2, 2, true},
        {150, WeaponNameList::SuperKick, false, 3, 1, true},  // exactly the window after
        {10, WeaponNameList::SuperKick, true, 4, 2, false},   // at the wheel: overall only
        {151, WeaponNameList::Glock, false, 1, 1, true},      // past the window: a new chain
    };
    for (const auto& k : kills) {
        Frames(k.frames - 1);
        hub->inVehicle = k.driving;
        overall.clear();
        weapon.clear();
        Kill(Victim(k.by));
        EXPECT_EQ(overall, std::vector<int>{k.overall});
        EXPECT_EQ(weapon, k.weaponEvent ? std::vector<int>{k.weapon} : std::vector<int>{});
        EXPECT_EQ(combos->WeaponComboInfo().ComboMultiplier, k.weapon);
        EXPECT_EQ(combos->OverallComboInfo().WeaponNameInList, k.by);
    }
    hub->inVehicle = false;
    Frames(75);
    EXPECT_NEAR(combos->TimeLeft(), 1.5f, 1e-3f);
    Frames(76);
    EXPECT_EQ(combos->PreviousKillTime(), 0);  // the chain ran out: both chains gone
    EXPECT_EQ(combos->OverallComboInfo().ComboMultiplier, 0);
    EXPECT_EQ(combos->WeaponComboInfo().WeaponNameInList, WeaponNameList::None);
}

TEST_F(ComboTest, TheWindowComesFromThePedestrianLimitAndAVehicleKillCountsNothing) {
    // 90 / 3 pedestrians (the lowest preset's limit) = 30 s, times the factor.
    Game::QualityManager::SetCountPedestrians(3);
    auto* made = GameObject::Create("Second")->AddComponent<ComboManager>();
    made->AutoCalculateMult = 0.5f;
    Frame();
    EXPECT_EQ(Game::QualityManager::CountPedestrians(), 3);
    EXPECT_EQ(made->MaxTimeBetweenKillsInUse(), 15);
    EXPECT_EQ(made->MaxTimeBetweenKills, 15);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, ComboManager::MissingMeterWarning));

    // A vehicle's health counts nothing; a report without a victim counts as a kill.
    Kill(GameObject::Create("Car")->AddComponent<Game::Vehicles::VehicleStatus>());
    EXPECT_TRUE(overall.empty());
    Kill(nullptr);
    EXPECT_EQ(overall, std::vector<int>{1});
}

TEST_F(ComboTest, ThePistolsTriggersStackBuffsUntilTheFinisherStopsThemAndRests) {
    auto* pistol = HoldPistol();
    ASSERT_EQ(pistol->Damage, 20);
    auto* locomotion = body->GetComponent<Game::Players::AnimationController>();
    const float air = locomotion->airSpeed;
    auto* controller = pistol->GetComponent<SpecialWeaponComboController>();
    ASSERT_NE(controller, nullptr);
    // The buffs left the gun for the combo manager.
    auto* immune = combos->GetComponentInChildren<ImuneToFallCombo>(true);
    ASSERT_NE(immune, nullptr);
    EXPECT_EQ(pistol->GetComponentInChildren<ImuneToFallCombo>(true), nullptr);

    const float maxHealth = body->Health.Max;
    const struct {
        float damage, airSpeed, bulletDefence, healthAdded;  // health in parts of its maximum
        bool immune;
    } after[] = {
        {20, 1.0f, 0, 0, false},        // 1
        {22, 1.0f, 0, 0, false},        // 2: damage +10 %
        {24, 1.1f, 0, 0, true},         // 3: a second damage stack, speed, immunity
        {26, 1.2f, 0.1f, 0, true},      // 4: defence
        {28, 1.3f, 0.2f, 0.25f, true},  // 5: health +0.25 x max, past the maximum
        {30, 1.3f, 0.3f, 0.30f, true},  // 6: damage at its 5 stacks
        {30, 1.3f, 0.3f, 0.35f, true},  // 7
    };
    const float bulletBefore = body->Defence.GetValue(Game::Damage::DamageType::Bullet);
    for (std::size_t i = 0; i < std::size(after); ++i) {
        Frames(25);
        const float health = body->Health.Current;
        Kill(Victim());
        SCOPED_TRACE("kill " + std::to_string(i + 1));
        EXPECT_EQ(combos->MeterText(), "X" + std::to_string(i + 1) + " COMBO with Glock");
        EXPECT_NEAR(pistol->Damage, after[i].damage, 1e-4f);
        EXPECT_NEAR(locomotion->airSpeed, air * after[i].airSpeed, 1e-4f);
        EXPECT_NEAR(body->Defence.GetValue(Game::Damage::DamageType::Bullet), bulletBefore + after[i].bulletDefence, 1e-4f);
        EXPECT_NEAR(body->Health.Current, health + maxHealth * after[i].healthAdded, 1e-3f);
        EXPECT_EQ(body->RDCollInvul() && body->RDExpInvul(), after[i].immune);
    }
    // The eighth kill finishes: every buff stops and the pistol's combos rest for 5 s.
    Frames(25);
    Kill(Victim());
    EXPECT_FALSE(controller->ComboAllowed());
    EXPECT_EQ(pistol->Damage, 20);
    EXPECT_EQ(locomotion->airSpeed, air);
    EXPECT_NEAR(body->Defence.GetValue(Game::Damage::DamageType::Bullet), bulletBefore, 1e-6f);
    EXPECT_FALSE(body->RDCollInvul());
    EXPECT_FALSE(body->RDExpInvul());
    Frames(25);
    Kill(Victim());  // blocked: the meter goes off and nothing starts
    EXPECT_FALSE(combos->MeterShown());
    EXPECT_EQ(pistol->Damage, 20);
    Frames(225);  // the block's 5 s are over: the weapon chain starts again
    EXPECT_TRUE(controller->ComboAllowed());
    EXPECT_EQ(combos->WeaponComboInfo().ComboMultiplier, 0);
    Kill(Victim());
    EXPECT_EQ(combos->WeaponComboInfo().ComboMultiplier, 1);
    Frames(25);
    Kill(Victim());
    EXPECT_NEAR(pistol->Damage, 22, 1e-4f);
    // A buff runs out 5 s after its last start.
    Frames(249);
    EXPECT_NEAR(pistol->Damage, 22, 1e-4f);
    Frames(2);
    EXPECT_EQ(pistol->Damage, 20);
}

TEST_F(ComboTest, VehicleEntryAndDeathStopThePistolsBuffsAndAControllerWithoutAWeaponStaysBlocked) {
    auto* pistol = HoldPistol();
    // The one get-in-or-out listener of the body: the last controller started takes it.
    body->PlayerGetInOutVehicleEvent.Add([](bool) {});
    auto* other = GameObject::Create("Other")->AddComponent<SpecialWeaponComboController>();
    other->DebugLog = true;
    Frame();
    EXPECT_FALSE(other->ComboAllowed());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, SpecialWeaponComboController::NoWeaponError));
    EXPECT_EQ(body->PlayerGetInOutVehicleEvent.Count(), 1u);

    for (int i = 0; i < 3; ++i) Kill(Victim());
    EXPECT_NEAR(pistol->Damage, 24, 1e-4f);
    EXPECT_TRUE(body->RDCollInvul());
    body->PlayerGetInOutVehicleEvent(true);  // heard by the other controller only
    EXPECT_NEAR(pistol->Damage, 24, 1e-4f);
    body->PlayerGetInOutVehicleEvent.Assign(pistol->GetComponent<SpecialWeaponComboController>(),
                                            &SpecialWeaponComboController::OnPlayerEnterVehicle);
    body->PlayerGetInOutVehicleEvent(false);  // leaving stops them as entering does
    EXPECT_EQ(pistol->Damage, 20);
    EXPECT_FALSE(body->RDCollInvul());
    Kill(Victim());  // the chain goes on and the buffs start again from one stack
    EXPECT_NEAR(pistol->Damage, 22, 1e-4f);
    Game::Players::PlayerDieManager::Instance()->PlayerDiedEvent(engine::Time::time());
    EXPECT_EQ(pistol->Damage, 20);
    EXPECT_FALSE(combos->MeterShown());
    EXPECT_EQ(combos->OverallComboInfo().ComboMultiplier, 0);
    EXPECT_EQ(combos->WeaponComboInfo().ComboMultiplier, 0);
}

TEST_F(ComboTest, KnockDownImmunityGivesBackExactlyItsOwnGrants) {
    GameObject* holder = GameObject::Create("Buff");
    auto* immune = holder->AddComponent<ImuneToFallCombo>();
    immune->CollisionInvul = true;
    immune->MaxStacks = 3;
    immune->MultAsStackCount = true;
    Frame();
    body->SetRDCollInvul(true);  // held by someone else (flight)
    const struct {
        int chain;
        int grants;  // the effect's own after the start
    } starts[] = {{0, 1}, {1, 2}, {2, 3}, {5, 3}};  // stacks follow the chain, at most 3
    for (const auto& s : starts) {
        immune->StartEffect(ComboManager::ComboInfo{WeaponNameList::Glock, s.chain, {}});
        EXPECT_EQ(immune->CollisionGrants(), s.grants) << "chain " << s.chain;
        EXPECT_FALSE(body->RDExpInvul());
    }
    immune->StopEffect();
    EXPECT_TRUE(body->RDCollInvul());  // the other grant stays
    body->SetRDCollInvul(false);
    EXPECT_FALSE(body->RDCollInvul());  // and nothing of the effect's is left
    immune->StopEffect();               // a stop without stacks takes nothing
    body->SetRDCollInvul(true);
    immune->StopEffect();
    EXPECT_TRUE(body->RDCollInvul());
}

// ---------------------------------------------------------------- in the Game scene

class GameSceneComboTest : public GameSceneBodyTest {};

TEST_F(GameSceneComboTest, AKillChainWithThePistolShowsTheMeterAndBuffsTheGun) {
    auto* combos = ComboManager::Instance();
    ASSERT_NE(combos, nullptr);
    EXPECT_EQ(combos->MaxTimeBetweenKillsInUse(), 30);
    EXPECT_FALSE(log.Contains(ComboManager::MissingMeterWarning));
    GameObject* meter = combos->ComboPanel.get();
    ASSERT_NE(meter, nullptr);
    EXPECT_TRUE(meter->transform()->IsChildOf(GameObject::Find("UI/Canvas/Game")->transform()));
    EXPECT_FALSE(meter->activeSelf());
    auto* pistol = body->WeaponController()->CurrentWeapon();
    ASSERT_NE(pistol, nullptr);
    ASSERT_EQ(pistol->WeaponNameInList, WeaponNameList::Glock);
    const float damage = pistol->Damage;

    // The people of the street, killed one by one with the pistol in hand.
    auto people = engine::FindObjectsOfType<Game::Enemy::HumanoidStatusNPC>();
    ASSERT_GE(people.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        Frames(25);
        auto* victim = people[i];
        victim->OnHit(Game::Damage::DamageType::Bullet, body, 10000, victim->transform()->position() + Vector3(0, 1, 0),
                      {0, 0, 1}, 0);
        ASSERT_TRUE(victim->IsDead());
        Frame();
        EXPECT_EQ(combos->WeaponComboInfo().ComboMultiplier, static_cast<int>(i + 1));
    }
    EXPECT_TRUE(meter->activeInHierarchy());
    EXPECT_EQ(meter->GetComponentInChildren<engine::Text>()->text(), "X3 COMBO with Glock");
    EXPECT_NEAR(pistol->Damage, damage * 1.2f, 1e-3f);  // two stacks since the second kill
    EXPECT_TRUE(body->RDCollInvul());
    Frames(500);  // the buffs run out
    EXPECT_NEAR(pistol->Damage, damage, 1e-4f);
    EXPECT_FALSE(body->RDCollInvul());
    auto* slider = meter->GetComponentInChildren<engine::Slider>();
    EXPECT_NEAR(slider->value(), (30 - 10.02f) / 30, 0.01f);
    Frames(1000);  // the window passes: the meter goes off
    EXPECT_FALSE(meter->activeSelf());
    EXPECT_EQ(combos->OverallComboInfo().ComboMultiplier, 0);
}

}  // namespace
}  // namespace player_test
