#pragma once
// The Game scene's traffic: the traffic manager with both road graphs, the civil and police car
// models, the limits, the neighbourhood markers of the pedestrian mixes and the fast-spawn
// areas; and the traffic driver's template "TrafficDriver" (its look-ahead box meets cars,
// people and the stop-line blocks, not the road).

#include <string_view>

#include "content/world/CityLayout.h"

namespace content {

namespace TrafficTemplates {
inline constexpr std::string_view TrafficDriver = "TrafficDriver";
}  // namespace TrafficTemplates

namespace Traffic {
// Limits of the Game scene (the quality presets' own counts stop at 10).
inline constexpr int MaxCountVehicles = 20;
inline constexpr int MaxCountPedestrians = 60;
// The road graph's two directions lie half a metre apart; each direction's two lanes fill the
// rest of its 7 m half of the street.
inline constexpr float RoadLineSize = 3.25f;
// One neighbourhood marker every this many metres each way.
inline constexpr float MarkerPitch = 200;
// The look-ahead box before the speed stretches it: a car's width, as high as a car.
inline constexpr float SensorWidth = 2.0f;
inline constexpr float SensorHeight = 1.2f;
inline constexpr float SensorDepth = 2.0f;
}  // namespace Traffic

void RegisterTrafficTemplates();

// After the city, the sector and pool managers, the seat drivers' table and the traffic lights.
void BuildTraffic(const city::Layout& layout);

}  // namespace content
