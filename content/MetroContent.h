#pragma once
// The metro: a station at each "Anchors/MetroStations/MetroStation<n>" (its trigger at the foot
// of the stairwell beside it, its street-level collider that the player's sensor meets, the point
// where a rider comes up, the two cutscenes and the station's mark on the mini-map), the scene's
// MetroManager, the HUD's "UI/Canvas/MetroPanel" (the full-screen map "Map" the mini-map's camera
// draws into while the player chooses: a station's mark tapped to choose and again to ride) and
// the metro button "MetroButton" in the on-foot controls (key M).

#include <string_view>

namespace content {

namespace Metro {
inline constexpr std::string_view Panel = "UI/Canvas/MetroPanel";
inline constexpr std::string_view Button = "UI/Canvas/Game/Controls/Character/OnGroundControls/MetroButton";
}  // namespace Metro

// After the HUD, the player managers and the city.
void BuildMetro();

}  // namespace content
