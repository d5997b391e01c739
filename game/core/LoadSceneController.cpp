/*
 * Changes to another scene once a set delay has passed, through the loading screen when one is
 * assigned and directly otherwise, and reports two game states to the host.
 */
#include "game/core/LoadSceneController.h"

#include "game/bridge/Constant.h"
#include "game/core/MApplication.h"

namespace Game {

void LoadSceneController::Start() { Constant::changeState(1); }

void LoadSceneController::Load() {
    Invoke([this] { PerformLoad(); }, Delay);
}

void LoadSceneController::startOpenvideo() { Constant::changeState(2); }

void LoadSceneController::PerformLoad() {
    const std::string name = engine::ToString(SceneToLoad);
    if (AsyncSceneLoader* loader = Loader.get()) {
        loader->LoadScene(name);
        return;
    }
    // None leaves a state stored earlier as it is.
    if (MenuState != Constants::MenuState::None) MApplication::SetMenuState(MenuState);
    engine::SceneManager::LoadScene(name);
}

}  // namespace Game
