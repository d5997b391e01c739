#include "content/Content.h"

#include "engine/scene/Engine.h"

namespace content {

void RegisterAll() {
    static bool done = false;
    if (done) return;
    done = true;
    // An empty start scene until the game's scenes exist.
    engine::SceneManager::Register("Empty", -1, [](engine::Scene&) {});
}

std::string FirstScene() { return "Empty"; }

}  // namespace content
