// Sound on the device: the OpenAL path is tried and falls back to the null one (warning once)
// without a device; on OpenAL Soft's loopback device the mix it plays is rendered into memory
// and checked: gains, panning of positional sources, and long clips streamed from their file.

#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioFile.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/internal/OpenALLoopback.h"
#include "engine/scene/SceneAll.h"
#include "tests/engine/platform/TempDir.h"
#include "tests/support/Fixtures.h"

using namespace engine;

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

std::vector<float> Tone(int frames, float amplitude, double hz = 441) {
    std::vector<float> s(frames);
    for (int i = 0; i < frames; ++i) s[i] = amplitude * static_cast<float>(std::sin(2 * kPi * hz * i / kRate));
    return s;
}

struct Levels {
    float left = 0, right = 0;
};
Levels Rms(const std::vector<float>& stereo) {
    double l = 0, r = 0;
    std::size_t n = stereo.size() / 2;
    for (std::size_t i = 0; i < n; ++i) {
        l += stereo[2 * i] * stereo[2 * i];
        r += stereo[2 * i + 1] * stereo[2 * i + 1];
    }
    return {static_cast<float>(std::sqrt(l / std::max<std::size_t>(n, 1))), static_cast<float>(std::sqrt(r / std::max<std::size_t>(n, 1)))};
}

class Device : public skyline_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        loopback = AudioLoopback::Open(kRate);
        if (!loopback) GTEST_SKIP() << "this OpenAL has no loopback device";
        loopback->Attach();
        ear = GameObject::Create("Ear")->AddComponent<AudioListener>();
    }
    void TearDown() override {
        loopback.reset();
        EngineTest::TearDown();
    }
    AudioSource* Speaker(AudioClipPtr clip, Vector3 at = Vector3(0)) {
        auto* s = GameObject::Create("Speaker")->AddComponent<AudioSource>();
        s->SetPlayOnAwake(false);
        s->SetClip(std::move(clip));
        s->transform()->SetPosition(at);
        return s;
    }
    // One frame of the world, then that frame's sound.
    std::vector<float> Frame(int frames = kRate / 50) {
        world().Step(static_cast<float>(frames) / kRate);
        return loopback->Render(frames);
    }
    std::unique_ptr<AudioLoopback> loopback;
    AudioListener* ear = nullptr;
};

TEST(DevicePath, WithoutADeviceTheNullBackendRunsAndSaysSoOnce) {
    World::Reset();
    LogCapture log;
    const char* prev = std::getenv("SDL_AUDIODRIVER");
    std::string saved = prev ? prev : "";
    unsetenv("SDL_AUDIODRIVER");
    AudioBackendKind first = AudioBackend::Select(AudioBackendKind::OpenAL);
    AudioBackendKind second = AudioBackend::Select(AudioBackendKind::OpenAL);
    World::Reset();  // a later world opens the preferred backend again
    AudioBackendKind third = AudioBackend::Active();
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, third);
    if (first == AudioBackendKind::Null) {
        EXPECT_EQ(log.Count(LogLevel::Warning), 1) << "logged once for the run";
        EXPECT_TRUE(log.ContainsPrefix(LogLevel::Warning, "No audio output device could be opened"));
    } else {
        EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    }
    AudioBackend::Select(AudioBackendKind::Null);
    if (prev) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    World::Reset();
}

TEST_F(Device, ASourceIsHeardAtItsVolume) {
    auto clip = AudioClip::Create("Tone", Tone(kRate, 0.5f), 1, kRate);
    AudioSource* s = Speaker(clip);
    s->SetLoop(true);
    s->Play();
    Frame();
    Levels full = Rms(Frame());
    EXPECT_GT(full.left, 0.1f);
    EXPECT_NEAR(full.left, full.right, 1e-3) << "a 2-D sound sits in the middle";
    s->SetVolume(0.5f);
    Frame();
    Levels half = Rms(Frame());
    EXPECT_NEAR(half.left / full.left, 0.5f, 0.02f);
    AudioListener::SetVolume(0.5f);
    Frame();
    EXPECT_NEAR(Rms(Frame()).left / full.left, 0.25f, 0.02f) << "the master volume";
    AudioListener::SetVolume(1);
    s->Stop();
    Frame();
    EXPECT_LT(Rms(Frame()).left, 1e-4f);
}

TEST_F(Device, PositionalSourcesPanAndFadeWithDistance) {
    auto clip = AudioClip::Create("Tone", Tone(kRate, 0.5f), 1, kRate);
    AudioSource* s = Speaker(clip, {5, 0, 0});  // to the listener's right
    s->SetSpatialBlend(1);
    s->SetMaxDistance(20);
    s->SetLoop(true);
    s->Play();
    Frame();
    Levels near = Rms(Frame());
    EXPECT_GT(near.right, 1.5f * near.left);
    ear->transform()->SetEulerAngles({0, 180, 0});  // turned round: now on the left
    Frame();
    Levels turned = Rms(Frame());
    EXPECT_GT(turned.left, 1.5f * turned.right);
    ear->transform()->SetEulerAngles({0, 0, 0});
    s->transform()->SetPosition({15, 0, 0});  // linear roll-off to 20 m: a quarter of the gain left
    Frame();
    Levels far = Rms(Frame());
    EXPECT_NEAR(far.right / near.right, (1 - 14.0f / 19) / (1 - 4.0f / 19), 0.05f);
}

TEST_F(Device, LongClipsStreamFromTheirFileWithoutGaps) {
    platform_test::TempDir dir;
    const std::string file = dir.File("long.wav");
    const int frames = static_cast<int>((AudioFile::StreamAfterSeconds + 2) * kRate);
    {
        SF_INFO info{};
        info.samplerate = kRate;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
        ASSERT_NE(f, nullptr);
        auto tone = Tone(frames, 0.4f);
        sf_writef_float(f, tone.data(), frames);
        sf_close(f);
    }
    AudioClipPtr clip = AudioFile::Load(file, "Long");
    ASSERT_NE(clip, nullptr);
    ASSERT_TRUE(clip->streamed());
    AudioSource* s = Speaker(clip);
    s->Play();
    // Three seconds in frames of 20 ms: every frame sounds (the queue is refilled in time).
    float quietest = 1;
    for (int i = 0; i < 150; ++i) quietest = std::min(quietest, Rms(Frame()).left);
    EXPECT_GT(quietest, 0.1f);
    // A seek near the end plays out and stops; the voice's buffers go with it.
    s->SetTime(clip->length() - 0.5f);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_GT(Rms(Frame()).left, 0.1f);
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_LT(Rms(Frame()).left, 1e-4f);
    // Looping streams wrap around the file.
    s->SetLoop(true);
    s->Play();
    s->SetTime(clip->length() - 0.1f);
    float wrapped = 1;
    for (int i = 0; i < 50; ++i) wrapped = std::min(wrapped, Rms(Frame()).left);
    EXPECT_GT(wrapped, 0.1f);
    EXPECT_TRUE(s->isPlaying());
}

}  // namespace
