/*
 * Registers the faction enumerations with the engine's enum table in one call.
 */
#include "engine/platform/EnumTable.h"
#include "game/Registration.h"
#include "game/factions/Faction.h"

namespace Game {

void RegisterFactions() {
    engine::RegisterEnum<Factions::Faction>();
    engine::RegisterEnum<Factions::Relations>();
}

}  // namespace Game
