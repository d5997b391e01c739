#include "content/Content.h"

#include "content/Scenes.h"
#include "engine/scene/Engine.h"

namespace content {

void RegisterAll() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterScenes();
}

std::string FirstScene() { return StartScene(); }

}  // namespace content
