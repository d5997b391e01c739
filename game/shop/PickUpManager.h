#pragma once
// Pick-ups dropped by dying characters: the manager keeps the templates of each kind, places
// pooled copies, limits how many dropped pick-ups exist and remembers which were taken.
//
// Bookkeeping follows the pool: a copy leaves the dropped list whenever it goes back to its pool
// (so a retirement never pulls a copy that a respawn point or a newer drop holds now), and its
// taken mark goes when it next comes out of a pool (after its respawn point asked about it).

#include <deque>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/platform/EnumTable.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "engine/scene/Templates.h"
#include "game/core/PickUpDrops.h"
#include "game/core/WeaponNameList.h"
#include "game/shop/PickUp.h"

namespace Game {
namespace Economy {

class QuestPickUp;

class PickUpManager : public engine::Behaviour, public IPickUpDrops {
public:
    struct WeaponAndPickup {
        Weapons::WeaponNameList WeaponName = Weapons::WeaponNameList::None;
        const engine::Template* Pickup = nullptr;
    };
    // A template of one kind: the template and its kind component on the prototype.
    template <class K>
    struct Entry {
        const engine::Template* prefab = nullptr;
        K* kind = nullptr;
    };

    static constexpr int MinMoney = 80;
    static constexpr int MaxMoney = 120;
    static constexpr int MaxPlacedPickups = 20;

    std::vector<const engine::Template*> Pickups;  // templates of every kind
    std::vector<WeaponAndPickup> WeaponPickUps;
    engine::AudioClipPtr MoneyPickupSound, BulletsPickupSound, HealthPackPickupSound, QuestItemPickupSound,
        WeaponItemPickupSound;

    // The scene's manager; when none was made, the first request makes an empty one.
    static PickUpManager* Instance() { return instance.Get(); }
    static PickUpManager* Registered() { return instance.Registered(); }

    void GenerateMoneyOnPoint(const engine::Vector3& position) override;
    void GenerateBulletsOnPoint(const engine::Vector3& position, Weapons::AmmoTypes type) override;
    void GenerateHealthPackOnPoint(const engine::Vector3& position, HealthPackType type) override;
    void GenerateEnergyOnPoint(const engine::Vector3& position);
    void GenerateWeaponOnPoint(const engine::Vector3& position, Weapons::WeaponNameList weapon) override;

    // Lists a placed copy as dropped (the oldest retires beyond MaxPlacedPickups) and not taken.
    void RegisterPickup(PickUp* pickUp);
    // The base step of a take: the kind's sound at the pick-up, taken, no longer dropped.
    void OnTakedPickup(PickUp* pickUp);
    // Taken or retired since it last came out of its pool.
    bool PickupWasTaked(const PickUp* pickUp) const;
    // A copy leaving its pool is no longer taken.
    void ForgetTaken(const PickUp* pickUp);

    // Inspection.
    const std::deque<engine::Ptr<PickUp>>& DropedPickups() const { return dropedPickup; }
    const std::vector<Entry<MoneyPickup>>& MoneyTemplates() const { return moneyTemplates; }
    const std::vector<Entry<BulletsPickup>>& BulletsTemplates() const { return bulletsTemplates; }
    const std::vector<Entry<HealthPickup>>& HealthTemplates() const { return healthTemplates; }
    const std::vector<Entry<EnergyPickup>>& EnergyTemplates() const { return energyTemplates; }
    const std::vector<Entry<CollectionPickup>>& CollectionTemplates() const { return collectionTemplates; }

protected:
    void Awake() override { instance.Register(this); }
    void Start() override;
    void OnDestroy() override { instance.Unregister(this); }

private:
    void Place(const engine::Template& prefab, const engine::Vector3& position);
    void BuildMaps();

    std::vector<Entry<MoneyPickup>> moneyTemplates;
    std::vector<Entry<BulletsPickup>> bulletsTemplates;
    std::vector<Entry<HealthPickup>> healthTemplates;
    std::vector<Entry<EnergyPickup>> energyTemplates;
    std::vector<Entry<CollectionPickup>> collectionTemplates;
    std::vector<std::pair<Weapons::WeaponNameList, const engine::Template*>> weaponTemplates;
    bool mapsBuilt = false;

    std::deque<engine::Ptr<PickUp>> dropedPickup;  // oldest first
    std::unordered_set<const PickUp*> takedPickup;

    static inline engine::SceneSingleton<PickUpManager> instance{{.missing = engine::WhenMissing::Create}};
};

}  // namespace Economy
}  // namespace Game
