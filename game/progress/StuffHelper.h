#pragma once
// The outfit holder of a body: the anchors its accessories hang on, the renderers of its clothes
// slots and the clothes it wears when nothing else is equipped. The player body and its ragdoll
// carry one each.
//
// Built so far: the default clothes, which the player manager shares between the scene body and
// its ragdoll. The placeholders and slot renderers come with equipping.

#include <vector>

#include "engine/scene/SceneAll.h"

namespace Game {
namespace Items {
class GameItemClothes;
}

namespace Shop {

class StuffHelper : public engine::Behaviour {
public:
    std::vector<engine::Ptr<Items::GameItemClothes>> DefaultClotheses;
};

}  // namespace Shop
}  // namespace Game
