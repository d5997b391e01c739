/*
 * Registers RagdollState with the engine through its enum table.
 */
#include "engine/platform/EnumTable.h"
#include "game/Registration.h"
#include "game/ragdolls/RagdollStatus.h"

namespace Game {

void RegisterRagdolls() { engine::RegisterEnum<Ragdolls::RagdollState>(); }

}  // namespace Game
