// Guns: the state query's rules in their order with the friendly line, reloading as a timed
// sequence, the shots through the aiming service (pellets, scatter, what follows each pellet,
// the alarm), the ammunition counts and text with the stamina guns, the minigun's spin, the big
// gun's model and what the default body's guns save.

#include <cmath>
#include <string>
#include <vector>

#include "game/progress/StatsManager.h"
#include "game/entities/EntityManager.h"
#include "tests/support/WeaponsFixture.h"

namespace weapons_test {
namespace {

namespace W = content::WeaponContent;
using Game::Factions::Faction;
using Game::Weapons::AmmoTypes;

class Guns : public WeaponsTest {
protected:
    void SetUp() override {
        WeaponsTest::SetUp();
        LoadYard();
        rounds = AmmoItem(W::Rounds556Item, AmmoTypes::NATO556mm, 60);
        Game::Weapons::AmmoManager::Instance()->CreateContainer(rounds);
    }

    // The gun of the template, equipped into the universal slot and in hand.
    RangedWeapon* Hold(std::string_view weapon, int id = 900) {
        holder->EquipWeapon(WeaponItem(id, weapon), W::UniversalSlot);
        holder->ChooseSlot(W::UniversalSlot);
        Frames(2);  // its first frame
        return CurrentGun();
    }
    // A gang member at (20, 0, 0) facing +z, holding a gun of the template in a holder of its own
    // (which applies its hits).
    RangedWeapon* NpcGun(std::string_view weapon, Faction faction = Faction::Gang) {
        Game::Damage::HitEntity* npc = Dummy("Npc", Vector3(20, 0, 0), faction);
        GameObject* gun = Instantiate(weapon);
        gun->transform()->SetParent(npc->transform(), false);
        gun->transform()->SetLocalPosition({0.1f, 1.2f, 0.2f});
        auto* ranged = gun->GetComponent<RangedWeapon>();
        auto* npcHolder = npc->gameObject()->AddComponent<WeaponController>();
        npcHolder->Owner = npc;
        npcHolder->SetCurrentWeapon(ranged);
        Frames(1);
        return ranged;
    }
    static Game::Factions::FactionsManager* Factions() { return Game::Factions::FactionsManager::Instance(); }
    // Clears the gun's delay.
    static void Ready(RangedWeapon* gun) { gun->lastAttackTime = -1000; }

    Game::Items::GameItemAmmo* rounds = nullptr;
};

TEST_F(Guns, TheStateQueryTakesTheFirstRuleThatApplies) {
    RangedWeapon* gun = Hold(W::Ak74);
    Game::Damage::HitEntity* friendInLine = Dummy("Friend", Vector3(50, 0, 50), Faction::Police);
    Factions()->ChangePlayerRelations(Faction::Police, Game::Factions::Relations::Friendly);
    auto* container = gun->AmmoContainer.get();
    ASSERT_NE(container, nullptr);
    const struct {
        const char* name;
        bool friendOnLine, cooldown, recharging;
        int cartridge, reserve;
        bool endless;
        RangedAttackState expected;
        bool startsReload;
    } cases[] = {
        {"a friend on the line beats everything", true, true, true, 0, 0, false, RangedAttackState::ShootInFriendly, false},
        {"the delay beats a reload", false, true, true, 5, 10, false, RangedAttackState::Idle, false},
        {"reloading", false, false, true, 5, 10, false, RangedAttackState::Recharge, false},
        {"rounds in the cartridge", false, false, false, 1, 0, false, RangedAttackState::Shoot, false},
        {"empty with a reserve starts a reload", false, false, false, 0, 10, false, RangedAttackState::Recharge, true},
        {"empty without a reserve", false, false, false, 0, 0, false, RangedAttackState::Idle, false},
        {"empty without a reserve, endless", false, false, false, 0, 0, true, RangedAttackState::Recharge, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.friendOnLine)
            PutOnCrosshairLine(friendInLine, 15);
        else
            friendInLine->transform()->SetPosition({50, 0, 50});
        gun->lastAttackTime = c.cooldown ? Time::time() : -1000;
        gun->IsRecharging = c.recharging;
        gun->ammoInCartridgeCount = c.cartridge;
        container->SetAmmoCount(c.reserve);
        gun->IsFiniteAmmo = !c.endless;
        EXPECT_EQ(gun->GetRangedAttackState(), c.expected);
        EXPECT_FLOAT_EQ(gun->LastGetStateTime, Time::time());
        if (c.startsReload) {
            EXPECT_TRUE(gun->IsRecharging);
        } else {
            EXPECT_EQ(gun->IsRecharging, c.recharging);
        }
        gun->RechargeFinish();
    }
}

// Who counts as a friend on the line: the relation rule, the owner's own body never.
TEST_F(Guns, TheFriendlyLineJudgesTheFirstBodyOnItByTheRelationRule) {
    RangedWeapon* gun = Hold(W::Ak74);
    Factions()->ChangePlayerRelations(Faction::Police, Game::Factions::Relations::Friendly);
    Factions()->ChangePlayerRelations(Faction::Civilian, Game::Factions::Relations::Neutral);
    const struct {
        const char* name;
        Faction faction;
        RangedAttackState expected;
    } cases[] = {{"an ally", Faction::Police, RangedAttackState::ShootInFriendly},
                 {"a neutral", Faction::Civilian, RangedAttackState::Shoot},
                 {"one of the player's own faction (hostile to each other)", Faction::Player, RangedAttackState::Shoot},
                 {"a hit entity of no faction", Faction::NoneFaction, RangedAttackState::Shoot}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Game::Damage::HitEntity* someone = Dummy(c.name, Vector3(0), c.faction);
        PutOnCrosshairLine(someone, 15);
        Ready(gun);
        EXPECT_EQ(gun->GetRangedAttackState(), c.expected);
        // Behind a gang member, the ally is not on the first line.
        Game::Damage::HitEntity* shield = Dummy("Shield", Vector3(0));
        PutOnCrosshairLine(shield, 10);
        EXPECT_EQ(gun->GetRangedAttackState(), RangedAttackState::Shoot);
        DestroyImmediate(shield->gameObject());
        DestroyImmediate(someone->gameObject());
    }
    // The shot at an ally does not leave; the request stays.
    Game::Damage::HitEntity* ally = Dummy("Ally", Vector3(0), Faction::Police);
    PutOnCrosshairLine(ally, 15);
    holder->Attack();
    holder->AttackWithWeapon();
    EXPECT_EQ(gun->ammoInCartridgeCount, 30);
    EXPECT_FLOAT_EQ(ally->Health.Current, ally->Health.Max);

    // Anyone else looks from the muzzle along its own forward: a member of its own faction is
    // fair game, an ally of its faction is not.
    RangedWeapon* npcGun = NpcGun(W::Ak74);
    Game::Damage::HitEntity* gangster = Dummy("Gangster", Vector3(20, 0, 10), Faction::Gang);
    EXPECT_EQ(npcGun->GetRangedAttackState(), RangedAttackState::Shoot);
    DestroyImmediate(gangster->gameObject());
    Factions()->NpcRelationsList.push_back({Faction::Gang, Faction::Mafia, Game::Factions::Relations::Friendly});
    Dummy("Mafioso", Vector3(20, 0, 10), Faction::Mafia);
    EXPECT_EQ(npcGun->GetRangedAttackState(), RangedAttackState::ShootInFriendly);
}

TEST_F(Guns, AReloadMovesTheClampedRoundsAfterItsDelayOrAtOnceWhenTheGunIsPutAway) {
    RangedWeapon* gun = Hold(W::Ak74);
    auto* container = gun->AmmoContainer.get();
    int started = 0, finished = 0;
    gun->RechargeStartedEvent.Add([&](Game::Weapons::Weapon*) { ++started; });
    gun->RechargeSuccessfullEvent.Add([&](Game::Weapons::Weapon*) { ++finished; });
    const struct {
        int cartridge, reserve, cartridgeAfter, reserveAfter;
    } cases[] = {{5, 10, 15, 0}, {0, 100, 30, 70}, {29, 5, 30, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cartridge);
        gun->ammoInCartridgeCount = c.cartridge;
        container->SetAmmoCount(c.reserve);
        ASSERT_TRUE(gun->CheckRecharge());
        EXPECT_FALSE(gun->CheckRecharge());  // one at a time
        EXPECT_TRUE(gun->IsRecharging);
        Frames(74);  // 1.5 s is 75 frames
        EXPECT_TRUE(gun->IsRecharging);
        EXPECT_NEAR(gun->GetRechargeStatus(), 74.0f / 75.0f, 1e-3f);
        Frame();
        EXPECT_FALSE(gun->IsRecharging);
        EXPECT_EQ(gun->ammoInCartridgeCount, c.cartridgeAfter);
        EXPECT_EQ(container->AmmoCount(), c.reserveAfter);
        EXPECT_EQ(AmmoText()->text(), std::to_string(c.cartridgeAfter) + " / " + std::to_string(c.reserveAfter));
    }
    EXPECT_EQ(started, 3);
    EXPECT_EQ(finished, 3);
    // A full cartridge or an empty reserve starts nothing.
    EXPECT_FALSE(gun->CheckRecharge());
    gun->ammoInCartridgeCount = 0;
    container->SetAmmoCount(0);
    EXPECT_FALSE(gun->CheckRecharge());
    // Put away during a reload, the reload is finished at once.
    container->SetAmmoCount(40);
    ASSERT_TRUE(gun->CheckRecharge());
    Frames(10);
    holder->ActivateFists();
    EXPECT_FALSE(gun->IsRecharging);
    EXPECT_EQ(gun->ammoInCartridgeCount, 30);
    EXPECT_EQ(container->AmmoCount(), 10);
    Frames(80);
    EXPECT_EQ(finished, 4);
}

// Only an enemy named by the shot gets damage and the hit sound; the trace, the last-hit values,
// the after-attack callback and the alarm follow every pellet.
TEST_F(Guns, WhatFollowsEachPelletOfAShot) {
    RangedWeapon* gun = Hold(W::Ak74);
    gun->ScatterAngle = 0;
    Factions()->ChangePlayerRelations(Faction::Police, Game::Factions::Relations::Friendly);
    int after = 0;
    gun->AfterAttackEvent.Add([&](Game::Weapons::Weapon*) { ++after; });
    holder->Attack();
    const struct {
        const char* name;
        Faction faction;  // NoneFaction: nobody on the line
        bool damaged;
    } cases[] = {{"a gang member", Faction::Gang, true}, {"a dead body", Faction::Civilian, false}, {"nothing", Faction::NoneFaction, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Game::Damage::HitEntity* target = nullptr;
        if (c.faction != Faction::NoneFaction) {
            target = Dummy(c.name, Vector3(0), c.faction);
            PutOnCrosshairLine(target, 15);
            if (std::string(c.name) == "a dead body") target->Die();
        }
        const int before = after;
        const float health = target ? target->Health.Current : 0;
        Ready(gun);
        holder->AttackWithWeapon();
        EXPECT_EQ(after, before + 1);
        EXPECT_EQ(gun->ammoInCartridgeCount, 30 - after);
        const Vector3 aim = Vec3::Normalized(OnCrosshairLine(15) - gun->LastHitPosition);
        if (target) {
            EXPECT_LT(Vec3::Distance(gun->LastHitPosition, OnCrosshairLine(15)), 1.0f);
            EXPECT_FLOAT_EQ(health - target->Health.Current, c.damaged ? gun->Damage : 0);
            DestroyImmediate(target->gameObject());
        } else {
            // A miss ends at the shot's distance.
            EXPECT_GT(Vec3::Distance(gun->LastHitPosition, body->transform()->position()), 500);
        }
        EXPECT_GT(Vec3::Dot(Vec3::Normalized(gun->LastHitDirectionVector), CrosshairRay().direction), 0.99f);
        (void)aim;
    }
    // The player's shots raise an alarm around the muzzle.
    EXPECT_NE(Game::Entities::EntityManager::Instance().LastAlarmTime(body), nullptr);
}

TEST_F(Guns, AShotgunShotTakesOneRoundAndCanHitWithEveryPellet) {
    Game::Items::GameItemAmmo* shells = AmmoItem(W::Shells12Item, AmmoTypes::cal12, 16);
    Game::Weapons::AmmoManager::Instance()->CreateContainer(shells);
    RangedWeapon* gun = Hold(W::Shotgun);
    ASSERT_EQ(gun->ShotgunBulletsCount, 8);
    gun->ScatterAngle = 0;
    Game::Damage::HitEntity* target = Dummy("Target", Vector3(0));
    PutOnCrosshairLine(target, 8);
    int pellets = 0;
    gun->AfterAttackEvent.Add([&](Game::Weapons::Weapon*) { ++pellets; });
    holder->Attack();
    holder->AttackWithWeapon();
    EXPECT_EQ(pellets, 8);
    EXPECT_EQ(gun->ammoInCartridgeCount, 5);
    EXPECT_FLOAT_EQ(target->Health.Max - target->Health.Current, 8 * gun->Damage);
    // No pellets: the round is spent, nothing flies.
    gun->ShotgunBulletsCount = 0;
    Ready(gun);
    holder->AttackWithWeapon();
    EXPECT_EQ(pellets, 8);
    EXPECT_EQ(gun->ammoInCartridgeCount, 4);
    // Without the aiming service nothing fires and nothing is spent.
    gun->ShotgunBulletsCount = 8;
    DestroyImmediate(Game::TargetManager::Instance()->gameObject());
    Ready(gun);
    holder->AttackWithWeapon();
    EXPECT_EQ(gun->ammoInCartridgeCount, 4);
    EXPECT_EQ(pellets, 8);
}

// r = u^2 x tan(angle) x the player's ScatterBullets, along the muzzle's up and right.
TEST_F(Guns, ScatterStaysInsideItsConeAndGathersTowardTheMiddle) {
    RangedWeapon* gun = Hold(W::Ak74);
    Transform* muzzle = gun->GetMuzzle();
    ASSERT_NE(muzzle, nullptr);
    gun->ScatterAngle = 0;
    EXPECT_EQ(gun->ScatterVector(), Vector3(0));
    const struct {
        float angle;
        int statLevel;  // ScatterBullets: 1 at level 0, 0.5 at level 5
        float stat;
    } cases[] = {{10, 0, 1}, {10, 5, 0.5f}, {3, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        Game::Economy::StatsManager::SaveStat(Game::StatsList::ScatterBullets, c.statLevel);
        gun->ScatterAngle = c.angle;
        gun->gameObject()->SetActive(false);
        // A fresh first frame works the cone out again.
        GameObject* copy = Instantiate(W::Ak74);
        copy->transform()->SetParent(body->transform(), false);
        auto* fresh = copy->GetComponent<RangedWeapon>();
        fresh->ScatterAngle = c.angle;
        fresh->Init();
        Frames(1);
        const float bound = std::tan(c.angle * Mathf::Deg2Rad) * c.stat;
        float sum = 0, largest = 0;
        const int n = 2000;
        for (int i = 0; i < n; ++i) {
            const Vector3 s = fresh->ScatterVector();
            EXPECT_NEAR(Vec3::Dot(s, fresh->GetMuzzle()->forward()), 0, 1e-5f);
            const float r = Vec3::Magnitude(s);
            largest = std::max(largest, r);
            sum += r;
        }
        EXPECT_LE(largest, bound * 1.0001f);
        EXPECT_GT(largest, bound * 0.95f);
        // E[u^2] = 1/3: most pellets near the middle.
        EXPECT_NEAR(sum / n / bound, 1.0f / 3, 0.03f);
        DestroyImmediate(copy);
    }
}

TEST_F(Guns, AGunAlongADirectionOrAtAVictimShootsFromItsMuzzleAndRaisesNoAlarm) {
    RangedWeapon* gun = NpcGun(W::Ak74);
    gun->ScatterAngle = 0;
    auto* owner = gun->WeaponOwner.get();
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(gun->PlayerOwner(), nullptr);
    Game::Damage::HitEntity* victim = Dummy("Victim", Vector3(20, 0, 15));
    gun->Attack(owner, Vector3(0, 0, 1));
    EXPECT_FLOAT_EQ(victim->Health.Max - victim->Health.Current, gun->Damage);
    // On the capsule's front, straight ahead of the muzzle.
    EXPECT_NEAR(gun->LastHitPosition.x, gun->GetMuzzle()->position().x, 1e-3f);
    EXPECT_NEAR(gun->LastHitPosition.z, 15 - std::sqrt(0.3f * 0.3f - 0.1f * 0.1f), 0.01f);
    // At a victim: aimed at its aim point (1 m up) from the muzzle.
    victim->transform()->SetPosition({26, 0, 8});
    Ready(gun);
    gun->Attack(owner, victim);
    EXPECT_FLOAT_EQ(victim->Health.Max - victim->Health.Current, 2 * gun->Damage);
    Ready(gun);
    gun->Attack(owner, static_cast<Game::Damage::HitEntity*>(nullptr));
    EXPECT_EQ(gun->ammoInCartridgeCount, 28);
    EXPECT_EQ(Game::Entities::EntityManager::Instance().LastAlarmTime(owner), nullptr);
    // Its reserve is its own.
    EXPECT_EQ(gun->AmmoContainer.get(), nullptr);
    gun->AmmoOutOfCartridgeCount = 7;
    gun->ChangeAmmo(3);
    EXPECT_EQ(gun->ReserveCount(), 10);
    EXPECT_EQ(gun->AmmoCount(), 38);
}

// The counts and texts, and what a shot costs: a round, or the player's stamina.
TEST_F(Guns, AmmunitionCountsTextsAndCosts) {
    RangedWeapon* rifle = Hold(W::Ak74);
    EXPECT_EQ(rifle->AmmoCountText(), "30 / 60");
    EXPECT_EQ(rifle->AmmoCount(), 90);
    rifle->ChangeAmmo(5);
    EXPECT_EQ(rifle->AmmoContainer->AmmoCount(), 65);
    EXPECT_EQ(AmmoText()->text(), "30 / 65");
    rifle->ChangeAmmo(-1);
    EXPECT_EQ(AmmoText()->text(), "29 / 65");
    rifle->IsFiniteAmmo = false;
    EXPECT_EQ(rifle->AmmoCountText(), "29");

    // A gun with a stamina cost: 25 stamina pay for two shots of 10; its text is hidden.
    RangedWeapon* blaster = Hold(W::Blaster, 901);
    EXPECT_FALSE(AmmoText()->enabled());
    EXPECT_FALSE(blaster->AmmoChangedEvent.Contains(holder, &WeaponController::AmmoChanged));
    body->stats.stamina.Current = 25;
    EXPECT_EQ(blaster->AmmoInCartridgeCount(), 2);
    blaster->ChangeAmmo(-1);
    EXPECT_FLOAT_EQ(body->stats.stamina.Current, 15);
    EXPECT_EQ(blaster->ammoInCartridgeCount, 1);  // the cartridge itself is not touched
    body->stats.stamina.Current = 5;
    Ready(blaster);
    EXPECT_EQ(blaster->GetRangedAttackState(), RangedAttackState::Idle);
    EXPECT_FALSE(blaster->IsRecharging);

    // The energy gun: 57.8 stamina at 5 a shot is 11 shots, shown alone.
    RangedWeapon* laser = Hold(W::Lasergun, 902);
    EXPECT_TRUE(AmmoText()->enabled());
    body->stats.stamina.Current = 57.8f;
    EXPECT_EQ(laser->AmmoInCartridgeCount(), 11);
    EXPECT_EQ(laser->AmmoCount(), 11);
    EXPECT_EQ(laser->AmmoCountText(), "11");
    laser->ChangeAmmo(-1);
    EXPECT_FLOAT_EQ(body->stats.stamina.Current, 52.8f);
    EXPECT_EQ(AmmoText()->text(), "10");
    body->stats.stamina.Current = 4;
    Ready(laser);
    EXPECT_EQ(laser->GetRangedAttackState(), RangedAttackState::Idle);  // it never reloads itself
    EXPECT_FALSE(laser->IsRecharging);

    // In anyone else's hands it is an ordinary gun: a shot takes a round, an empty cartridge
    // reloads from its own reserve.
    RangedWeapon* npcLaser = NpcGun(W::Lasergun);
    npcLaser->AmmoCartridgeCapacity = 3;
    npcLaser->ammoInCartridgeCount = 1;
    npcLaser->AmmoOutOfCartridgeCount = 5;
    EXPECT_EQ(npcLaser->AmmoCount(), 6);
    EXPECT_EQ(npcLaser->AmmoCountText(), "1 / 5");
    EXPECT_EQ(npcLaser->GetRangedAttackState(), RangedAttackState::Shoot);
    npcLaser->Attack(npcLaser->WeaponOwner.get(), Vector3(0, 0, 1));
    EXPECT_EQ(npcLaser->ammoInCartridgeCount, 0);
    Ready(npcLaser);
    EXPECT_EQ(npcLaser->GetRangedAttackState(), RangedAttackState::Recharge);
    Frames(51);
    EXPECT_EQ(npcLaser->ammoInCartridgeCount, 3);
    EXPECT_EQ(npcLaser->AmmoOutOfCartridgeCount, 2);
}

// At RotateToShooting 10 and CrankingCounter 1, a query a step spins the barrel up in about
// 10 s; it fires from then on and spins down a second after its last shot. (A gun in the player's
// hand is queried by the body every step as well, so it spins up faster.)
TEST_F(Guns, TheMinigunSpinsUpBeforeItFiresAndDownAfterItStops) {
    auto* minigun = dynamic_cast<Game::Weapons::MinigunRangedWeapon*>(NpcGun(W::Minigun));
    ASSERT_NE(minigun, nullptr);
    minigun->CrankingCounter = 1;
    Transform* barrels = minigun->RotatedObject->transform();
    const Quaternion rest = barrels->localRotation();
    int queries = 0;
    while (queries < 1000 && minigun->GetRangedAttackState() == RangedAttackState::Idle) {
        ++queries;
        Frame();
    }
    EXPECT_NEAR(queries * 0.02f, 10.0f, 0.05f);
    EXPECT_GT(minigun->currentRotateSpeed, minigun->RotateToShooting);
    EXPECT_GT(Quat::Angle(rest, barrels->localRotation()), 1);
    // It counted as attacking while it spun, so it keeps its speed for AttackDelay + 1 s.
    const float spun = minigun->currentRotateSpeed;
    Frames(45);
    EXPECT_FLOAT_EQ(minigun->currentRotateSpeed, spun);
    Frames(30);
    EXPECT_LT(minigun->currentRotateSpeed, spun);
    EXPECT_GT(minigun->currentRotateSpeed, spun - 0.02f * 30);
    // Put away, it stops.
    minigun->DeInit();
    EXPECT_FLOAT_EQ(minigun->currentRotateSpeed, 0);
    const Quaternion stopped = barrels->localRotation();
    Frames(5);
    EXPECT_FLOAT_EQ(Quat::Angle(stopped, barrels->localRotation()), 0);
}

// Queried only when it attacks (as NPC holders do), a big gun hides its model a second after the
// last query; a reload shows it. (The player's body queries its gun every step, so the player's
// big gun stays in view.)
TEST_F(Guns, ABigGunShowsItsModelOnlyWhileInUse) {
    RangedWeapon* minigun = NpcGun(W::Minigun);
    ASSERT_TRUE(minigun->BigGun);
    GameObject* model = minigun->WeaponObjects.front().get();
    ASSERT_NE(model, minigun->gameObject());
    minigun->GetRangedAttackState();
    Frames(50);
    EXPECT_TRUE(model->activeSelf());
    Frames(2);  // more than 1 s since the last query
    EXPECT_FALSE(model->activeSelf());
    EXPECT_TRUE(minigun->gameObject()->activeSelf());
    minigun->GetRangedAttackState();
    Frame();
    EXPECT_TRUE(model->activeSelf());
    Frames(60);
    EXPECT_FALSE(model->activeSelf());
    minigun->ammoInCartridgeCount = 0;
    minigun->AmmoOutOfCartridgeCount = 50;
    ASSERT_TRUE(minigun->CheckRecharge());
    EXPECT_TRUE(model->activeSelf());
    Frames(140);  // most of the 3 s reload
    EXPECT_TRUE(minigun->IsRecharging);
    EXPECT_TRUE(model->activeSelf());
    Frames(11);
    EXPECT_EQ(minigun->ammoInCartridgeCount, 50);
    Frames(2);
    EXPECT_FALSE(model->activeSelf());
    // In the player's hand: queried every step, always shown; taken up empty, filled from the
    // shared reserve at once.
    RangedWeapon* held = Hold(W::Minigun);
    Game::Weapons::AmmoManager::Instance()->CreateContainer(AmmoItem(W::Rounds762Item, AmmoTypes::mm762, 200));
    held->ammoInCartridgeCount = 0;
    holder->ChooseSlot(W::FistsSlot);
    holder->ChooseSlot(W::UniversalSlot);
    EXPECT_EQ(held->ammoInCartridgeCount, 100);
    EXPECT_EQ(held->AmmoContainer->AmmoCount(), 100);
    Frames(100);
    EXPECT_TRUE(held->WeaponObjects.front()->activeSelf());
}

// The default body's guns write their container back, whatever they cost: on reload, on
// discharge and every 5 s; nobody else's gun writes anything.
TEST_F(Guns, TheDefaultBodysGunsSaveTheirReserve) {
    RangedWeapon* gun = Hold(W::Ak74);
    auto* container = gun->AmmoContainer.get();
    EXPECT_EQ(Raw("BoughtItemsKeys0"), "<absent>");
    gun->ammoInCartridgeCount = 10;
    gun->RechargeFinish();
    EXPECT_EQ(Raw("BoughtItemsKeys0"), IntText(W::Rounds556Item));
    EXPECT_EQ(Raw("BoughtItemsValues0"), IntText(40));
    gun->Discharge();
    EXPECT_EQ(gun->ammoInCartridgeCount, 0);
    EXPECT_EQ(Raw("BoughtItemsValues0"), IntText(70));
    // Rounds picked up reach the table within 5 s.
    gun->ammoInCartridgeCount = 30;
    container->SetAmmoCount(100);
    int frames = 0;
    while (frames < 300 && Raw("BoughtItemsValues0") != IntText(100)) {
        ++frames;
        Frame();
    }
    EXPECT_GT(frames, 0);
    EXPECT_LE(frames, 251);
    // And again 5 s later.
    container->SetAmmoCount(120);
    Frames(249);
    EXPECT_EQ(Raw("BoughtItemsValues0"), IntText(100));
    Frames(2);
    EXPECT_EQ(Raw("BoughtItemsValues0"), IntText(120));
    // An NPC's gun never touches the table.
    RangedWeapon* npcGun = NpcGun(W::Ak74);
    npcGun->ammoInCartridgeCount = 0;
    npcGun->RechargeFinish();
    npcGun->Discharge();
    Frames(300);
    EXPECT_EQ(Raw("BoughtItemsKeysLength"), IntText(1));
}

TEST_F(Guns, AGunWithoutAMuzzleSaysSoOnItsFirstFrame) {
    auto* go = GameObject::Create("Bare");
    go->AddComponent<RangedWeapon>();
    Frames(1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Can't find Muzzle"));
}

}  // namespace
}  // namespace weapons_test
