/*
 * Turns a touch into a reward and sends the pick-up away afterwards. A contact that belongs to the
 * player calls the virtual TakePickUp, where each kind pays out and then finishes through
 * BaseTake. A health pack that is not needed stops before that step and stays where it is. Leaving
 * the active sectors joins the same path later, at ReturnPickup, so it pays nothing and sets no
 * mark.
 */
#include "game/shop/PickUp.h"

#include <cmath>

#include "engine/base/Format.h"
#include "engine/base/Random.h"
#include "engine/physics/PhysicsAll.h"
#include "game/core/InGameLogManager.h"
#include "game/core/PointSoundManager.h"
#include "game/core/PoolManager.h"
#include "game/core/SectorManager.h"
#include "game/player/CharacterSensor.h"
#include "game/player/Player.h"
#include "game/progress/GameItem.h"
#include "game/progress/ItemsManager.h"
#include "game/progress/PlayerInfoManager.h"
#include "game/shop/PickUpManager.h"
#include "game/shop/ShopManager.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/weapons/AmmoManager.h"
#include "game/weapons/Weapon.h"

namespace Game {
namespace Economy {

namespace {

// Without a registered log the message is dropped and the reward still goes through.
void Log(MessageType type, const std::string& text) {
    if (auto* log = InGameLogManager::Registered()) log->RegisterNewMessage(type, text);
}

void AddMoneyWithVip(int amount) {
    if (PlayerInfoManager::Exists())
        PlayerInfoManager::Instance()->ChangeInfoValue(PlayerInfoType::Money, amount, true);
}

}  // namespace

// ---------------------------------------------------------------- PickUp

void PickUp::Awake() {
    // The callback captures this, which holds because the proc is a member and ends with the
    // pick-up.
    slowUpdateProc.emplace([this] { SectorCheck(); }, 2.0f);
}

void PickUp::Update() {
    if (RotateCenter) RotateCenter->Rotate(engine::Vector3(0, 1, 0), 1.0f);
}

void PickUp::FixedUpdate() {
    // The optional stays empty until Awake has run.
    if (slowUpdateProc) slowUpdateProc->ProceedOnFixedUpdate();
}

void PickUp::SectorCheck() {
    auto* sectors = SectorManager::Registered();
    // With no sector manager registered the pick-up stays out indefinitely.
    if (sectors && !sectors->IsInActiveSector(transform()->position())) ReturnPickup();
}

void PickUp::OnTriggerEnter(engine::Collider* other) {
    // A contact reported for a disabled or inactive pick-up must not pay out.
    if (!other || !enabled() || !gameObject()->activeInHierarchy()) return;
    engine::GameObject* go = other->gameObject();
    bool player = go->GetComponent<Players::CharacterSensor>() != nullptr;
    if (!player) {
        // The sensor is looked for on the touching object itself, but a car's colliders may sit on
        // child objects, so its status is searched for up the parents.
        auto* car = go->GetComponentInParent<Vehicles::VehicleStatus>();
        player = car && car->Faction == Factions::Faction::Player;
    }
    if (player) TakePickUp();
}

void PickUp::TakePickUp() { BaseTake(); }

void PickUp::BaseTake() {
    // The manager comes first because ReturnPickup triggers the pool's return callbacks or
    // destroys the object. Instance makes a manager when the scene has none, so the result is used
    // unchecked.
    PickUpManager::Instance()->OnTakedPickup(this);
    ReturnPickup();
}

void PickUp::ReturnPickup() {
    auto* pools = PoolManager::Registered();
    // A false result means the pool did not take the object, and it is destroyed instead.
    if (pools && pools->ReturnToPool(gameObject())) return;
    engine::Destroy(gameObject());
}

// The manager's taken set holds raw pointers. Clearing the mark here keeps a later pick-up at the
// same address from appearing taken.
void PickUp::OnDestroy() { Init(); }

void PickUp::Init() {
    // Registered rather than Instance, so tearing down a scene does not create a new manager.
    if (auto* manager = PickUpManager::Registered()) manager->ForgetTaken(this);
}

// ---------------------------------------------------------------- kinds

void MoneyPickup::TakePickUp() {
    // The upper bound is exclusive, so the added 1 lets the full 120 come up: the result runs from
    // 80 to 120.
    const int amount = engine::Random::Range(PickUpManager::MinMoney, PickUpManager::MaxMoney + 1);
    Log(MessageType::Money, std::to_string(amount));
    AddMoneyWithVip(amount);
    BaseTake();
}

void BulletsPickup::TakePickUp() {
    if (auto* ammo = Weapons::AmmoManager::Instance()) ammo->AddAmmo(BulletType);
    Log(MessageType::Bullets, std::string(engine::ToString(BulletType)));
    BaseTake();
}

void HealthPickup::TakePickUp() {
    auto* player = Players::Player::Current();
    if (!player) return;
    Stats::CharacterStat& stamina = player->stats.stamina;
    // Both bars are judged before either is restored, and only one that is short gets its share
    // and its message.
    const bool healthFull = player->Health.Current >= player->Health.Max;
    const bool staminaFull = stamina.Current >= stamina.Max;
    // Left in place for when it is needed.
    if (healthFull && staminaFull) return;
    // A pack still set to Random counts as index 0, a share of 0.2. Other types use their enum
    // value as the index, which must stay below 3.
    const int index = HealthPackType == IPickUpDrops::HealthPackType::Random ? 0 : static_cast<int>(HealthPackType);
    const float v = healthPacksValue[index];
    const std::string percent = std::to_string(static_cast<int>(v * 100));
    if (!healthFull) {
        Log(MessageType::HealthPack, percent);
        // The share is cut to a whole number: a small pack with a maximum of 104 gives 20, not
        // 20.8.
        player->AddHealth(std::trunc(v * player->Health.Max));
    }
    if (!staminaFull) {
        Log(MessageType::Energy, percent);
        stamina.SetAmount(std::trunc(v * stamina.Max));
    }
    BaseTake();
}

// Unlike a health pack, this is used up even when stamina is full.
void EnergyPickup::TakePickUp() {
    Log(MessageType::Energy, engine::ToString(enegryCountInPickUp));
    if (auto* player = Players::Player::Current()) player->stats.stamina.SetAmount(enegryCountInPickUp);
    BaseTake();
}

void WeaponPickup::TakePickUp() {
    auto* items = Items::ItemsManager::Instance();
    // An unknown id or an item that is not a weapon leaves this null. Nothing is given then, yet
    // the pick-up is still used up.
    WeaponItem = items ? dynamic_cast<Items::GameItemWeapon*>(items->GetItem(GameItemWeaponId)) : nullptr;
    if (WeaponItem) {
        auto* shop = Shop::ShopManager::Instance();
        // A weapon already owned pays out as ammunition, unless its type uses none.
        if (Shop::OwnedItems::BoughtAlredy(WeaponItem)) {
            const auto* weapon = WeaponItem->Weapon ? WeaponItem->Weapon->GetPrototypeComponent<Weapons::Weapon>() : nullptr;
            if (weapon && weapon->AmmoType != Weapons::AmmoTypes::None)
                if (auto* ammo = Weapons::AmmoManager::Instance()) ammo->AddAmmo(weapon->AmmoType);
        } else if (shop) {
            shop->Give(WeaponItem, false);
        }
        // Equipping follows the gift, so a new weapon has been handed over first. An owned one is
        // equipped as well.
        if (shop) shop->Equip(WeaponItem, true);
        Log(MessageType::Item, WeaponItem->ShopVariables.Name);
    }
    if (auto* manager = PickUpManager::Instance(); manager->WeaponItemPickupSound)
        if (auto* sounds = PointSoundManager::Registered())
            sounds->PlaySoundAtPoint(transform()->position(), manager->WeaponItemPickupSound, 1);
    BaseTake();
}

void CollectionPickup::TakePickUp() {
    if (auto* collections = CollectionPickUpsManager::Instance()) collections->ElementWasTaken(gameObject());
    // The text and the amount below are separate literals and have to change together.
    Log(MessageType::Money, "300");
    AddMoneyWithVip(300);
    if (collectionPickupSound)
        if (auto* sounds = PointSoundManager::Registered()) {
            // The sound is placed at the player's body, or at the pick-up when there is no body.
            engine::Transform* at = PlayerBody::Transform();
            sounds->PlaySoundAtPoint(at ? at->position() : transform()->position(), TypeOfSound::GetCollectionItem);
        }
    BaseTake();
}

}  // namespace Economy
}  // namespace Game
