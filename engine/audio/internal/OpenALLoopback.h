#pragma once
// The OpenAL backend on OpenAL Soft's loopback device: it mixes into memory instead of a sound
// card, so tests hear exactly what the device path plays (gains, panning, streaming) on machines
// without sound hardware. Engine-internal: only tests use it.

#include <memory>
#include <vector>

namespace engine {

class AudioLoopback {
public:
    // Null when the OpenAL library has no loopback device.
    static std::unique_ptr<AudioLoopback> Open(int frequency);
    ~AudioLoopback();
    // Makes the loopback backend the current world's audio backend (the world then owns it; keep
    // the world while rendering).
    void Attach();
    // The next `frames` sample frames of the mix, stereo interleaved.
    std::vector<float> Render(int frames);

private:
    AudioLoopback() = default;
    void* device_ = nullptr;   // ALCdevice*
    void* context_ = nullptr;  // ALCcontext*
    bool attached_ = false;
    void* render_ = nullptr;   // alcRenderSamplesSOFT
};

}  // namespace engine
