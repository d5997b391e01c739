// The background music and the radio on the null backend, with real clip lengths and stepped
// time: one player per run, the menu playlist that never repeats a clip, the timed-quest loop that
// blocks the radio, and the radio's live stations (resume, new clips, the "Radio" axis on release).

#include <string>
#include <vector>

#include "engine/input/VirtualInput.h"
#include "game/core/BackgroundMusic.h"
#include "game/core/BaseProfile.h"
#include "game/core/InGameLogManager.h"
#include "game/core/RadioManager.h"
#include "game/core/SoundManager.h"
#include "game/core/SystemSettingsList.h"
#include "tests/support/SoundFixture.h"

namespace sound_test {
namespace {

using Game::BackgroundMusic;
using Game::RadioManager;

// The music player and the radio share one audio source, the one that Source() returns. Tests
// build the player first and the radio second, then step time and read clip, position and loop
// state from that source.
class RadioTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        // The scene registry outlives a single test, so both names are registered once, and
        // finding the second one proves that both are there. The scenes are empty: only their
        // names matter to the player.
        if (!engine::SceneManager::Exists("RadioMenu")) {
            engine::SceneManager::Register("Menu", 900, [](engine::Scene&) {});
            engine::SceneManager::Register("RadioMenu", 901, [](engine::Scene&) {});
        }
    }
    BackgroundMusic* MakeMusic(std::vector<engine::AudioClipPtr> clips) {
        auto* go = engine::GameObject::Create("BackgroundMusic");
        // The object stays inactive while its source, clips and quest loop are filled in, so the
        // player starts with everything set once it is activated.
        go->SetActive(false);
        // Without this the source could start by itself, and the tests could not tell who began
        // the sound.
        go->AddComponent<engine::AudioSource>()->SetPlayOnAwake(false);
        auto* music = go->AddComponent<BackgroundMusic>();
        music->Clips = std::move(clips);
        // One second long, so that a run of a few seconds shows whether it really loops.
        music->TimeQuestClip = Silent("QuestLoop", 1);
        go->SetActive(true);
        return music;
    }
    RadioManager* MakeRadio(std::vector<RadioManager::RadioStation> stations) {
        auto* go = engine::GameObject::Create("RadioManager");
        auto* radio = go->AddComponent<RadioManager>();
        // The stations arrive only after the component has been added, so callers switch the radio
        // on themselves once this returns.
        radio->RadioStations = std::move(stations);
        return radio;
    }
    static RadioManager::RadioStation Station(const std::string& name, std::vector<engine::AudioClipPtr> clips) {
        // Clip index and saved times keep their defaults, which is what marks a station as never
        // played.
        RadioManager::RadioStation s;
        s.Name = name;
        s.AudioClips = std::move(clips);
        return s;
    }
    // Needs a living player, so MakeMusic must have been called before.
    engine::AudioSource* Source() { return BackgroundMusic::Instance()->GetAudioSource(); }
};

TEST_F(RadioTest, TheMenuPlaylistNeverPlaysOneClipTwiceRunning) {
    // The playlist needs both the finished benchmark and the scene named "Menu"; without either,
    // PlayClips refuses.
    Game::BaseProfile::StoreValue(true, engine::ToString(Game::SystemSettingsList::PerformanceDetected));
    engine::SceneManager::LoadScene("Menu");
    auto a = Silent("A", 0.1f), b = Silent("B", 0.1f), c = Silent("C", 0.1f);
    MakeMusic({a, b, c});
    ASSERT_TRUE(BackgroundMusic::Instance()->PlayClips());
    std::vector<std::string> played;
    bool wasPlaying = false;
    for (int i = 0; i < 400 && played.size() < 40; ++i) {
        Frame();
        const bool playing = Source()->isPlaying();
        // Only the change from silence to sound counts as a new clip. A clip that is heard over
        // several frames is therefore written down once.
        if (playing && !wasPlaying) played.push_back(Source()->clip()->name());
        wasPlaying = playing;
    }
    // Guards the loop below, which would pass without checking anything if hardly any clips had
    // been played.
    ASSERT_GE(played.size(), 30u);
    for (std::size_t i = 1; i < played.size(); ++i) EXPECT_NE(played[i], played[i - 1]) << i;
}

TEST_F(RadioTest, ThePlaylistPlaysOnlyInTheMenuAfterTheBenchmarkAndOnePlayerLivesPerRun) {
    struct Case {
        const char* scene;
        bool benchmarked, plays;
    };
    // Each of the first two cases lacks one condition, the benchmark or the menu scene; only the
    // third has both.
    for (const Case& c : std::vector<Case>{{"Menu", false, false}, {"RadioMenu", true, false}, {"Menu", true, true}}) {
        Game::BaseProfile::StoreValue(c.benchmarked, engine::ToString(Game::SystemSettingsList::PerformanceDetected));
        engine::SceneManager::LoadScene(c.scene);
        // The player outlives a scene load, so a new one is made only when none is there yet.
        if (!BackgroundMusic::Instance()) MakeMusic({Silent("A", 5)});
        // Held by a Ptr, which turns false once the surplus player has destroyed itself.
        engine::Ptr<BackgroundMusic> second(MakeMusic({Silent("B", 5)}));
        Frames(3);
        EXPECT_FALSE(second) << "a second player destroys itself";
        EXPECT_EQ(BackgroundMusic::Instance()->PlayClips(), c.plays) << c.scene << c.benchmarked;
        EXPECT_EQ(Source()->isPlaying(), c.plays) << c.scene << c.benchmarked;
    }
}

TEST_F(RadioTest, TheTimedQuestLoopBlocksTheRadioAndItsEndLetsTheRadioStepOnAgain) {
    MakeMusic({});
    auto* radio = MakeRadio({Station("One", {Silent("T1", 20), Silent("T2", 20)})});
    radio->EnableRadio();
    ASSERT_TRUE(radio->IsPlaying());
    BackgroundMusic::Instance()->PlayTimeQuestClip();
    EXPECT_FALSE(radio->IsPlaying());
    EXPECT_TRUE(radio->BlockRadio);
    EXPECT_TRUE(BackgroundMusic::Instance()->PlaysTimeQuestClip());
    EXPECT_TRUE(Source()->loop());
    // Asking for the radio during the quest loop must have no effect, not even taking the shared
    // source away from the loop.
    radio->EnableRadio();
    EXPECT_FALSE(radio->IsPlaying()) << "blocked";
    Run(3);
    EXPECT_TRUE(Source()->isPlaying()) << "the loop goes on past its 1 s";
    // Ending the loop does three things: it silences the source, clears its loop flag and lifts
    // the block, so the next EnableRadio works again.
    BackgroundMusic::Instance()->StopTimeQuestClip();
    EXPECT_FALSE(Source()->isPlaying());
    EXPECT_FALSE(Source()->loop()) << "no longer looping";
    radio->EnableRadio();
    ASSERT_TRUE(radio->IsPlaying());
    // A clip that ends is followed by another from its start (the source no longer loops).
    Source()->SetTime(19.9f);
    Run(0.3f);
    EXPECT_TRUE(Source()->isPlaying());
    EXPECT_LT(Source()->time(), 1.0f);
}

TEST_F(RadioTest, AStationLeftAndFoundAgainPlaysOnAsIfLive) {
    MakeMusic({});
    auto log = engine::GameObject::Create("Log")->AddComponent<Game::InGameLogManager>();
    // Rock has two clips so that there is another one to change to when the first has run out.
    auto* radio = MakeRadio({Station("Rock", {Silent("R1", 100), Silent("R2", 100)}), Station("Jazz", {Silent("J1", 100)})});
    radio->EnableRadio();
    // Put the Rock station on its first clip, 10 s in.
    while (radio->CurrentRadioIndex() != 0) radio->NextStation();
    // Sets clip and position by hand to get a known start: whichever clip the station has chosen,
    // it is now 10 s in.
    Source()->SetClip(radio->RadioStations[0].AudioClips[radio->RadioStations[0].CurrentClipIndex]);
    if (!Source()->isPlaying()) Source()->Play();
    Source()->SetTime(10);
    const std::string rockClip = Source()->clip()->name();
    radio->NextStation();  // to Jazz: Rock is left 10 s into its clip
    EXPECT_EQ(log->Queue.back().Text, "Jazz");
    EXPECT_EQ(log->Queue.back().Type, Game::MessageType::RadioName);
    // The position is saved at the moment of leaving; together with the time spent away it gives
    // the place to resume.
    EXPECT_FLOAT_EQ(radio->RadioStations[0].LastClipTime, 10);
    Run(30);
    radio->PrevStation();  // back 30 s later: 40 s into the same clip
    EXPECT_EQ(Source()->clip()->name(), rockClip);
    EXPECT_NEAR(Source()->time(), 40, 0.05f);
    radio->NextStation();
    // Rock was left again at about 40 s, and 40 + 95 = 135 is beyond the clip's 100 s, so there is
    // no position left to resume at.
    Run(95);
    radio->PrevStation();  // 95 s later the clip would have ended: another one
    EXPECT_NE(Source()->clip()->name(), rockClip);
    EXPECT_EQ(log->Queue.back().Text, "Rock");
}

TEST_F(RadioTest, AFreshStationStartsAtTheGameTimeOrSomewhereInItsClip) {
    MakeMusic({});
    // Moves the game time to 5 s, which becomes the starting offset of a station that was never
    // played.
    Run(5);
    auto* radio = MakeRadio({Station("Long", {Silent("L", 100)})});
    radio->EnableRadio();
    EXPECT_NEAR(Source()->time(), 5, 0.03f) << "never played: the offset is the game time since the station's (zero) times";
    radio->DisableRadio();
    EXPECT_FALSE(Source()->isPlaying());
    engine::DestroyImmediate(radio->gameObject());
    // Past the clip's end: a random position in [0, length - 1.5].
    Run(35);
    std::vector<float> starts;
    // A new radio each time, because a station that has played would resume where it was left
    // instead of drawing a new start.
    for (int i = 0; i < 20; ++i) {
        auto* shorter = MakeRadio({Station("Short", {Silent("S", 10)})});
        shorter->EnableRadio();
        starts.push_back(Source()->time());
        shorter->DisableRadio();
        engine::DestroyImmediate(shorter->gameObject());
    }
    for (float t : starts) {
        EXPECT_GE(t, 0);
        // The upper bound is 10 - 1.5 = 8.5 s, so some of the clip is always left to hear.
        EXPECT_LE(t, 10 - RadioManager::ClipOffset);
    }
    // Twenty starts spread over more than a second show that the position varies; a fixed start
    // would pass both range checks above.
    EXPECT_GT(*std::max_element(starts.begin(), starts.end()) - *std::min_element(starts.begin(), starts.end()), 1.0f);
}

TEST_F(RadioTest, TheRadioAxisChangesTheStationOnceOnRelease) {
    MakeMusic({});
    auto* radio = MakeRadio({Station("A", {Silent("A1", 50)}), Station("B", {Silent("B1", 50)}), Station("C", {Silent("C1", 50)})});
    radio->EnableRadio();
    Frame();
    const int start = radio->CurrentRadioIndex();
    engine::VirtualInput::SetAxis("Radio", 1);
    Frames(10);
    EXPECT_EQ(radio->CurrentRadioIndex(), start) << "held: no change yet";
    // Letting go is what counts: one step for the whole press, however many frames the axis was
    // held.
    engine::VirtualInput::SetAxis("Radio", 0);
    Frame();
    // The index wraps around: from station 2 the next is (2 + 1) % 3 = 0.
    EXPECT_EQ(radio->CurrentRadioIndex(), (start + 1) % 3);
    // The axis stays at rest for these frames, so the station must not move a second time.
    Frames(5);
    EXPECT_EQ(radio->CurrentRadioIndex(), (start + 1) % 3);
    engine::VirtualInput::SetAxis("Radio", -1);
    Frames(3);
    engine::VirtualInput::SetAxis("Radio", 0);
    Frame();
    // Releasing the negative side steps one station back, which cancels the step made before.
    EXPECT_EQ(radio->CurrentRadioIndex(), start);
}

TEST_F(RadioTest, EmptyStationsAndClipListsPlayNothingAndNeverIndexOutOfRange) {
    MakeMusic({});
    auto* none = MakeRadio({});
    // With no stations there is no valid index at all, so switching on and stepping either way
    // must all do nothing.
    none->EnableRadio();
    none->NextStation();
    none->PrevStation();
    Run(0.1f);
    EXPECT_FALSE(Source()->isPlaying());
    engine::DestroyImmediate(none->gameObject());
    // Here the station index is valid, but the station has no clip to choose from, which is a
    // separate case from an empty station list.
    auto* silent = MakeRadio({Station("Empty", {})});
    silent->EnableRadio();
    silent->NextStation();
    Run(0.1f);
    EXPECT_FALSE(Source()->isPlaying());
    BackgroundMusic::Instance()->PlayOther();  // an empty playlist
    EXPECT_FALSE(Source()->isPlaying());
}

}  // namespace
}  // namespace sound_test
