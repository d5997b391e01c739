#pragma once
// The trigger on a child of the player body through which it senses vehicles, metro stations and
// talking NPCs, and the marker of the player's own colliders.
//
// Built so far: the types the body looks up and switches on and off. What the sensor reports to
// the vehicle hub comes with vehicle entry.

#include "engine/scene/SceneAll.h"

namespace Game {
namespace Players {

class CharacterSensor : public engine::Behaviour {};

class CharacterSource : public engine::Behaviour {};

}  // namespace Players
}  // namespace Game
