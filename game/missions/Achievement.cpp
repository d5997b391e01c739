#include "game/missions/Achievement.h"

#include "game/core/BaseProfile.h"

namespace Game {
namespace Missions {

void Achievement::SaveAchiev() { BaseProfile::StoreValue(achiveParams, achievementName); }

void Achievement::LoadAchiev() { achiveParams = BaseProfile::ResolveValue(achievementName, achiveParams); }

}  // namespace Missions
}  // namespace Game
