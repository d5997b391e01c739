/*
 * Lets a volume act on the camera when a body with a CameraTrigger enters it and, where asked to,
 * undoes the change when that body leaves or a time runs out. Enter records the body, the current
 * config and the old values in oldParam0 to oldParam2, then acts by Type; Exit reads the same
 * fields back, so what a Type stores has to match what its restore expects. Smooth changes are
 * queued as tweens, which Update moves on frame by frame, even after the event has ended. Update
 * also notices a body that vanished without an exit and runs the restore countdown.
 */
#include "game/camera_input/CameraEvent.h"

#include <algorithm>

#include "engine/time/Time.h"
#include "game/camera_input/KitMath.h"

namespace Game {

namespace {

CameraMode* CurrentMode() {
    auto* manager = CameraManager::Instance();
    return manager ? manager->GetCurrentCameraMode() : nullptr;
}

Config* CurrentConfig() {
    auto* mode = CurrentMode();
    return mode ? mode->Configuration() : nullptr;
}

// Null when the value holds something other than text, which the restores take as nothing to put
// back.
const std::string* Text(const CameraEvent::Boxed& b) { return std::get_if<std::string>(&b); }

}  // namespace

// A tween may outlive its config; it then writes nothing and simply runs out in Update.
void CameraEvent::FloatTween::Interpolate(float t) {
    if (auto* c = config.get()) c->SetFloat(mode, key, Kit::Interpolation::LerpS(t0, t1, t));
}
void CameraEvent::Vector2Tween::Interpolate(float t) {
    if (auto* c = config.get()) c->SetVector2(mode, key, Kit::Interpolation::LerpS(t0, t1, t));
}
void CameraEvent::Vector3Tween::Interpolate(float t) {
    if (auto* c = config.get()) c->SetVector3(mode, key, Kit::Interpolation::LerpS(t0, t1, t));
}

// The config noted at entry is preferred over the current one, so a blend back reaches the config
// that was changed even if the camera mode has switched since. Blends on the same key are not
// merged: in a frame where both run, the newer one writes last.
template <class Tween, class V>
void CameraEvent::AddTween(const std::string& mode, const std::string& key, V t0, V t1, float time) {
    auto tween = std::make_unique<Tween>();
    tween->mode = mode;
    tween->key = key;
    tween->t0 = t0;
    tween->t1 = t1;
    tween->time = time;
    tween->timeout = time;
    tween->config = eventConfig ? eventConfig.get() : CurrentConfig();
    tweens.push_back(std::move(tween));
}

void CameraEvent::SmoothParam(const std::string& mode, const std::string& key, float t0, float t1, float time) {
    AddTween<FloatTween>(mode, key, t0, t1, time);
}
void CameraEvent::SmoothParam(const std::string& mode, const std::string& key, engine::Vector2 t0, engine::Vector2 t1,
                              float time) {
    AddTween<Vector2Tween>(mode, key, t0, t1, time);
}
void CameraEvent::SmoothParam(const std::string& mode, const std::string& key, engine::Vector3 t0, engine::Vector3 t1,
                              float time) {
    AddTween<Vector3Tween>(mode, key, t0, t1, time);
}

void CameraEvent::OnTriggerEnter(engine::Collider* other) { Enter(other); }

void CameraEvent::OnTriggerExit(engine::Collider* other) {
    if (other) Exit(false, other);
}

void CameraEvent::Enter(engine::Collider* c) {
    if (!c || !c->gameObject()) return;
    if (c->gameObject()->GetComponent<CameraTrigger>()) {
        if (active) return;  // one body at a time; not even the timeout restarts
        active = true;
        cameraTrigger = c;
        Config* config = CurrentConfig();
        // Kept past Exit, because the blends that a restore starts still take their config from
        // here.
        eventConfig = config;
        const std::string m = config ? config->GetCurrentMode() : std::string();
        switch (Type) {
            case Events::EventType::Effect:
                // Nothing is stored for this type, since Exit leaves a played effect to end by
                // itself.
                if (auto* effects = EffectManager::Instance())
                    if (auto* effect = effects->Create(CameraEffect)) effect->Play();
                break;
            case Events::EventType::ConfigParam:
                // The set name is kept with the value, so the restore writes to the set that was
                // changed even if the config has moved to another one.
                oldParam2 = m;
                if (config && !StringParam0.empty()) ApplyConfigParam(*config, m);
                break;
            case Events::EventType::ConfigMode:
                if (config && !StringParam0.empty()) {
                    oldParam0 = m;
                    // Exit switches back only if paramChanged is true, so the result of the switch
                    // is kept.
                    if (m != StringParam0) paramChanged = config->SetCameraMode(StringParam0);
                }
                break;
            case Events::EventType::LookAt:
                // At least one end must be asked for, and each end asked for needs its object.
                // With LookAtTo alone, LookAtToObject decides; with neither flag set the test
                // fails. The kind of the current mode is what Exit later passes to
                // SetDefaultConfiguration.
                if ((!LookAtFrom || LookAtFromObject) && (LookAtTo ? static_cast<bool>(LookAtToObject) : LookAtFrom))
                    if (auto* mode = CurrentMode()) oldParam0 = mode->Type();
                break;
            case Events::EventType::CustomMessage:
                if (CustomObject && !StringParam0.empty()) CustomObject->SendMessage(StringParam0);
                break;
        }
    }
    // Update counts this down while the event is active and restores once it falls below zero.
    if (RestoreOnTimeout) restorationTimeout = RestoreTimeout;
}

// Each case reads the old value before writing the new one, and stores it in the type that
// RestoreConfigParam asks for. A smooth change writes nothing here; its first value is set by the
// next pass of Update over the tweens.
void CameraEvent::ApplyConfigParam(Config& config, const std::string& m) {
    const std::string& k = StringParam0;
    oldParam0 = k;
    switch (ConfigParamValueType) {
        case Config::ConfigValue::Bool:
            oldParam1 = config.GetBool(m, k);
            config.SetBool(m, k, ConfigParamBool);
            break;
        case Config::ConfigValue::Range: {
            const float old = config.GetFloat(m, k);
            oldParam1 = old;
            if (SmoothFloatParams)
                SmoothParam(m, k, old, ConfigParamFloat, SmoothTimeout);
            else
                config.SetFloat(m, k, ConfigParamFloat);
            break;
        }
        case Config::ConfigValue::Vector3: {
            const engine::Vector3 old = config.GetVector3(m, k);
            oldParam1 = old;
            if (SmoothFloatParams)
                SmoothParam(m, k, old, ConfigParamVector3, SmoothTimeout);
            else
                config.SetVector3(m, k, ConfigParamVector3);
            break;
        }
        case Config::ConfigValue::Vector2: {
            const engine::Vector2 old = config.GetVector2(m, k);
            oldParam1 = old;
            if (SmoothFloatParams)
                SmoothParam(m, k, old, ConfigParamVector2, SmoothTimeout);
            else
                config.SetVector2(m, k, ConfigParamVector2);
            break;
        }
        case Config::ConfigValue::String:
            // With no old text to keep, the empty state is stored, and the restore then leaves the
            // parameter alone.
            if (auto old = config.GetString(m, k)) oldParam1 = *old;
            else oldParam1 = std::monostate{};
            config.SetString(m, k, StringParam1);
            break;
        case Config::ConfigValue::Selection:
            if (auto old = config.GetSelection(m, k)) oldParam1 = *old;
            else oldParam1 = std::monostate{};
            config.SetSelection(m, k, StringParam1);
            break;
    }
}

// Needs the key, the set name and an old value; an entry made without a config stores an empty set
// name and so restores nothing. If the stored type no longer fits ConfigParamValueType, get_if
// gives null and nothing is written.
void CameraEvent::RestoreConfigParam(Config& config) {
    const std::string* key = Text(oldParam0);
    const std::string* mode = Text(oldParam2);
    if (!key || !mode || key->empty() || mode->empty() || std::holds_alternative<std::monostate>(oldParam1)) return;
    const std::string& k = *key;
    const std::string& m = *mode;
    switch (ConfigParamValueType) {
        case Config::ConfigValue::Bool:
            if (auto* v = std::get_if<bool>(&oldParam1)) config.SetBool(m, k, *v);
            break;
        case Config::ConfigValue::Range:
            if (auto* v = std::get_if<float>(&oldParam1)) {
                // The blend back starts from the present value, not from the event's target, so
                // leaving halfway makes no jump: with an old value of 4 and a target of 8, an exit
                // at 6 blends from 6 to 4.
                if (SmoothFloatParams)
                    SmoothParam(m, k, config.GetFloat(m, k), *v, SmoothTimeout);
                else
                    config.SetFloat(m, k, *v);
            }
            break;
        case Config::ConfigValue::Vector3:
            if (auto* v = std::get_if<engine::Vector3>(&oldParam1)) {
                if (SmoothFloatParams)
                    SmoothParam(m, k, config.GetVector3(m, k), *v, SmoothTimeout);
                else
                    config.SetVector3(m, k, *v);
            }
            break;
        case Config::ConfigValue::Vector2:
            if (auto* v = std::get_if<engine::Vector2>(&oldParam1)) {
                if (SmoothFloatParams)
                    SmoothParam(m, k, config.GetVector2(m, k), *v, SmoothTimeout);
                else
                    config.SetVector2(m, k, *v);
            }
            break;
        case Config::ConfigValue::String:
            if (auto* v = Text(oldParam1)) config.SetString(m, k, *v);
            break;
        case Config::ConfigValue::Selection:
            if (auto* v = Text(oldParam1)) config.SetSelection(m, k, *v);
            break;
    }
}

// With only RestoreOnTimeout set, leaving the volume changes nothing: the event stays active, and
// a new entry is ignored, until Update calls this with onTimeout. With RestoreOnExit, the exit of
// a body other than the recorded one is ignored.
void CameraEvent::Exit(bool onTimeout, engine::Collider* c) {
    const bool isTrigger = active && c == cameraTrigger.get();
    const bool restore = onTimeout ? RestoreOnTimeout : (RestoreOnExit && isTrigger);
    // With neither flag set there is nothing to undo, so the event is just freed for the next
    // entry.
    if (!RestoreOnExit && !RestoreOnTimeout) {
        active = false;
        cameraTrigger.reset();
    }
    if (!restore) return;
    // Freed before the restore runs, so an entry caused by the message sent below finds the event
    // ready.
    active = false;
    cameraTrigger.reset();
    Config* config = eventConfig.get();
    switch (Type) {
        case Events::EventType::ConfigParam:
            if (config) RestoreConfigParam(*config);
            break;
        case Events::EventType::ConfigMode:
            // Skipped when the config is already back in the old mode, so no needless switch is
            // made.
            if (const std::string* old = Text(oldParam0); paramChanged && config && old && !old->empty() &&
                                                          *old != config->GetCurrentMode())
                config->SetCameraMode(*old);
            break;
        case Events::EventType::LookAt:
            // oldParam0 holds a mode kind here, not text as for the config types.
            if (const auto* kind = std::get_if<Modes::Type>(&oldParam0);
                kind && RestoreConfiguration && !RestoreConfigurationName.empty())
                if (auto* manager = CameraManager::Instance()) manager->SetDefaultConfiguration(*kind, RestoreConfigurationName);
            break;
        case Events::EventType::CustomMessage:
            if (CustomObject && !StringParam1.empty()) CustomObject->SendMessage(StringParam1);
            break;
        case Events::EventType::Effect:
            break;  // an effect ends by itself
    }
}

void CameraEvent::Update() {
    const float dt = engine::Time::deltaTime();
    // No contact reports a collider switched off or destroyed inside the volume.
    if (active) {
        engine::Collider* c = cameraTrigger.get();
        // If the collider was destroyed, c and the pointer that Exit compares it with are both
        // null, so it still counts as the recorded body and RestoreOnExit works.
        if (!c || !c->inSimulation()) Exit(false, c);
    }
    // Outside the test for active, because the blends of a restore run after the event has been
    // freed.
    for (std::size_t i = 0; i < tweens.size(); ++i) {
        ITween& tween = *tweens[i];
        tween.timeout -= dt;
        // The share of time left: with time 2 and timeout 1.5 it is 0.75, so the blend stands at
        // 0.25. A time of 0 or less gives 0, which goes straight to the end value.
        const float part = tween.time > 0 ? std::clamp(tween.timeout / tween.time, 0.0f, 1.0f) : 0.0f;
        tween.Interpolate(1 - part);
        // The clamp above has already written the exact end of the blend, so the tween can go. Its
        // reference is dead after the erase and must not be used again.
        if (tween.timeout < 0) {
            tweens.erase(tweens.begin() + static_cast<std::ptrdiff_t>(i));
            break;  // later blends wait a frame
        }
    }
    // Comes after the tweens, so blends started by this restore make their first step in the next
    // frame. If the check at the top has already freed the event, the restore does not run twice.
    if (active && RestoreOnTimeout) {
        restorationTimeout -= dt;
        if (restorationTimeout < 0) Exit(true, cameraTrigger.get());
    }
}

}  // namespace Game
