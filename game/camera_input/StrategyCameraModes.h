#pragma once
// The two views that look down on their aim point at an angle that follows the zoom: the
// strategy view, which also drags, scrolls at the screen's edges and glides its aim point over a
// bounded map, and the role-play view, which follows a smoothed target. Both share the zoom,
// pitch, yaw, rotation and direction steps. The game itself never selects them.

#include "engine/base/Event.h"
#include "engine/base/Math.h"
#include "engine/scene/SceneAll.h"
#include "game/camera_input/CameraManager.h"
#include "game/camera_input/Config.h"
#include "game/camera_input/InputManager.h"

namespace Game {

// "Default" and "Interior", equal.
class RPGConfig : public Config {
public:
    void LoadDefault() override;
};
class RTSConfig : public Config {
public:
    void LoadDefault() override;
};

// The steps both views share.
class OverheadCameraMode : public CameraMode {
public:
    float RotX() const { return rotX; }
    float RotY() const { return rotY; }
    float PendingZoom() const { return targetZoom; }
    // Moves the camera toward (a > 0) or away from the aim point.
    void Zoom(float a);
    void RotationStep(const engine::Vector2& v);

protected:
    void ZoomStep();
    void PitchStep();
    void YawStep(bool forced);
    void DirectionStep();

    float rotX = 0, rotY = 0;
    float targetZoom = 0;
    float activateTimeout = 0;
};

class RTSCameraMode : public OverheadCameraMode {
public:
    Modes::Type Type() const override { return Modes::Type::RTS; }
    void Init() override;
    void OnActivate() override;
    void Reset() override;
    void SetCameraTarget(engine::Transform* target) override;
    void FixedStepUpdate() override;
    void PostUpdate() override;

    // The moves, public for the demo and tests; the pointer in pixels from the bottom left.
    void DragStep(const engine::Vector2& pointer);
    void DragMomentumStep();
    void KeyMove(engine::Vector2 m);
    void ScreenEdgeMove(const engine::Vector2& pointer);

    bool Panning() const { return panning; }
    engine::Vector3 DragVelocity() const { return dragVelocity; }
    const engine::Plane& GroundPlane() const { return groundPlane; }

protected:
    // q clamped to the map rectangle (widened by the soft border when asked), against aim c.
    engine::Vector3 MapClamp(const engine::Vector3& c, engine::Vector3 q, bool softBorder) const;
    // The pointer's screen ray on the drag plane, or targetDistance along it when it misses.
    engine::Vector3 PointerOnPlane(const engine::Vector2& pointer) const;

    engine::Plane groundPlane{engine::Vector3(0, 1, 0), 0.0f};
    bool panning = false;
    engine::Vector3 panMousePosition{0, 0, 0};
    engine::Vector3 panCameraTarget{0, 0, 0};
    engine::Vector3 panCameraPos{0, 0, 0};
    engine::Vector3 dragVelocity{0, 0, 0};
    float dragSlowdown = 0;
};

class RPGCameraMode : public OverheadCameraMode {
public:
    bool dbgRing = false;

    Modes::Type Type() const override { return Modes::Type::RPG; }
    void Init() override;
    void OnActivate() override;
    void Reset() override;
    void FixedStepUpdate() override;
    void PostUpdate() override;

    engine::Vector3 TargetPos() const { return targetPos; }

protected:
    void OnDestroy() override;
    void Place(bool resetZoom);

    engine::Vector3 targetPos{0, 0, 0};
    PositionFilter targetFilter{10, 1.0f};
    engine::Vector3 springVelocity{0, 0, 0};
    engine::Ptr<engine::GameObject> debugRing;
    float transitDistance = 0;
    engine::Ptr<Config> callbacksOn;
    engine::EventToken transitStart{}, transit{};
};

}  // namespace Game
