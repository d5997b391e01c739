#pragma once
// The authored content the game expects, built in code: scenes, templates, layers and tags.
#include <string>

namespace content {

// The default subsystems of every world, the game's registrations (Game::RegisterAll), then every
// scene, template and layer name. Safe to call more than once.
void RegisterAll();
// The scene the game starts in.
std::string FirstScene();

}  // namespace content
