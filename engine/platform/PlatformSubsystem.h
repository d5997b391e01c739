#pragma once
// Hooks the platform services into the frame: host messages are delivered in the input stage,
// and the preference store is flushed when the application pauses or quits. The world creates
// it on first use: call World::Current().Get<PlatformSubsystem>() when a world starts.

#include "engine/scene/World.h"

namespace engine {

class PlatformSubsystem : public Subsystem {
public:
    // After the input devices have polled, before the UI's pointer dispatch, so handlers of
    // host results run before any Update.
    int StageOrder() const override { return -50; }
    void InputStage() override;
    void OnPause(bool paused) override;
    void OnQuit() override;
};

}  // namespace engine
