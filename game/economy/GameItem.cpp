/*
 * Ties shop items to the game they affect. Init copies figures from a weapon or vehicle prefab
 * into the item's statistics, or has an ammo container made. SameParametrWithOther tells whether
 * an item fits a loosely typed parameter list, read through the Parameter helper. The power-ups
 * set flags on the current player and its animation controller and show or hide their buttons;
 * they look the player up on each call and skip what isn't there.
 */
#include "game/economy/GameItem.h"

#include <algorithm>
#include <cstdint>

#include "game/economy/PlayerInfoManager.h"
#include "game/economy/StuffManager.h"
#include "game/player/AnimationController.h"
#include "game/player/PlayerManager.h"
#include "game/player/SuperKick.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/weapons/AmmoManager.h"
#include "game/weapons/Weapon.h"

namespace Game {
namespace Items {

namespace {

template <class T>
const T* Parameter(const ItemParameters& parametrs, std::size_t i) {
    // The pointer form of any_cast gives null on a wrong type instead of throwing, so a short list
    // and a wrong type both read as no match. The stored type must be exactly T.
    return i < parametrs.size() ? std::any_cast<T>(&parametrs[i]) : nullptr;
}

bool SameTemplate(const ItemParameters& parametrs, const engine::Template* own) {
    // The list must hold a `const engine::Template*`; a pointer stored without const is another
    // type to any_cast and never matches.
    const auto* other = Parameter<const engine::Template*>(parametrs, 0);
    return other && *other == own;
}

void Show(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

Players::Player* CurrentPlayer() { return Players::Player::Current(); }

Players::AnimationController* CurrentAnimationController() {
    Players::Player* player = CurrentPlayer();
    return player ? player->animController.get() : nullptr;
}

}  // namespace

bool GameItem::SameParametrWithOther(const ItemParameters&) const { return false; }

void GameItemWeapon::Init() {
    const Weapons::Weapon* weapon = Weapon ? Weapon->GetPrototypeComponent<Weapons::Weapon>() : nullptr;
    if (!weapon) return;
    // Keeps the larger damage, then applies the cap: with 20 so far, a weapon of 50 and a cap of
    // 40, the result is 40. Running Init again changes nothing.
    maxDamage = std::min(MaxDamageCap, std::max(maxDamage, weapon->Damage));
    // Zero stands for no delay known yet, so the first weapon's value is taken as it is. After
    // that the smallest non-zero delay wins: 0.5 then 0.3 gives 0.3, and a later 0 is ignored.
    if (minAttackDelay == 0) minAttackDelay = weapon->AttackDelay;
    else if (weapon->AttackDelay != 0 && weapon->AttackDelay < minAttackDelay) minAttackDelay = weapon->AttackDelay;
}

bool GameItemWeapon::SameParametrWithOther(const ItemParameters& parametrs) const { return SameTemplate(parametrs, Weapon); }

void GameItemAmmo::Init() {
    if (auto* manager = Weapons::AmmoManager::Instance()) manager->CreateContainer(this);
}

bool GameItemAmmo::SameParametrWithOther(const ItemParameters& parametrs) const {
    const auto* type = Parameter<Weapons::AmmoTypes>(parametrs, 0);
    return type && *type == AmmoType;
}

bool GameItemAccessory::SameParametrWithOther(const ItemParameters& parametrs) const { return SameTemplate(parametrs, ModelPrefab); }

bool GameItemBonus::CanBeBought() const {
    using Economy::PlayerInfoManager;
    using Economy::PlayerInfoType;
    switch (BonusType) {
        case BonusTypes::Money: {
            // Added in 64 bits, because a sum near the top of the 32-bit range would overflow
            // before the comparison. Landing exactly on the maximum is still allowed.
            const std::int64_t after = static_cast<std::int64_t>(PlayerInfoManager::Money()) + BonusValue;
            return after <= PlayerInfoManager::Instance()->GetMaxValue(PlayerInfoType::Money);
        }
        // A bonus must raise the level: at level 2 a value of 3 can be bought, at level 3 it
        // can't.
        case BonusTypes::VIP: return PlayerInfoManager::VipLevel() < BonusValue;
        case BonusTypes::WeaponSlot: return true;
    }
    return true;
}

bool GameItemBonus::SameParametrWithOther(const ItemParameters& parametrs) const {
    // One parameter asks for the bonus type alone, two for type and value; other lengths match
    // nothing.
    if (parametrs.size() != 1 && parametrs.size() != 2) return false;
    const auto* type = Parameter<BonusTypes>(parametrs, 0);
    if (!type || *type != BonusType) return false;
    if (parametrs.size() == 1) return true;
    const auto* value = Parameter<int>(parametrs, 1);
    return value && *value == BonusValue;
}

void GameItemVehicle::Init() {
    const auto* vehicle = VehiclePrefab ? VehiclePrefab->GetPrototypeComponent<Vehicles::DrivableVehicle>() : nullptr;
    if (!vehicle) return;
    // Keeps the larger figure, so a slower prefab never lowers it.
    maxSpeed = std::max(maxSpeed, vehicle->MaxSpeed);
    maxAcceleration = std::max(maxAcceleration, vehicle->Acceleration);
}

bool GameItemVehicle::SameParametrWithOther(const ItemParameters& parametrs) const { return SameTemplate(parametrs, VehiclePrefab); }

void GameItemFly::Switch(bool on) {
    Players::AnimationController* controller = CurrentAnimationController();
    // Each item switches one thing: explosion immunity goes before collision immunity when both
    // are set, and just the plain flight item has a button.
    if (ExplosionInvulnerInFly) {
        if (controller) controller->RDExpInvulOnFly = on;
    } else if (CollisionInvulnerInFly) {
        if (controller) controller->RDCollInvulOnFly = on;
    } else {
        if (controller) controller->UseSuperFly = on;
        Show(FlyButton.get(), on);
    }
}

void GameItemFly::Disable() {
    // Switched off before the two resets, so they run with the ability already gone.
    Switch(false);
    if (auto* controller = CurrentAnimationController()) controller->Reset();
    if (auto* player = CurrentPlayer()) player->ResetMoveState();
}

void GameItemRope::Switch(bool on) {
    Players::AnimationController* controller = CurrentAnimationController();
    // The in-flight variant extends the rope to flying and leaves the button alone.
    if (UseInFly) {
        if (controller) controller->UseRopeWhileFlying = on;
    } else {
        if (controller) controller->useRope = on;
        Show(ShotRopeButton.get(), on);
    }
}

void GameItemSuperKick::Switch(bool on) {
    if (auto* player = CurrentPlayer())
        if (auto* kick = player->GetComponentInChildren<Players::SuperKick>(true)) kick->SetEnabled(on);
    // Follows the switch even when no player or kick component was found.
    Show(KickButton.get(), on);
}

void GameItemSuperLanding::Switch(bool on) {
    Players::Player* player = CurrentPlayer();
    if (SuperLandingExplosion) {
        if (player) player->UseSuperLandingExplosion = on;
        return;
    }
    if (auto* controller = CurrentAnimationController()) controller->useSuperheroLandings = on;
    // Called after the landing flag is set, so the player's update can see the new value.
    if (player) player->UpdateOnFallImpact();
}

void GameItemWallClimb::Enable() {
    if (auto* controller = CurrentAnimationController()) controller->EnableClimbWalls = true;
}

void GameItemWallClimb::Disable() {
    if (auto* controller = CurrentAnimationController()) {
        controller->EnableClimbWalls = false;
        // Enabling just allows climbing; disabling also resets the controller, after the flag is
        // cleared.
        controller->Reset();
    }
}

void GameItemPlayerChanger::Activate() {
    GameItemPowerUp::Activate();
    // A copy: stopping a power-up takes it off the list.
    const std::vector<engine::Ptr<GameItemPowerUp>> running = Shop::StuffManager::ActivePowerUps;
    // Stops the other running player changers; this one is left out because it may be on the list
    // by now and would stop itself.
    for (const engine::Ptr<GameItemPowerUp>& powerUp : running)
        if (auto* changer = dynamic_cast<GameItemPlayerChanger*>(powerUp.get()); changer && changer != this) changer->Deactivate();
    // Must come last: each changer stopped above calls ResetPlayer, which would otherwise undo
    // this switch.
    if (auto* manager = Players::PlayerManager::Instance()) manager->SwitchPlayer(NewPlayerPrefab);
}

void GameItemPlayerChanger::Deactivate() {
    GameItemPowerUp::Deactivate();
    if (auto* manager = Players::PlayerManager::Instance()) manager->ResetPlayer();
}

bool GameItemPlayerChanger::SameParametrWithOther(const ItemParameters& parametrs) const { return SameTemplate(parametrs, NewPlayerPrefab); }

}  // namespace Items
}  // namespace Game
