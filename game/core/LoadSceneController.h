#pragma once
// Moves the game to another scene, after a delay and optionally behind a loading screen. Placed
// in the scenes; the death sequence, the zone-mode win, the benchmark and the menu call Load().

#include "engine/scene/SceneAll.h"
#include "game/core/AsyncSceneLoader.h"
#include "game/core/Constants.h"

namespace Game {

class LoadSceneController : public engine::Behaviour {
public:
    Constants::Scenes SceneToLoad = Constants::Scenes::Menu;
    // Stored in MApplication for the menu when the load is direct (no loader).
    Constants::MenuState MenuState = Constants::MenuState::None;
    // The loading screen to load through; may be empty.
    engine::Ptr<AsyncSceneLoader> Loader;
    // Seconds of game time between Load() and the load.
    float Delay = 0;

    // Reports game state 1 to the host.
    void Start() override;

    // Loads SceneToLoad after Delay seconds.
    void Load();
    // Reports game state 2 to the host (a button action).
    void startOpenvideo();

private:
    void PerformLoad();
};

}  // namespace Game
