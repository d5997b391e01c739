// Sound files as the game loads them: WAV and Ogg Vorbis by resource path, decoded or streamed.

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioFile.h"
#include "engine/base/Log.h"
#include "engine/platform/Resources.h"
#include "tests/engine/platform/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// At this rate the 441 Hz tone repeats every 22050 / 441 = 50 frames.
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// A 441 Hz tone at half amplitude; the right channel of stereo files is its negative.
float Tone(int frame) { return 0.5f * static_cast<float>(std::sin(2 * kPi * 441.0 * frame / kRate)); }

// WAV numbers are little-endian, so the low byte goes first: 22050 is 0x5622 and is written as 22
// 56. Shifting rather than copying memory keeps that order on any host.
void Put16(std::string& s, std::uint16_t v) { s += static_cast<char>(v & 0xff), s += static_cast<char>(v >> 8); }
void Put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
}

// A 16-bit PCM WAV written byte by byte, so the reader is checked against the format itself.
void WriteWav(const std::string& file, int frames, int channels) {
    // The samples are built first because two size fields ahead of them in the file depend on
    // their byte count.
    std::string data;
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) {
            float v = c == 0 ? Tone(f) : -Tone(f);
            // Going through int16 and then uint16 keeps the two's complement bits of negative
            // samples: -2 becomes 0xfffe, which Put16 then splits.
            Put16(data, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767))));
        }
    std::string s = "RIFF";
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 8 + 16 for the format chunk
    // with its header and 8 for the data chunk's header make 36, plus the samples.
    Put32(s, static_cast<std::uint32_t>(36 + data.size()));
    s += "WAVEfmt ";
    // Length of the format chunk's body, the six fields up to the bit depth: 2 + 2 + 4 + 4 + 2 + 2
    // bytes. A field added there changes this number and the 36 above.
    Put32(s, 16);
    Put16(s, 1);  // PCM
    Put16(s, static_cast<std::uint16_t>(channels));
    Put32(s, kRate);
    // Bytes per second, then bytes per frame, at two bytes a sample: 88200 and 4 for stereo.
    Put32(s, kRate * channels * 2);
    Put16(s, static_cast<std::uint16_t>(channels * 2));
    Put16(s, 16);
    s += "data";
    Put32(s, static_cast<std::uint32_t>(data.size()));
    s += data;
    fs::create_directories(fs::path(file).parent_path());
    // The stream is a temporary, so the file is flushed and closed when this statement ends and
    // can be loaded straight after the call.
    std::ofstream(file, std::ios::binary) << s;
}

// Encodes the same signal as WriteWav through libsndfile. The ASSERT inside returns from this
// helper only, which is why it must return void; the calling test carries on after such a failure.
void WriteOgg(const std::string& file, int frames, int channels) {
    fs::create_directories(fs::path(file).parent_path());
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = channels;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    std::vector<float> pcm;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) pcm.push_back(c == 0 ? Tone(i) : -Tone(i));
    // The count is in frames, not floats: for stereo the buffer holds twice as many values.
    sf_writef_float(f, pcm.data(), frames);
    // Closing finishes the Ogg stream, so it has to happen before anything loads the file.
    sf_close(f);
}

// Largest difference between the clip's left channel and the tone, over frames [from, to).
float ToneError(const std::vector<float>& data, int channels, int from, int to) {
    // Samples are interleaved, so i * channels is the left sample of frame i. An empty range
    // returns 0, which would pass any tolerance; callers need clips longer than the stretches they
    // cut off.
    float worst = 0;
    for (int i = from; i < to; ++i) worst = std::max(worst, std::abs(data[static_cast<std::size_t>(i) * channels] - Tone(i)));
    return worst;
}

class AudioFileTest : public testing::Test {
protected:
    void SetUp() override { Resources::SetRoot(dir.path()); }
    // The resource root and the registered clips are static and outlive the fixture. Without this,
    // a later test would still look in this test's directory or find its "Sounds/Step" clip.
    void TearDown() override {
        Resources::SetRoot("");
        Resources::ClearRegistered();
    }
    std::string Path(const std::string& rel) { return dir.path() + "/" + rel; }
    platform_test::TempDir dir;
    LogCapture log;
};

TEST_F(AudioFileTest, WavAndOggDecodeToTheirLengthAndSamples) {
    WriteWav(Path("Sounds/Beep.wav"), kRate / 2, 1);
    WriteOgg(Path("Sounds/Hum.ogg"), kRate, 2);

    struct Case {
        const char* path;
        const char* name;
        int channels;
        int frames;
        float tolerance;  // 16-bit rounding; Vorbis is lossy
    } cases[] = {
        {"Sounds/Beep", "Beep", 1, kRate / 2, 1e-4f},
        {"Sounds/Hum", "Hum", 2, kRate, 0.02f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        AudioClipPtr clip = Resources::LoadAudioClip(c.path);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name(), c.name);
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->frequency(), kRate);
        EXPECT_EQ(clip->samples(), c.frames);
        EXPECT_NEAR(clip->length(), static_cast<float>(c.frames) / kRate, 1e-6f);
        EXPECT_FALSE(clip->streamed());
        EXPECT_FALSE(clip->silent());
        // Fatal on mismatch, because the comparisons below index straight into the data. The size
        // counts floats over all channels, so the stereo clip has 2 * 22050.
        ASSERT_EQ(clip->data().size(), static_cast<std::size_t>(c.frames * c.channels));
        // The encoder's start-up and fade-out are left out of the comparison.
        EXPECT_LT(ToneError(clip->data(), c.channels, 1000, c.frames - 1000), c.tolerance);
        if (c.channels == 2) {
            EXPECT_NEAR(clip->data()[2 * 5000 + 1], -Tone(5000), c.tolerance);
        }
    }
    // Covers both loads: a clip that decodes well but logs a warning on the way still fails.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(AudioFileTest, WavWinsOverOggAndOneFileGivesOneSharedClip) {
    // The two lengths differ on purpose: 100 samples show that the WAV was picked, 5000 would mean
    // the Ogg.
    WriteWav(Path("Sounds/Step.wav"), 100, 1);
    WriteOgg(Path("Sounds/Step.ogg"), 5000, 1);
    AudioClipPtr a = Resources::LoadAudioClip("Sounds/Step");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->samples(), 100);
    // Compares pointers, so the second load has to return the very same clip and not an equal
    // copy.
    EXPECT_EQ(Resources::LoadAudioClip("Sounds/Step"), a);

    // A clip made in code under the same path wins over the files.
    auto made = AudioClip::CreateSilent("Made", 1.0f);
    Resources::RegisterAudioClip("Sounds/Step", made);
    EXPECT_EQ(Resources::LoadAudioClip("Sounds/Step"), made);
}

TEST_F(AudioFileTest, LongFilesStreamFromDisk) {
    // One second over the threshold, so the length alone makes the loader stream it.
    const int frames = static_cast<int>((AudioFile::StreamAfterSeconds + 1) * kRate);
    WriteWav(Path("Music/Track.wav"), frames, 2);
    AudioClipPtr clip = Resources::LoadAudioClip("Music/Track");
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->streamed());
    EXPECT_FALSE(clip->silent());
    // A streamed clip knows its length and format but holds no samples, so code that reads data()
    // must check streamed() first.
    EXPECT_TRUE(clip->data().empty());
    EXPECT_EQ(clip->samples(), frames);
    EXPECT_NEAR(clip->length(), AudioFile::StreamAfterSeconds + 1, 1e-4f);

    // What the audible backend reads: the samples from any point on.
    auto reader = AudioStreamReader::Open(clip->streamFile());
    ASSERT_NE(reader, nullptr);
    const int at = 5 * kRate;
    reader->Seek(at);
    std::vector<float> piece(2 * 4096);
    ASSERT_EQ(reader->Read(piece.data(), 4096), 4096);
    // 97 shares no factor with the tone's 50-frame period, so the 43 frames checked all fall on
    // different phases of the wave.
    for (int i = 0; i < 4096; i += 97) {
        EXPECT_NEAR(piece[2 * i], Tone(at + i), 1e-4f);
        EXPECT_NEAR(piece[2 * i + 1], -Tone(at + i), 1e-4f);
    }
    // Read returns the frames it really delivered: with 10 left a request for 4096 gives 10, and
    // at the end of the file 0.
    reader->Seek(frames - 10);
    EXPECT_EQ(reader->Read(piece.data(), 4096), 10);
    EXPECT_EQ(reader->Read(piece.data(), 4096), 0);
}

TEST_F(AudioFileTest, MissingAndDamagedFilesGiveNoClipAndAWarning) {
    {
        fs::create_directories(Path("Sounds"));
        // Starts with the RIFF and WAVE tags but has no valid chunk after them, so the file is
        // found and then fails to parse.
        std::ofstream(Path("Sounds/Broken.wav"), std::ios::binary) << "RIFF1234WAVEjunk";
    }
    struct Case {
        const char* path;
        // A string rather than a char pointer, since the last case puts the temporary directory's
        // path in at run time. That text stops at the bracket because the reason that follows is
        // not pinned down.
        std::string warning;
    } cases[] = {
        {"Sounds/Nothing", "Resources: no audio clip \"Sounds/Nothing\""},
        {"../Sounds/Broken", "Resources: no audio clip \"../Sounds/Broken\""},
        {"Sounds/Broken", "Resources: \"" + Path("Sounds/Broken.wav") + "\" is not a sound file the game reads ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Cleared for each case, so that the count of one below belongs to this load alone.
        log.Clear();
        EXPECT_EQ(Resources::LoadAudioClip(c.path), nullptr);
        // Fatal, because the failure message of the next check reads the first logged warning.
        ASSERT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_EQ(log.ContainsPrefix(LogLevel::Warning, c.warning), true) << log.Texts(LogLevel::Warning)[0];
    }
}

}  // namespace
