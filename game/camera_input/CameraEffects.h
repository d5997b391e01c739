#pragma once
// Timed camera effects: components on the object of the scene's one EffectManager, which the
// camera manager steps late in each frame, after the mode has placed the camera and the mode
// blend has run. All share one timing frame (fade-in, full, fade-out over Length) and apply
// themselves to the pose of the frame; those that turn the camera undo their previous frame's
// turn (diff) first, because the modes read their angles back from the camera.
//
// At a zero frame step (paused) no mode places the camera, so the effects neither advance nor
// move it: a dip that went on adding its offset would sink the camera through the street.

#include <memory>
#include <vector>

#include "engine/platform/EnumTable.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"

namespace Game {

struct CameraEffects {
    enum class Type : int { Explosion = 0, Stomp = 1, Earthquake = 2, Yes = 3, No = 4, FireKick = 5, SprintShake = 6 };
};

constexpr auto EnumTableOf(CameraEffects::Type) {
    using T = CameraEffects::Type;
    return engine::MakeEnumTable<T>("Game.CameraEffects+Type", {
        {"Explosion", T::Explosion}, {"Stomp", T::Stomp}, {"Earthquake", T::Earthquake}, {"Yes", T::Yes},
        {"No", T::No}, {"FireKick", T::FireKick}, {"SprintShake", T::SprintShake},
    });
}

class CameraEffect : public engine::Behaviour {
public:
    enum class FadeState { FadeIn = 0, Full = 1, FadeOut = 2 };

    bool Playing = false;
    bool Loop = false;
    float Length = 1.0f;
    float FadeIn = 0.5f;
    float FadeOut = 0.5f;
    float timeout = 0;
    float timeoutNormalized = 0;
    float fadeInNormalized = 0;
    float fadeOutNormalized = 0;
    FadeState fadeState = FadeState::FadeIn;
    engine::Ptr<engine::Camera> viewCamera;

    // Not playing; the camera manager's camera.
    virtual void Init();
    virtual void OnPlay() {}
    virtual void OnStop() {}
    virtual void OnUpdate() {}

    // From the start: the fades clamped to 0..Length.
    void Play();
    void Stop();
    // Off the manager's list.
    void Delete();
    // One frame of a playing effect: time, phase, the end (or a restart with Loop), OnUpdate.
    void Step(float frameTime);

protected:
    // Registers with the manager on its first frame (and initialises itself without a camera).
    void Start() override;
};

// The spring of the dip, stomp and blast effects (stepped inline by them).
class Spring {
public:
    float mass = 0, distance = 0, springConstant = 0, damping = 0, acceleration = 0, velocity = 0, springForce = 0;

    void Setup(float m, float d, float springStrength, float damp) {
        mass = m;
        distance = d;
        springConstant = springStrength;
        damping = damp;
        velocity = 0;
    }
    void AddForce(float force) { velocity += force; }
    // One step; a spring without positive mass stands still (it would divide by zero).
    float Calculate(float timeStep);
};

// Effects driven by a spring of their own: Mass, Distance, Strength, Damping load it.
class SpringEffect : public CameraEffect {
public:
    float Mass = 0, Distance = 0, Strength = 0, Damping = 0;
    Spring spring;

    void LoadSpring() { spring.Setup(Mass, Distance, Strength, Damping); }
    // The weight of the spring's offset in the present phase.
    float SpringWeight() const;

protected:
    // Mass <= 0 gives no offset.
    bool HasMass() const { return spring.mass > 0; }
};

// The size of a size effect in the present phase.
float FadedSize(const CameraEffect& e, float size);

// The dip of a hard landing.
class Fall : public SpringEffect {
public:
    float Force = 0;
    int ForceFrames = 0;
    // The landing speed.
    float ImpactVelocity = 0;
    int frameCounter = 0;
    float DistanceMax = 0;

    void Init() override;
    void OnPlay() override;
    void OnUpdate() override;
};

// The pitch kick of a shot: up by KickAngle over KickTime, back over the rest of Length.
class FireKick : public CameraEffect {
public:
    float KickTime = 0;
    float KickAngle = 0;
    float diff = 0;

    void OnPlay() override;
    void OnUpdate() override;
};

// A smooth random tremble (sprint; earthquake).
class SprintShake : public CameraEffect {
public:
    float Size = 1;
    float Speed = 10;
    engine::Vector3 diff{0};
    float size = 0;

    void OnPlay() override { diff = engine::Vector3(0); }
    void OnUpdate() override;
};

class Earthquake : public SprintShake {};

// The push and tremble of a blast at `position` (its spring is the position spring).
class ExplosionCFX : public SpringEffect {
public:
    engine::Vector3 position{0};
    float Size = 1;
    float Speed = 10;
    float size = 0;
    engine::Vector3 v0{0};
    engine::Vector3 diff{0};

    void Init() override;
    void OnPlay() override;
    void OnUpdate() override;
};

// An upward bounce.
class Stomp : public SpringEffect {
public:
    void Init() override;
    void OnPlay() override { LoadSpring(); }
    void OnUpdate() override;
};

// A nod (Yes) or a head shake (No).
class NodEffect : public CameraEffect {
public:
    float Angle = 1;
    float Speed = 10;
    float diff = 0;
    float size = 0;
    engine::Vector3 origPos{0};
    engine::Vector3 currPos{0};

    void OnPlay() override;
    void OnUpdate() override;

protected:
    virtual void Turn(engine::Transform& camera, float a) = 0;
};

class Yes : public NodEffect {
protected:
    void Turn(engine::Transform& camera, float a) override;
};

class No : public NodEffect {
protected:
    void Turn(engine::Transform& camera, float a) override;
};

class EffectManager : public engine::Behaviour {
public:
    std::vector<engine::Ptr<CameraEffect>> effects;

    // The manager made with the scene; null without one (it is never made on demand).
    static EffectManager* Instance() { return instance.Get(); }

    // The effect of that type on the manager's object; a new one is added, registered and
    // initialised when there is none.
    template <class T>
    T* Create() {
        if (auto* existing = GetComponent<T>()) return existing;
        auto* effect = gameObject()->AddComponent<T>();
        Register(effect);
        effect->Init();
        return effect;
    }
    // Create<T> for the class of the kind; none for a value above 6.
    CameraEffect* Create(CameraEffects::Type type);
    void Register(CameraEffect* effect);
    void Delete(CameraEffect* effect);
    void StopAll();
    bool IsRegistered(const CameraEffect* effect) const;
    // Steps every playing effect, in list order (the camera manager, late in the frame).
    void PostUpdateEffects();

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<EffectManager> instance{{engine::WhenMissing::ReturnNull}};
};

}  // namespace Game
