#pragma once
// The survival level's drop ship: the ship (flying straight, nothing bumps into it, the camera
// sees through it), its hold, drop point and camera point, the player's parachute, and the HUD it
// drives: the panel "Controls/DropShip", whose "GetOutButton" drops the player.

namespace Game::Missions {
class DropShip;
}
namespace Game::Players {
class Player;
}

namespace content {

// Builds the ship idle (hidden until the match starts its flight) as the object "DropShip". The
// HUD must be built.
Game::Missions::DropShip* BuildDropShipContent(Game::Players::Player& player);

}  // namespace content
