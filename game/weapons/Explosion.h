#pragma once
// The pooled blast: damage and push falling off linearly with distance.
//
// Built so far: the set-up call of the player's super landing. The blast itself comes with the
// explosions.

#include <vector>

#include "engine/scene/SceneAll.h"

namespace Game {
namespace Damage {
class HitEntity;
}

namespace Weapons {

class Explosion : public engine::Behaviour {
public:
    engine::Ptr<Damage::HitEntity> Owner;
    std::vector<engine::Ptr<engine::GameObject>> IgnoredObjects;

    // The blast's owner and the objects it leaves alone.
    void Init(Damage::HitEntity* owner, const std::vector<engine::GameObject*>& ignored) {
        Owner = owner;
        IgnoredObjects.clear();
        for (auto* object : ignored) IgnoredObjects.emplace_back(object);
    }
};

}  // namespace Weapons
}  // namespace Game
