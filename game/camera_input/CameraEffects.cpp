/*
 * Times the camera effects and turns them into small moves and turns of the camera. EffectManager
 * keeps the list and steps the playing entries once a frame; Step advances the clock, picks the
 * fade phase, ends or restarts the effect and then calls OnUpdate, which changes the camera's
 * pose. Play has to come first, since it zeroes the clock, clamps the fades and lets OnPlay load
 * the spring or note the starting pose. Spring offsets are simply added to the position of the
 * frame, while the turning effects keep their last angle in diff and take it off on the next step.
 */
#include "game/camera_input/CameraEffects.h"

#include <algorithm>
#include <cmath>

#include "engine/time/Time.h"
#include "game/camera_input/CameraManager.h"
#include "game/camera_input/KitMath.h"
#include "game/camera_input/SmoothRandom.h"

namespace Game {

void CameraEffect::Init() {
    Playing = false;
    if (auto* cameras = CameraManager::Registered()) viewCamera = cameras->ViewCamera;
}

// Init also clears Playing, so it is skipped once a camera is known: an effect that was created,
// initialised and played before its first frame goes on playing.
void CameraEffect::Start() {
    auto* manager = EffectManager::Instance();
    if (manager && !manager->IsRegistered(this)) manager->Register(this);
    if (!viewCamera) Init();
}

// Also restarts an effect that is still playing, with no OnStop in between, so OnPlay meets
// whatever the last run left. Length must not be negative, because std::clamp needs a lower bound
// that is not above the upper one.
void CameraEffect::Play() {
    timeout = 0;
    Playing = true;
    FadeIn = std::clamp(FadeIn, 0.0f, Length);
    FadeOut = std::clamp(FadeOut, 0.0f, Length);
    OnPlay();
}

void CameraEffect::Stop() {
    Playing = false;
    OnStop();
}

// Playing is left as it is and OnStop is not called. A walk of PostUpdateEffects already under way
// still reaches the effect through its copy of the list.
void CameraEffect::Delete() {
    if (auto* manager = EffectManager::Instance()) manager->Delete(this);
}

// With Length 2 and both fades 0.5, a timeout of 0.25 is FadeIn at 0.5, 1.0 is Full, and 1.75 is
// FadeOut at 0.5.
void CameraEffect::Step(float frameTime) {
    timeout += frameTime;
    timeoutNormalized = Length > 0 ? std::clamp(timeout / Length, 0.0f, 1.0f) : 1.0f;
    fadeState = FadeState::Full;
    if (FadeIn > 0) {
        if (timeout < FadeIn) {
            fadeInNormalized = timeout / FadeIn;
            fadeState = FadeState::FadeIn;
        } else {
            fadeInNormalized = 1;
        }
    }
    // Tested after the fade-in, so the fade-out wins where the two overlap: with Length 1 and both
    // fades 0.8 it takes over once timeout passes 0.2.
    if (FadeOut > 0) {
        if (timeout > Length - FadeOut) {
            fadeOutNormalized = (timeout - (Length - FadeOut)) / FadeOut;
            fadeState = FadeState::FadeOut;
        } else {
            fadeOutNormalized = 0;
        }
    }
    if (timeout > Length) {
        if (Loop) {
            // Play sets the clock back to 0, so the time past Length is not carried into the next
            // round.
            Play();
        } else {
            Playing = false;
            OnStop();
        }
    }
    // Runs on the ending step too, after OnStop, which gives the effect one last change of the
    // pose; FireKick needs it to bring its angle back to 0.
    OnUpdate();
}

// Asking again for a type gives the component that is already there, so playing it restarts the
// running effect instead of adding a second one on top.
CameraEffect* EffectManager::Create(CameraEffects::Type type) {
    switch (type) {
        case CameraEffects::Type::Explosion: return Create<ExplosionCFX>();
        case CameraEffects::Type::Stomp: return Create<Stomp>();
        case CameraEffects::Type::Earthquake: return Create<Earthquake>();
        case CameraEffects::Type::Yes: return Create<Yes>();
        case CameraEffects::Type::No: return Create<No>();
        case CameraEffects::Type::FireKick: return Create<FireKick>();
        case CameraEffects::Type::SprintShake: return Create<SprintShake>();
    }
    return nullptr;
}

// Does not look for duplicates: an effect listed twice would be stepped twice a frame, which is
// why Start asks IsRegistered first.
void EffectManager::Register(CameraEffect* effect) {
    if (effect) effects.emplace_back(effect);
}

void EffectManager::Delete(CameraEffect* effect) {
    auto it = std::find_if(effects.begin(), effects.end(), [&](const auto& e) { return e.get() == effect; });
    if (it != effects.end()) effects.erase(it);
}

// Walks the list itself, not a copy, so an OnStop must not add or remove effects.
void EffectManager::StopAll() {
    for (auto& e : effects)
        if (auto* effect = e.get()) {
            effect->Playing = false;
            effect->OnStop();
        }
}

bool EffectManager::IsRegistered(const CameraEffect* effect) const {
    return std::any_of(effects.begin(), effects.end(), [&](const auto& e) { return e.get() == effect; });
}

void EffectManager::PostUpdateEffects() {
    const float dt = engine::Time::deltaTime();
    if (dt <= 0) return;
    // A copy for the walk (a step may end effects), made only when one plays.
    if (std::none_of(effects.begin(), effects.end(), [](const auto& e) { return e && e->Playing; })) return;
    const auto listed = effects;
    for (const auto& e : listed)
        if (auto* effect = e.get(); effect && effect->Playing) effect->Step(dt);
}

// --- the effects ---

namespace {
using engine::Vector3;
using Kit::Interpolation;
namespace Quat = engine::Quat;

engine::Transform* CameraOf(const CameraEffect& e) {
    engine::Camera* camera = e.viewCamera.get();
    return camera ? camera->transform() : nullptr;
}
}  // namespace

// The velocity is updated before the distance and the new velocity moves it, which keeps the swing
// stable at small steps. With mass 1, distance 1, constant 100, no damping and a step of 0.02, the
// force is -100, the velocity -2 and the distance 0.96.
float Spring::Calculate(float timeStep) {
    if (mass <= 0) return distance;
    springForce = -springConstant * distance - velocity * damping;
    acceleration = springForce / mass;
    velocity += timeStep * acceleration;
    distance += timeStep * velocity;
    return distance;
}

float SpringEffect::SpringWeight() const {
    const float x = spring.distance;
    switch (fadeState) {
        case FadeState::FadeIn: return Interpolation::LerpS3(0, x, 1 - fadeInNormalized);
        case FadeState::FadeOut: return Interpolation::LerpS2(x, 0, fadeOutNormalized);
        case FadeState::Full: break;
    }
    return 1;
}

float FadedSize(const CameraEffect& e, float size) {
    switch (e.fadeState) {
        case CameraEffect::FadeState::FadeIn: return Interpolation::LerpS3(0, size, 1 - e.fadeInNormalized);
        case CameraEffect::FadeState::FadeOut: return Interpolation::LerpS2(size, 0, e.fadeOutNormalized);
        case CameraEffect::FadeState::Full: break;
    }
    return size;
}

void Fall::Init() {
    CameraEffect::Init();
    LoadSpring();
}

void Fall::OnPlay() {
    frameCounter = ForceFrames;
    LoadSpring();
}

void Fall::OnUpdate() {
    engine::Transform* cam = CameraOf(*this);
    if (!cam || !HasMass()) return;
    // Force goes into the velocity whole on each of the first ForceFrames steps, not scaled by the
    // frame time.
    if (frameCounter > 0) {
        spring.velocity += Force;
        --frameCounter;
    }
    spring.Calculate(engine::Time::deltaTime());
    // An ImpactVelocity of 5 allows a dip of 1, and 10 or more allows 2. Only the downward side is
    // capped: a negative distance, the spring's rebound, passes the min below unchanged.
    DistanceMax = 2 * engine::Mathf::Clamp(ImpactVelocity / 10, 0.0f, 1.0f);
    cam->SetPosition(cam->position() - engine::Vec3::up * (std::min(spring.distance, DistanceMax) * SpringWeight()));
}

void FireKick::OnPlay() {
    // Played again before it is back (a gun firing faster than the kick's length), it first takes
    // its own offset back; otherwise each shot would leave its angle behind and the view would
    // climb for as long as the gun fires.
    if (diff != 0)
        if (engine::Transform* cam = CameraOf(*this)) {
            const Vector3 euler = Quat::EulerAngles(cam->rotation());
            cam->SetRotation(Quat::Euler(euler.x - diff, euler.y, euler.z));
        }
    diff = 0;
    KickTime = engine::Mathf::Clamp(KickTime, 0.0f, Length);
}

void FireKick::OnUpdate() {
    engine::Transform* cam = CameraOf(*this);
    if (!cam) return;
    float a;
    // With KickTime 0 this branch is not taken, so nothing is divided by zero and the kick starts
    // at its full angle.
    if (timeout < KickTime) {
        a = Interpolation::LerpS2(0, KickAngle, timeout / KickTime);
    } else {
        // A kick that fills the whole length has no way back: it counts as done.
        const float span = Length - KickTime;
        a = Interpolation::LerpS(KickAngle, 0, span > 0 ? std::min((timeout - KickTime) / span, 1.0f) : 1.0f);
    }
    // diff holds the negated last angle, so subtracting it adds that angle back. With a last angle
    // of 0.5 and a new one of 0.8, a pitch of 9.5 becomes 9.5 + 0.5 - 0.8 = 9.2.
    const Vector3 euler = Quat::EulerAngles(cam->rotation());
    cam->SetRotation(Quat::Euler(euler.x - diff - a, euler.y, euler.z));
    diff = -a;
}

namespace {
// One step of a smooth random tremble: the last step's turn taken back and a new one of the faded
// size made, in a single rotation.
void TrembleStep(const CameraEffect& e, engine::Transform& cam, float fullSize, float speed, float& size,
                 Vector3& diff) {
    size = FadedSize(e, fullSize);
    const Vector3 v = SmoothRandom::GetVector3(speed) * size;
    cam.SetRotation(Quat::Euler(Quat::EulerAngles(cam.rotation()) - diff + v));
    diff = v;
}
}  // namespace

void SprintShake::OnUpdate() {
    engine::Transform* cam = CameraOf(*this);
    if (!cam) return;
    TrembleStep(*this, *cam, Size, Speed, size, diff);
}

void ExplosionCFX::Init() {
    CameraEffect::Init();
    LoadSpring();
}

void ExplosionCFX::OnPlay() {
    LoadSpring();
    // The direction from the camera to the blast is fixed here for the whole run: a positive
    // spring distance moves the camera toward the blast, a negative one away from it.
    if (engine::Transform* cam = CameraOf(*this)) v0 = engine::Vec3::Normalized(position - cam->position());
    diff = Vector3(0);
}

void ExplosionCFX::OnUpdate() {
    engine::Transform* cam = CameraOf(*this);
    if (!cam) return;
    // Done before the mass test, so a blast without a spring still shakes the view.
    TrembleStep(*this, *cam, Size, Speed, size, diff);
    if (!HasMass()) return;
    spring.Calculate(engine::Time::deltaTime());
    cam->SetPosition(cam->position() + v0 * (spring.distance * SpringWeight()));
}

void Stomp::Init() {
    CameraEffect::Init();
    LoadSpring();
}

void Stomp::OnUpdate() {
    engine::Transform* cam = CameraOf(*this);
    if (!cam || !HasMass()) return;
    // No push is added here, so a spring loaded with Distance 0 stays at rest unless something
    // else gives it velocity.
    spring.Calculate(engine::Time::deltaTime());
    cam->SetPosition(cam->position() + engine::Vec3::up * (spring.distance * SpringWeight()));
}

void NodEffect::OnPlay() {
    diff = 0;
    if (engine::Transform* cam = CameraOf(*this)) origPos = cam->position();
}

void NodEffect::OnUpdate() {
    engine::Transform* cam = CameraOf(*this);
    if (!cam) return;
    size = FadedSize(*this, Angle);
    // The camera is held where it stood at OnPlay until the fade-out, which blends it over to the
    // position the mode gave it this frame.
    currPos = fadeState == FadeState::FadeOut ? Interpolation::LerpS2(origPos, cam->position(), fadeOutNormalized) : origPos;
    const float a = std::sin(timeout * Speed) * size;
    cam->SetPosition(currPos);
    // Turn reads diff as the last step's angle, so diff may only be overwritten after it.
    Turn(*cam, a);
    diff = a;
}

void Yes::Turn(engine::Transform& camera, float a) {
    const Vector3 euler = Quat::EulerAngles(camera.rotation());
    camera.SetRotation(Quat::Euler(euler.x - diff + a, euler.y, euler.z));
}

// Works on the local rotation, so the shake is about the parent's axes, unlike the nod in Yes,
// which uses the world rotation.
void No::Turn(engine::Transform& camera, float a) {
    const Vector3 euler = Quat::EulerAngles(camera.localRotation());
    camera.SetLocalRotation(Quat::Euler(euler.x, euler.y - diff + a, euler.z));
}

}  // namespace Game
