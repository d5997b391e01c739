/*
 * Every change of volume or mute goes through the two volume setters: a mute setter flips its
 * switch and hands the stored volume back to them. Muting changes just what listeners hear, so the
 * stored volume survives and unmuting restores it.
 */
#include "game/core/SoundManager.h"

#include "engine/audio/AudioSource.h"
#include "game/core/BaseProfile.h"

namespace Game {

SoundManager::SoundManager() : _soundValue(BaseProfile::SoundVolume()), _musicValue(BaseProfile::MusicVolume()) {}

// Listeners run before the new volume is stored, so one that calls GetSoundValue still reads the
// old value and should use its argument. At 0.7 with game sound muted, SoundChanged hears 0.7,
// GameSoundChanged hears 0, and 0.7 is stored.
void SoundManager::SetSoundValue(float value) {
    SoundChanged.Invoke(_soundMuted ? 0.0f : value);
    GameSoundChanged.Invoke(_gameSoundMuted ? 0.0f : value);
    _soundValue = value;
    BaseProfile::SetSoundVolume(value);
}

void SoundManager::SetMusicValue(float value) {
    MusicChanged.Invoke(_musicMuted ? 0.0f : value);
    _musicValue = value;
    BaseProfile::SetMusicVolume(value);
}

void SoundManager::SetValueByType(float value, SoundType type) {
    if (type == SoundType::Music) SetMusicValue(value);
    else SetSoundValue(value);
}

void SoundManager::AddValueChangeByType(SoundType type, engine::Object* owner, std::function<void(float)> listener) {
    switch (type) {
        case SoundType::Sound: SoundChanged.AddBound(owner, std::move(listener)); break;
        case SoundType::Music: MusicChanged.AddBound(owner, std::move(listener)); break;
        case SoundType::GameSound: GameSoundChanged.AddBound(owner, std::move(listener)); break;
    }
}

void SoundManager::SetSoundMuted(bool muted) {
    _soundMuted = muted;
    SetSoundValue(_soundValue);
}

// SoundChanged listeners are told again too, since both events share one setter.
void SoundManager::SetGameSoundMuted(bool muted) {
    _gameSoundMuted = muted;
    SetSoundValue(_soundValue);
}

void SoundManager::SetMusicMuted(bool muted) {
    _musicMuted = muted;
    SetMusicValue(_musicValue);
}

void SoundManager::PlaySoundAtPosition(const engine::AudioClipPtr& clip, const engine::Vector3& position, SoundType type) {
    engine::AudioSource::PlayClipAtPoint(clip, position, Instance().GetValueByType(type));
}

}  // namespace Game
