#include "game/core/SoundManager.h"

namespace Game {

namespace {
bool gameSoundMuted = false;
}

bool SoundManager::GameSoundMuted() { return gameSoundMuted; }

void SoundManager::SetGameSoundMuted(bool muted) { gameSoundMuted = muted; }

}  // namespace Game
