#pragma once
// Particle systems as a counting model: no particle has a position; the system counts what it
// emits and each particle lives main.startLifetime seconds of game time (time scale 0 freezes
// it). The render subsystem advances every system on an active object once per frame.
//
// Playing: after main.startDelay the system emits emission.rateOverTime particles a second plus
// its bursts, over main.duration seconds, again and again when main.loop is set. A system that
// does not loop stays playing until its last particle dies, then stops. Stop ends emitting at
// once (the living particles run out unless cleared). Emit(n) adds n particles in any state.
// At most main.maxParticles live at a time.
//
// withChildren covers the systems on the object and its descendants (Play: active ones only).
// Enabling the object plays a system with main.playOnAwake; deactivating it stops and clears.

#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace engine {

enum class ParticleSystemSimulationSpace { Local = 0, World = 1 };
enum class ParticleSystemScalingMode { Hierarchy = 0, Local = 1, Shape = 2 };
enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };

class ParticleSystem : public Component {
public:
    struct MainModule {
        float duration = 5;
        bool loop = true;
        float startDelay = 0;
        float startLifetime = 5;
        float startSpeed = 5;
        float startSize = 1;
        Color startColor = Color::white();
        bool playOnAwake = true;
        ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
        ParticleSystemScalingMode scalingMode = ParticleSystemScalingMode::Hierarchy;  // size follows scale
        int maxParticles = 1000;
        float simulationSpeed = 1;
    };
    struct Burst {
        float time = 0;  // seconds into each cycle
        int count = 0;
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10;  // particles per second
        std::vector<Burst> bursts;
    };

    MainModule main;
    EmissionModule emission;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    void Emit(int count);

    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    bool isStopped() const { return state_ == State::Stopped; }
    // Playing, past the start delay and within the emitting time.
    bool isEmitting() const;
    int particleCount() const { return static_cast<int>(deaths_.size()); }
    // Seconds into the current cycle.
    float time() const { return cycleTime_; }

    // The render subsystem's step by dt seconds of game time.
    void Advance(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    enum class State { Stopped, Playing, Paused };
    std::vector<ParticleSystem*> Family(bool withChildren, bool activeOnly);
    void Spawn(int count);
    void EmitWindow(float from, float to);
    void Restart();

    State state_ = State::Stopped;
    double clock_ = 0;          // this system's own simulated seconds
    std::vector<double> deaths_;  // per living particle: when it dies on clock_
    float delayLeft_ = 0;
    float cycleTime_ = 0;
    float carry_ = 0;  // fractional particles owed by the rate
    bool finished_ = false;  // a system that does not loop is past its duration
};

}  // namespace engine
