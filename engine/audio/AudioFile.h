#pragma once
// Sound files: WAV and Ogg Vorbis, read through libsndfile. Short files are decoded into the clip
// at load; files longer than AudioFile::StreamAfterSeconds stay on disk and are read in pieces
// while they play (music, radio stations), so a long track never sits decoded in memory.
//
// Game code loads clips by resource path (Resources::LoadAudioClip); this is the layer below it.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

// Sequential reads of a sound file as interleaved floats in [-1, 1].
class AudioStreamReader {
public:
    ~AudioStreamReader();
    // Null (with the reason in error) when the file cannot be opened as sound.
    static std::unique_ptr<AudioStreamReader> Open(const std::string& file, std::string* error = nullptr);

    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    std::int64_t frames() const { return frames_; }
    // Moves to a sample frame (clamped to the file).
    void Seek(std::int64_t frame);
    // Up to `frames` frames into out (frames x channels floats); returns the frames read, 0 at
    // the end.
    int Read(float* out, int frames);

private:
    AudioStreamReader() = default;
    void* file_ = nullptr;  // SNDFILE*
    int channels_ = 0;
    int frequency_ = 0;
    std::int64_t frames_ = 0;
};

class AudioFile {
public:
    // Longer files stream.
    static constexpr float StreamAfterSeconds = 10.0f;
    // The clip of a WAV or Ogg Vorbis file, named `name`; null (with the reason in error) when the
    // file cannot be read as sound.
    static AudioClipPtr Load(const std::string& file, std::string name, std::string* error = nullptr);
};

}  // namespace engine
