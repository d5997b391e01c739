// The weapon holder of the player body: its slots and their queries, equipping and unequipping
// with the loadout keys, choosing slots, the fists, the lock, binding the current weapon's
// callbacks once, the attack requests, the damage callback, list mode and its set-up errors.

#include <string>
#include <vector>

#include "tests/support/WeaponsFixture.h"

namespace weapons_test {
namespace {

namespace W = content::WeaponContent;
using Game::Shop::Loadout;
using Game::Weapons::MeleeWeapon;
using Game::Weapons::Weapon;
using Game::Weapons::WeaponSlotTypes;
using Game::Weapons::WeaponTypes;

class WeaponHolder : public WeaponsTest {
protected:
    void SetUp() override {
        WeaponsTest::SetUp();
        LoadYard();
        glock = WeaponItem(W::GlockItem, W::Glock);
        ak74 = WeaponItem(W::Ak74Item, W::Ak74);
        shotgun = WeaponItem(W::ShotgunItem, W::Shotgun);
        minigun = WeaponItem(W::MinigunItem, W::Minigun);
    }

    Weapon* InSlot(int i) const { return holder->WeaponSet.Slots[static_cast<std::size_t>(i)].WeaponInstance.get(); }
    static int StoredID(int slot) { return Game::PlayerStoreProfile::CurrentLoadout().WeaponID(Loadout::KeyFromWeaponSlot(slot)); }
    // Whether the holder listens to the weapon's callbacks (once each).
    bool Bound(Weapon* weapon) const {
        auto* gun = dynamic_cast<RangedWeapon*>(weapon);
        const bool attack = weapon->PerformAttackEvent.Contains(holder, &WeaponController::PerformAttackEvent);
        const bool damage = weapon->InflictDamageEvent.Contains(holder, &WeaponController::InflictDamageEvent);
        EXPECT_EQ(attack, damage);
        if (gun && gun->EnergyCost == 0) {
            EXPECT_EQ(gun->AmmoChangedEvent.Contains(holder, &WeaponController::AmmoChanged), attack);
            EXPECT_EQ(gun->RechargeStartedEvent.Contains(holder, &WeaponController::RechargeStarted), attack);
            EXPECT_LE(gun->AmmoChangedEvent.Count(), 1u);
        }
        EXPECT_LE(weapon->PerformAttackEvent.Count(), 1u);
        EXPECT_LE(weapon->InflictDamageEvent.Count(), 1u);
        return attack;
    }

    Game::Items::GameItemWeapon* glock = nullptr;
    Game::Items::GameItemWeapon* ak74 = nullptr;
    Game::Items::GameItemWeapon* shotgun = nullptr;
    Game::Items::GameItemWeapon* minigun = nullptr;
};

TEST_F(WeaponHolder, TheTargetSlotFollowsTheWeaponsType) {
    const struct {
        int type;
        WeaponSlotTypes slot;
    } cases[] = {{-1, WeaponSlotTypes::None},      {0, WeaponSlotTypes::Melee},      {1, WeaponSlotTypes::Additional},
                 {2, WeaponSlotTypes::Main},       {3, WeaponSlotTypes::Heavy},      {4, WeaponSlotTypes::Main},
                 {5, WeaponSlotTypes::Additional}, {7, WeaponSlotTypes::Universal}, {-5, WeaponSlotTypes::Universal}};
    auto* gun = GameObject::Create("Gun")->AddComponent<RangedWeapon>();
    for (const auto& c : cases) {
        gun->Type = static_cast<WeaponTypes>(c.type);
        EXPECT_EQ(WeaponController::GetTargetSlot(gun), c.slot) << c.type;
    }
}

TEST_F(WeaponHolder, TheSetFindsSlotsByKindAndFreeSlotsOfAKindOrUniversal) {
    Game::Weapons::WeaponSet& set = holder->WeaponSet;
    EXPECT_EQ(set.FirstSlotOfType(WeaponSlotTypes::Main), W::MainSlot);
    EXPECT_EQ(set.GetFirstSlotOfType(WeaponSlotTypes::Heavy), &set.Slots[W::HeavySlot]);
    EXPECT_EQ(set.FirstSlotOfType(static_cast<WeaponSlotTypes>(9)), -1);
    EXPECT_EQ(set.WeaponInSlot(-1), nullptr);
    EXPECT_EQ(set.WeaponInSlot(6), nullptr);
    EXPECT_TRUE(set.SlotIsEmpty(W::MainSlot));
    EXPECT_EQ(set.GetEmptySlotOfTypeInt(WeaponSlotTypes::Main), W::MainSlot);
    holder->EquipWeapon(ak74, W::MainSlot);
    EXPECT_EQ(set.WeaponInSlot(W::MainSlot), Templates::Find(W::Ak74));
    EXPECT_FALSE(holder->WeaponSlotIsEmpty(W::MainSlot));
    EXPECT_EQ(set.GetEmptySlotOfType(WeaponSlotTypes::Main), nullptr);
    // A full slot of the kind: the universal slot takes it, until it is locked behind an item.
    EXPECT_EQ(set.GetEmptySlotOfTypeInt(WeaponSlotTypes::Main), W::UniversalSlot);
    auto* unlock = WeaponItem(700, W::Glock);
    set.Slots[W::UniversalSlot].BuyToUnlock = unlock;
    EXPECT_FALSE(set.Slots[W::UniversalSlot].Available());
    EXPECT_EQ(set.GetEmptySlotOfTypeInt(WeaponSlotTypes::Main), -1);
    Game::Shop::ShopManager::SetBIValue(700, 1);
    EXPECT_TRUE(set.Slots[W::UniversalSlot].Available());
    EXPECT_EQ(set.GetEmptySlotOfTypeInt(WeaponSlotTypes::Main), W::UniversalSlot);
}

// Equipping makes the new gun current only from the fists or the melee slot; a gun put into the
// current slot replaces the one in hand.
TEST_F(WeaponHolder, EquippingSwitchesFromFistsOrMeleeAndReplacesTheGunInHand) {
    const struct {
        const char* name;
        int from;       // the slot chosen before
        int slot;       // equipped into
        int expected;   // the current slot after
    } cases[] = {
        {"from the fists", W::FistsSlot, W::AdditionalSlot, W::AdditionalSlot},
        {"from the melee slot", W::MeleeSlot, W::HeavySlot, W::HeavySlot},
        {"holding the rifle", W::MainSlot, W::AdditionalSlot, W::MainSlot},
        {"into the slot in hand", W::MainSlot, W::MainSlot, W::MainSlot},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadYard();
        ak74 = WeaponItem(W::Ak74Item, W::Ak74);
        shotgun = WeaponItem(W::ShotgunItem, W::Shotgun);
        holder->EquipWeapon(ak74, W::MainSlot);
        holder->ChooseSlot(c.from);
        Weapon* before = holder->CurrentWeapon();
        holder->EquipWeapon(shotgun, c.slot);
        EXPECT_EQ(holder->currentSlotIndex, c.expected);
        ASSERT_NE(holder->CurrentWeapon(), nullptr);
        EXPECT_EQ(holder->CurrentWeapon(), InSlot(c.expected));
        EXPECT_EQ(holder->CurrentWeapon()->Name, c.expected == c.slot ? "Shotgun" : "Ak74");
        EXPECT_TRUE(holder->CurrentWeapon()->gameObject()->activeSelf());
        EXPECT_TRUE(Bound(holder->CurrentWeapon()));
        if (before && before != holder->CurrentWeapon() && before->gameObject()) {
            EXPECT_FALSE(before->gameObject()->activeSelf());
            EXPECT_FALSE(Bound(before));
        }
        // Every other instance is switched off and unbound.
        for (std::size_t i = 0; i < holder->WeaponSet.Slots.size(); ++i)
            if (Weapon* w = InSlot(static_cast<int>(i)); w && w != holder->CurrentWeapon()) {
                EXPECT_FALSE(w->gameObject()->activeSelf()) << i;
                EXPECT_FALSE(Bound(w)) << i;
            }
    }
}

TEST_F(WeaponHolder, EquippingStoresTheSlotsKeyAndReturnsTheItemBefore) {
    Transform* placeholder = holder->WeaponSet.Slots[W::MainSlot].Placeholder.get();
    EXPECT_EQ(holder->EquipWeapon(ak74, W::MainSlot), 0);
    Weapon* rifle = InSlot(W::MainSlot);
    ASSERT_NE(rifle, nullptr);
    EXPECT_EQ(rifle->transform()->parent(), placeholder);
    EXPECT_EQ(rifle->transform()->localPosition(), Vector3(0));
    EXPECT_TRUE(Quat::ApproximatelyIdentity(rifle->transform()->localRotation()));
    EXPECT_EQ(rifle->transform()->localScale(), Vector3(1));
    EXPECT_EQ(StoredID(W::MainSlot), W::Ak74Item);
    EXPECT_NE(Raw("Loadout").find("\"WeaponSlot3\":103"), std::string::npos) << Raw("Loadout");
    // Replacing it: the old instance goes back to its pool.
    EXPECT_EQ(holder->EquipWeapon(shotgun, W::MainSlot), W::Ak74Item);
    EXPECT_FALSE(Game::PoolManager::Instance()->IsInUse(rifle->gameObject()));
    EXPECT_EQ(InSlot(W::MainSlot)->Name, "Shotgun");
    EXPECT_NE(Raw("Loadout").find("\"WeaponSlot3\":105"), std::string::npos) << Raw("Loadout");
    // Unequipped: key 0, no template, the instance back in its pool, stored.
    Weapon* shotgunInstance = InSlot(W::MainSlot);
    holder->UnEquipWeapon(W::MainSlot);
    EXPECT_EQ(StoredID(W::MainSlot), 0);
    EXPECT_TRUE(holder->WeaponSlotIsEmpty(W::MainSlot));
    EXPECT_EQ(InSlot(W::MainSlot), nullptr);
    EXPECT_FALSE(Game::PoolManager::Instance()->IsInUse(shotgunInstance->gameObject()));
    EXPECT_NE(Raw("Loadout").find("\"WeaponSlot3\":0"), std::string::npos) << Raw("Loadout");
    EXPECT_EQ(holder->CurrentWeapon(), holder->WeaponSet.Slots[0].WeaponInstance.get());  // back on the fists
}

// A slot's instance sent back to its pool by anyone else: the holder lets go of it.
TEST_F(WeaponHolder, AnInstanceReturnedToItsPoolLeavesTheSlot) {
    holder->EquipWeapon(ak74, W::MainSlot);
    holder->ChooseSlot(W::MainSlot);
    Weapon* rifle = InSlot(W::MainSlot);
    ASSERT_TRUE(Game::PoolManager::Instance()->ReturnToPool(rifle->gameObject()));
    EXPECT_EQ(InSlot(W::MainSlot), nullptr);
    EXPECT_EQ(holder->CurrentWeapon(), nullptr);
    EXPECT_FALSE(Bound(rifle));
    // Taken again by someone else, it is not the holder's.
    auto* again = Game::PoolManager::Instance()->GetFromPool<Weapon>(*Templates::Find(W::Ak74));
    EXPECT_EQ(again, rifle);
    EXPECT_FALSE(Bound(again));
    holder->EquipWeapon(shotgun, W::MainSlot);
    EXPECT_EQ(InSlot(W::MainSlot)->Name, "Shotgun");
}

// Refused: a locked set, an index outside the slots (a failed slot search passes -1) and no
// item. Nothing changes: no slot, no key, no stored text.
TEST_F(WeaponHolder, ARefusedEquipReturnsMinusOneAndChangesNothing) {
    holder->EquipWeapon(ak74, W::MainSlot);
    const std::string stored = Raw("Loadout");
    const Game::Shop::Loadout before = Game::PlayerStoreProfile::CurrentLoadout();
    const struct {
        const char* name;
        Game::Items::GameItemWeapon* item;
        int slot;
        bool locked;
    } cases[] = {{"locked", shotgun, W::MainSlot, true},      {"slot -1", shotgun, -1, false},
                 {"slot past the end", shotgun, 6, false}, {"far below", shotgun, -100, false},
                 {"no item", nullptr, W::MainSlot, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.locked) holder->LockWeponSet();
        EXPECT_EQ(holder->EquipWeapon(c.item, c.slot), -1);
        holder->UnlockWeponSet();
        EXPECT_EQ(InSlot(W::MainSlot)->Name, "Ak74");
        EXPECT_EQ(Game::PlayerStoreProfile::CurrentLoadout().Weapons, before.Weapons);
        EXPECT_EQ(Raw("Loadout"), stored);
    }
    // Unequip and choose refuse the same way.
    holder->ChooseSlot(W::MainSlot);
    holder->LockWeponSet();
    holder->UnEquipWeapon(W::MainSlot);
    holder->ChooseSlot(W::FistsSlot);
    holder->UnlockWeponSet();
    EXPECT_EQ(InSlot(W::MainSlot)->Name, "Ak74");
    EXPECT_EQ(holder->currentSlotIndex, W::MainSlot);
    for (int slot : {-1, 6}) {
        holder->UnEquipWeapon(slot);
        holder->ChooseSlot(slot);
        EXPECT_EQ(holder->currentSlotIndex, W::MainSlot);
        EXPECT_EQ(holder->CurrentWeapon(), InSlot(W::MainSlot));
    }
    EXPECT_EQ(Raw("Loadout"), stored);
}

// A quest's weapon: endless ammunition, and the loadout keeps the player's own item for the slot,
// in memory and in the store, so no later save loses it.
TEST_F(WeaponHolder, ATemporaryWeaponHasEndlessAmmunitionAndLeavesTheLoadoutAlone) {
    holder->EquipWeapon(ak74, W::MainSlot);
    const std::string stored = Raw("Loadout");
    EXPECT_EQ(holder->EquipWeapon(shotgun, W::MainSlot, true), W::Ak74Item);
    auto* gun = dynamic_cast<RangedWeapon*>(InSlot(W::MainSlot));
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->Name, "Shotgun");
    EXPECT_FALSE(gun->IsFiniteAmmo);
    EXPECT_EQ(StoredID(W::MainSlot), W::Ak74Item);
    EXPECT_EQ(Raw("Loadout"), stored);
    // Another save (here: a second slot equipped) still stores the rifle for the slot.
    holder->EquipWeapon(glock, W::AdditionalSlot);
    EXPECT_NE(Raw("Loadout").find("\"WeaponSlot3\":103"), std::string::npos) << Raw("Loadout");
    // Its ammunition never runs out: a reload fills the cartridge whatever the reserve.
    holder->ChooseSlot(W::MainSlot);
    gun->ammoInCartridgeCount = 0;
    gun->RechargeFinish();
    EXPECT_EQ(gun->ammoInCartridgeCount, gun->AmmoCartridgeCapacity);
    EXPECT_EQ(gun->AmmoCountText(), "6");
    // Equipped for good again, it counts.
    holder->EquipWeapon(shotgun, W::MainSlot);
    EXPECT_TRUE(dynamic_cast<RangedWeapon*>(InSlot(W::MainSlot))->IsFiniteAmmo);
}

// Set up again and again (each equip re-sets the weapon in hand), the gun is bound once: one
// shot is one hit on its target.
TEST_F(WeaponHolder, AWeaponSetUpManyTimesIsBoundOnce) {
    holder->EquipWeapon(ak74, W::MainSlot);
    holder->ChooseSlot(W::MainSlot);
    for (auto* item : {glock, minigun, shotgun, glock}) holder->EquipWeapon(item, item == minigun ? W::HeavySlot : W::UniversalSlot);
    holder->ChooseSlot(W::MainSlot);
    holder->ChooseSlot(W::MainSlot);
    auto* gun = CurrentGun();
    ASSERT_EQ(gun->Name, "Ak74");
    EXPECT_TRUE(Bound(gun));
    EXPECT_EQ(gun->PerformAttackEvent.Count(), 1u);
    gun->ScatterAngle = 0;
    Game::Damage::HitEntity* dummy = Dummy("Target", Vector3(0));
    PutOnCrosshairLine(dummy, 12);
    const float health = dummy->Health.Current;
    holder->Attack();
    holder->AttackWithWeapon();
    EXPECT_FLOAT_EQ(health - dummy->Health.Current, gun->Damage);
    EXPECT_EQ(gun->ammoInCartridgeCount, 29);
}

TEST_F(WeaponHolder, TheFistsTakeTheGunDown) {
    holder->EquipWeapon(ak74, W::MainSlot);
    holder->ChooseSlot(W::MainSlot);
    auto* gun = CurrentGun();
    ASSERT_NE(gun, nullptr);
    EXPECT_TRUE(AmmoText()->enabled());
    holder->ActivateFists();
    auto* fists = dynamic_cast<Game::Weapons::MeleeWeapon*>(holder->CurrentWeapon());
    ASSERT_NE(fists, nullptr);
    EXPECT_EQ(fists, holder->WeaponSet.Slots[0].WeaponInstance.get());
    EXPECT_FALSE(gun->gameObject()->activeSelf());
    EXPECT_FALSE(Bound(gun));
    EXPECT_FALSE(AmmoText()->enabled());
    // The attack summary picks one of the fists' swings.
    const auto& attack = body->UpdateAttackState(true);
    EXPECT_TRUE(attack.CanAttack);
    EXPECT_NE(attack.MeleeAttackState, Game::Weapons::MeleeAttackState::None);
    EXPECT_NE(attack.MeleeAttackState, Game::Weapons::MeleeAttackState::Idle);
    // Hidden and shown for vehicles.
    holder->ChooseSlot(W::MainSlot);
    holder->HideWeapon();
    EXPECT_FALSE(gun->gameObject()->activeSelf());
    holder->ShowWeapon();
    EXPECT_TRUE(gun->gameObject()->activeSelf());
}

// The request waits and is never cleared: every call carries the same one out again.
TEST_F(WeaponHolder, TheAttackRequestStaysUntilAnotherReplacesIt) {
    holder->EquipWeapon(ak74, W::MainSlot);
    holder->ChooseSlot(W::MainSlot);
    auto* gun = CurrentGun();
    gun->ScatterAngle = 0;
    Game::Damage::HitEntity* dummy = Dummy("Target", Vector3(0));
    PutOnCrosshairLine(dummy, 12);
    holder->attackTargetParameters = {};
    holder->AttackWithWeapon();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Unsupported attack method!"));
    EXPECT_EQ(gun->ammoInCartridgeCount, 30);
    holder->Attack();
    const float health = dummy->Health.Current;
    for (int i = 0; i < 3; ++i) {
        holder->AttackWithWeapon();
        Frames(5);  // the rifle's delay
    }
    EXPECT_FLOAT_EQ(health - dummy->Health.Current, 3 * gun->Damage);
    EXPECT_EQ(gun->ammoInCartridgeCount, 27);
    // A direction: the shot leaves the muzzle along it, wherever the crosshair is.
    holder->Attack(Vector3(0, 0, -1));
    EXPECT_EQ(holder->attackTargetParameters.AttackMethod, Game::Weapons::AttackMethod::AttackByDirection);
    holder->AttackWithWeapon();
    EXPECT_FLOAT_EQ(health - dummy->Health.Current, 3 * gun->Damage);
    EXPECT_LT(gun->LastHitDirectionVector.z, -0.99f);
    // A victim: aimed at its offset point.
    Frames(5);
    Game::Damage::HitEntity* other = Dummy("Other", Vector3(6, 0, -6));
    holder->Attack(other);
    holder->AttackWithWeapon();
    EXPECT_FLOAT_EQ(other->Health.Current, other->Health.Max - gun->Damage);
}

TEST_F(WeaponHolder, TheDamageCallbackHitsWithTheWeaponsDamageAndTheMeleeMultiplierOfThePlayer) {
    Game::Damage::HitEntity* victim = Dummy("Victim", Vector3(5, 0, 5));
    auto* sword = GameObject::Create("Sword", body->transform())->AddComponent<MeleeWeapon>();
    sword->Damage = 10;
    sword->WeaponDamageType = Game::Damage::DamageType::MeleeHit;
    auto* gun = GameObject::Create("Gun", body->transform())->AddComponent<RangedWeapon>();
    gun->Damage = 10;
    holder->meleeWeaponDamageMultipler = 1.5f;
    const struct {
        const char* name;
        Weapon* weapon;
        bool player;
        float damage;
        Game::Damage::DamageType type;
    } cases[] = {{"the player's melee weapon", sword, true, 15, Game::Damage::DamageType::MeleeHit},
                 {"the player's gun", gun, true, 10, Game::Damage::DamageType::Bullet},
                 {"someone else's melee weapon", sword, false, 10, Game::Damage::DamageType::MeleeHit}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        holder->player = c.player ? body : nullptr;
        const float health = victim->Health.Current;
        holder->InflictDamageEvent(c.weapon, body, victim, Vector3(5, 1, 5), Vector3(0, 0, 1), 0);
        EXPECT_FLOAT_EQ(health - victim->Health.Current, c.damage);
        EXPECT_EQ(victim->LastDamageType, c.type);
        EXPECT_EQ(victim->LastHitOwner.get(), body);
    }
}

TEST_F(WeaponHolder, ListModeStepsWrapsAndPicksByArchetype) {
    auto* melee = GameObject::Create("Knife", body->transform())->AddComponent<MeleeWeapon>();
    auto* a = GameObject::Create("GunA", body->transform())->AddComponent<RangedWeapon>();
    auto* b = GameObject::Create("GunB", body->transform())->AddComponent<RangedWeapon>();
    a->ammoInCartridgeCount = 0;
    a->AmmoOutOfCartridgeCount = 0;
    holder->AddWeaponInList(melee);
    EXPECT_FALSE(holder->ActivateWeaponByType(Game::Weapons::WeaponArchetype::Melee));  // a single listed weapon
    holder->AddWeaponInList(a);
    holder->AddWeaponInList(b);
    // A gun only with ammunition.
    EXPECT_TRUE(holder->ActivateWeaponByType(Game::Weapons::WeaponArchetype::Ranged));
    EXPECT_EQ(holder->CurrentWeapon(), b);
    EXPECT_FALSE(holder->ActivateWeaponByType(Game::Weapons::WeaponArchetype::Grenade));
    holder->InitWeapon(0);
    const std::vector<std::string> expected = {"GunB", "GunA", "Knife", "GunB", "GunA"};
    for (const std::string& name : expected) {
        holder->SwitchWeapon(false);
        EXPECT_EQ(holder->CurrentWeapon()->gameObject()->name(), name);
    }
    holder->SwitchWeapon(true);
    EXPECT_EQ(holder->CurrentWeapon()->gameObject()->name(), "GunB");
    EXPECT_EQ(holder->GetWeapon("GunA"), a);
    EXPECT_EQ(holder->GetWeapon("Nothing"), melee);
    // Removing the current one switches to the melee weapon first.
    holder->RemoveWeaponFromList(b);
    EXPECT_EQ(holder->CurrentWeapon(), melee);
    EXPECT_EQ(holder->Weapons.size(), 2u);
    holder->InitWeapon(7);
    EXPECT_EQ(holder->CurrentWeapon(), a);
}

TEST_F(WeaponHolder, SetUpReportsAMissingOwnerAndAMissingAmmunitionText) {
    // The player body without its text.
    holder->AmmoText.reset();
    holder->Initialization();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "AmmoText is not set"));
    EXPECT_EQ(holder->Owner.get(), body);
    EXPECT_EQ(holder->attackTargetParameters.AttackMethod, Game::Weapons::AttackMethod::None);
    // A holder on something that cannot be hurt.
    log.Clear();
    auto* lone = GameObject::Create("Lone")->AddComponent<WeaponController>();
    lone->Initialization();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Can't find owner!"));
    EXPECT_FALSE(log.Contains(LogLevel::Error, "AmmoText is not set"));
}

}  // namespace
}  // namespace weapons_test
