#include "game/weapons/HitEffects.h"

namespace Game {
namespace Weapons {

void BaseHitEffect::Awake() {
    emmiters.clear();
    for (auto* ps : GetComponentsInChildren<engine::ParticleSystem>(true)) emmiters.emplace_back(ps);
}

void BaseHitEffect::Emit(const engine::Vector3& position) {
    transform()->SetPosition(position);
    for (auto& e : emmiters)
        if (auto* ps = e.get()) ps->Emit(1);
}

}  // namespace Weapons
}  // namespace Game
