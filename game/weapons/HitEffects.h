#pragma once
// The hit effects: scene singletons that move to a hit point and emit particles there, so no
// effect object is made per hit.
//
// Built so far: the sparks effect and the blood effect's particle path; the blood templates from
// the pool come with the other shot effects.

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
    std::vector<const engine::Template*> BloodSFXPrefabs;

    static BloodHitEffect* Instance() { return instance.Get(); }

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
