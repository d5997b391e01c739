#pragma once
// The player's ammunition, held per kind rather than per gun: every gun of the player draws its
// reserve from the shared container of its ammunition kind. The scene's one AmmoManager owns one
// JointAmmoContainer per kind as its child objects. A container's count is stored in the shop's
// owned-item table as the value of its ammunition item's ID: read when the container is made or
// refreshed, written back by the guns of the player's default body (on reload, on discharge and
// every 5 s). NPC guns keep their own reserve and never use containers.

#include <vector>

#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "game/weapons/JointAmmoContainer.h"
#include "game/core/WeaponEnums.h"

namespace Game {
namespace Items {
class GameItemAmmo;
}

namespace Weapons {

class RangedWeapon;

class AmmoManager : public engine::Behaviour {
public:
    std::vector<engine::Ptr<JointAmmoContainer>> ammoContainers;
    bool inited = false;

    // The registered manager, else the first in the loaded scenes, else null.
    static AmmoManager* Instance() { return instance.Get(); }

    // On first use by any operation: the containers among the children are listed and refreshed
    // from the owned-item table.
    void Init();
    // The first container of the kind; none otherwise.
    JointAmmoContainer* GetContainer(AmmoTypes type);
    // A container for the item's kind, unless one exists: a child named after the kind holding the
    // item, with the stored count when the table has one, else one stack.
    void CreateContainer(Items::GameItemAmmo* incAmmoItem);
    // A container of the same item gains one stack; otherwise CreateContainer.
    void AddContainer(Items::GameItemAmmo* incAmmoItem);
    // The kind's container gains one stack (None is ignored); the player's display follows when
    // the current gun uses that kind.
    void AddAmmo(AmmoTypes type);
    // The kind's container reads its count again (after a purchase).
    void UpdateAmmo(AmmoTypes type);

    // The player's current gun when it draws from `container` (or uses `type`), for the display.
    static RangedWeapon* PlayerGunOf(const JointAmmoContainer* container);
    static RangedWeapon* PlayerGunOf(AmmoTypes type);

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<AmmoManager> instance{{.missing = engine::WhenMissing::FindInScene}};
};

}  // namespace Weapons
}  // namespace Game
