#pragma once
// The two volumes the player chooses (sound and music, stored in the profile) and three mute
// switches that are not stored. Listeners hear every change; components that own an audio source
// follow them (BaseSoundController, the point sounds, ambient zones, the background music).
//
// Listeners are bound to the object that owns them: once it is destroyed they drop out, so a
// Game reload or a pause never reaches a component of the scene before.

#include <functional>

#include "engine/audio/AudioClip.h"
#include "engine/base/Event.h"
#include "engine/base/Math.h"
#include "engine/scene/Singleton.h"

namespace Game {

class SoundManager {
public:
    // Sound and GameSound share the sound volume; GameSound is the part a pause silences.
    enum class SoundType { Sound = 0, Music = 1, GameSound = 2 };
    using ValueChanged = engine::Event<float>;

    ValueChanged SoundChanged, GameSoundChanged, MusicChanged;

    // Reads both volumes from the profile.
    SoundManager();

    // A plain object made on first use; it lives for the whole run.
    static SoundManager& Instance() { return engine::PlainSingleton<SoundManager>(); }

    // Tells SoundChanged (0 while sound is muted), then GameSoundChanged (0 while game sound is
    // muted), then stores the volume and writes it to the profile.
    void SetSoundValue(float value);
    // Tells MusicChanged (0 while music is muted), stores the volume and writes it.
    void SetMusicValue(float value);
    float GetSoundValue() const { return _soundValue; }
    float GetMusicValue() const { return _musicValue; }
    // The music volume for Music, the sound volume otherwise.
    float GetValueByType(SoundType type) const { return type == SoundType::Music ? _musicValue : _soundValue; }
    void SetValueByType(float value, SoundType type);

    // Adds a listener to the event of the type (none for another value), tied to its owner.
    void AddValueChangeByType(SoundType type, engine::Object* owner, std::function<void(float)> listener);

    // A write stores the switch and re-applies the current volume, so listeners hear 0 or the
    // volume and the profile is written again.
    bool SoundMuted() const { return _soundMuted; }
    void SetSoundMuted(bool muted);
    bool GameSoundMuted() const { return _gameSoundMuted; }
    void SetGameSoundMuted(bool muted);
    bool MusicMuted() const { return _musicMuted; }
    void SetMusicMuted(bool muted);

    // The clip once at the position (a temporary source that ends with it), at the music volume
    // for Music and the sound volume otherwise; the mute switches do not apply.
    static void PlaySoundAtPosition(const engine::AudioClipPtr& clip, const engine::Vector3& position, SoundType type);

private:
    bool _soundMuted = false, _gameSoundMuted = false, _musicMuted = false;
    float _soundValue = 1, _musicValue = 1;
};

}  // namespace Game
