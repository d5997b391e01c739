#pragma once
// Hooks the platform services into the frame: host messages are delivered in the HostMessages
// stage, and the preference store is flushed when the application pauses or quits. One of the
// default subsystems a build installs (content::InstallDefaultSubsystems).

#include "engine/scene/World.h"

namespace engine {

class PlatformSystem : public Subsystem {
public:
    // After the input devices have polled, before the UI's pointer dispatch, so handlers of
    // host results run before any Update.
    void JoinStages(World& w) override { w.Join(Stage::HostMessages, *this, &PlatformSystem::DeliverHostMessages); }
    void DeliverHostMessages();
    // Messages still queued belong to this run of the world.
    ~PlatformSystem() override;
    void OnPause(bool paused) override;
    void OnQuit() override;
};

}  // namespace engine
