#pragma once
// The player body's store profile: what it wears and carries from the loadout.
//
// Built so far: the component the body and its weapon holder look up. Equipping comes with the
// loadout.

#include "engine/scene/SceneAll.h"

namespace Game {

class PlayerStoreProfile : public engine::Behaviour {};

}  // namespace Game
