#pragma once
// The persistent music player. During a timed quest it blocks the radio and loops the quest's clip.
//
// Built so far: the timed-quest clip. The menu playlist and the radio's use of its source come
// with the sound.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"

namespace Game {

class BackgroundMusic : public engine::Behaviour {
public:
    engine::AudioClipPtr TimeQuestClip;
    bool BlockRadio = false;

    // The registered player or null (one per run; a later one destroys its own object).
    static BackgroundMusic* Instance() { return instance.Get(); }

    // Blocks the radio and loops the timed-quest clip unless something plays.
    void PlayTimeQuestClip();
    // Unblocks the radio and stops the source.
    void StopTimeQuestClip();
    bool PlaysTimeQuestClip() const;

protected:
    void Awake() override;
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<BackgroundMusic> instance{
        {.missing = engine::WhenMissing::ReturnNull, .second = engine::WhenSecond::DestroyNewcomer}};
    engine::Ptr<engine::AudioSource> thisAudio;
};

}  // namespace Game
