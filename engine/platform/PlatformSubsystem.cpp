#include "engine/platform/PlatformSubsystem.h"

#include "engine/platform/Host.h"
#include "engine/platform/PreferenceStore.h"

namespace engine {

void PlatformSubsystem::InputStage() { Host::DeliverPending(); }

void PlatformSubsystem::OnPause(bool paused) {
    if (paused) PreferenceStore::FlushDefault();
}

void PlatformSubsystem::OnQuit() { PreferenceStore::FlushDefault(); }

}  // namespace engine
