#pragma once
// The hit effects: scene singletons that move to a hit point and emit particles there, so no
// effect object is made per hit.

#include <vector>

#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"

namespace Game {
namespace Weapons {

class BaseHitEffect : public engine::Behaviour {
public:
    std::vector<engine::Ptr<engine::ParticleSystem>> emmiters;

    // Moves to the point and emits one particle per emitter.
    virtual void Emit(const engine::Vector3& position);

protected:
    // Collects the child particle systems.
    void Awake() override;
};

class SparksHitEffect : public BaseHitEffect {
public:
    // Null when the scene has none.
    static SparksHitEffect* Instance() { return instance.Get(); }

protected:
    void Awake() override {
        BaseHitEffect::Awake();
        instance.Register(this);
    }
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<SparksHitEffect> instance{{.missing = engine::WhenMissing::ReturnNull}};
};

class BloodHitEffect : public BaseHitEffect {
public:
    // Seconds a blood template taken for a hit stays out of its pool.
    static constexpr float BloodShowTime = 5;

    std::vector<const engine::Template*> BloodSFXPrefabs;

    static BloodHitEffect* Instance() { return instance.Get(); }

    // Moves there; with templates, one picked uniformly (the engine's shared random) is taken
    // from the pool at the point and given back after BloodShowTime; without, one particle per
    // emitter.
    void Emit(const engine::Vector3& position) override;

protected:
    void Awake() override {
        BaseHitEffect::Awake();
        instance.Register(this);
    }
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<BloodHitEffect> instance{{.missing = engine::WhenMissing::ReturnNull}};
};

}  // namespace Weapons
}  // namespace Game
