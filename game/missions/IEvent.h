#pragma once
// The game events as missions name them: IEvent and DethType are the event sink's
// (game/core/GameEvents.h), reachable here under their mission names.

#include "game/core/GameEvents.h"

namespace Game {
namespace Missions {

using Game::DethType;
using Game::IEvent;

}  // namespace Missions
}  // namespace Game
