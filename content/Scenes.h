#pragma once
// The game's scenes as content builds them.
namespace content {

// Registers every scene of the game with its build index.
void RegisterScenes();

}  // namespace content
