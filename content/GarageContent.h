#pragma once
// The Game scene's garage at "Anchors/Garages/Garage1": the manager "Garage", the swappable
// respawn point "GarageRespawner" that keeps the chosen main vehicle there, and the volume
// "GarageVolume" that waits for a clear garage before a new choice is spawned.

#include <string_view>

#include "engine/base/Math.h"

namespace content {

namespace GarageContent {
inline constexpr std::string_view Anchor = "Anchors/Garages/Garage1";
inline constexpr std::string_view Respawner = "GarageRespawner";
inline constexpr std::string_view Volume = "GarageVolume";
// The volume: a car's length and width with a margin, from knee height up, so the ground and the
// kerb do not count as something standing in the garage.
inline constexpr engine::Vector3 VolumeSize{3.4f, 1.8f, 6.4f};
inline constexpr float VolumeBottom = 0.35f;
}  // namespace GarageContent

void BuildGarageContent();

}  // namespace content
