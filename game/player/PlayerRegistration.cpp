/*
 * Hands the player's enums and the targeting enum to the engine's enum registration, so that one
 * call covers them together.
 */
#include "engine/platform/EnumTable.h"
#include "game/Registration.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/weapons/TargetManager.h"
#include "game/player/Transformer.h"

namespace Game {

void RegisterPlayer() {
    engine::RegisterEnum<Players::TransformerForm>();
    engine::RegisterEnum<Players::AnimState>();
    engine::RegisterEnum<Players::Player::MoveState>();
    engine::RegisterEnum<TargetType>();
}

}  // namespace Game
