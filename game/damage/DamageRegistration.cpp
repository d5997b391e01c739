#include "engine/platform/EnumTable.h"
#include "game/Registration.h"
#include "game/core/BaseProfile.h"
#include "game/damage/DamageType.h"

namespace Game {

void RegisterDamage() {
    engine::RegisterEnum<Damage::DamageType>();
    engine::RegisterEnum<Damage::HitEffectType>();
    using Step = BaseProfile::WipeStep;
    // The factions first, then their values: the wipe clears both arrays in this order.
    BaseProfile::RegisterWipedArray(Step::FactionRelations, "PlayerRelationsFactions");
    BaseProfile::RegisterWipedArray(Step::FactionRelations, "PlayerRelationsValues");
}

}  // namespace Game
