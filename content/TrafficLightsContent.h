#pragma once
// The crossings' traffic lights: at each "Anchors/TrafficLights/TrafficLight_i_j" a pack of two
// mirrored lights, one for the street along x and one for the street along z. Each switches the
// lamps ("SignalRed", "SignalAmber", "SignalGreen") of the two corner posts facing its traffic
// and raises stop-line blocks (layer "TrafficPseudoObstacles") on its approaching lanes on red
// and amber. The lights stand switched off and listed by the stash, so only those of the active
// sectors run; switched on, each reads its place in the cycle from the game clock.

#include "content/world/City.h"
#include "content/world/CityLayout.h"

namespace content {

namespace TrafficLights {
inline constexpr float RedTime = 10;
inline constexpr float YellowTime = 2;
inline constexpr float GreenTime = 10;
// The stop-line block: across both lanes of one direction, a metre deep, just before the line.
inline constexpr float StopBlockDepth = 1;
inline constexpr float StopBlockHeight = 2;
}  // namespace TrafficLights

// After the city and the stash manager.
void BuildTrafficLights(const city::Layout& layout, const city::BuiltCity& built);

}  // namespace content
