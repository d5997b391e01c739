#pragma once
// Sound settings. For now only the game-sound mute switch that pausing sets.

#include "engine/scene/Singleton.h"

namespace Game {

class SoundManager {
public:
    // A plain object made on first use; it lives for the whole run.
    static SoundManager& Instance() { return engine::PlainSingleton<SoundManager>(); }

    bool GameSoundMuted() const { return gameSoundMuted; }
    void SetGameSoundMuted(bool muted) { gameSoundMuted = muted; }

private:
    bool gameSoundMuted = false;
};

}  // namespace Game
