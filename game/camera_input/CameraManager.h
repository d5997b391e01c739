#pragma once
// The game's one camera and its driver. Each way the camera can behave is a CameraMode component
// on its own object beside the manager; the manager keeps one current, refills the input slots
// first thing in each frame, runs the mode each frame, late in the frame and each physics step,
// and blends from the pose at a switch to the new mode's pose so that a switch never jumps.

#include <map>
#include <memory>
#include <string>

#include "engine/base/Event.h"
#include "engine/base/Math.h"
#include "engine/platform/EnumTable.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "engine/ui/Gui.h"

namespace Game {

class Config;
class InputManager;
class CameraMode;

struct Modes {
    enum class Type : int {
        ThirdPerson = 0,
        ThirdPersonVehicle = 1,
        RTS = 2,
        RPG = 3,
        LookAt = 4,
        Orbit = 5,
        Dead = 6,
        FPS = 7,
        Debug = 8,
        None = 9,
        Shop = 10,
        Fly = 11,
        ThirdPersonBig = 12,
    };
};

constexpr auto EnumTableOf(Modes::Type) {
    using T = Modes::Type;
    return engine::MakeEnumTable<T>("Game.Modes+Type", {
        {"ThirdPerson", T::ThirdPerson}, {"ThirdPersonVehicle", T::ThirdPersonVehicle}, {"RTS", T::RTS},
        {"RPG", T::RPG}, {"LookAt", T::LookAt}, {"Orbit", T::Orbit}, {"Dead", T::Dead}, {"FPS", T::FPS},
        {"Debug", T::Debug}, {"None", T::None}, {"Shop", T::Shop}, {"Fly", T::Fly},
        {"ThirdPersonBig", T::ThirdPersonBig},
    });
}

// The critically damped spring of every smoothed camera value (no speed limit). It never passes
// the target: a step that would is clamped to it and the velocity cleared.
float DampedStep(float current, float target, float& vel, float smoothTime, float dt);
// Vectors: passing means the step ends beyond the target along the way there.
engine::Vector3 DampedStep(const engine::Vector3& current, const engine::Vector3& target, engine::Vector3& vel,
                           float smoothTime, float dt);
// Degrees, the shortest way round.
float DampedStepAngle(float current, float target, float& vel, float smoothTime, float dt);

// The collision solver (CameraCollision.h).
class CameraCollision;

class CameraManager : public engine::Behaviour {
public:
    // The blend state of a switch.
    struct CameraTransform {
        engine::Vector3 pos{0, 0, 0};
        engine::Quaternion rot{1, 0, 0, 0};
        float fov = 60;
        engine::Vector3 posVel{0, 0, 0};
        engine::Vector3 rotVel{0, 0, 0};
        float fovVel = 0;
        float timeout = 0;
        float speedRatio = 1;

        CameraTransform() = default;
        explicit CameraTransform(const engine::Camera& camera);
        // One blend step toward the pose the camera shows now; true while not done. At a zero
        // time step it writes its pose and neither steps nor tests for done.
        bool Interpolate(engine::Camera& camera, float speed, float timeMax);
    };

    engine::Ptr<engine::Camera> ViewCamera;
    float NormalTransitionSpeed = 0.5f;
    float NormalTransitionTimeMax = 1.0f;
    float FastTransitionSpeed = 0.2f;
    float FastTransitionTimeMax = 0.5f;
    std::shared_ptr<engine::GUISkin> GuiSkin;
    engine::Ptr<CameraMode> ActivateModeOnStart;
    engine::Ptr<engine::Transform> CameraTarget;
    engine::Event<> finishedCallbak;
    static inline const engine::Vector3 PointBounds{0.1f, 0.1f, 0.1f};

    // The registered manager, else the first in the scene.
    static CameraManager* Instance() { return instance.Get(); }
    static CameraManager* Registered() { return instance.Registered(); }

    // Adds the mode under its kind (a second of a kind throws) and deactivates its object.
    void RegisterMode(CameraMode* mode);
    CameraMode* SetMode(CameraMode* mode, bool fastTranslation = false);
    CameraMode* SetMode(Modes::Type type, bool fastTranslation = false);
    void ResetCameraMode();
    void SetDefaultConfiguration(Modes::Type type, const std::string& configuration);
    void SetCameraTarget(engine::Transform* target);
    CameraMode* GetCurrentCameraMode() const { return currMode.get(); }
    // Throws "Camera Manager not contains moode for '<Type>' mode type." when none is registered.
    CameraMode* GetCameraModeByType(Modes::Type type) const;
    engine::EventToken RegisterTransitionCallback(std::function<void()> callback) {
        return finishedCallbak.Add(std::move(callback));
    }
    void UnregisterTransitionCallback(engine::EventToken token) { finishedCallbak.Remove(token); }
    bool IsInCameraFrustrum(const engine::Vector3& point) const;

    bool InTransition() const { return transition; }
    bool FastTranslation() const { return fastTranslation; }
    const CameraTransform& TransitionState() const { return oldModeTransform; }

    // First of every frame hook, so the slots are refilled before anything reads them.
    int ExecutionOrder() const override { return -1000; }

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnDestroy() override { instance.Unregister(this); }

private:
    // The blended pose never past the nearest solid on the line from the mode's aim point.
    void KeepBlendInSight(engine::Camera& camera, const CameraMode& mode);

    static inline engine::SceneSingleton<CameraManager> instance{{engine::WhenMissing::FindInScene}};
    std::map<Modes::Type, engine::Ptr<CameraMode>> modes;
    bool transition = false;
    bool fastTranslation = false;
    engine::Ptr<CameraMode> currMode;
    CameraTransform oldModeTransform;
};

// Base of every camera mode.
class CameraMode : public engine::Behaviour {
public:
    engine::Ptr<engine::Transform> Target;
    bool ShowTargetDummy = false;
    bool EnableLiveGUI = false;
    std::string DefaultConfiguration = "Default";

    virtual Modes::Type Type() const = 0;
    virtual void Init();
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    virtual void SetCameraTarget(engine::Transform* target) { Target = target; }
    virtual void SetCameraConfigMode(const std::string& modeName);
    virtual void Reset() {}
    virtual void GameUpdate();
    virtual void FixedStepUpdate() {}
    virtual void PostUpdate() {}

    Config* Configuration() const { return config.get(); }
    void EnableCollision(bool status);
    void EnableOrthoCamera(bool status);
    bool IsOrthoCamera() const;
    void CreateTargetDummy();
    engine::Vector3 GetTargetHeadPos() const;
    void UpdateTargetDummy();
    float GetZoomFactor() const;
    void DebugDraw() const;

    engine::Vector3 CameraTargetPoint() const { return cameraTarget; }
    float TargetDistance() const { return targetDistance; }
    engine::Camera* Camera() const { return ViewCamera.get(); }

protected:
    // The debug overlay, and the config's live window while the config component is disabled.
    void OnGUI() override;

    mutable engine::Ptr<CameraCollision> collision;
    engine::Ptr<Game::InputManager> InputManager;
    engine::Ptr<engine::Camera> ViewCamera;
    engine::Ptr<Config> config;
    engine::Vector3 cameraTarget{0, 0, 0};
    float targetDistance = 0;
    bool disableInput = false;
    engine::Ptr<engine::GameObject> targetDummy;

    // The solver of the rig, taken at Init, or later where it woke after this mode's Init.
    CameraCollision* Solver() const;
    // The solver's values, or its defaults while the rig has none.
    float ClipSpeed() const;
    float ReturnSpeed() const;
    float TargetClipSpeed() const;
    float ReturnTargetSpeed() const;
    void ProcessCollision(const engine::Vector3& aim, const engine::Vector3& head, const engine::Vector3& dir,
                          float distance, float& collisionTarget, float& collisionDistance) const;
    // The distance the camera may stand behind aim along -dir: never past the nearest solid
    // surface (the full distance without a solver).
    float FreeDistance(const engine::Vector3& aim, const engine::Vector3& dir, float distance) const;
    engine::Transform* camTransform() const;
};

}  // namespace Game
