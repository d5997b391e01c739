/*
 * Keeps an audio source's volume in step with the sound settings. Waking caches the source,
 * applies the current sound value once and subscribes for later changes; the settings screen
 * writes its sliders' values into the same SoundManager.
 */
#include "game/core/BaseSoundController.h"

#include "game/core/SoundManager.h"

namespace Game {

void BaseSoundController::Awake() {
    auto* s = GetComponent<engine::AudioSource>();
    if (!s) return;
    source = s;
    auto& sounds = SoundManager::Instance();
    Apply(sounds.GetSoundValue());
    sounds.AddValueChangeByType(IsInGameSound ? SoundManager::SoundType::GameSound : SoundManager::SoundType::Sound, this,
                                [this](float v) { Apply(v); });
}

void BaseSoundController::Apply(float value) {
    auto* s = source.get();
    if (!s) return;
    float volume = VolumeEffect * value;
    // Music volume is read at apply time: VolumeEffect 0.5, sound 0.8 and music 0.5 give 0.2.
    if (IsMusicPlayer) volume *= SoundManager::Instance().GetMusicValue();
    s->SetVolume(volume);
}

void LocalSoundManager::Start() {
    auto& sounds = SoundManager::Instance();
    sounds.SetSoundValue(sounds.GetSoundValue());
    sounds.SetMusicValue(sounds.GetMusicValue());
}

void LocalSoundManager::SetSoundVolume(float value) { SoundManager::Instance().SetSoundValue(value); }
void LocalSoundManager::SetMusicVolume(float value) { SoundManager::Instance().SetMusicValue(value); }

}  // namespace Game
