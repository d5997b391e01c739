#pragma once
// The city's people from respawn points: a subset of the "Anchors/PedestrianSpawns" anchors holds
// an ObjectRespawner drawing from its neighbourhood's mix of civilians, gang members and police
// officers; some gang points spawn guards that attack the player on sight. The points stand
// switched off and listed by the stash, so only those of the active sectors spawn, once the
// stash starts (the pools stand by then).

#include <string_view>

#include "engine/base/Math.h"

namespace content {

namespace Spawns {
// Every third pedestrian anchor holds a point: enough for each neighbourhood's mix to show in
// the sectors around the player, few enough that a sector switch stays cheap.
inline constexpr int EveryNthAnchor = 3;
// Every second gang point of the gang quarter spawns a guard.
inline constexpr int EveryNthGangGuard = 2;
inline constexpr float RespawnTime = 60;
// The hero's first steps (the start's street, the yard and the range beside it) stay clear.
inline constexpr float ClearAroundStart = 60;
}  // namespace Spawns

// After the stash manager, the pools and the NPC templates.
void BuildSpawnPoints(const engine::Vector3& playerStart);

}  // namespace content
