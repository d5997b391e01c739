// The generated sound clips: written by the build into the data folder, read by the audio loader;
// the long ones stream.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/Sounds.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioFile.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Resources.h"
#include "engine/scene/SceneAll.h"
#include "tests/support/Fixtures.h"

namespace {

TEST(SoundsTest, EveryClipLoadsFromTheDataFolder) {
    for (auto name : content::sounds::Names()) {
        auto clip = engine::Resources::LoadAudioClip("Sounds/" + std::string(name));
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->name(), name);
        EXPECT_EQ(clip->frequency(), content::sounds::SampleRate) << name;
        EXPECT_GT(clip->length(), 0.1f) << name;
    }
    // Loops run long enough not to drone.
    for (const char* loop : {"AmbientCity", "AmbientPark", "AmbientSea", "RadioStation1", "MenuMusic1"})
        EXPECT_GE(engine::Resources::LoadAudioClip(std::string("Sounds/") + loop)->length(), 3.0f) << loop;
    // The same clip every time, never clipping.
    const auto a = content::sounds::Synthesize("Explosion"), b = content::sounds::Synthesize("Explosion");
    EXPECT_EQ(a, b);
    for (float v : a) ASSERT_LE(std::abs(v), 1.0f);
    EXPECT_TRUE(content::sounds::Synthesize("NoSuchSound").empty());
}

// The radio starts station tracks mid-way: they stream from disk with their exact lengths, the
// file read from any point gives the samples made for that point, and a source set there plays on
// from it in game time and stops at the clip's end.
class StreamedStationsTest : public skyline_test::EngineTest {};

TEST_F(StreamedStationsTest, StationTracksStreamWithExactLengthsAndSeekMidWay) {
    const int rate = content::sounds::SampleRate;
    for (const char* name : {"RadioStation1", "RadioStation1b", "RadioStation2", "RadioStation2b", "RadioStation3", "RadioStation3b"}) {
        SCOPED_TRACE(name);
        const std::vector<float> made = content::sounds::Synthesize(name);
        auto clip = engine::Resources::LoadAudioClip(std::string("Sounds/") + name);
        ASSERT_NE(clip, nullptr);
        ASSERT_TRUE(clip->streamed());
        EXPECT_TRUE(clip->data().empty()) << "no samples kept in memory";
        ASSERT_EQ(clip->samples(), static_cast<int>(made.size()));
        EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(made.size()) / static_cast<float>(rate));

        // The file from the middle on: the samples made there (16-bit rounding apart).
        auto reader = engine::AudioStreamReader::Open(clip->streamFile());
        ASSERT_NE(reader, nullptr);
        const int mid = clip->samples() / 2 + 7;
        reader->Seek(mid);
        std::vector<float> piece(2048);
        ASSERT_EQ(reader->Read(piece.data(), 2048), 2048);
        float worst = 0;
        for (int i = 0; i < 2048; ++i) worst = std::max(worst, std::abs(piece[static_cast<std::size_t>(i)] - made[static_cast<std::size_t>(mid + i)]));
        EXPECT_LT(worst, 1.5f / 32767);

        // A source started mid-way: it plays on from there and stops at the end, not before.
        auto* source = engine::GameObject::Create("Radio")->AddComponent<engine::AudioSource>();
        source->SetPlayOnAwake(false);
        source->SetClip(clip);
        source->Play();
        const float at = clip->length() / 2;
        source->SetTime(at);
        EXPECT_FLOAT_EQ(source->time(), at);
        Frames(50);
        EXPECT_NEAR(source->time(), at + 1, 1e-3f);
        const int toEnd = static_cast<int>((clip->length() - at - 1) / 0.02f);
        Frames(toEnd - 1);
        EXPECT_TRUE(source->isPlaying());
        Frames(3);
        EXPECT_FALSE(source->isPlaying());
        source->SetTime(clip->length() + 5);
        EXPECT_FLOAT_EQ(source->time(), clip->length()) << "a seek past the end stops at it";
    }
}

}  // namespace
