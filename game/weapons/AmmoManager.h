#pragma once
// The player's ammunition containers, one per ammunition kind.
//
// Built so far: the entry an ammunition item registers its kind through and the stacks added by
// kind (quest rewards add one for a weapon already owned). The containers come with the
// ammunition.

#include <map>

#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "game/weapons/WeaponEnums.h"

namespace Game {
namespace Items {
class GameItemAmmo;
}

namespace Weapons {

class AmmoManager : public engine::Behaviour {
public:
    // The registered manager, else the first in the loaded scenes, else null.
    static AmmoManager* Instance() { return instance.Get(); }

    // A container for the item's kind holding one stack, unless one exists.
    void CreateContainer(Items::GameItemAmmo*) {}
    // One stack of the kind; None changes nothing.
    void AddAmmo(AmmoTypes type) {
        if (type != AmmoTypes::None) ++addedStacks[type];
    }
    int AddedStacks(AmmoTypes type) const {
        auto it = addedStacks.find(type);
        return it == addedStacks.end() ? 0 : it->second;
    }

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<AmmoManager> instance{{.missing = engine::WhenMissing::FindInScene}};
    std::map<AmmoTypes, int> addedStacks;
};

}  // namespace Weapons
}  // namespace Game
