// Sound files as the loader reads them (WAV or Ogg Vorbis through libsndfile): decoded whole when
// short, opened for streaming when long, as the audible backend reads them while they play.
//
// Holds: no crash, no unbounded allocation; a clip that loads has a sane format and as many
// samples as its frames and channels say.

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioFile.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    static const std::string file = "/tmp/skyline-fuzz-audio-" + std::to_string(getpid());
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::string error;
    engine::AudioClipPtr clip = engine::AudioFile::Load(file, "Fuzz", &error);
    if (clip) {
        fuzz::Require(clip->channels() >= 1 && clip->frequency() > 0 && clip->samples() >= 0, "a clip with no format");
        if (!clip->streamed())
            fuzz::Require(clip->data().size() == static_cast<std::size_t>(clip->samples()) * clip->channels(),
                          "the samples do not match the frames");
        for (float s : clip->data()) (void)std::isfinite(s);
    }
    if (auto reader = engine::AudioStreamReader::Open(file, &error)) {
        // A quarter second at a time, as a streamed voice refills, then a seek back and a loop.
        const int block = std::clamp(reader->frequency() / 4, 1, 8192);
        std::vector<float> buf(static_cast<std::size_t>(block) * reader->channels());
        for (int i = 0; i < 8 && reader->Read(buf.data(), block) > 0; ++i) {
        }
        reader->Seek(reader->frames() / 2);
        reader->Read(buf.data(), block);
        reader->Seek(0);
        reader->Read(buf.data(), block);
    }
    return 0;
}
