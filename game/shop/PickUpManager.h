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
#include "game/core/PickUpDrops.h"

namespace Game {
namespace Economy {

class PickUpManager : public engine::Behaviour, public IPickUpDrops {
public:
    // The scene's manager; when none was made, the first request makes an empty one.
    static PickUpManager* Instance() { return instance.Get(); }

    void GenerateMoneyOnPoint(const engine::Vector3& position) override;
    void GenerateBulletsOnPoint(const engine::Vector3& position, Weapons::AmmoTypes type) override;
    void GenerateHealthPackOnPoint(const engine::Vector3& position, HealthPackType type) override;
    void GenerateWeaponOnPoint(const engine::Vector3& position, Weapons::WeaponNameList weapon) override;

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<PickUpManager> instance{{.missing = engine::WhenMissing::Create}};
};

}  // namespace Economy
}  // namespace Game
