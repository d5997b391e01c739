#pragma once
// Camera event volumes: a trigger that changes the camera while a body marked with CameraTrigger
// stands in it (an effect, one value of the current mode's config, that config's set, a look-at
// restore, a named message) and undoes the change when the body leaves or after a timeout.
//
// The config changed is the one current at entry, and its tweens and its restore write into that
// same config: a mode switch inside the volume (a car, a death) must not receive the volume's
// values, nor leave the first mode's tuning changed for good. A triggering collider that leaves
// the simulation (the body's capsule switched off in a car) counts as its exit, since no contact
// reports that.

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/base/Math.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/platform/EnumTable.h"
#include "engine/scene/SceneAll.h"
#include "game/camera_input/CameraEffects.h"
#include "game/camera_input/CameraManager.h"
#include "game/camera_input/Config.h"

namespace Game {

namespace Events {
enum class EventType : std::int32_t { Effect = 0, ConfigParam = 1, ConfigMode = 2, LookAt = 3, CustomMessage = 4 };

constexpr auto EnumTableOf(EventType) {
    using T = EventType;
    return engine::MakeEnumTable<T>("Game.Events+EventType", {
        {"Effect", T::Effect},
        {"ConfigParam", T::ConfigParam},
        {"ConfigMode", T::ConfigMode},
        {"LookAt", T::LookAt},
        {"CustomMessage", T::CustomMessage},
    });
}
}  // namespace Events

// Marks the body whose collider fires camera events; other colliders do not.
class CameraTrigger : public engine::Behaviour {};

class CameraEvent : public engine::Behaviour {
public:
    // A value remembered for the restore: a key or set name, a mode kind, or the old value.
    using Boxed = std::variant<std::monostate, bool, float, engine::Vector2, engine::Vector3, std::string, Modes::Type>;

    // A smooth blend of one config value, stepped each frame.
    class ITween {
    public:
        virtual ~ITween() = default;
        // Writes the value at t in [0, 1] (smooth step, 3t² − 2t³).
        virtual void Interpolate(float t) = 0;
        std::string mode, key;
        float time = 0, timeout = 0;
        // The config written: the one the event changed at entry.
        engine::Ptr<Config> config;
    };
    class FloatTween final : public ITween {
    public:
        float t0 = 0, t1 = 0;
        void Interpolate(float t) override;
    };
    class Vector2Tween final : public ITween {
    public:
        engine::Vector2 t0{0}, t1{0};
        void Interpolate(float t) override;
    };
    class Vector3Tween final : public ITween {
    public:
        engine::Vector3 t0{0}, t1{0};
        void Interpolate(float t) override;
    };

    Events::EventType Type = Events::EventType::ConfigParam;
    std::string StringParam0;
    std::string StringParam1;
    Config::ConfigValue ConfigParamValueType = Config::ConfigValue::Range;
    bool ConfigParamBool = false;
    float ConfigParamFloat = 0;
    engine::Vector2 ConfigParamVector2{0};
    engine::Vector3 ConfigParamVector3{0};
    CameraEffects::Type CameraEffect = CameraEffects::Type::Explosion;
    engine::Ptr<engine::GameObject> CustomObject;
    bool RestoreOnExit = true;
    bool SmoothFloatParams = false;
    float SmoothTimeout = 1;
    bool LookAtFrom = false;
    bool LookAtTo = false;
    engine::Ptr<engine::Transform> LookAtFromObject;
    engine::Ptr<engine::Transform> LookAtToObject;
    bool RestoreOnTimeout = false;
    float RestoreTimeout = 1;
    bool RestoreConfiguration = false;
    std::string RestoreConfigurationName;

    // Appends a blend with time = timeout = `time`, written into the config changed at entry
    // (the current mode's when the event has none).
    void SmoothParam(const std::string& mode, const std::string& key, float t0, float t1, float time);
    void SmoothParam(const std::string& mode, const std::string& key, engine::Vector2 t0, engine::Vector2 t1, float time);
    void SmoothParam(const std::string& mode, const std::string& key, engine::Vector3 t0, engine::Vector3 t1, float time);

    // State, for displays and tests.
    bool Active() const { return active; }
    engine::Collider* ActiveTrigger() const { return cameraTrigger.get(); }
    Config* EventConfig() const { return eventConfig.get(); }
    const Boxed& OldParam0() const { return oldParam0; }
    const Boxed& OldParam1() const { return oldParam1; }
    const Boxed& OldParam2() const { return oldParam2; }
    float RestorationTimeout() const { return restorationTimeout; }
    bool ParamChanged() const { return paramChanged; }
    std::size_t TweenCount() const { return tweens.size(); }

protected:
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
    void Update() override;

private:
    void Enter(engine::Collider* c);
    void Exit(bool onTimeout, engine::Collider* c);
    void ApplyConfigParam(Config& config, const std::string& m);
    void RestoreConfigParam(Config& config);
    template <class Tween, class V>
    void AddTween(const std::string& mode, const std::string& key, V t0, V t1, float time);

    std::vector<std::unique_ptr<ITween>> tweens;
    // Set while an event is active; the collider itself may die or leave the simulation first.
    bool active = false;
    engine::Ptr<engine::Collider> cameraTrigger;
    engine::Ptr<Config> eventConfig;
    Boxed oldParam0, oldParam1, oldParam2;
    float restorationTimeout = 0;
    bool paramChanged = false;
};

}  // namespace Game
