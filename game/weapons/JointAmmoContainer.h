#pragma once
// The player's reserve of one ammunition kind, shared by every gun of that kind. Only the count
// has landed; the shop-backed storage comes with the ammunition manager.

#include "engine/scene/SceneAll.h"

namespace Game {
namespace Weapons {

class JointAmmoContainer : public engine::Behaviour {
public:
    int ammoCount = 0;

    virtual int GetAmmoCount() const { return ammoCount; }
    // Reads through GetAmmoCount, writes ammoCount.
    int AmmoCount() const { return GetAmmoCount(); }
    void SetAmmoCount(int count) { ammoCount = count; }
};

}  // namespace Weapons
}  // namespace Game
