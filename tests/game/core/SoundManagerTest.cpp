// The volumes and mute switches and who follows them: the order listeners hear a change in, the
// profile writes, owners destroyed with their scene, sources kept at their volumes, and the point
// sounds by kind and by name on pooled sound objects.

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "game/core/BaseProfile.h"
#include "game/core/BaseSoundController.h"
#include "game/core/GameplayUtils.h"
#include "game/core/PointSoundManager.h"
#include "game/core/SoundManager.h"
#include "tests/support/SoundFixture.h"

namespace sound_test {
namespace {

using Game::SoundManager;
using Type = SoundManager::SoundType;
using skyline_test::Journal;

class SoundManagerTest : public SoundTest {
protected:
    // A listener owned by a fresh object, journalling "<tag> <value>".
    engine::GameObject* Listen(Type type, const std::string& tag) {
        auto* owner = engine::GameObject::Create("Listener " + tag);
        // The listener is tied to the owner's life, which is why the owner is returned for a test
        // to destroy. The tag is captured by value because the callback outlives this call.
        SoundManager::Instance().AddValueChangeByType(type, owner, [tag](float v) {
            Journal().push_back(tag + " " + engine::Format("{0}", v));
        });
        return owner;
    }
};

TEST_F(SoundManagerTest, ASoundChangeTellsSoundThenGameSoundThenWritesTheProfile) {
    auto& sounds = SoundManager::Instance();
    EXPECT_FLOAT_EQ(sounds.GetSoundValue(), 1) << "the profile's default";
    Listen(Type::Sound, "sound");
    Listen(Type::GameSound, "game");
    Listen(Type::Music, "music");
    sounds.SetSoundValue(0.5f);
    // Game sound follows the sound volume, so one write reaches both listeners, sound first.
    // Unmuted, both hear the same 0.5.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"sound 0.5", "game 0.5"})) << "music changes alone";
    EXPECT_FLOAT_EQ(Game::BaseProfile::SoundVolume(), 0.5f);
    Journal().clear();
    // A pause mutes the game sound only, and writes the volume again.
    Game::BaseProfile::SetSoundVolume(0.9f);
    // The profile was just set to 0.9 without telling the manager. Reading 0.5 afterwards shows
    // that the switch writes the manager's own volume back over it.
    sounds.SetGameSoundMuted(true);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"sound 0.5", "game 0"}));
    EXPECT_FLOAT_EQ(Game::BaseProfile::SoundVolume(), 0.5f);
    Journal().clear();
    sounds.SetMusicMuted(true);
    sounds.SetMusicValue(0.25f);
    sounds.SetMusicMuted(false);
    // A volume set while muted is stored but announced as 0, and lifting the mute announces the
    // stored 0.25. Hence two zeros before the real value.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"music 0", "music 0", "music 0.25"}));
    EXPECT_FLOAT_EQ(Game::BaseProfile::MusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(sounds.GetValueByType(Type::Music), 0.25f);
    // Game sound is still muted here, so this returns the volume that was set, not the 0 its
    // listeners last heard.
    EXPECT_FLOAT_EQ(sounds.GetValueByType(Type::GameSound), 0.5f);
}

TEST_F(SoundManagerTest, TheVolumesAreReadFromTheProfileWhenTheManagerIsMade) {
    // Both writes come before the first Instance() call in this test, because the manager picks
    // the volumes up when it is made.
    Game::BaseProfile::SetSoundVolume(0.3f);
    Game::BaseProfile::SetMusicVolume(0.7f);
    EXPECT_FLOAT_EQ(SoundManager::Instance().GetSoundValue(), 0.3f);
    EXPECT_FLOAT_EQ(SoundManager::Instance().GetMusicValue(), 0.7f);
}

TEST_F(SoundManagerTest, ListenersOfADestroyedOwnerAreNeverCalledAgain) {
    engine::GameObject* gone = Listen(Type::GameSound, "old scene");
    Listen(Type::GameSound, "kept");
    // Destroyed at once, as no frame runs before the pause. Both listeners have the same type, so
    // a surviving one would add its own "old scene" lines to the journal.
    engine::DestroyImmediate(gone);
    Game::GameplayUtils::PauseGame();
    Game::GameplayUtils::ResumeGame();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"kept 0", "kept 1"}));
}

TEST_F(SoundManagerTest, ASourceFollowsTheVolumesAsItsSwitchesSay) {
    SoundManager::Instance().SetSoundValue(0.8f);
    SoundManager::Instance().SetMusicValue(0.5f);
    struct Case {
        // A plain source plays at sound volume times VolumeEffect, 0.8 * 0.5 = 0.4. A music player
        // also multiplies by the music volume, 0.4 * 0.5 = 0.2. The pause brings only the in-game
        // source to 0.
        bool inGame, music;
        float start, paused, musicHalved;
    };
    // VolumeEffect 0.5 throughout.
    for (const Case& c : std::vector<Case>{{false, false, 0.4f, 0.4f, 0.4f},
                                           {true, false, 0.4f, 0.0f, 0.4f},
                                           {false, true, 0.2f, 0.2f, 0.2f}}) {
        // Authored while off, as a scene would, so the settings are in place when it wakes.
        auto* go = engine::GameObject::Create("Speaker");
        go->SetActive(false);
        auto* source = go->AddComponent<engine::AudioSource>();
        auto* controller = go->AddComponent<Game::BaseSoundController>();
        controller->VolumeEffect = 0.5f;
        controller->IsInGameSound = c.inGame;
        controller->IsMusicPlayer = c.music;
        go->SetActive(true);
        EXPECT_FLOAT_EQ(source->volume(), c.start) << c.inGame << c.music;
        Game::GameplayUtils::PauseGame();
        EXPECT_FLOAT_EQ(source->volume(), c.paused) << c.inGame << c.music;
        Game::GameplayUtils::ResumeGame();
        SoundManager::Instance().SetMusicValue(0.25f);
        EXPECT_FLOAT_EQ(source->volume(), c.musicHalved) << "music changes alone leave it be";
        // The manager outlives the row, and the next row's start value counts on a music volume of
        // 0.5.
        SoundManager::Instance().SetMusicValue(0.5f);
        engine::DestroyImmediate(go);
    }
}

class PointSoundsTest : public SoundManagerTest {
protected:
    void SetUp() override {
        SoundManagerTest::SetUp();
        // Together with the manager's Volume of 0.8 this scales each clip's own volume by 0.4.
        SoundManager::Instance().SetSoundValue(0.5f);
        auto* go = engine::GameObject::Create("PointSoundManager");
        // Kept off until the template, volume and clips are set, so that the manager wakes with
        // them in place.
        go->SetActive(false);
        manager = go->AddComponent<Game::PointSoundManager>();
        manager->pointSound = engine::Templates::Find("TestPointSound");
        manager->Volume = 0.8f;
        // The two Booms share a name and a kind but differ in length and volume, so a test can
        // tell which config was picked. A request by kind may take either, while a request by name
        // takes the later one.
        manager->AudioClips = {
            {"Boom", nullptr, Silent("BoomA", 1.0f), 1, Game::TypeOfSound::Explosion},
            {"Boom", nullptr, Silent("BoomB", 2.0f), 0.5f, Game::TypeOfSound::Explosion},
            {"QwestFailed", nullptr, Silent("Sting", 0.5f), 1, Game::TypeOfSound::None},
        };
        go->SetActive(true);
    }
    std::vector<engine::AudioSource*> Playing() {
        std::vector<engine::AudioSource*> out;
        for (auto* s : engine::FindObjectsOfType<engine::AudioSource>())
            if (s->isPlaying()) out.push_back(s);
        return out;
    }
    Game::PointSoundManager* manager = nullptr;
};

TEST_F(PointSoundsTest, ASoundOfAKindPlaysOneOfItsClipsAtItsVolumeAndGoesBackAfterItsLength) {
    std::vector<std::string> clips;
    // Forty requests serve two checks: both clips of the kind should turn up, and the journal has
    // to overflow its 32 entries. Each clip name is copied out at once because older entries are
    // dropped.
    for (int i = 0; i < 40; ++i) {
        manager->PlaySoundAtPoint({1, 2, 3}, Game::TypeOfSound::Explosion);
        clips.push_back(manager->PlayedSounds.back().Clip);
    }
    EXPECT_NE(std::find(clips.begin(), clips.end(), "BoomA"), clips.end());
    EXPECT_NE(std::find(clips.begin(), clips.end(), "BoomB"), clips.end());
    EXPECT_EQ(manager->PlayedSounds.size(), 32u) << "the last 32";
    // Longer than BoomB's 2 s, so no earlier copy is still sounding when the next part expects
    // exactly one playing source.
    Run(2.2f);  // the copies go back
    ASSERT_TRUE(Playing().empty());

    manager->PlaySoundAtPoint({1, 2, 3}, std::string("Boom"));
    EXPECT_EQ(manager->PlayedSounds.back().Clip, "BoomB") << "by name, the last config of that name";
    // Config volume 0.5, manager Volume 0.8 and sound volume 0.5 multiply to 0.2.
    EXPECT_FLOAT_EQ(manager->PlayedSounds.back().Volume, 0.5f * 0.8f * 0.5f);
    auto playing = Playing();
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_EQ(playing[0]->transform()->position(), engine::Vector3(1, 2, 3));
    engine::GameObject* copy = playing[0]->gameObject();
    // The copy must stay taken until its clip ends: at 1.9 s of 2 it is in use, and at 2.1 s it
    // has been returned to the pool.
    Run(1.9f);
    EXPECT_TRUE(pools->IsInUse(copy));
    Run(0.2f);
    EXPECT_FALSE(pools->IsInUse(copy)) << "back after the clip's 2 s";
}

TEST_F(PointSoundsTest, UnknownKindsAndNamesAreLoggedAndPlayNothing) {
    manager->PlaySoundAtPoint({0, 0, 0}, Game::TypeOfSound::Klaxon);
    manager->PlaySoundAtPoint({0, 0, 0}, std::string("Nope"));
    // A null clip takes another path from a failed lookup: it logs no error and is journalled with
    // an empty clip name, yet no source plays. The two lookups above log an error and leave no
    // journal entry.
    manager->PlaySoundAtPoint({0, 0, 0}, nullptr, 1.0f);
    EXPECT_EQ(log.Texts(engine::LogLevel::Error), (std::vector<std::string>{"Wrong type", "Wrong sound name"}));
    ASSERT_EQ(manager->PlayedSounds.size(), 1u) << "only the request with a clip argument is journalled";
    EXPECT_EQ(manager->PlayedSounds.back().Clip, "");
    EXPECT_TRUE(Playing().empty());
}

TEST_F(PointSoundsTest, APauseSilencesSoundsStartedWhilePausedAndTheResumeBringsThemBack) {
    Game::GameplayUtils::PauseGame();
    manager->PlaySoundAtPoint({0, 0, 0}, std::string("QwestFailed"));
    // The request is still accepted and journalled during a pause. Muted game sound makes its
    // volume 0.
    EXPECT_FLOAT_EQ(manager->PlayedSounds.back().Volume, 0);
    Game::GameplayUtils::ResumeGame();
    manager->PlaySoundAtPoint({0, 0, 0}, std::string("QwestFailed"));
    // The clip's own volume is 1, so a request made after the resume gets 0.5 * 0.8 = 0.4.
    EXPECT_FLOAT_EQ(manager->PlayedSounds.back().Volume, 0.5f * 0.8f);
}

TEST_F(PointSoundsTest, WithoutAManagerCallersGetNullAfterTheLoggedError) {
    engine::DestroyImmediate(manager->gameObject());
    // Callers have to check for null. The lookup itself writes the error, and this single call
    // accounts for the one line expected below.
    EXPECT_EQ(Game::PointSoundManager::Instance(), nullptr);
    EXPECT_EQ(log.Texts(engine::LogLevel::Error), (std::vector<std::string>{"PointSoundManager is no initialized"}));
}

}  // namespace
}  // namespace sound_test
