#pragma once
// The authored content the game expects, built in code: scenes, templates, layers and tags.
#include <string>

namespace content {

// The default subsystems of every world, the game's registrations (Game::RegisterAll), then every
// scene, template and layer name. Safe to call more than once.
void RegisterAll();
// The scene the game starts in (a run started without a scene arms the start-up notice first,
// content/StartupContent.h).
std::string FirstScene();

}  // namespace content
