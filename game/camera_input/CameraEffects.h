#pragma once
// Timed camera effects: components on the object of the scene's one EffectManager, which the
// camera manager steps late in each frame, after the mode has placed the camera.
//
// Built so far: the effects' shared timing (play, loop, length, fades, stop) and the kinds the
// player body plays (the landing dip Fall with its impact speed, the SprintShake tremble). How
// each effect moves the camera comes with the camera effects, so for now none moves it.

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

// The dip of a hard landing.
class Fall : public CameraEffect {
public:
    float Mass = 0, Distance = 0, Strength = 0, Damping = 0, Force = 0;
    int ForceFrames = 0;
    // The landing speed.
    float ImpactVelocity = 0;
};

// The tremble while sprinting.
class SprintShake : public CameraEffect {
public:
    float Size = 1;
    float Speed = 10;
};

class FireKick : public CameraEffect {
public:
    float KickTime = 0;
    float KickAngle = 0;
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
    // Create<T> for the kinds built so far; none for the others and for values above 6.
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
