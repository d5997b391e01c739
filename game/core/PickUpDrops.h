#pragma once
// What dying characters drop (money, ammunition, health packs, weapons), as the bodies reach it.
// The scene's pick-up manager (`Economy::PickUpManager`, game/shop) implements it; the bodies
// stand below the shop and call it through here.

#include <optional>

#include "engine/base/Math.h"
#include "engine/platform/EnumTable.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Templates.h"
#include "game/core/WeaponEnums.h"
#include "game/core/WeaponNameList.h"

namespace Game {
namespace Economy {

class IPickUpDrops {
public:
    enum class HealthPackType { Random = -1, Small = 0, Medium = 1, Large = 2 };

    virtual void GenerateMoneyOnPoint(const engine::Vector3& position) = 0;
    virtual void GenerateBulletsOnPoint(const engine::Vector3& position, Weapons::AmmoTypes type) = 0;
    virtual void GenerateHealthPackOnPoint(const engine::Vector3& position, HealthPackType type) = 0;
    virtual void GenerateWeaponOnPoint(const engine::Vector3& position, Weapons::WeaponNameList weapon) = 0;

protected:
    ~IPickUpDrops() = default;
};

// The stored name is the pick-up manager's, where the kind was first declared.
constexpr auto EnumTableOf(IPickUpDrops::HealthPackType) {
    using T = IPickUpDrops::HealthPackType;
    return engine::MakeEnumTable<T>("Game.Economy.PickUpManager+HealthPackType", {
        {"Random", T::Random},
        {"Small", T::Small},
        {"Medium", T::Medium},
        {"Large", T::Large},
    });
}

// The scene's pick-up manager; when none was made, the first request makes an empty one.
IPickUpDrops* PickUpDrops();

}  // namespace Economy
}  // namespace Game

namespace Game {

// What a respawn point (game/npc_traffic) asks of the pick-up side above it: whether the
// pick-up it placed was taken, whether a template is a collectible, where its collectible now
// stands, and which weapon item a weapon pick-up gives. The shop answers; without a shop nothing
// was taken, nothing is a collectible and nothing is a weapon pick-up.
class IPickUpRespawns {
public:
    virtual bool PickupWasTaked(engine::GameObject* pickUpObject) = 0;
    virtual bool IsCollectible(const engine::Template& prefab) = 0;
    virtual void OnPickupCreate(engine::Behaviour* respawner, engine::GameObject* pickUpObject) = 0;
    // For an object holding a weapon pick-up (in its children): its weapon item's id. Nothing
    // otherwise.
    virtual std::optional<int> WeaponPickUpItemId(engine::GameObject* object) = 0;

protected:
    ~IPickUpRespawns() = default;
};

IPickUpRespawns* PickUpRespawns();

}  // namespace Game
