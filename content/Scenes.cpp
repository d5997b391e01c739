#include "content/Scenes.h"

#include "engine/scene/Engine.h"

namespace content {

void RegisterScenes() {
    // An empty start scene until the game's scenes exist.
    engine::SceneManager::Register("Empty", -1, [](engine::Scene&) {});
}

std::string StartScene() { return "Empty"; }

}  // namespace content
