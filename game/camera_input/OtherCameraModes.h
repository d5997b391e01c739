#pragma once
// The camera modes besides the on-foot one: the flight and vehicle chase cameras (they turn by
// themselves behind the direction of motion), the dead camera circling the body, the shop camera
// gliding to a point beside the shown dummy, and the empty camera that leaves the camera alone.

#include "engine/scene/SceneAll.h"
#include "game/camera_input/CameraManager.h"
#include "game/camera_input/FollowCameraMode.h"
#include "game/camera_input/InputManager.h"

namespace Game {

// What the flight and vehicle cameras share; `flight` picks the differences.
class ChaseCameraMode : public FollowCameraMode {
public:
    void Init() override;
    void OnActivate() override;
    void Reset() override { activateTimeout = 1.0f; }
    void FixedStepUpdate() override;
    void PostUpdate() override;

    float RotX() const { return rotX; }
    float RotY() const { return rotY; }
    float RollbackDistance() const { return rollbackDistance; }
    float AutoRotSpeed() const { return autoRotSpeed; }
    bool AutoCameraVelocityTurn() const { return autoCameraVelocityTurn; }
    engine::Vector3 TargetPos() const { return targetPos; }

protected:
    explicit ChaseCameraMode(bool isFlight) : flight(isFlight) {}

    void RotateCamera();
    void UpdateDistance();
    void UpdateDir();
    void UpdateAutoReset();
    // The pitch (degrees, as read from a rotation: 0..360) the camera returns to.
    float GoalPitch() const;
    engine::Vector3 GetOffsetPos() const;

    const bool flight;
    bool rotationInput = false;
    float rotationInputTimeout = 0;
    float rotX = 0, rotY = 0;
    engine::Vector3 targetVelocity{0, 0, 0};
    float collisionDistance = 0;
    float currCollisionTargetDist = 0;
    float collisionTargetDist = 0;
    float collisionTargetVelocity = 0;
    float rollbackDistance = 0;
    engine::Vector3 springVelocity{0, 0, 0};
    float activateTimeout = 0;
    PositionFilter velocityFilter{10, 1.0f};
    bool autoCameraVelocityTurn = false;
    float autoRotSpeed = 0;
};

class FlyCameraMode : public ChaseCameraMode {
public:
    FlyCameraMode() : ChaseCameraMode(true) {}
    Modes::Type Type() const override { return Modes::Type::Fly; }
    void GameUpdate() override;

protected:
    Config* FindConfig() override;
};

class VehicleCameraMode : public ChaseCameraMode {
public:
    VehicleCameraMode() : ChaseCameraMode(false) {}
    Modes::Type Type() const override { return Modes::Type::ThirdPersonVehicle; }

protected:
    Config* FindConfig() override;
};

class DeadCameraMode : public CameraMode {
public:
    Modes::Type Type() const override { return Modes::Type::Dead; }
    void Init() override;
    void OnActivate() override;
    void PostUpdate() override;

protected:
    float rotX = 0, rotY = 0, angle = 0;
};

class ShopCameraMode : public CameraMode {
public:
    float CameraSpeed = 0.01f;  // fraction of the remaining way per frame

    Modes::Type Type() const override { return Modes::Type::Shop; }
    void Init() override;
    void SetCameraTarget(engine::Transform* target) override;
    void GameUpdate() override;
    void SetCameraConfigMode(const std::string&) override {}

    engine::GameObject* PositionFinder() const { return positionFinder.get(); }

protected:
    void PlaceFinder();
    engine::Ptr<engine::GameObject> positionFinder;
};

class EmptyCameraMode : public CameraMode {
public:
    Modes::Type Type() const override { return Modes::Type::None; }
    void Init() override;
};

}  // namespace Game
