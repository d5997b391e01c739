#pragma once
// Sound data shared by every source that plays it. Clips come from sound files (WAV, Ogg
// Vorbis; see Resources::LoadAudioClip), from float samples content synthesises, or are silent
// clips of a given length where only the timing matters. Long files are streamed: the clip knows
// its format and length, and the audible backend reads the file while it plays.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    // Interleaved samples in [-1, 1]; samples.size() is a multiple of channels. Bad formats log
    // an error and give null.
    static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> samples, int channels,
                                             int frequency);
    // A clip of the given length whose samples are all zero (nothing is stored).
    static std::shared_ptr<AudioClip> CreateSilent(std::string name, float lengthSeconds, int channels = 1,
                                                   int frequency = 44100);
    // A clip read from `file` while it plays (AudioFile makes these for long files).
    static std::shared_ptr<AudioClip> CreateStreamed(std::string name, std::string file, int channels, int frequency,
                                                     int samples);

    const std::string& name() const { return name_; }
    // Seconds.
    float length() const { return frequency_ > 0 ? static_cast<float>(samples_) / frequency_ : 0.0f; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Sample frames per channel.
    int samples() const { return samples_; }
    // Interleaved samples; empty for a silent or a streamed clip.
    const std::vector<float>& data() const { return data_; }
    bool silent() const { return data_.empty() && streamFile_.empty(); }
    // Streamed clips: the file they are read from (empty otherwise).
    bool streamed() const { return !streamFile_.empty(); }
    const std::string& streamFile() const { return streamFile_; }
    // Unique for the run: backends key their device buffers on it.
    std::uint64_t id() const { return id_; }

    AudioClip(std::string name, std::vector<float> data, int channels, int frequency, int samples);

private:
    std::string name_;
    std::vector<float> data_;
    std::string streamFile_;
    int channels_ = 1;
    int frequency_ = 44100;
    int samples_ = 0;
    std::uint64_t id_ = 0;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace engine
