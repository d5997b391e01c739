#pragma once
// The audio subsystem: advances every playing source on real time at the start of the frame
// (the AudioPlayback stage, before any Update), and hands the frame's voices to the backend at its end.

#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/base/Roster.h"
#include "engine/scene/World.h"

namespace engine {

class AudioSource;
class AudioListener;

class AudioSystem : public Subsystem {
public:
    AudioSystem();
    ~AudioSystem() override;

    void JoinStages(World& w) override {
        w.Join(Stage::AudioPlayback, *this, &AudioSystem::AdvancePlayback);
        w.Join(Stage::AudioOutput, *this, &AudioSystem::SubmitFrame);
    }
    // Playing sources advance by the unscaled frame delta; finished temporary ones go.
    void AdvancePlayback();
    // The frame's listener and voices go to the backend.
    void SubmitFrame();

    void Add(AudioSource* s);
    void Remove(AudioSource* s);
    void Add(AudioListener* l);
    void Remove(AudioListener* l);
    // The first enabled listener, or null.
    AudioListener* listener() const { return listeners_.front(); }

    float masterVolume = 1;
    bool paused = false;

    AudioBackend& backend() { return *backend_; }
    void UseBackend(std::unique_ptr<AudioBackend> b);
    std::uint64_t NextVoiceId() { return ++nextVoiceId_; }

private:
    Roster<AudioSource> sources_;
    ReusedList<AudioSource*> sourceWalk_;
    Roster<AudioListener> listeners_;
    std::unique_ptr<AudioBackend> backend_;
    std::uint64_t nextVoiceId_ = 0;
};

}  // namespace engine
