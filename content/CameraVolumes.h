#pragma once
// The camera event volumes on the city's streets: invisible triggers on the "CameraEvent" layer
// (met by bodies only) that widen the view, step the camera back, lower it, raise it, shake it or
// look toward a landmark while the player walks through, and undo it on the way out or after a
// while. They stand on the sidewalks of the street three lines west of the start, away from the
// start, the yard and the routes the first minutes take.

#include <string_view>

#include "engine/base/Math.h"

namespace content {

namespace CameraVolumes {
inline constexpr std::string_view Root = "CameraEvents";
inline constexpr std::string_view WideView = "CameraEvent_WideView";      // "FOV" 75, blended over 1 s; undone on exit
inline constexpr std::string_view StepBack = "CameraEvent_StepBack";      // "Distance" 4 at once; undone 3 s after entry
inline constexpr std::string_view LowView = "CameraEvent_LowView";        // the "Crouch" set; undone on exit
inline constexpr std::string_view Tremor = "CameraEvent_Tremor";          // an earthquake shake
inline constexpr std::string_view RaisedView = "CameraEvent_RaisedView";  // "TargetOffset" up, blended; undone on exit or after 5 s
inline constexpr std::string_view LookAtTower = "CameraEvent_LookAtTower";  // the look-at restore to "Default"
inline constexpr float WideViewFov = 75;
inline constexpr float StepBackDistance = 4;
inline constexpr float StepBackTimeout = 3;
inline constexpr engine::Vector3 RaisedOffset{0, 0.8f, 0};

// The centre of a volume's box on the ground (the box is 6 m across, 12 m long and 3 m high).
engine::Vector3 Centre(std::string_view name);
}  // namespace CameraVolumes

void BuildCameraVolumes();

}  // namespace content
