#pragma once
// Components that own an audio source and follow the sound settings, and the settings screen's
// sliders.

#include "engine/audio/AudioSource.h"
#include "engine/scene/SceneAll.h"

namespace Game {

// Keeps its object's source at VolumeEffect x the sound volume (or the game-sound volume, which a
// pause silences), times the music volume for a music player. Music changes alone leave it be.
class BaseSoundController : public engine::Behaviour {
public:
    float VolumeEffect = 1;
    bool IsInGameSound = false;
    bool IsMusicPlayer = false;

protected:
    void Awake() override;

private:
    void Apply(float value);
    engine::Ptr<engine::AudioSource> source;
};

// The settings screen: re-applies both volumes when it starts; the sliders call the two actions.
class LocalSoundManager : public engine::Behaviour {
public:
    void SetSoundVolume(float value);
    void SetMusicVolume(float value);

protected:
    void Start() override;
};

}  // namespace Game
