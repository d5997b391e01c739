/*
 * Turns the subsystem's callbacks into static calls on Host and PreferenceStore; OnPause(false),
 * the resume, flushes nothing, while OnPause(true) and OnQuit both flush.
 */
#include "engine/platform/PlatformSubsystem.h"

#include "engine/platform/Host.h"
#include "engine/platform/PreferenceStore.h"

namespace engine {

void PlatformSubsystem::DeliverHostMessages() { Host::DeliverPending(); }

PlatformSubsystem::~PlatformSubsystem() { Host::ClearPending(); }

void PlatformSubsystem::OnPause(bool paused) {
    if (paused) PreferenceStore::FlushDefault();
}

void PlatformSubsystem::OnQuit() { PreferenceStore::FlushDefault(); }

}  // namespace engine
