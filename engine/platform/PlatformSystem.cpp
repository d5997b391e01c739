/*
 * Passes frame and application events on to static Host and PreferenceStore calls; preferences are
 * flushed on pausing and quitting, not on resuming.
 */
#include "engine/platform/PlatformSystem.h"

#include "engine/platform/Host.h"
#include "engine/platform/PreferenceStore.h"

namespace engine {

void PlatformSystem::DeliverHostMessages() { Host::DeliverPending(); }

PlatformSystem::~PlatformSystem() { Host::ClearPending(); }

void PlatformSystem::OnPause(bool paused) {
    if (paused) PreferenceStore::FlushDefault();
}

void PlatformSystem::OnQuit() { PreferenceStore::FlushDefault(); }

}  // namespace engine
