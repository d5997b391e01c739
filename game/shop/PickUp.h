#pragma once
// Pick-ups: small spinning objects the player takes by touching them on foot (the body's sensor)
// or with a car of the player's faction. Each kind overrides TakePickUp; every take ends with the
// base step (the manager's sound and taken mark, then back to the pool).
//
// A pick-up is pooled. Outside the active sectors it returns itself, checked every 2 s from the
// physics step, without counting as taken.

#include <optional>

#include "engine/audio/AudioClip.h"
#include "engine/scene/SceneAll.h"
#include "game/core/IInitable.h"
#include "game/core/PickUpDrops.h"
#include "game/core/SlowUpdateProc.h"
#include "game/core/WeaponEnums.h"
#include "game/shop/CollectionPickUpsManager.h"

namespace Game {
namespace Items {
class GameItemWeapon;
}
namespace Economy {

class PickUp : public engine::Behaviour, public IInitable {
public:
    engine::Ptr<engine::Transform> RotateCenter;  // turned 1 degree about up every frame
    std::optional<SlowUpdateProc> slowUpdateProc;

    virtual void TakePickUp();
    // Back to the pool; what no pool gave is destroyed.
    void ReturnPickup();

    // A copy coming out of its pool is no longer taken (the respawn point asked before it left).
    void Init() override;
    void DeInit() override {}

protected:
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider* other) override;

    // The shared end of every take: the manager's step, then back to the pool.
    void BaseTake();

private:
    void SectorCheck();
};

class MoneyPickup : public PickUp {
public:
    void TakePickUp() override;
};

class BulletsPickup : public PickUp {
public:
    Weapons::AmmoTypes BulletType = Weapons::AmmoTypes::None;
    void TakePickUp() override;
};

class HealthPickup : public PickUp {
public:
    IPickUpDrops::HealthPackType HealthPackType = IPickUpDrops::HealthPackType::Small;
    // By pack type Small, Medium, Large: the share of the maximum a pack restores.
    static constexpr float healthPacksValue[3] = {0.2f, 0.4f, 0.8f};
    void TakePickUp() override;
};

class EnergyPickup : public PickUp {
public:
    float enegryCountInPickUp = 35;
    void TakePickUp() override;
};

class WeaponPickup : public PickUp {
public:
    int GameItemWeaponId = 0;
    Items::GameItemWeapon* WeaponItem = nullptr;  // looked up when taken
    void TakePickUp() override;
};

// Behaves as WeaponPickup; a separate kind for the respawn points that lay it out.
class WeaponPickupSimple : public WeaponPickup {};

class CollectionPickup : public PickUp {
public:
    CollectionPickUpsManager::CollectionTypes CollectionType = CollectionPickUpsManager::CollectionTypes::Brulox;
    engine::AudioClipPtr collectionPickupSound;  // only tested for presence
    void TakePickUp() override;
};

}  // namespace Economy
}  // namespace Game
