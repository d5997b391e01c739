#pragma once
// What the following cameras (on foot, flight, vehicle) share: the smoothed target position with
// its filter, the dead-zone ring, and the start of each activation.

#include "engine/scene/SceneAll.h"
#include "game/camera_input/CameraManager.h"
#include "game/camera_input/InputManager.h"

namespace Game {

class FollowCameraMode : public CameraMode {
public:
    bool LerpFromLastPos = true;
    bool dbgRing = false;

    // The base start, then: the smoothed position at the target (or the camera's aim point
    // without one) when LerpFromLastPos, the camera turned to its aim point, the mode's config
    // found, the last position at the target, the ring made when asked for and missing, the
    // filter started at the target, the debug display on and the auto-reset pause cleared.
    void Init() override;

protected:
    virtual Config* FindConfig() = 0;

    engine::Vector3 targetPos{0, 0, 0};
    engine::Vector3 lastTargetPos{0, 0, 0};
    engine::Ptr<engine::GameObject> debugRing;
    float resetTimeout = 0;
    PositionFilter targetFilter{10, 1.0f};
};

}  // namespace Game
