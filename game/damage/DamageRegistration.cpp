#include "game/Registration.h"
#include "game/core/BaseProfile.h"

namespace Game {

void RegisterDamage() {
    using Step = BaseProfile::WipeStep;
    // The factions first, then their values: the wipe clears both arrays in this order.
    BaseProfile::RegisterWipedArray(Step::FactionRelations, "PlayerRelationsFactions");
    BaseProfile::RegisterWipedArray(Step::FactionRelations, "PlayerRelationsValues");
}

}  // namespace Game
