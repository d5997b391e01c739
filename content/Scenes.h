#pragma once
// The game's scenes as content builds them.
#include <string>

namespace content {

// Registers every scene of the game with its build index.
void RegisterScenes();
// The scene the application starts in.
std::string StartScene();

}  // namespace content
