#pragma once
// The player's body: a humanoid body driven by the player's input.
//
// Built so far: the type, so that the damage model and the humanoid body can tell the player
// apart. Its physics step, powers and set-up come with the player body.

#include "game/damage/Human.h"

namespace Game {
namespace Players {

class Player : public Humanoid::Human {};

}  // namespace Players
}  // namespace Game
