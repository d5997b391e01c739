#pragma once
// Carries the editor action that rebuilds the list of the StashManager on the same object.

#include "engine/scene/SceneAll.h"

namespace Game {

class StashHelper : public engine::Component {
public:
    // Runs StashManager::UpdateObjects on this object's StashManager.
    void UpdateObjects();
};

}  // namespace Game
