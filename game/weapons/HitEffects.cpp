/*
 * Moves one shared effect object to a hit point and plays it there: particle systems gathered at
 * Awake emit one particle apiece, while the blood variant prefers a pooled template that goes back
 * after a delay.
 */
#include "game/weapons/HitEffects.h"

#include "engine/base/Random.h"
#include "game/core/PoolManager.h"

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

void BloodHitEffect::Emit(const engine::Vector3& position) {
    if (BloodSFXPrefabs.empty()) {
        BaseHitEffect::Emit(position);
        return;
    }
    transform()->SetPosition(position);
    // The upper bound is exclusive, so three templates give an index from 0 to 2.
    const int pick = engine::Random::Range(0, static_cast<int>(BloodSFXPrefabs.size()));
    const engine::Template* prefab = BloodSFXPrefabs[static_cast<std::size_t>(pick)];
    auto* pools = PoolManager::Instance();
    if (!prefab || !pools) return;
    if (engine::GameObject* blood = pools->GetFromPool(*prefab, position, engine::Quat::Identity()))
        pools->ReturnToPoolWithDelay(blood, BloodShowTime);
}

}  // namespace Weapons
}  // namespace Game
