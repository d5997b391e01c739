// The generated sound clips: written by the build into the data folder, read by the audio loader.

#include <string>

#include <gtest/gtest.h>

#include "content/Sounds.h"
#include "engine/audio/AudioClip.h"
#include "engine/platform/Resources.h"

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

}  // namespace
