// What the items do to the weapons, the vehicles and the player body when they are set up,
// switched or activated. The items themselves (game/progress/GameItem.h) are data every layer
// reads; these operations reach up to the bodies, so they live with the shop that equips them.

#include <algorithm>
#include <vector>

#include "game/progress/GameItem.h"
#include "game/player/AnimationController.h"
#include "game/player/PlayerManager.h"
#include "game/player/SuperKick.h"
#include "game/shop/StuffManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/weapons/AmmoManager.h"
#include "game/weapons/Weapon.h"

namespace Game {
namespace Items {

namespace {

// A null object is skipped, so an item whose button is not set can still be switched.
void Show(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

Players::Player* CurrentPlayer() { return Players::Player::Current(); }

// Null when there is no current player, so each caller tests the result before setting a flag on
// it.
Players::AnimationController* CurrentAnimationController() {
    Players::Player* player = CurrentPlayer();
    return player ? player->animController.get() : nullptr;
}


}  // namespace

// Reads the weapon component on the template's prototype, so nothing has to be placed in a scene.
// The figures are folded into running extremes, and calling this again with the same weapon leaves
// them unchanged.
void GameItemWeapon::Init() {
    const Weapons::Weapon* weapon = Weapon ? Weapon->GetPrototypeComponent<Weapons::Weapon>() : nullptr;
    if (!weapon) return;
    // The cap is applied last: with a cap of 100, a weapon of damage 250 leaves 100.
    maxDamage = std::min(MaxDamageCap, std::max(maxDamage, weapon->Damage));
    // Zero stands for no delay recorded yet, and a weapon whose own delay is zero never lowers the
    // minimum. Delays of 0.5, 0 and 0.2 in turn leave 0.5, 0.5 and 0.2.
    if (minAttackDelay == 0) minAttackDelay = weapon->AttackDelay;
    else if (weapon->AttackDelay != 0 && weapon->AttackDelay < minAttackDelay) minAttackDelay = weapon->AttackDelay;
}

void GameItemAmmo::Init() {
    if (auto* manager = Weapons::AmmoManager::Instance()) manager->CreateContainer(this);
}

void GameItemVehicle::Init() {
    const auto* vehicle = VehiclePrefab ? VehiclePrefab->GetPrototypeComponent<Vehicles::DrivableVehicle>() : nullptr;
    if (!vehicle) return;
    maxSpeed = std::max(maxSpeed, vehicle->MaxSpeed);
    maxAcceleration = std::max(maxAcceleration, vehicle->Acceleration);
}

// One item drives one of three flags, and the explosion flag wins if both are set. The button
// follows only the plain flying item.
void GameItemFly::Switch(bool on) {
    Players::AnimationController* controller = CurrentAnimationController();
    if (ExplosionInvulnerInFly) {
        if (controller) controller->RDExpInvulOnFly = on;
    } else if (CollisionInvulnerInFly) {
        if (controller) controller->RDCollInvulOnFly = on;
    } else {
        if (controller) controller->UseSuperFly = on;
        Show(FlyButton.get(), on);
    }
}

// The flag goes off first, so both resets run with it already cleared. They also run for the two
// invulnerability variants.
void GameItemFly::Disable() {
    Switch(false);
    if (auto* controller = CurrentAnimationController()) controller->Reset();
    if (auto* player = CurrentPlayer()) player->ResetMoveState();
}

// An item for use in flight changes only that permission and leaves the rope button alone.
void GameItemRope::Switch(bool on) {
    Players::AnimationController* controller = CurrentAnimationController();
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
    // The button follows the switch even when no player or kick component was found.
    Show(KickButton.get(), on);
}

void GameItemSuperLanding::Switch(bool on) {
    Players::Player* player = CurrentPlayer();
    if (SuperLandingExplosion) {
        if (player) player->UseSuperLandingExplosion = on;
        return;
    }
    if (auto* controller = CurrentAnimationController()) controller->useSuperheroLandings = on;
    // Called after the landing flag has changed, so the player updates with the new value in
    // place.
    if (player) player->UpdateOnFallImpact();
}

void GameItemWallClimb::Enable() {
    if (auto* controller = CurrentAnimationController()) controller->EnableClimbWalls = true;
}

void GameItemWallClimb::Disable() {
    if (auto* controller = CurrentAnimationController()) {
        controller->EnableClimbWalls = false;
        // Reset comes after the flag is cleared, so it runs with climbing already disallowed.
        controller->Reset();
    }
}

// The switch to the new body must come last. Deactivating another changer calls ResetPlayer, which
// would otherwise undo the body just chosen.
void GameItemPlayerChanger::Activate() {
    GameItemPowerUp::Activate();
    // A copy: stopping a power-up takes it off the list.
    const std::vector<engine::Ptr<GameItemPowerUp>> running = Shop::StuffManager::ActivePowerUps;
    // Only other changers are stopped; different power-ups keep running. This item is skipped in
    // case the list already holds it.
    for (const engine::Ptr<GameItemPowerUp>& powerUp : running)
        if (auto* changer = dynamic_cast<GameItemPlayerChanger*>(powerUp.get()); changer && changer != this) changer->Deactivate();
    if (auto* manager = Players::PlayerManager::Instance()) manager->SwitchPlayer(NewPlayerPrefab);
}

// Also reached from another changer's Activate, which then puts its own body in place after this
// reset.
void GameItemPlayerChanger::Deactivate() {
    GameItemPowerUp::Deactivate();
    if (auto* manager = Players::PlayerManager::Instance()) manager->ResetPlayer();
}

}  // namespace Items
}  // namespace Game
