#pragma once
// The camera kit's further modes, which the game itself never selects (its demo scenes do): first
// person from the target's eye, a free debug flight, an orbit around an aim point with pan and
// zoom, and a timed look that turns the camera toward a point. Each takes its own config from
// its object.

#include "engine/base/Event.h"
#include "engine/scene/SceneAll.h"
#include "game/camera_input/CameraManager.h"
#include "game/camera_input/Config.h"
#include "game/camera_input/InputManager.h"

namespace Game {

// "Default" and "Crouch", equal.
class FPSConfig : public Config {
public:
    void LoadDefault() override;
};
class DebugConfig : public Config {
public:
    void LoadDefault() override;
};
class LookAtConfig : public Config {
public:
    void LoadDefault() override;
};
class OrbitConfig : public Config {
public:
    void LoadDefault() override;
};

class FPSCameraMode : public CameraMode {
public:
    Modes::Type Type() const override { return Modes::Type::FPS; }
    void Init() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void Reset() override { activateTimeout = 0.1f; }
    void SetCameraTarget(engine::Transform* target) override;
    void PostUpdate() override;

    float RotX() const { return rotX; }
    float RotY() const { return rotY; }
    bool TargetHidden() const { return targetHide; }

protected:
    engine::Vector3 Eye() const;
    void RotateCamera(const engine::Vector2& v);
    // The target's renderers hidden or shown, remembered so a later target starts shown.
    void SetTargetVisible(bool visible);

    float rotX = 0, rotY = 0;
    bool targetHide = false;
    float activateTimeout = 0;
};

class DebugCameraMode : public CameraMode {
public:
    Modes::Type Type() const override { return Modes::Type::Debug; }
    void Init() override;
    void OnActivate() override;
    void PostUpdate() override;

protected:
    void RotateCamera(const engine::Vector2& v);
    float rotX = 0, rotY = 0;
};

class OrbitCameraMode : public CameraMode {
public:
    Modes::Type Type() const override { return Modes::Type::Orbit; }
    void Init() override;
    void OnActivate() override;
    void SetCameraTarget(engine::Transform* target) override;
    void PostUpdate() override;

    // The operations the frame's input drives, public for the demo menus and tests.
    void PointerPan(const engine::Vector2& p);
    void MovePan(engine::Vector2 m);
    void Zoom(float a);
    void Rotate(const engine::Vector2& v);
    bool Reaiming() const { return interpolateTime >= 0; }

protected:
    void Aim();
    void MoveView(const engine::Vector3& v);

    engine::Vector2 lastPanPosition{0, 0};
    bool panValid = false;
    engine::Vector3 newTarget{0, 0, 0};
    float interpolateTime = -1;
};

class LookAtCameraMode : public CameraMode {
public:
    using OnLookAtFinished = engine::Event<>;

    Modes::Type Type() const override { return Modes::Type::LookAt; }
    void Init() override;
    void OnActivate() override;
    void FixedStepUpdate() override;
    void PostUpdate() override;

    void LookAt(const engine::Vector3& point, float timeout);
    void LookAt(const engine::Vector3& from, const engine::Vector3& point, float timeout);
    void LookFrom(const engine::Vector3& from, float timeout);
    engine::EventToken RegisterFinishCallback(std::function<void()> callback) { return finishedCallback.Add(std::move(callback)); }
    void UnregisterFinishCallback(engine::EventToken token) { finishedCallback.Remove(token); }

    float TargetTimeout() const { return targetTimeout; }

protected:
    void Start(const engine::Vector3& target, const engine::Quaternion& rotation, float timeout);

    engine::Vector3 newTarget{0, 0, 0}, oldTarget{0, 0, 0};
    engine::Quaternion oldRot{1, 0, 0, 0}, newRot{1, 0, 0, 0};
    float targetTimeoutMax = 1;
    float targetTimeout = -1;
    OnLookAtFinished finishedCallback;
};

// The point a ray along the camera's forward meets, else 100 m ahead.
engine::Vector3 PointAhead(const engine::Transform& camera);

}  // namespace Game
