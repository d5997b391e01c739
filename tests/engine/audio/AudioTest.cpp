/*
 * Steps the engine world in frames of fixed length and checks what the audio model reports: play
 * positions, whether a source is playing, and computed volumes. No sound is listened to, so silent
 * clips do for most of it. The tests share a fixture with one source and a one-second clip; they
 * change the source, run some frames and read it back. Positions and the audio clock follow the
 * real frame time, not the time scale, so a count of frames fixes the expected value exactly.
 */
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/SceneAll.h"
#include "tests/support/Fixtures.h"

using namespace engine;

namespace {

// Power-of-two frame deltas keep play positions exact.
constexpr float kDt = 0.125f;

// The source does not play on awake, so it stands stopped at 0 until a test starts it.
class AudioTest : public skyline_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // One second, mono, at 8000 Hz: a frame of kDt is 1000 samples, or an eighth of the clip.
        clip = AudioClip::CreateSilent("Beep", 1.0f, 1, 8000);
        go = GameObject::Create("Speaker");
        source = go->AddComponent<AudioSource>();
        source->SetPlayOnAwake(false);
        source->SetClip(clip);
    }
    AudioClipPtr clip;
    GameObject* go = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(AudioTest, PlayPositionsAdvanceOnRealTimeByPitch) {
    struct Case {
        const char* name;
        float pitch;
        bool loop;
        float timeScale;
        int frames;
        bool playing;
        float time;
    };
    // The position is frames * 0.125 * pitch. At pitch 2, three frames give 0.75, and a fourth
    // reaches 1.0, where the source stops and reads 0 again. Looping, ten frames give 1.25, which
    // wraps to 0.25. At pitch 0 the source counts as playing though it never moves.
    const std::vector<Case> cases = {
        {"plain", 1, false, 1, 4, true, 0.5f},
        {"time scale 0 does not stop it", 1, false, 0, 4, true, 0.5f},
        {"double pitch", 2, false, 1, 3, true, 0.75f},
        {"ends at the clip's end", 2, false, 1, 4, false, 0},
        {"loops", 1, true, 1, 10, true, 0.25f},
        {"pitch 0 holds", 0, false, 1, 4, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stops what the case before left running and puts the position back to 0, so that each
        // case starts from the beginning.
        source->Stop();
        source->SetPitch(c.pitch);
        source->SetLoop(c.loop);
        Time::SetTimeScale(c.timeScale);
        source->Play();
        EXPECT_TRUE(source->isPlaying());
        Frames(c.frames, kDt);
        EXPECT_EQ(source->isPlaying(), c.playing);
        EXPECT_FLOAT_EQ(source->time(), c.time);
    }
}

// One source is taken through stopped, playing and paused in turn, so each step relies on the
// position the one before left.
TEST_F(AudioTest, TimeWritesSeekOrSetTheNextStart) {
    source->SetTime(0.25f);  // stopped: where Play starts
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    Frame(kDt);
    EXPECT_FLOAT_EQ(source->time(), 0.375f);
    // 0.375 s at 8000 Hz.
    EXPECT_EQ(source->timeSamples(), 3000);
    // Sample 6000 is 0.75 s; the frame that follows adds 0.125.
    source->SetTimeSamples(6000);  // playing: a seek
    Frame(kDt);
    EXPECT_FLOAT_EQ(source->time(), 0.875f);
    source->SetTime(5);  // clamped to the clip
    EXPECT_FLOAT_EQ(source->time(), 1.0f);

    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    // A seek while paused moves the position without resuming: three frames leave it at 0.5, and
    // UnPause goes on from there.
    source->SetTime(0.5f);
    Frames(3, kDt);
    EXPECT_FLOAT_EQ(source->time(), 0.5f);
    source->UnPause();
    Frame(kDt);
    EXPECT_FLOAT_EQ(source->time(), 0.625f);

    // A new clip stops the old one.
    source->SetClip(AudioClip::CreateSilent("Other", 2));
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0);
}

TEST_F(AudioTest, OneShotsOverlapAndEndAfterTheirLength) {
    // Two frames long, so the shots still sound after one frame and are over after the second.
    auto shot = AudioClip::CreateSilent("Shot", 0.25f);
    source->PlayOneShot(shot);
    source->PlayOneShot(shot, 0.5f);
    EXPECT_TRUE(source->isPlaying());
    Frame(kDt);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0);  // the clip itself never started
    Frame(kDt);
    EXPECT_FALSE(source->isPlaying());

    source->Play();
    source->PlayOneShot(shot);
    // The shot has ended by now, but the clip goes on: isPlaying covers both, while time follows
    // the clip only.
    Frames(2, kDt);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.25f);
    source->PlayOneShot(shot);
    source->Stop();  // takes the one-shots along
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, ScheduledPlaybackStartsAtItsTime) {
    Frames(2, kDt);
    // The clock stands at 0.25, so the start is 0.75, a whole number of frames away; the exact
    // comparisons rely on that.
    double start = AudioSettings::dspTime() + 0.5;
    EXPECT_DOUBLE_EQ(AudioSettings::dspTime(), 0.25);
    source->PlayScheduled(start);
    EXPECT_TRUE(source->isPlaying());  // waiting counts as playing, so it is not scheduled twice
    // Three frames bring the clock to 0.625, still before the start. The fourth lands on 0.75,
    // where playback begins at position 0, and only the frames after it move the position.
    Frames(3, kDt);
    EXPECT_FLOAT_EQ(source->time(), 0);
    Frame(kDt);  // dspTime reaches the start
    EXPECT_FLOAT_EQ(source->time(), 0);
    Frames(2, kDt);
    EXPECT_FLOAT_EQ(source->time(), 0.25f);
    // The audio clock is real time.
    Time::SetTimeScale(0);
    double before = AudioSettings::dspTime();
    Frame(kDt);
    EXPECT_DOUBLE_EQ(AudioSettings::dspTime(), before + kDt);
}

TEST_F(AudioTest, EffectiveVolumeCombinesVolumeMasterAndDistance) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->AddComponent<AudioListener>();
    source->SetVolume(0.8f);
    // Between these distances the gain falls in a straight line: at 7 it is (12 - 7) / (12 - 2) =
    // 0.5.
    source->SetMinDistance(2);
    source->SetMaxDistance(12);
    struct Case {
        const char* name;
        float master;
        float blend;
        float distance;
        float gain;
    };
    // The blend mixes full gain with the distance gain. Half blend at distance 7 gives 0.5 * 1 +
    // 0.5 * 0.5 = 0.75, times the volume 0.8 is 0.6. The master multiplies the result: 0.8 * 0.5 *
    // 0.5 = 0.2 in the last case.
    const std::vector<Case> cases = {
        {"2-D ignores distance", 1, 0, 50, 0.8f},
        {"master scales", 0.5f, 0, 50, 0.4f},
        {"3-D inside min", 1, 1, 1, 0.8f},
        {"3-D halfway", 1, 1, 7, 0.4f},
        {"3-D beyond max", 1, 1, 20, 0},
        {"half blend halfway", 1, 0.5f, 7, 0.6f},
        {"master and distance", 0.5f, 1, 7, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioListener::SetVolume(c.master);
        source->SetSpatialBlend(c.blend);
        go->transform()->SetPosition({0, 0, c.distance});
        EXPECT_NEAR(source->effectiveVolume(), c.gain, 1e-5f);
    }
    source->SetMute(true);
    EXPECT_EQ(source->effectiveVolume(), 0);
    // The master volume is clamped, so 3 is stored as 1.
    AudioListener::SetVolume(3);
    EXPECT_EQ(AudioListener::volume(), 1);
}

TEST_F(AudioTest, SwitchingOffStopsAndSwitchingOnDoesNotResume) {
    source->SetLoop(true);
    source->Play();
    Frame(kDt);
    // Deactivating the object stops the source and loses its position, even for a looping clip;
    // activating it again leaves it stopped at 0.
    go->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    go->SetActive(true);
    Frame(kDt);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0);

    source->SetEnabled(false);
    // Play on a disabled source is refused with a warning and is not remembered for the next
    // enable.
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Can not play a disabled audio source"));

    // playOnAwake starts the clip on every enable, from the start.
    source->SetPlayOnAwake(true);
    // The flag has to be set before this call, since enabling is the moment it is read.
    source->SetEnabled(true);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0);
}

TEST_F(AudioTest, ClipAtPointEndsWithItsClipInRealTime) {
    // The temporary object must go away in a paused game too, so its lifetime cannot hang on
    // scaled time.
    Time::SetTimeScale(0);
    AudioSource::PlayClipAtPoint(AudioClip::CreateSilent("Bang", 0.5f), {1, 2, 3}, 0.7f);
    GameObject* temp = GameObject::Find("One shot audio");
    ASSERT_NE(temp, nullptr);
    auto* s = temp->GetComponent<AudioSource>();
    EXPECT_EQ(s->spatialBlend(), 1);
    EXPECT_FLOAT_EQ(s->volume(), 0.7f);
    EXPECT_EQ(temp->transform()->position(), Vector3(1, 2, 3));
    // A tracking pointer that turns false once the object is destroyed. The raw pointer would
    // dangle after the last frame, so the checks below use the handle.
    Ptr<GameObject> handle(temp);
    // The clip lasts 0.5 s, four frames: the object is still there after three and gone after the
    // fourth.
    Frames(3, kDt);
    EXPECT_TRUE(handle);
    Frame(kDt);
    EXPECT_FALSE(handle);
}

TEST_F(AudioTest, ListenerPauseHoldsEverySource) {
    source->Play();
    AudioListener::SetPause(true);
    // The source stays started but stands at 0. When the pause is lifted it continues without
    // catching up the three frames.
    Frames(3, kDt);
    EXPECT_FLOAT_EQ(source->time(), 0);
    AudioListener::SetPause(false);
    Frame(kDt);
    EXPECT_FLOAT_EQ(source->time(), kDt);
}

TEST_F(AudioTest, ClipsAndBackends) {
    // The vector is interleaved: 8820 floats in two channels are 4410 samples, and at 44100 Hz
    // that is 0.1 s.
    auto tone = AudioClip::Create("Tone", std::vector<float>(4410 * 2, 0.5f), 2, 44100);
    ASSERT_NE(tone, nullptr);
    EXPECT_EQ(tone->samples(), 4410);
    EXPECT_FLOAT_EQ(tone->length(), 0.1f);
    EXPECT_FALSE(tone->silent());
    EXPECT_EQ(AudioClip::Create("Bad", {0, 0}, 0, 44100), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "AudioClip 'Bad': 0 channels at 44100 Hz is not a valid format"));
    // A billion seconds is finite but refused as well. NaN is listed because every ordered
    // comparison with it is false, so a plain range check can let it through.
    for (float len : {-1.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), 1e9f})
        EXPECT_EQ(AudioClip::CreateSilent("Endless", len), nullptr) << len;
    EXPECT_TRUE(log.ContainsPrefix(LogLevel::Error, "AudioClip 'Endless': a silent clip needs a finite length"));

    // Tests and headless runs use the null backend; without a device OpenAL falls back to it.
    EXPECT_EQ(AudioBackend::Active(), AudioBackendKind::Null);
    const char* prev = std::getenv("SDL_AUDIODRIVER");
    // Copied at once, as the pointer from getenv may no longer be valid after the setenv below.
    std::string saved = prev ? prev : "";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_EQ(AudioBackend::Select(AudioBackendKind::OpenAL), AudioBackendKind::Null);
    EXPECT_TRUE(log.ContainsPrefix(LogLevel::Warning, "No audio output device could be opened"));
    AudioBackend::Select(AudioBackendKind::Null);
    // The environment belongs to the whole process, so later tests would inherit the dummy driver.
    // A variable that was not set before is removed rather than set to an empty text.
    if (prev) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
    // The model runs the same with either backend.
    source->Play();
    Frame(kDt);
    EXPECT_FLOAT_EQ(source->time(), kDt);
}


TEST_F(AudioTest, TheOutputGroupsVolumesApply) {
    auto mixer = std::make_shared<AudioMixer>("Main");
    auto master = std::make_shared<AudioMixerGroup>();
    master->name = "Master";
    master->audioMixer = mixer;
    master->volumeParameter = "MasterVolume";
    auto sfx = std::make_shared<AudioMixerGroup>();
    sfx->name = "Sfx";
    sfx->audioMixer = mixer;
    sfx->parent = master;
    // A group's own volume is a plain factor, 0.8 * 0.5 = 0.4, while the mixer parameter on its
    // parent is in decibels. Before the parameter is set it leaves the gain alone.
    sfx->volume = 0.5f;
    source->SetVolume(0.8f);
    EXPECT_FLOAT_EQ(source->effectiveVolume(), 0.8f);
    source->SetOutputAudioMixerGroup(sfx);
    EXPECT_FLOAT_EQ(source->effectiveVolume(), 0.4f);
    struct Case {
        float db;
        float gain;
    } cases[] = {{0, 0.4f}, {-6.0206f, 0.2f}, {-20, 0.04f}, {6.0206f, 0.8f}, {-80, 0}};
    // Decibels become a factor of 10^(dB / 20), applied to the 0.4 from above: -20 dB is 0.1 and
    // gives 0.04, and 6.0206 dB doubles it to 0.8. At -80 dB the formula gives 0.00004, which the
    // tolerance counts as 0.
    for (const Case& c : cases) {
        mixer->SetFloat("MasterVolume", c.db);
        EXPECT_NEAR(source->effectiveVolume(), c.gain, 1e-4) << c.db << " dB";
    }
    // A loop in the groups ends the chain instead of hanging.
    master->parent = sfx;
    mixer->SetFloat("MasterVolume", 0);
    // What matters is that the call returns at all; the exact gain of a looped chain is left open.
    EXPECT_GE(source->effectiveVolume(), 0.0f);
    // Cuts the loop before the groups go out of scope, since owning pointers in a ring would keep
    // each other alive.
    master->parent.reset();
}

TEST_F(AudioTest, AStreamedClipPlaysItsLengthLikeAnyOther) {
    // Creating the clip does not need the file to exist. Its length comes from the numbers passed
    // in: 160000 samples at 8000 Hz are 20 seconds.
    auto music = AudioClip::CreateStreamed("Track", "/nowhere/track.ogg", 2, 8000, 8000 * 20);
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->streamed());
    EXPECT_FALSE(music->silent());
    EXPECT_FLOAT_EQ(music->length(), 20);
    source->SetClip(music);
    source->Play();
    Frames(8, 1.0f);  // frames of a second: playback runs on real time
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 8);
    // 8 + 13 seconds pass the 20-second end, so the source stops by the clip's stated length.
    Frames(13, 1.0f);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(AudioClip::CreateStreamed("Bad", "", 2, 8000, 10), nullptr);
}

}  // namespace
