// The weapons in the Game scene, played as on the desktop: the player holds the start guns in its
// slots, aims at a dummy of the shooting range with the mouse and holds the left button; the gun
// fires through the animator's shooting state at its own rate, the ammunition text counts down,
// the empty gun reloads from the shared reserve, which a second gun of the same kind sees too.

#include <cmath>
#include <string>
#include <vector>

#include "game/progress/PlayerInfoManager.h"
#include "game/progress/UpgradeManager.h"
#include "game/weapons/MeleeWeapon.h"
#include "tests/support/WeaponsFixture.h"
#include "game/shop/StuffManager.h"
#include "game/progress/StatsManager.h"

namespace weapons_test {
namespace {

namespace W = content::WeaponContent;
using Game::Weapons::AmmoTypes;
using Game::Weapons::WeaponSlotTypes;

class GameSceneWeapons : public GameSceneWeaponsTest {
protected:

    // Holds the fire button for `frames` frames and gives, per frame, whether a shot left (the
    // cartridge count fell) and whether the animator's shooting layer was in `state` after it.
    struct Held {
        std::vector<int> shotFrames;
        bool everyShotInState = true;
    };
    Held HoldFire(int frames, const char* state) {
        Held held;
        script->MouseDown(0);
        for (int i = 0; i < frames; ++i) {
            const int before = CurrentGun()->AmmoInCartridgeCount();
            Frame();
            if (CurrentGun()->AmmoInCartridgeCount() < before) {
                held.shotFrames.push_back(i);
                held.everyShotInState = held.everyShotInState && InState(state);
            }
        }
        script->MouseUp(0);
        Frame();
        return held;
    }
};

TEST_F(GameSceneWeapons, ThePlayerCarriesItsSlotsStartGunsAndTheirDisplay) {
    // The slots in order, all under the right hand; the last one, a second universal slot, opens
    // with the "WeaponSlot" bonus.
    const std::vector<WeaponSlotTypes> kinds = {WeaponSlotTypes::None, WeaponSlotTypes::Melee, WeaponSlotTypes::Additional,
                                                WeaponSlotTypes::Main, WeaponSlotTypes::Heavy, WeaponSlotTypes::Universal,
                                                WeaponSlotTypes::Universal};
    ASSERT_EQ(holder->WeaponSet.Slots.size(), kinds.size());
    Transform* hand = body->transform()->Find("metarig/hips/spine/chest/shoulder.R/upper_arm.R/forearm.R/hand.R/WeaponsPlaceholder");
    ASSERT_NE(hand, nullptr);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(holder->WeaponSet.Slots[i].WeaponSlotType, kinds[i]) << i;
        EXPECT_EQ(holder->WeaponSet.Slots[i].Placeholder.get(), hand) << i;
    }
    EXPECT_FALSE(holder->WeaponSet.Slots.back().Available()) << "locked until the bonus is bought";
    // The fists slot holds "Fists", the body's melee weapon; the start guns hang under the hand,
    // only the current one switched on.
    ASSERT_NE(hand->Find("Fists"), nullptr);
    auto* fists = hand->Find("Fists")->gameObject()->GetComponent<Game::Weapons::MeleeWeapon>();
    ASSERT_NE(fists, nullptr);
    EXPECT_EQ(holder->WeaponSet.Slots[0].WeaponInstance.get(), fists);
    const struct {
        int slot;
        const char* gun;
        int item;
    } start[] = {{2, "Glock", W::GlockItem}, {3, "Ak74", W::Ak74Item}, {4, "Minigun", W::MinigunItem}, {5, "Shotgun", W::ShotgunItem}};
    const Game::Shop::Loadout& loadout = Game::PlayerStoreProfile::CurrentLoadout();
    for (const auto& s : start) {
        Game::Weapons::Weapon* weapon = holder->WeaponSet.Slots[static_cast<std::size_t>(s.slot)].WeaponInstance.get();
        ASSERT_NE(weapon, nullptr) << s.gun;
        EXPECT_EQ(weapon->Name, s.gun);
        EXPECT_EQ(weapon->transform()->parent(), hand) << s.gun;
        EXPECT_EQ(weapon->gameObject()->activeSelf(), s.slot == 2) << s.gun;
        EXPECT_EQ(loadout.WeaponID(Game::Shop::Loadout::KeyFromWeaponSlot(s.slot)), s.item) << s.gun;
        EXPECT_NE(weapon->transform()->Find("Muzzle"), nullptr) << s.gun;
    }
    EXPECT_NE(Raw("Loadout").find("\"WeaponSlot5\":105"), std::string::npos) << Raw("Loadout");
    // The pistol in hand: its rounds and icon on the weapon HUD.
    EXPECT_EQ(holder->currentSlotIndex, 2);
    ASSERT_NE(CurrentGun(), nullptr);
    EXPECT_EQ(CurrentGun()->Name, "Glock");
    EXPECT_EQ(holder->AmmoText.get(), GameObject::Find(std::string(W::AmmoText))->GetComponent<Text>());
    EXPECT_EQ(holder->WeaponImage.get(), GameObject::Find(std::string(W::WeaponImage))->GetComponent<Image>());
    EXPECT_TRUE(AmmoText()->enabled());
    EXPECT_EQ(AmmoText()->text(), "12 / 30");
    EXPECT_EQ(holder->WeaponImage->sprite(), CurrentGun()->image);
    // One container per kind, named after it, holding one stack; the pistol draws from mm9.
    for (const auto& [kind, stack] : std::vector<std::pair<AmmoTypes, int>>{
             {AmmoTypes::mm9, 30}, {AmmoTypes::NATO556mm, 60}, {AmmoTypes::Rocket, 2}, {AmmoTypes::cal12, 16}, {AmmoTypes::mm762, 200}}) {
        auto* container = Container(kind);
        ASSERT_NE(container, nullptr) << engine::ToString(kind);
        EXPECT_EQ(container->gameObject()->name(), engine::ToString(kind));
        EXPECT_EQ(container->AmmoCount(), stack) << engine::ToString(kind);
    }
    EXPECT_EQ(CurrentGun()->AmmoContainer.get(), Container(AmmoTypes::mm9));
    // The dummies stand on "Character"; one of them forwards through hit boxes.
    for (const W::Dummy& d : W::Dummies) {
        Game::Damage::HitEntity* dummy = RangeDummy(d.name);
        ASSERT_NE(dummy, nullptr) << d.name;
        EXPECT_EQ(dummy->gameObject()->layer(), content::Layers::Character);
        EXPECT_EQ(dummy->GetComponentsInChildren<Game::Damage::BodyPartDamageReciever>().size(), d.hitBoxes ? 2u : 0u);
    }
    // The shooting layer, resting.
    EXPECT_GE(BodyAnimator()->GetLayerIndex(W::ShootingLayer), 1);
    EXPECT_TRUE(InState("NotShooting"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
}

TEST_F(GameSceneWeapons, HoldingFireShootsTheDummyThroughTheShootingStateAtTheGunsRate) {
    Game::Damage::HitEntity* dummy = RangeDummy("Dummy1");
    CurrentGun()->ScatterAngle = 0;  // each shot a hit, so the damage counts the shots
    AimAt(Chest(dummy));
    const float health = dummy->Health.Current;
    const Held held = HoldFire(60, "ShootPistol");
    // 0.25 s between shots is 12.5 steps of 0.02 s: every 13th step.
    ASSERT_GE(held.shotFrames.size(), 4u);
    for (std::size_t i = 1; i < held.shotFrames.size(); ++i) EXPECT_EQ(held.shotFrames[i] - held.shotFrames[i - 1], 13) << i;
    EXPECT_TRUE(held.everyShotInState);
    const int shots = static_cast<int>(held.shotFrames.size());
    EXPECT_FLOAT_EQ(dummy->Health.Current, health - 20.0f * static_cast<float>(shots));
    EXPECT_EQ(AmmoText()->text(), std::to_string(12 - shots) + " / 30");
    EXPECT_FALSE(InState("ShootPistol"));  // left in the step fire was released
    // Released, the request stays but nothing fires.
    Frames(40);
    EXPECT_FLOAT_EQ(dummy->Health.Current, health - 20.0f * static_cast<float>(shots));
    EXPECT_EQ(dummy->LastHitOwner.get(), body);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// A click pressed and released between two frames fires one shot, as a held button's first.
TEST_F(GameSceneWeapons, AClickShorterThanAFrameShootsOnce) {
    Game::Damage::HitEntity* dummy = RangeDummy("Dummy1");
    CurrentGun()->ScatterAngle = 0;
    AimAt(Chest(dummy));
    const int cartridge = CurrentGun()->AmmoInCartridgeCount();
    const float health = dummy->Health.Current;
    script->MouseDown(0);
    script->MouseUp(0);  // in the same poll
    Frames(40);
    EXPECT_EQ(CurrentGun()->AmmoInCartridgeCount(), cartridge - 1);
    EXPECT_FLOAT_EQ(dummy->Health.Current, health - 20.0f);
    EXPECT_FALSE(Input::GetButton("Fire"));
}

// The shooting states' pose raises the gun arm ahead and keeps it up between shots while fire is
// held; released, the arm hangs again. The muzzle follows: at shoulder height before the body
// while aiming, at the hip after.
TEST_F(GameSceneWeapons, HoldingFireRaisesTheGunArmAheadAndReleasingLowersIt) {
    AimAt(Chest(RangeDummy("Dummy1")));
    Transform* t = body->transform();
    auto muzzle = [&] { return t->InverseTransformPoint(CurrentGun()->GetMuzzle()->position()); };
    const Vector3 hanging = muzzle();
    EXPECT_LT(hanging.y, 1.1f);
    script->MouseDown(0);
    std::vector<float> heights;
    bool shot = false, between = false;
    for (int i = 0; i < 40; ++i) {
        Frame();
        heights.push_back(muzzle().y);
        if (InState("ShootPistol")) shot = true;
        if (InState(std::string(W::AimGunState).c_str())) between = true;
    }
    EXPECT_TRUE(shot);
    EXPECT_TRUE(between) << "between shots the layer holds the aiming pose";
    // Up from the first blend on, and never down between shots.
    for (std::size_t i = 8; i < heights.size(); ++i) EXPECT_GT(heights[i], 1.3f) << i;
    const Vector3 raised = muzzle();
    EXPECT_GT(raised.z, hanging.z + 0.4f) << "ahead of the body";
    EXPECT_GT(raised.x, 0.2f) << "beside the head, on the gun hand's side";
    script->MouseUp(0);
    Frames(20);
    EXPECT_TRUE(InState("NotShooting"));
    EXPECT_NEAR(muzzle().y, hanging.y, 0.05f);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(GameSceneWeapons, TheEmptyGunReloadsFromTheSharedReserveWhichASecondGunOfItsKindSees) {
    Game::Damage::HitEntity* dummy = RangeDummy("Dummy2");
    AimAt(Chest(dummy));
    const Held held = HoldFire(13 * 12, "ShootPistol");
    EXPECT_EQ(held.shotFrames.size(), 12u);
    // Empty: the next state query starts the reload, which the animator shows.
    Frame();
    EXPECT_TRUE(CurrentGun()->IsRecharging);
    Frame();
    EXPECT_TRUE(InState("Recharge"));
    EXPECT_EQ(AmmoText()->text(), "0 / 30");
    Frames(60);  // 1.2 s
    EXPECT_FALSE(CurrentGun()->IsRecharging);
    EXPECT_EQ(AmmoText()->text(), "12 / 18");
    EXPECT_EQ(Container(AmmoTypes::mm9)->AmmoCount(), 18);
    EXPECT_EQ(Game::Shop::ShopManager::GetBIValue(W::Rounds9mmItem, false), 18);  // saved with the reload
    Frames(10);  // the arm brought down
    EXPECT_TRUE(InState("NotShooting"));

    // A second pistol in the universal slot: the holder stays on its slot; chosen, it shows the
    // same reserve, and its shots and reload draw from it.
    auto* glock = dynamic_cast<Game::Items::GameItemWeapon*>(Game::Items::ItemsManager::Instance()->GetItem(W::GlockItem));
    ASSERT_NE(glock, nullptr);
    EXPECT_EQ(holder->EquipWeapon(glock, W::UniversalSlot), W::ShotgunItem);
    EXPECT_EQ(holder->currentSlotIndex, W::AdditionalSlot);
    RangedWeapon* first = CurrentGun();
    holder->ChooseSlot(W::UniversalSlot);
    RangedWeapon* second = CurrentGun();
    ASSERT_NE(second, first);
    EXPECT_FALSE(first->gameObject()->activeSelf());
    EXPECT_EQ(second->AmmoContainer.get(), first->AmmoContainer.get());
    EXPECT_EQ(AmmoText()->text(), "12 / 18");
    second->ammoInCartridgeCount = 2;
    second->RechargeFinish();
    EXPECT_EQ(AmmoText()->text(), "12 / 8");
    holder->ChooseSlot(W::AdditionalSlot);
    EXPECT_EQ(AmmoText()->text(), "12 / 8");
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// Every kind of gun in the player's hands: its state, its rate, what a shot does to the dummy and
// what it costs.
TEST_F(GameSceneWeapons, EveryGunFiresInTheGameAtItsRateAndCost) {
    const struct {
        const char* name;
        int slot;
        int item;  // equipped first when not 0
        const char* state;
        int frames;          // fire held
        int gap;             // steps between shots
        int spinUp;          // steps before the first shot at least
        float damagePerHit;  // each pellet's
        bool textShown;
    } guns[] = {
        {"Ak74", W::MainSlot, 0, "ShootRifle", 40, 5, 0, 25, true},
        {"Shotgun", W::UniversalSlot, 0, "ShootShotgun", 100, 40, 0, 12, true},
        // Held, the minigun spins up on the holder's queries (two a step while fire is held).
        {"Minigun", W::HeavySlot, 0, "ShootMinigun", 150, 3, 10, 15, true},
        {"Blaster", W::AdditionalSlot, W::BlasterItem, "ShootLaser", 60, 18, 0, 30, false},
        {"Lasergun", W::MainSlot, W::LasergunItem, "ShootLaser", 60, 25, 0, 40, true},
    };
    Game::Damage::HitEntity* dummy = RangeDummy("Dummy1");
    dummy->Health = Game::Stats::CharacterStat("Health", 100000, 0);
    dummy->Health.Setup();
    for (const auto& g : guns) {
        SCOPED_TRACE(g.name);
        if (g.item) {
            auto* item = dynamic_cast<Game::Items::GameItemWeapon*>(Game::Items::ItemsManager::Instance()->GetItem(g.item));
            ASSERT_NE(item, nullptr);
            holder->EquipWeapon(item, g.slot);
        }
        holder->ChooseSlot(g.slot);
        ASSERT_NE(CurrentGun(), nullptr);
        ASSERT_EQ(CurrentGun()->Name, g.name);
        EXPECT_EQ(AmmoText()->enabled(), g.textShown);
        body->stats.stamina.Current = body->stats.stamina.Max;
        Frames(60);  // a big gun shows itself again, the minigun spins down
        AimAt(Chest(dummy));
        const float health = dummy->Health.Current;
        const float stamina = body->stats.stamina.Current;
        const Vector3 aimed = CrosshairRay().direction;
        const Held held = HoldFire(g.frames, g.state);
        // Each shot kicks the view up a little; it never climbs away, and settles back.
        EXPECT_LT(Vec3::Angle(aimed, CrosshairRay().direction), 3.0f);
        ASSERT_GE(held.shotFrames.size(), 2u);
        EXPECT_GE(held.shotFrames.front(), g.spinUp);
        for (std::size_t i = 1; i < held.shotFrames.size(); ++i) EXPECT_EQ(held.shotFrames[i] - held.shotFrames[i - 1], g.gap) << i;
        EXPECT_TRUE(held.everyShotInState);
        const float lost = health - dummy->Health.Current;
        const float hits = lost / g.damagePerHit;
        EXPECT_FLOAT_EQ(hits, std::round(hits)) << lost;
        const auto shots = static_cast<float>(held.shotFrames.size());
        // Scattered shots miss a body 17 m away now and then (the scatter draws from the random
        // sequence the street's people draw from too, so which ones varies); at least half land,
        // and the shotgun lands several of the eight pellets of a shot.
        const float pellets = std::string(g.name) == "Shotgun" ? 8.0f : 1.0f;
        if (pellets > 1) {
            EXPECT_GT(hits, shots);
        } else {
            EXPECT_GE(hits, shots * 0.5f);
        }
        EXPECT_LE(hits, shots * pellets);
        if (CurrentGun()->ScatterAngle == 0) {
            EXPECT_FLOAT_EQ(hits, shots);
        }
        // The stamina guns pay their shots with it (it regenerates a little meanwhile).
        const float cost = std::string(g.name) == "Blaster" ? 10.0f : std::string(g.name) == "Lasergun" ? 5.0f : 0.0f;
        if (cost > 0) {
            EXPECT_NEAR(stamina - body->stats.stamina.Current, cost * shots, 3);
        }
        if (std::string(g.name) == "Lasergun") {
            EXPECT_EQ(AmmoText()->text(), std::to_string(static_cast<int>(body->stats.stamina.Current / 5)));
        }
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
}

TEST_F(GameSceneWeapons, TheHitBoxesOfADummyForwardWhatTheyTakeScaled) {
    Game::Damage::HitEntity* dummy = RangeDummy("DummyWithHitBoxes");
    const struct {
        const char* part;
        Vector3 at;
        float perShot;
    } parts[] = {{"head", {0, 1.7f, 0}, 20 * W::HeadDamageCounter},
                 {"trunk", {0, 1.15f, 0}, 20},
                 {"legs", {0, 0.5f, 0}, 20 * W::LegDamageCounter}};
    // Every shot where the crosshair's home is: no scatter, no auto-aim pulling it onto a part.
    CurrentGun()->ScatterAngle = 0;
    Game::TargetManager::Instance()->ChangeAutoAim(false);
    for (const auto& p : parts) {
        SCOPED_TRACE(p.part);
        AimAt(dummy->transform()->position() + p.at);
        const float health = dummy->Health.Current;
        const Held held = HoldFire(2, "ShootPistol");
        ASSERT_EQ(held.shotFrames.size(), 1u);
        EXPECT_FLOAT_EQ(health - dummy->Health.Current, p.perShot);
    }
}

TEST_F(GameSceneWeapons, AnAttackSpeedUpgradeSpeedsTheFistsUpAtOnce) {
    auto* fists = dynamic_cast<Game::Weapons::MeleeWeapon*>(holder->WeaponSet.Slots[0].WeaponInstance.get());
    ASSERT_NE(fists, nullptr);
    ASSERT_FALSE(fists->MeleeAnimations.empty());
    const float delay = fists->AttackDelay, swing = fists->MeleeAnimations[0].AnimationLength;
    Game::Economy::UpgradeElement* speed = nullptr;
    for (auto* element : FindObjectsOfType<Game::Economy::UpgradeElement>(true))
        if (element->stat == Game::StatsList::MeleeWeaponAttackSpeed && element->ButtonImage) speed = element;
    ASSERT_NE(speed, nullptr) << "the upgrade screen's attack-speed button";
    Game::Economy::PlayerInfoManager::SetUpgradePoints(1);
    speed->Upgrade();  // what its button does
    const float stat = body->GetStat(Game::StatsList::MeleeWeaponAttackSpeed);
    ASSERT_GT(stat, 1);
    EXPECT_NEAR(fists->AttackDelay, delay / stat, 1e-5f) << "the next swing comes sooner";
    EXPECT_NEAR(fists->MeleeAnimations[0].AnimationLength, swing / stat, 1e-5f) << "and is shorter";

    // The next scene starts with the upgrade stored: the fists come up at that speed once.
    SceneManager::LoadScene("Game");
    Frames(50);
    body = Game::Players::PlayerManager::Instance()->Player.get();
    holder = body->GetComponent<WeaponController>();
    fists = dynamic_cast<Game::Weapons::MeleeWeapon*>(holder->WeaponSet.Slots[0].WeaponInstance.get());
    ASSERT_NE(fists, nullptr);
    EXPECT_NEAR(fists->AttackDelay, delay / stat, 1e-5f);
    EXPECT_NEAR(fists->MeleeAnimations[0].AnimationLength, swing / stat, 1e-5f);
}

// A bat bought into the melee slot while a gun is in hand has never had a frame of its own; the
// body's stats update after an upgrade still reaches it, so it swings at the player's speed the
// moment it is taken in hand, and further upgrades reach it in hand and back in its slot.
TEST_F(GameSceneWeapons, AnAttackSpeedUpgradeReachesTheBatInTheMeleeSlot) {
    constexpr int BatItem = 101;  // content/Economy.cpp
    auto* batItem = dynamic_cast<Game::Items::GameItemWeapon*>(Game::Items::ItemsManager::Instance()->GetItem(BatItem));
    ASSERT_NE(batItem, nullptr);
    ASSERT_EQ(holder->currentSlotIndex, 2) << "the pistol in hand";
    Game::Shop::StuffManager::EquipWeapon(batItem, 1, false);
    ASSERT_EQ(holder->currentSlotIndex, 2);
    auto* bat = dynamic_cast<Game::Weapons::MeleeWeapon*>(holder->WeaponSet.Slots[1].WeaponInstance.get());
    ASSERT_NE(bat, nullptr);
    const float base = bat->AttackDelay;
    ASSERT_GT(base, 0);
    Frames(3);

    const auto upgrade = [&](int level) {
        Game::Economy::StatsManager::SaveStat(Game::StatsList::MeleeWeaponAttackSpeed, level);
        body->UpdateStats();
        return body->GetStat(Game::StatsList::MeleeWeaponAttackSpeed);
    };
    float stat = upgrade(2);
    ASSERT_GT(stat, 1);
    EXPECT_NEAR(bat->AttackDelay, base / stat, 1e-5f) << "in its slot";
    holder->ChooseSlot(1);
    Frames(3);
    EXPECT_NEAR(bat->AttackDelay, base / stat, 1e-5f) << "in hand, its first frame applies the speed once";
    stat = upgrade(3);
    EXPECT_NEAR(bat->AttackDelay, base / stat, 1e-5f) << "in hand";
    holder->ChooseSlot(2);
    Frames(3);
    stat = upgrade(4);
    EXPECT_NEAR(bat->AttackDelay, base / stat, 1e-5f) << "back in its slot";
}

}  // namespace
}  // namespace weapons_test
