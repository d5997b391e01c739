#pragma once
// The menu's master music switch, kept in the raw preference "music" (1 on, 0 off): it sets the
// listener's master volume and shows which of its two indicators applies.

#include "engine/scene/SceneAll.h"

namespace Game {

class MusicManager : public engine::Behaviour {
public:
    engine::Ptr<engine::GameObject> music_on, music_off;

    // Writes the raw preference "music".
    void setMusic(int num);

protected:
    void Awake() override;
    void Update() override;
};

}  // namespace Game
