#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"

namespace engine {

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren, bool activeOnly) {
    if (!withChildren) return {this};
    return gameObject()->GetComponentsInChildren<ParticleSystem>(!activeOnly);
}

bool ParticleSystem::isEmitting() const { return state_ == State::Playing && delayLeft_ <= 0 && !finished_; }

void ParticleSystem::Restart() {
    cycleTime_ = 0;
    carry_ = 0;
    finished_ = false;
    delayLeft_ = std::max(0.0f, main.startDelay);
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* p : Family(withChildren, true)) {
        if (p->state_ == State::Playing) continue;
        if (p->state_ == State::Stopped) p->Restart();
        p->state_ = State::Playing;
    }
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    for (ParticleSystem* p : Family(withChildren, false)) {
        p->state_ = State::Stopped;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) p->deaths_.clear();
    }
}

void ParticleSystem::Pause(bool withChildren) {
    for (ParticleSystem* p : Family(withChildren, true))
        if (p->state_ == State::Playing) p->state_ = State::Paused;
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* p : Family(withChildren, false)) p->deaths_.clear();
}

void ParticleSystem::Emit(int count) { Spawn(count); }

void ParticleSystem::Spawn(int count) {
    int room = std::max(0, main.maxParticles - particleCount());
    count = std::min(count, room);
    for (int i = 0; i < count; ++i) deaths_.push_back(clock_ + main.startLifetime);
}

// Emission for the cycle-time window [from, to).
void ParticleSystem::EmitWindow(float from, float to) {
    if (!emission.enabled) return;
    carry_ += std::max(0.0f, emission.rateOverTime) * (to - from);
    // The tolerance keeps rates that divide the frame evenly from lagging a particle behind.
    int n = static_cast<int>(std::floor(carry_ + 1e-4f));
    carry_ -= static_cast<float>(n);
    for (auto& b : emission.bursts)
        if (b.time >= from && b.time < to) n += std::max(0, b.count);
    Spawn(n);
}

void ParticleSystem::Advance(float dt) {
    if (state_ == State::Paused) return;
    dt *= std::max(0.0f, main.simulationSpeed);
    if (dt <= 0) return;
    clock_ += dt;
    std::erase_if(deaths_, [&](double d) { return d <= clock_; });
    if (state_ != State::Playing) return;

    float left = dt;
    if (delayLeft_ > 0) {
        float used = std::min(delayLeft_, left);
        delayLeft_ -= used;
        left -= used;
    }
    const float duration = main.duration;
    // A cycle far shorter than the step (or too short to move `left` at all) must not spin here:
    // past this many restarts the rest of the step is dropped.
    constexpr int kMaxCyclesPerStep = 1000;
    int cycles = 0;
    while (left > 0 && !finished_) {
        if (duration <= 0) {  // no cycle to speak of: the rate alone, bursts once
            EmitWindow(0, left);
            if (!main.loop) finished_ = true;
            break;
        }
        if (cycleTime_ >= duration) {  // also when the duration was shortened mid-cycle
            if (!main.loop) {
                finished_ = true;
                break;
            }
            if (++cycles > kMaxCyclesPerStep) break;
            cycleTime_ = 0;
        }
        float step = std::min(left, duration - cycleTime_);
        EmitWindow(cycleTime_, cycleTime_ + step);
        cycleTime_ += step;
        left -= step;
    }
    if (!main.loop && duration > 0 && cycleTime_ >= duration) finished_ = true;
    if (finished_ && deaths_.empty()) state_ = State::Stopped;
}

void ParticleSystem::OnEnable() {
    RenderSystem::Get().particleSystems.Add(this);
    if (main.playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    state_ = State::Stopped;
    deaths_.clear();
    if (auto* rs = World::Current().Find<RenderSystem>()) rs->particleSystems.Remove(this);
}

}  // namespace engine
