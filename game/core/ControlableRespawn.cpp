/*
 * Reaches the swappable respawn point behind a plain behaviour pointer by runtime cast.
 */
#include "game/core/ControlableRespawn.h"

#include "engine/scene/Component.h"

namespace Game {

IControlableObjectRespawner* IControlableObjectRespawner::Of(engine::Behaviour* behaviour) {
    return dynamic_cast<IControlableObjectRespawner*>(behaviour);
}

}  // namespace Game
