#pragma once
// The ears of the scene, normally on the main camera; 3-D sources are attenuated by their
// distance to the first enabled listener (without one, nothing is attenuated). The master
// volume and pause belong to the world and survive scene loads.

#include "engine/scene/Component.h"

namespace engine {

class AudioListener : public Behaviour {
public:
    // Master gain 0..1 applied to every sound.
    static float volume();
    static void SetVolume(float v);
    // While paused no sound advances or is heard; sources keep their state.
    static bool pause();
    static void SetPause(bool on);

    void OnEnable() override;
    void OnDisable() override;
};

// The audio clock: seconds of real time, for scheduled starts.
class AudioSettings {
public:
    static double dspTime();
};

}  // namespace engine
