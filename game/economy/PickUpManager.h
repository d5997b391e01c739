#pragma once
// Pick-ups dropped by dying characters: the manager keeps the templates of each kind and places
// pooled copies.
//
// Built so far: the drop operations with the failure the manager gives when it has no template
// of the kind asked for (an error with a fixed message; nothing is placed). The templates, the
// placing and the taking come with the pick-ups.

#include <string>

#include "engine/platform/EnumTable.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "game/core/WeaponNameList.h"
#include "game/weapons/WeaponEnums.h"

namespace Game {
namespace Economy {

class PickUpManager : public engine::Behaviour {
public:
    enum class HealthPackType { Random = -1, Small = 0, Medium = 1, Large = 2 };

    // The scene's manager; when none was made, the first request makes an empty one.
    static PickUpManager* Instance() { return instance.Get(); }

    virtual void GenerateMoneyOnPoint(const engine::Vector3& position);
    virtual void GenerateBulletsOnPoint(const engine::Vector3& position, Weapons::AmmoTypes type);
    virtual void GenerateHealthPackOnPoint(const engine::Vector3& position, HealthPackType type);
    virtual void GenerateWeaponOnPoint(const engine::Vector3& position, Weapons::WeaponNameList weapon);

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<PickUpManager> instance{{.missing = engine::WhenMissing::Create}};
};

constexpr auto EnumTableOf(PickUpManager::HealthPackType) {
    return engine::MakeEnumTable<PickUpManager::HealthPackType>("Game.Economy.PickUpManager+HealthPackType", {
        {"Random", PickUpManager::HealthPackType::Random},
        {"Small", PickUpManager::HealthPackType::Small},
        {"Medium", PickUpManager::HealthPackType::Medium},
        {"Large", PickUpManager::HealthPackType::Large},
    });
}

}  // namespace Economy
}  // namespace Game
