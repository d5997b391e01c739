#pragma once
// Development aids that ship with the game but take no part in play: they act only through their
// own buttons, keys and inspector actions, and nothing in the game calls them.

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/SceneAll.h"

namespace Game {

// Erases every key of the preference store: the profile and the raw keys alike.
class ClearPrefsButton : public engine::Behaviour {
public:
    void Click();
    ENGINE_MESSAGES(engine::Behaviour, {"Click", &ClearPrefsButton::Click})
};

}  // namespace Game
