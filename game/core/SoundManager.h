#pragma once
// Sound settings. For now only the game-sound mute switch that pausing sets.

namespace Game {

class SoundManager {
public:
    static bool GameSoundMuted();
    static void SetGameSoundMuted(bool muted);
};

}  // namespace Game
