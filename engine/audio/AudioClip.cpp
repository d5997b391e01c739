/*
 * Makes sound clips in three forms: with decoded samples, silent, or streamed from a file. The
 * factories check the format first and, when it is bad, log an error and return null; the
 * constructor itself checks nothing. The frame count is stored apart from the samples, which gives
 * silent and streamed clips a length although their data is empty.
 */
#include "engine/audio/AudioClip.h"

#include <atomic>
#include <cmath>
#include <limits>

#include "engine/base/Log.h"

namespace engine {

namespace {
// Atomic, so clips made on different threads still get distinct ids; counting starts at 1, which
// leaves 0 unused.
std::atomic<std::uint64_t> g_nextClipId{1};
}

AudioClip::AudioClip(std::string name, std::vector<float> data, int channels, int frequency, int samples)
    : name_(std::move(name)), data_(std::move(data)), channels_(channels), frequency_(frequency), samples_(samples),
      id_(g_nextClipId++) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int channels,
                                             int frequency) {
    if (channels < 1 || frequency <= 0) {
        Debug::LogError("AudioClip '{0}': {1} channels at {2} Hz is not a valid format", name, channels, frequency);
        return nullptr;
    }
    if (samples.size() % channels != 0) {
        Debug::LogWarning("AudioClip '{0}': sample count is not a multiple of the channel count; the last partial "
                          "frame is dropped", name);
        // With 7 floats in 2 channels, 7 % 2 = 1 is cut off, leaving 6 floats and 3 frames.
        samples.resize(samples.size() - samples.size() % channels);
    }
    int frames = static_cast<int>(samples.size() / channels);
    return std::make_shared<AudioClip>(std::move(name), std::move(samples), channels, frequency, frames);
}

std::shared_ptr<AudioClip> AudioClip::CreateSilent(std::string name, float lengthSeconds, int channels,
                                                   int frequency) {
    // Sample frames are counted in an int: the length must be finite and fit.
    if (channels < 1 || frequency <= 0 || !(lengthSeconds >= 0) ||
        !(static_cast<double>(lengthSeconds) * frequency <= std::numeric_limits<int>::max())) {
        // The comparisons above are negated so that a NaN length, which fails them both, ends here
        // too.
        Debug::LogError("AudioClip '{0}': a silent clip needs a finite length >= 0, channels >= 1 and a frequency > 0",
                        name);
        return nullptr;
    }
    // Rounded rather than cut: 0.7f seconds at 44100 Hz comes to about 30869.9995, which must
    // count as 30870 frames.
    int frames = static_cast<int>(std::lround(static_cast<double>(lengthSeconds) * frequency));
    return std::make_shared<AudioClip>(std::move(name), std::vector<float>{}, channels, frequency, frames);
}

std::shared_ptr<AudioClip> AudioClip::CreateStreamed(std::string name, std::string file, int channels, int frequency,
                                                     int samples) {
    if (channels < 1 || frequency <= 0 || samples < 0 || file.empty()) {
        Debug::LogError("AudioClip '{0}': a streamed clip needs a file, channels >= 1 and a frequency > 0", name);
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>(std::move(name), std::vector<float>{}, channels, frequency, samples);
    // This path is what tells a streamed clip from a silent one, as both have empty data.
    clip->streamFile_ = std::move(file);
    return clip;
}

}  // namespace engine
