#pragma once
// The camera of the hero on foot: orbits the target at the configured distance, turns with the
// look input, swings round when the hero runs sideways, returns behind the hero after a pause and
// turns toward the auto-aim target while aiming. The BIG variant is the same camera on its own
// config, with the aim point at the target itself (no lift) and unnormalised offset axes.

#include "engine/scene/SceneAll.h"
#include "game/camera_input/CameraManager.h"
#include "game/camera_input/FollowCameraMode.h"
#include "game/camera_input/InputManager.h"

namespace Game {

// The dead-zone follow of the chase cameras: with a dead zone (dz above the smallest positive
// float) the smoothed target position stays until the filtered position f leaves the dead-zone
// ellipse around it (seen in the camera's frame), then follows to its edge. False without one.
bool DeadZoneFollow(const engine::Vector2& dz, const engine::Vector3& f, engine::Vector3& targetPos,
                    engine::Vector3& springVelocity, float spring, const engine::Transform* camera, float dt);
// The ring of the dead zone at the target, facing along the camera's horizontal forward.
void ShowDeadZoneRing(engine::GameObject* ring, const engine::Vector2& dz, const engine::Vector3& targetPos,
                      const engine::Transform* camera);

class ThirdPersonCameraModeBase : public FollowCameraMode {
public:
    float AutoResetTimeout = 1.0f;
    float AutoResetSpeed = 1.0f;
    bool AutoReset = true;
    float AutoAimSensitivity = 1.0f;
    float AutoAimDuration = 0.2f;

    void Init() override;
    void OnActivate() override;
    void Reset() override { activateTimeout = 1.0f; }
    void GameUpdate() override;
    void FixedStepUpdate() override;
    void PostUpdate() override;

    // For tests and the debug display.
    float RotX() const { return rotX; }
    float RotY() const { return rotY; }
    engine::Vector3 TargetPos() const { return targetPos; }
    float TargetVelocity() const { return targetVelocity; }
    float AimFraction() const { return currCollisionTargetDist; }
    bool HasRotated() const { return hasRotated; }
    float ActivateTimeout() const { return activateTimeout; }
    bool AutoAimPerformed() const { return currentAutoAimPerformed; }

protected:
    virtual engine::Vector3 GetOffsetPos() = 0;
    engine::Vector3 TargetOffset() const;

    void RotateCamera(const engine::Vector2& v);
    void UpdateFollow();
    void UpdateDistance();
    void UpdateYRotation();
    void UpdateDir();
    void UpdateAutoReset(engine::Vector3& dir);
    void UpdateAutoAim();

    bool rotationInput = false;
    float rotationInputTimeout = 0;
    bool hasRotated = false;
    float rotX = 0, rotY = 0;
    float targetVelocity = 0;
    float collisionDistance = 0;
    float currCollisionTargetDist = 0;
    float collisionTargetDist = 0;
    float collisionTargetVelocity = 0;
    engine::Vector3 springVelocity{0, 0, 0};
    float activateTimeout = 0;
    float currentAutoAimDuration = 0;
    bool currentAutoAimPerformed = false;
};

class ThirdPersonCameraMode : public ThirdPersonCameraModeBase {
public:
    float y1 = 2.0f;
    Modes::Type Type() const override { return Modes::Type::ThirdPerson; }

protected:
    Config* FindConfig() override;
    engine::Vector3 GetOffsetPos() override;

    engine::Vector3 a{0, 0, 1}, a2{1, 0, 0};
};

class ThirdPersonCameraModeBIG : public ThirdPersonCameraModeBase {
public:
    Modes::Type Type() const override { return Modes::Type::ThirdPersonBig; }

protected:
    Config* FindConfig() override;
    engine::Vector3 GetOffsetPos() override;
};

}  // namespace Game
