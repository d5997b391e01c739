#pragma once
// The Game scene's camera rig "GameCamera": the camera manager with its modes, the collision
// solver, the input manager with the game's preset, the camera effects with one preset of each,
// the speed lines, the cross-hatch filter and the underwater look.

#include "engine/base/Math.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace content {

// The rig over `playerStart`, following `target` (the player body). Returns the rig's root.
// The image shaders of the camera ("PostEffect/Drawing_Crosshatch").
void RegisterCameraShaders();

// Every solid collider under root is passed through by the camera (the player's body and ragdoll).
void MarkIgnoredByCamera(engine::GameObject& root);

engine::GameObject* BuildCameraRig(const engine::Vector3& playerStart, engine::Transform* target);

}  // namespace content
