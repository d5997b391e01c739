#pragma once
// The Game scene's camera rig "GameCamera": the camera manager with its modes, the input manager
// with the game's preset and the camera effects.

#include "engine/base/Math.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace content {

// The rig over `playerStart`, following `target` (the player body). Returns the rig's root.
engine::GameObject* BuildCameraRig(const engine::Vector3& playerStart, engine::Transform* target);

}  // namespace content
