#pragma once
// The one music player of the run: a random playlist in the menu (once the first-run benchmark
// has run), a looping clip during timed quests, and the source the in-vehicle radio borrows.

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"

namespace Game {

class BackgroundMusic : public engine::Behaviour {
public:
    std::vector<engine::AudioClipPtr> Clips;  // the menu playlist
    engine::AudioClipPtr TimeQuestClip;
    bool PlayBackgroundInGameScene = false;  // not used
    float MusicVolumeFactor = 1;

    // The first one of the run; null before it woke.
    static BackgroundMusic* Instance() { return instance.Get(); }

    engine::AudioSource* GetAudioSource() const { return _thisAudio.get(); }
    bool PlayClips() const { return playClips; }
    // A random playlist clip, never the one played last (when there are two or more).
    void PlayOther();
    // A timed quest starts: the radio goes off and stays blocked, the loop plays.
    void PlayTimeQuestClip();
    // The quest is over: the radio may play again and the source stops (and no longer loops, so
    // the playlist and the radio's end-of-clip step go on afterwards).
    void StopTimeQuestClip();
    bool PlaysTimeQuestClip() const;

protected:
    void Awake() override;
    void OnDestroy() override;
    void FixedUpdate() override;

private:
    void SceneLoaded();

    engine::Ptr<engine::AudioSource> _thisAudio;
    bool playClips = false;
    engine::AudioClipPtr lastPlayed;
    engine::EventToken loadedToken = 0;
    static inline engine::SceneSingleton<BackgroundMusic> instance{
        {.missing = engine::WhenMissing::ReturnNull, .second = engine::WhenSecond::DestroyNewcomer}};
};

}  // namespace Game
