#pragma once
// A component that keeps its object's audio source at the player's sound volume (or the game
// sound's, or the music's).
//
// Built so far: its switches, which the weapon holder and others set. Following the volumes comes
// with the sound settings.

#include "engine/scene/SceneAll.h"

namespace Game {

class BaseSoundController : public engine::Behaviour {
public:
    float VolumeEffect = 1;
    // Follows the game sound (which a pause silences) rather than the sound volume.
    bool IsInGameSound = false;
    // Also scaled by the music volume.
    bool IsMusicPlayer = false;
};

}  // namespace Game
