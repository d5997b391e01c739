#pragma once
// Particle systems: the system emits particles and each lives main.startLifetime seconds of game
// time (time scale 0 freezes it); the render subsystem advances every system on an active object
// once per frame. Every particle is simulated: it starts on the emitter's shape with
// main.startSpeed along the shape's direction, main.startColor and main.startSize, falls with
// main.gravityModifier times standard gravity, and takes its colour and size over its life
// from the lifetime modules. The drawing backend shows each as a camera-facing quad (with the
// material of a ParticleSystemRenderer on the object, else the default particle look). Emission
// draws its randomness from the system's own generator, so particles never change the game's
// random numbers.
//
// Playing: after main.startDelay the system emits emission.rateOverTime particles a second plus
// its bursts, over main.duration seconds, again and again when main.loop is set. A system that
// does not loop stays playing until its last particle dies, then stops. Stop ends emitting at
// once (the living particles run out unless cleared). Emit(n) adds n particles in any state.
// At most main.maxParticles live at a time.
//
// withChildren covers the systems on the object and its descendants (Play: active ones only).
// Enabling the object plays a system with main.playOnAwake; deactivating it stops and clears.

#include <cstdint>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/ReusedList.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"

namespace engine {

// Colour over a 0-1 range from keys (time, colour), linear between them and held outside.
struct Gradient {
    struct Key {
        float time = 0;
        Color color = Color::white();
    };
    std::vector<Key> keys{{0, Color::white()}, {1, Color::white()}};
    Color Evaluate(float t) const;
};

enum class ParticleSystemShapeType { Sphere = 0, Hemisphere = 1, Cone = 4, Box = 5, Circle = 10 };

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
        float gravityModifier = 0;  // times standard gravity, 9.81 m/s² down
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

    // Where particles start and which way they fly, in the system's space: a cone opens along
    // +z from a disc of `radius` (angle in degrees); spheres and hemispheres (+z half) fly out
    // from their centre; a box emits from its volume along +z; a circle from a disc on x-y
    // outwards. Disabled: every particle starts at the centre flying along +z.
    struct ShapeModule {
        bool enabled = true;
        ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
        float radius = 1;
        float angle = 25;
        Vector3 boxSize{1, 1, 1};
    };
    struct ColorOverLifetimeModule {
        bool enabled = false;
        Gradient color;  // multiplies the start colour
    };
    struct SizeOverLifetimeModule {
        bool enabled = false;
        AnimationCurve size = AnimationCurve::Linear(0, 1, 1, 1);  // multiplies the start size
    };

    struct Particle {
        Vector3 position{0};  // in the simulation space
        Vector3 velocity{0};
        Color startColor = Color::white();
        float startSize = 1;
        double born = 0;  // on the system's own clock
        double dies = 0;
    };

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    ColorOverLifetimeModule colorOverLifetime;
    SizeOverLifetimeModule sizeOverLifetime;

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
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // A particle as drawn: world position, colour and size at its age now.
    Vector3 WorldPosition(const Particle& p) const;
    Color CurrentColor(const Particle& p) const;
    float CurrentSize(const Particle& p) const;
    // World box around the living particles (their sizes included).
    Bounds particleBounds() const;
    // Seconds into the current cycle.
    float time() const { return cycleTime_; }

    // The render subsystem's step by dt seconds of game time.
    void Advance(float dt);

    void OnEnable() override;
    void OnDisable() override;
    ParticleSystem();

private:
    enum class State { Stopped, Playing, Paused };
    void Family(bool withChildren, bool activeOnly, std::vector<ParticleSystem*>& out);
    static ReusedList<ParticleSystem*>& FamilyScratch();
    // Kept out of line: its large frame would otherwise be set up (and, in a sanitized build,
    // poisoned) on every system's every frame, though most frames spawn nothing.
    [[gnu::noinline]] void Spawn(int count);
    void EmitWindow(float from, float to);
    void Restart();

    State state_ = State::Stopped;
    double clock_ = 0;          // this system's own simulated seconds
    std::vector<Particle> particles_;
    float delayLeft_ = 0;
    float cycleTime_ = 0;
    float carry_ = 0;  // fractional particles owed by the rate
    bool finished_ = false;  // a system that does not loop is past its duration
    std::uint32_t rng_;
    float Random01();
    float SizeScale() const;
};

// Draws its object's particle system with its material (Particles/Standard Unlit looks).
class ParticleSystemRenderer : public Renderer {
public:
    Bounds bounds() const override;
};

}  // namespace engine
