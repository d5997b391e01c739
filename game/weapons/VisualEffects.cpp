/*
 * Keeps effects running against a deadline in game time. A start records the deadline, the physics
 * step compares it with the clock, and expiry goes through the virtual StopEffect, so a derived
 * effect also switches off its own particles or objects. The area effect rescales the particle
 * systems it gathered in Start, so its size code has nothing to act on before that. The small
 * components at the end are driven by enabling and by frame updates instead.
 */
#include "game/weapons/VisualEffects.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "game/core/GameManager.h"

namespace Game {
namespace Weapons {

// ---------------------------------------------------------------- BaseFX

void BaseFX::StartEffect() {
    const float now = engine::Time::time();
    effectIsActive = true;
    activationTime = now;
    // A deadline of 0 means not running, so a stacked start then counts from now. With a duration
    // of 5, starts at 10 s and 12 s end at 20 s when stackable and at 17 s when not.
    if (timeToStop == 0) timeToStop = now;
    timeToStop = (StackableDuration ? timeToStop : now) + EffectDuration;
    ++currStacks;
}

void BaseFX::StopEffect() {
    effectIsActive = false;
    timeToStop = 0;
    currStacks = 0;
}

void BaseFX::FixedUpdate() {
    if (effectIsActive) CheckAutoStop();
}

void BaseFX::CheckAutoStop() {
    // The call is virtual: a derived class adds its switch-off in StopEffect and needs no timer of
    // its own.
    if (EffectDuration != 0 && timeToStop != 0 && engine::Time::time() >= timeToStop) StopEffect();
}

// ---------------------------------------------------------------- BaseParticlesVFX

void BaseParticlesVFX::StartEffect() {
    BaseFX::StartEffect();
    ActivateFX();
}

void BaseParticlesVFX::StopEffect() {
    BaseFX::StopEffect();
    DeactivateFX();
}

void BaseParticlesVFX::ActivateFX() {
    for (auto& p : ParticleEffects)
        if (auto* ps = p.get()) ps->Play();
}

void BaseParticlesVFX::DeactivateFX() {
    for (auto& p : ParticleEffects)
        if (auto* ps = p.get()) ps->Stop();
}

void BaseComboVFX::ActivateFX() {
    BaseParticlesVFX::ActivateFX();
    // A repeated start emits again, on top of particles still alive. DeactivateFX is inherited and
    // leaves these systems alone.
    for (auto& p : OneshotParticles)
        if (auto* ps = p.get()) ps->Emit(1);
}

// ---------------------------------------------------------------- BaseGameObjectsVFX

void BaseGameObjectsVFX::StartEffect() {
    // The objects are switched before the base state changes, so code run by the switching still
    // sees the earlier IsActive value.
    ActivateFX();
    BaseFX::StartEffect();
}

void BaseGameObjectsVFX::StopEffect() {
    DeactivateFX();
    BaseFX::StopEffect();
}

void BaseGameObjectsVFX::ActivateFX() {
    for (auto& g : GameObjects)
        if (auto* go = g.get()) go->SetActive(true);
}

void BaseGameObjectsVFX::DeactivateFX() {
    for (auto& g : GameObjects)
        if (auto* go = g.get()) go->SetActive(false);
}

// ---------------------------------------------------------------- AreaVFX

void AreaVFX::Start() {
    if (auto* sample = SampleCollider.get())
        defaultRadius = sample->radius();
    else
        defaultRadius = StartFromMin ? MinRadius : MaxRadius;
    currRadius = defaultRadius;
    particleSystems.clear();
    for (auto& g : GameObjects)
        if (auto* go = g.get())
            for (auto* ps : go->GetComponentsInChildren<engine::ParticleSystem>(true)) particleSystems.emplace_back(ps);
    if (DebugLog_AreaVFX && GameManager::ShowDebugs) engine::Debug::Log("AreaVFX " + gameObject()->name() + " started");
    // Must follow the gathering above, because the scale is applied to the gathered systems.
    SetAreaRadius(currRadius);
    // Active without StartEffect, so no deadline is set here; while timeToStop is 0 the area is
    // not stopped by time.
    effectIsActive = true;
}

void AreaVFX::ActivateFX() { SetAreaRadius(defaultRadius); }

void AreaVFX::SetAreaRadius(float radius) {
    currRadius = radius;
    // A multiplier of 0 keeps that axis at scale 1 instead of flattening it: multipliers (1, 0, 1)
    // at radius 3 give the scale (3, 1, 3).
    auto scaled = [radius](float multiplier) { return multiplier == 0 ? 1.0f : multiplier * radius; };
    const engine::Vector3 scale(scaled(ScaleMultiplier.x), scaled(ScaleMultiplier.y), scaled(ScaleMultiplier.z));
    for (auto& p : particleSystems)
        if (auto* ps = p.get()) ps->transform()->SetLocalScale(scale);
}

void AreaVFX::FixedUpdate() {
    // The deadline comes first, so a step that ends the effect no longer resizes it.
    BaseFX::FixedUpdate();
    if (effectIsActive) AutoChangeSize();
}

void AreaVFX::AutoChangeSize() {
    if (auto* sample = SampleCollider.get()) {
        SetAreaRadius(sample->radius());
        return;
    }
    // The range is tested before growing, so the last step may land just outside it, after which
    // the radius stays put.
    if (GrowPerSecond == 0 || currRadius < MinRadius || currRadius > MaxRadius) return;
    SetAreaRadius(currRadius + GrowPerSecond * engine::Time::deltaTime());
}

void AreaVFX::StopParticleSystems() {
    for (auto& p : particleSystems)
        if (auto* ps = p.get()) ps->Stop(false, engine::ParticleSystemStopBehavior::StopEmitting);
}

void AreaVFX::StopAndClearParticleSystems() {
    for (auto& p : particleSystems)
        if (auto* ps = p.get()) ps->Stop(false, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
}

// ---------------------------------------------------------------- particle components

void DelayedDisableObject::Update() {
    timer -= engine::Time::deltaTime();
    if (timer <= 0) gameObject()->SetActive(false);
}

void EmitOnEnable::OnEnable() {
    if (auto* ps = GetComponent<engine::ParticleSystem>()) ps->Play();
}

void EmitOnEnable::OnDisable() {
    if (auto* ps = GetComponent<engine::ParticleSystem>()) ps->Stop();
}

void FadeOutParticles::Awake() {
    system = GetComponent<engine::ParticleSystem>();
    if (auto* ps = system.get()) {
        // Update wears both values down on the system itself, so the originals are kept here for
        // OnEnable to put back.
        startDelay = ps->main.startDelay;
        startLifetime = ps->main.startLifetime;
    }
}

void FadeOutParticles::OnEnable() {
    auto* ps = system.get();
    if (!ps) return;
    ps->main.startDelay = startDelay;
    ps->main.startLifetime = startLifetime;
    progress = 1;
    ps->Play();
}

void FadeOutParticles::Update() {
    auto* ps = system.get();
    if (!ps || !ps->isPlaying()) return;
    const float dt = engine::Time::deltaTime();
    if (ps->main.startDelay > 0) {
        // The frame that brings the delay to 0 still returns; fading begins with the next one.
        ps->main.startDelay = std::max(0.0f, ps->main.startDelay - dt);
        return;
    }
    // Lifetime and progress shrink each other, so the fade speeds up. From a lifetime of 2 with
    // frames of 0.1 s, progress goes 0.95, then about 0.897, and the lifetime 1.9, then about
    // 1.705. A lifetime of 0 ends the fade at once.
    progress = ps->main.startLifetime > 0 ? progress - dt / ps->main.startLifetime : 0;
    ps->main.startLifetime *= std::max(progress, 0.0f);
    if (progress <= 0) ps->Stop();
}

}  // namespace Weapons
}  // namespace Game
