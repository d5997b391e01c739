#pragma once
// Timed visual effects and the small particle components placed on effect objects.
//
// BaseFX runs for EffectDuration seconds once started (0: until stopped); damage areas and the
// combo effects start and stop them. Each member switches its own things in ActivateFX and
// DeactivateFX; which of those its start and stop call, and in which order, differs per member
// (AreaVFX keeps the base's start and stop, so a restart does not reset its scale).

#include <vector>

#include "engine/physics/PhysicsAll.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneAll.h"

namespace Game {
namespace Weapons {

class BaseFX : public engine::Behaviour {
public:
    bool DebugLog = false;
    // Seconds a start lasts; 0 = no automatic stop.
    float EffectDuration = 5;
    // A start while running adds one more duration instead of restarting it.
    bool StackableDuration = false;

    bool IsActive() const { return effectIsActive; }
    float TimeToStop() const { return timeToStop; }

    virtual void StartEffect();
    virtual void StopEffect();
    virtual void ActivateFX() {}
    virtual void DeactivateFX() {}

protected:
    void FixedUpdate() override;
    void CheckAutoStop();

    float activationTime = 0;
    bool effectIsActive = false;
    float timeToStop = 0;
    int currStacks = 0;
};

class BaseParticlesVFX : public BaseFX {
public:
    std::vector<engine::Ptr<engine::ParticleSystem>> ParticleEffects;

    void StartEffect() override;
    void StopEffect() override;
    // Plays / stops each of ParticleEffects.
    void ActivateFX() override;
    void DeactivateFX() override;
};

class BaseComboVFX : public BaseParticlesVFX {
public:
    std::vector<engine::Ptr<engine::ParticleSystem>> OneshotParticles;

    // The base, then one particle from each one-shot system.
    void ActivateFX() override;
};

class BaseGameObjectsVFX : public BaseFX {
public:
    std::vector<engine::Ptr<engine::GameObject>> GameObjects;

    void StartEffect() override;
    void StopEffect() override;
    void ActivateFX() override;
    void DeactivateFX() override;
};

// A growing area's look: the particle systems under GameObjects scaled with the area's radius,
// which is the sample sphere's when one is set (the look follows its trigger) or grows on its own.
class AreaVFX : public BaseFX {
public:
    bool DebugLog_AreaVFX = false;
    std::vector<engine::Ptr<engine::GameObject>> GameObjects;
    engine::Vector3 ScaleMultiplier{1, 1, 1};
    engine::Ptr<engine::SphereCollider> SampleCollider;
    float MinRadius = 1;
    float MaxRadius = 1;
    float GrowPerSecond = 0;
    bool StartFromMin = true;

    float CurrentRadius() const { return currRadius; }
    // The scale goes back to the default radius.
    void ActivateFX() override;
    void DeactivateFX() override { StopParticleSystems(); }
    void StopParticleSystems();
    void StopAndClearParticleSystems();

protected:
    void Start() override;
    void FixedUpdate() override;
    void AutoChangeSize();
    void SetAreaRadius(float radius);

    std::vector<engine::Ptr<engine::ParticleSystem>> particleSystems;
    float defaultRadius = 1;
    float currRadius = 1;
};

// Deactivates its object Delay seconds after it was enabled.
class DelayedDisableObject : public engine::Behaviour {
public:
    float Delay = 1;

protected:
    void OnEnable() override { timer = Delay; }
    void Update() override;

private:
    float timer = 0;
};

// Plays its particle system while enabled.
class EmitOnEnable : public engine::Behaviour {
protected:
    void OnEnable() override;
    void OnDisable() override;
};

// Plays its particle system once per enabling with lifetimes that shrink step by step after the
// start delay, so the particles fade out. The start delay and the start lifetime come back on
// every enabling: a pooled effect taken again plays as the first time.
class FadeOutParticles : public engine::Behaviour {
public:
    float Progress() const { return progress; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    engine::Ptr<engine::ParticleSystem> system;
    float startDelay = 0;
    float startLifetime = 0;
    float progress = 1;
};

}  // namespace Weapons
}  // namespace Game
