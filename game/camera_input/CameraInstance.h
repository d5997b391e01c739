#pragma once
// The camera rig root "GameCamera": the kit's managers made on first use are its children (see
// engine/scene/Singleton.h, WhenMissing::Create with this parent root).

#include "engine/scene/SceneAll.h"

namespace Game::Kit {

class CameraInstance {
public:
    static constexpr const char* RootName = "GameCamera";
    // The rig root found or made first while it lives, else the first "GameCamera", else a new one.
    static engine::GameObject* GetCameraRoot();
};

}  // namespace Game::Kit
