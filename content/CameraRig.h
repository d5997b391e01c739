#pragma once
// The Game scene's camera rig "GameCamera" and the stand-ins it follows until the player exists.

#include "engine/base/Math.h"

namespace engine {
class GameObject;
}

namespace content {

// The rig, the target body tagged "Player" standing at `playerStart`, and the target manager.
// Returns the rig's root.
engine::GameObject* BuildCameraRig(const engine::Vector3& playerStart);

}  // namespace content
