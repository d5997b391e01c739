#pragma once
// Where sound goes. The audio subsystem keeps the play model (positions, ends, loops) itself;
// a backend only receives, once per frame, the voices that play and the listener's pose.
// The null backend drops them (tests, headless runs); the OpenAL backend plays them.
//
// Select(OpenAL) falls back to null when no output device opens (and always under
// SDL_AUDIODRIVER=dummy), with a warning logged once per run. The choice holds for later worlds too.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/base/Math.h"

namespace engine {

enum class AudioBackendKind { Null = 0, OpenAL = 1 };

struct AudioVoiceFrame {
    std::uint64_t id = 0;          // stable while the voice lives
    std::uint32_t generation = 0;  // changes on every (re)start or seek: the offset is to be applied
    AudioClipPtr clip;
    float offset = 0;  // seconds into the clip
    bool loop = false;
    bool paused = false;
    float gain = 1;  // everything included (volume, master, distance)
    float pitch = 1;
    bool spatial = false;
    Vector3 position{0};  // world, for panning
};

struct AudioListenerFrame {
    Vector3 position{0};
    Quaternion rotation{1, 0, 0, 0};
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual AudioBackendKind kind() const = 0;
    // Every voice that plays this frame; voices missing from the list are stopped.
    virtual void Submit(const AudioListenerFrame& listener, const std::vector<AudioVoiceFrame>& voices) = 0;

    // Chooses the backend for this world and later ones; returns the one that runs.
    static AudioBackendKind Select(AudioBackendKind kind);
    static AudioBackendKind Active();

    // Internal: makes the preferred backend (or the null one when it cannot open).
    static std::unique_ptr<AudioBackend> Make();
    static std::unique_ptr<AudioBackend> MakeNull();
};

}  // namespace engine
