/*
 * Reads sound files through libsndfile, either whole into a clip or piece by piece through a
 * reader. Loading opens a reader to learn the format and length, then makes a streamed clip that
 * keeps the path, or decodes the frames into memory. The reader owns the file handle and closes it
 * on destruction, so a streamed clip holds no open file.
 */
#include "engine/audio/AudioFile.h"

#include <sndfile.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace engine {

AudioStreamReader::~AudioStreamReader() {
    if (file_) sf_close(static_cast<SNDFILE*>(file_));
}

std::unique_ptr<AudioStreamReader> AudioStreamReader::Open(const std::string& file, std::string* error) {
    SF_INFO info{};
    SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
    if (!f) {
        if (error) *error = sf_strerror(nullptr);
        return nullptr;
    }
    if (info.channels < 1 || info.samplerate <= 0 || info.frames < 0) {
        // No reader owns the handle yet, so this path closes it itself.
        sf_close(f);
        if (error) *error = "no sound in it";
        return nullptr;
    }
    std::unique_ptr<AudioStreamReader> r(new AudioStreamReader());
    r->file_ = f;
    r->channels_ = info.channels;
    r->frequency_ = info.samplerate;
    r->frames_ = info.frames;
    return r;
}

void AudioStreamReader::Seek(std::int64_t frame) {
    frame = std::clamp<std::int64_t>(frame, 0, frames_);
    sf_seek(static_cast<SNDFILE*>(file_), frame, SEEK_SET);
}

int AudioStreamReader::Read(float* out, int frames) {
    if (frames <= 0) return 0;
    return static_cast<int>(sf_readf_float(static_cast<SNDFILE*>(file_), out, frames));
}

AudioClipPtr AudioFile::Load(const std::string& file, std::string name, std::string* error) {
    auto reader = AudioStreamReader::Open(file, error);
    if (!reader) return nullptr;
    // Frame counts are ints in the clip model; a file beyond that is not a game sound.
    if (reader->frames() > std::numeric_limits<int>::max() / reader->channels()) {
        // The limit is divided by the channels so that frames times channels fits an int too:
        // stereo allows 1,073,741,823 frames.
        if (error) *error = "too long";
        return nullptr;
    }
    const int frames = static_cast<int>(reader->frames());
    const float seconds = static_cast<float>(frames) / reader->frequency();
    // Exactly 10 seconds is still decoded: 441000 frames at 44100 Hz load whole, 441001 stream.
    if (seconds > StreamAfterSeconds)
        return AudioClip::CreateStreamed(std::move(name), file, reader->channels(), reader->frequency(), frames);

    std::vector<float> data(static_cast<std::size_t>(frames) * reader->channels());
    int got = 0;
    while (got < frames) {
        // A read may give fewer frames than asked, so the next one writes behind them, got times
        // channels floats in.
        int n = reader->Read(data.data() + static_cast<std::size_t>(got) * reader->channels(), frames - got);
        if (n <= 0) break;
        got += n;
    }
    // A file shorter than its header says keeps what it has.
    data.resize(static_cast<std::size_t>(got) * reader->channels());
    return AudioClip::Create(std::move(name), std::move(data), reader->channels(), reader->frequency());
}

}  // namespace engine
