#pragma once
// Carried by the HUD: the stat-upgrade panels that a fresh player body hands to the upgrade
// manager. No behaviour of its own.

#include <vector>

#include "engine/scene/SceneAll.h"
#include "game/progress/UpgradeManager.h"

namespace Game {
namespace UI {

class UISetUpHelper : public engine::Behaviour {
public:
    std::vector<Economy::UpgradePanel> Panels;
};

}  // namespace UI
}  // namespace Game
