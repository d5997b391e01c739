#pragma once
// The engine areas this build runs in every world. The world itself knows none of them: each
// joins its named stages when it is made, and an area left out here (or out of the build) is
// made only on first use, or never.

namespace content {

// Every new world starts with device input, the platform services (host messages, store
// flushes) and the immediate-mode GUI pass. Safe to call more than once.
void InstallDefaultSubsystems();

}  // namespace content
