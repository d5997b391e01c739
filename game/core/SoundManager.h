#pragma once
// Sound settings. For now the game-sound mute switch that pausing sets and the volumes as the
// game reads them (full until the stored volumes come with the sound settings).

#include "engine/scene/Singleton.h"

namespace Game {

class SoundManager {
public:
    // Sound and GameSound share the sound volume; GameSound is the part a pause silences.
    enum class SoundType { Sound = 0, Music = 1, GameSound = 2 };

    // A plain object made on first use; it lives for the whole run.
    static SoundManager& Instance() { return engine::PlainSingleton<SoundManager>(); }

    // The music volume for Music, the sound volume otherwise.
    float GetValueByType(SoundType type) const { return type == SoundType::Music ? musicValue : soundValue; }

    bool GameSoundMuted() const { return gameSoundMuted; }
    void SetGameSoundMuted(bool muted) { gameSoundMuted = muted; }

private:
    bool gameSoundMuted = false;
    float soundValue = 1;
    float musicValue = 1;
};

}  // namespace Game
