#pragma once
// Scene settings every part may read, above all the global switch for debug output.

#include "engine/scene/Engine.h"

namespace Game {

class GameManager : public engine::Behaviour {
public:
    // Gates debug output everywhere. Nothing sets it, so it stays off.
    static bool ShowDebugs;

    // Game variant flag, set in the scene: chooses what dying combat NPCs and bots drop.
    bool IsOstrivanGame = false;

    // The registered manager, or the first one in the loaded scenes when none registered; null
    // when there is none.
    static GameManager* Instance();

    void Awake() override;

private:
    static engine::Ptr<GameManager> instance_;
};

}  // namespace Game
