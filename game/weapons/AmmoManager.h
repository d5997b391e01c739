#pragma once
// The player's ammunition containers, one per ammunition kind.
//
// Built so far: the entry an ammunition item registers its kind through. The containers come with
// the ammunition.

#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"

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

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<AmmoManager> instance{{.missing = engine::WhenMissing::FindInScene}};
};

}  // namespace Weapons
}  // namespace Game
