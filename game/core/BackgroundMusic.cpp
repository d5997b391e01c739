#include "game/core/BackgroundMusic.h"

#include "engine/audio/AudioSource.h"

namespace Game {

void BackgroundMusic::Awake() {
    if (!instance.Register(this)) return;
    engine::DontDestroyOnLoad(gameObject());
    thisAudio = GetComponent<engine::AudioSource>();
    if (!thisAudio) thisAudio = gameObject()->AddComponent<engine::AudioSource>();
}

void BackgroundMusic::PlayTimeQuestClip() {
    BlockRadio = true;
    auto* source = thisAudio.get();
    if (!source) return;
    source->SetClip(TimeQuestClip);
    source->SetLoop(true);
    if (!source->isPlaying()) source->Play();
}

void BackgroundMusic::StopTimeQuestClip() {
    BlockRadio = false;
    if (auto* source = thisAudio.get()) source->Stop();
}

bool BackgroundMusic::PlaysTimeQuestClip() const {
    auto* source = thisAudio.get();
    return source && BlockRadio && source->isPlaying();
}

}  // namespace Game
