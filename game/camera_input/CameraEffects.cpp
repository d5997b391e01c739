#include "game/camera_input/CameraEffects.h"

#include <algorithm>

#include "game/camera_input/CameraManager.h"

namespace Game {

void CameraEffect::Init() {
    Playing = false;
    if (auto* cameras = CameraManager::Registered()) viewCamera = cameras->ViewCamera;
}

void CameraEffect::Start() {
    auto* manager = EffectManager::Instance();
    if (manager && !manager->IsRegistered(this)) manager->Register(this);
    if (!viewCamera) Init();
}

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

void CameraEffect::Delete() {
    if (auto* manager = EffectManager::Instance()) manager->Delete(this);
}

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
            Play();
        } else {
            Playing = false;
            OnStop();
        }
    }
    OnUpdate();
}

CameraEffect* EffectManager::Create(CameraEffects::Type type) {
    switch (type) {
        case CameraEffects::Type::FireKick: return Create<FireKick>();
        case CameraEffects::Type::SprintShake: return Create<SprintShake>();
        default: return nullptr;
    }
}

void EffectManager::Register(CameraEffect* effect) {
    if (effect) effects.emplace_back(effect);
}

void EffectManager::Delete(CameraEffect* effect) {
    auto it = std::find_if(effects.begin(), effects.end(), [&](const auto& e) { return e.get() == effect; });
    if (it != effects.end()) effects.erase(it);
}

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
    const auto listed = effects;
    for (const auto& e : listed)
        if (auto* effect = e.get(); effect && effect->Playing) effect->Step(dt);
}

}  // namespace Game
