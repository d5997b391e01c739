/*
 * Finds or creates the camera rig's root object by name.
 */
#include "game/camera_input/CameraInstance.h"

#include "engine/scene/Singleton.h"

namespace Game::Kit {

engine::GameObject* CameraInstance::GetCameraRoot() { return engine::SingletonRoot(RootName); }

}  // namespace Game::Kit
