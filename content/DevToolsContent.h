#pragma once
// The Game scene's development tools: the frame-rate label, the inspector (F9), the cheat panel
// on the HUD's left edge with the kill ("TestAction", the yard's body) and respawn ("testrespawn",
// a barrel 5 m ahead of the player) test buttons, and the damage dummy "DPSMeter" in the yard.
// The panel shows only in development builds. Call after the HUD and the yard are built.

#include "engine/base/Math.h"

namespace content {

void BuildGameDevTools(const engine::Vector3& playerStart);

}  // namespace content
